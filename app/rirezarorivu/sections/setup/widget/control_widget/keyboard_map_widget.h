#pragma once

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <optional>

#include "hot_key.h"

class KeyboardMapViewModel;
class PexaLink;
class PexaPopupMenu;
class SetupInput;
class SetupInputState;

// One local key of the keyboard mapping: its label and a read-only input with a drop-down arrow
// that opens the menu of the Mac keys.
class KeyboardMapListItem final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kInputWidth = 360;
  static constexpr int kItemHeight = 40;

  KeyboardMapListItem(KeyboardMapViewModel& model, KeyboardMapType local, QWidget* parent = nullptr);
  ~KeyboardMapListItem() override;

  KeyboardMapType local() const { return _local; }
  SetupInput* input() const { return _input; }
  PexaPopupMenu* menu() const { return _menu; }
  // The label of the stored Mac key; empty when the map holds none for this key.
  void refresh();
  void choose(KeyboardMapType mac);

 private:
  QWidget* buildMenu();
  std::optional<KeyboardMapType> current() const;

  KeyboardMapViewModel& _model;
  KeyboardMapType _local;
  SetupInput* _input = nullptr;
  std::unique_ptr<SetupInputState> _state;
  PexaPopupMenu* _menu = nullptr;
};

// "Keyboard mapping" (Control macOS): the three local keys and "Restore default settings".
class KeyboardMapWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit KeyboardMapWidget(KeyboardMapViewModel& model, QWidget* parent = nullptr);

  KeyboardMapListItem* rowOf(KeyboardMapType local) const;
  PexaLink* restoreLink() const { return _restore; }

 private:
  void refresh();

  KeyboardMapViewModel& _model;
  QList<KeyboardMapListItem*> _rows;
  PexaLink* _restore = nullptr;
};
