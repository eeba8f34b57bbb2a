#pragma once

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include "hot_key.h"

class HotKeysViewModel;
class PexaInput;
class PexaLink;
class QLabel;
class QVBoxLayout;
class SetpCheckboxItemWidget;

// One line of the hot-key box: the header (two captions) or a hot key's name, its field that
// records a combination from key presses, "+Numbers" for a numbered hot key, and the duplicate
// warning.
class HotKeysListItem final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    bool isHeader = false;
    bool on = false;
    QString name;
    QString value;
    // A combination recorded by a key-down.
    std::function<void(const KeyLists&)> onChanged;
    std::optional<HotKeyType> type;
    QString hint;
    std::function<void()> onFocus;
    std::function<void()> onBlur;
  };

  static constexpr int kNameWidth = 128;
  static constexpr int kValueDelayMs = 100;

  explicit HotKeysListItem(Options options, QWidget* parent = nullptr);

  const QString& name() const { return _options.name; }
  PexaInput* field() const { return _field; }
  QLabel* warning() const { return _warning; }
  QLabel* numbersLabel() const { return _numbers; }
  // The switch and the stored combination's text; the field shows the text 100 ms later.
  void update(bool on, const QString& value);
  void setWarningShown(bool shown);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void applyField();

  Options _options;
  PexaInput* _field = nullptr;
  QLabel* _numbers = nullptr;
  QLabel* _warning = nullptr;
  bool _editable = false;
};

// "Hotkey setup": the switch, the box of the sixteen hot keys and "Restore default settings".
// The rows stay while the section lives and follow the view model in place, so the row being
// edited keeps its focus.
class HotKeysWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit HotKeysWidget(HotKeysViewModel& model, QWidget* parent = nullptr);

  SetpCheckboxItemWidget* switchCell() const { return _switch; }
  HotKeysListItem* rowOf(HotKey key) const;
  PexaLink* restoreLink() const { return _restore; }

 private:
  void refresh();
  void rebuildSwitch();
  void record(HotKey key, const KeyLists& combination);
  void focusChanged(HotKey key, bool focused);

  HotKeysViewModel& _model;
  QVBoxLayout* _switchHolder = nullptr;
  SetpCheckboxItemWidget* _switch = nullptr;
  QList<QPair<HotKey, HotKeysListItem*>> _rows;
  PexaLink* _restore = nullptr;
  // The row whose combination the duplicate check last looked at.
  std::optional<HotKey> _remembered;
};
