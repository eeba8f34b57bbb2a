#pragma once

#include "box_record_codec.h"

// How the box store reads and writes shortcut, shortcut-kind and key records. The program keeps
// shortcuts as JSON text and writes none of these; they are registered so that a box holding
// such records still opens.
class RdKeyboardShortcutModelAdapter final : public BoxTypeAdapter {
 public:
  static constexpr int kTypeId = 20;
  int typeId() const override { return kTypeId; }
  QMetaType valueType() const override;
  QVariant read(BoxBinaryReader& reader) const override;
  void write(BoxBinaryWriter& writer, const QVariant& value) const override;
};

class RdShortcutTypeAdapter final : public BoxTypeAdapter {
 public:
  static constexpr int kTypeId = 21;
  int typeId() const override { return kTypeId; }
  QMetaType valueType() const override;
  // A byte outside 1 to 20 reads as the first kind.
  QVariant read(BoxBinaryReader& reader) const override;
  void write(BoxBinaryWriter& writer, const QVariant& value) const override;
};

// Icons have no encoding: a key with any icon fails to write with the store's unknown-type error.
class RdKeyboardKeyModelAdapter final : public BoxTypeAdapter {
 public:
  static constexpr int kTypeId = 22;
  int typeId() const override { return kTypeId; }
  QMetaType valueType() const override;
  QVariant read(BoxBinaryReader& reader) const override;
  void write(BoxBinaryWriter& writer, const QVariant& value) const override;
};
