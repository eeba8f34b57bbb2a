#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonValue>
#include <QtCore/QSet>
#include <QtCore/QStringList>

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include "vn_desktop_records.h"

// The colour record the stand-in makes; the app only passes its address back.
struct LUMO_RGBPALETTE_ {
  uint8_t blue;
  uint8_t green;
  uint8_t red;
};

// A position returned by value, as the core's point record.
struct StandinPoint {
  int32_t x;
  int32_t y;
};

namespace vn::core_standin {

// The peer-to-peer server record: a copy of the six texts it was made from.
struct StandinP2PServerInfo {
  QStringList texts;
};

// The property record as the app reads it: a 32-bit tag, padding, then the 8-byte value.
struct StandinProperty {
  int32_t type;
  union {
    const char* text;
    int64_t int64;
    double float64;
    float float32;
    int32_t int32;
    uint32_t uint32;
    int32_t pair[2];
  } value;
};
static_assert(sizeof(StandinProperty) == 16);

// Records the stand-in hands to the app. Display records are counted until given back; the
// others belong to the stand-in for the life of the process. Safe from any thread.
class StandinRecords final {
 public:
  static StandinRecords& instance();

  // A display list of `modes` ([width, height, colour, high-DPI] each); null for a null value.
  DisplaySettings_* makeDisplayList(const QJsonValue& modes);
  DisplaySettingItem_* makeDisplayItem(const QJsonValue& mode);
  // Frees a record made above; false when the address is not one outstanding.
  bool releaseDisplayList(DisplaySettings_* list);
  bool releaseDisplayItem(DisplaySettingItem_* item);
  int outstandingDisplayRecords() const;

  LUMO_RGBPALETTE_* makePalette(uint8_t blue, uint8_t green, uint8_t red);
  // The palette's fields, or its address when the stand-in did not make it.
  QJsonValue describePalette(const LUMO_RGBPALETTE_* palette) const;

  const void* makeP2PServerInfo(const QStringList& texts);
  // The record's six texts, or its address when the stand-in did not make it; null for null.
  QJsonValue describeP2PServerInfo(const void* record) const;

  // A tag-6 property record holding `text`.
  void* makeTextProperty(const QByteArray& text);
  // A property record of `tag` (0 to 10) holding `value`: a number, a text for 6, a pair of
  // numbers for 7, 8 and 10. Records stay readable for the process; each is counted until given
  // back once.
  void* makeProperty(int32_t tag, const QJsonValue& value);
  bool releaseProperty(const void* record);
  int outstandingProperties() const;

  // The status text of `fn`, kept until the next call of the same function.
  const char* keepStatusText(const char* fn, const QByteArray& text);

  // The feature kind of each native plug-in index handed out.
  void setPluginKind(uint32_t index, uint32_t kind);
  int pluginKind(uint32_t index) const;

 private:
  StandinRecords() = default;
  ~StandinRecords();

  mutable std::mutex _mutex;
  QSet<const void*> _displayLists;
  QSet<const void*> _displayItems;
  std::deque<std::unique_ptr<LUMO_RGBPALETTE_>> _palettes;
  std::deque<std::unique_ptr<StandinP2PServerInfo>> _p2pServers;
  std::deque<std::unique_ptr<StandinProperty>> _properties;
  std::deque<QByteArray> _propertyTexts;
  QSet<const void*> _outstandingProperties;
  QHash<QByteArray, QByteArray> _statusTexts;
  QHash<uint32_t, uint32_t> _pluginKinds;
};

}  // namespace vn::core_standin
