#pragma once

#include <QtCore/QMetaObject>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include "rd_keyboard_key_button_model.h"

class PexaInput;
class QLabel;
class QPushButton;
class RdKeyboardKeyButtonWidget;
class RdSelectedKeyPreviewWidget;
class RemoteDesktopVM;

// Picks keys for a new shortcut on the custom keyboard's pages: the portrait pages with a first
// row of modifiers and mouse buttons, or the landscape rows with the mouse keys. A key shows
// selected while the session's selection holds its code; a tap asks `onKeySelectionChanged`.
class RdPortraitKeyboardAddShortcutWidget final : public QWidget {
  Q_OBJECT

 public:
  using SelectionChanged = std::function<bool(const RdKeyboardKeyButtonModel& button, bool selected)>;

  RdPortraitKeyboardAddShortcutWidget(std::shared_ptr<RemoteDesktopVM> viewModel, SelectionChanged onKeySelectionChanged,
                                      bool landscape = false, QWidget* parent = nullptr);
  ~RdPortraitKeyboardAddShortcutWidget() override;
  Q_DISABLE_COPY_MOVE(RdPortraitKeyboardAddShortcutWidget)

  QList<RdKeyboardKeyButtonWidget*> keys() const { return _keys; }
  // The first key of that code.
  RdKeyboardKeyButtonWidget* key(qint64 code) const;

 private:
  void _refreshSelection();

  std::shared_ptr<RemoteDesktopVM> _viewModel;
  SelectionChanged _onKeySelectionChanged;
  QList<RdKeyboardKeyButtonWidget*> _keys;
  QMetaObject::Connection _changed;
};

// The page of a new shortcut: a name of at most 5 characters, up to four keys (or mouse
// buttons) picked on the keyboard, Save. It closes when saved, on back, and when the desktop
// connection leaves its connected state; the session's selection is emptied every time.
class RdAddShortcutWidget final : public QWidget {
  Q_OBJECT

 public:
  // `close` pops the page.
  RdAddShortcutWidget(std::shared_ptr<RemoteDesktopVM> session, std::function<void()> close, QWidget* parent = nullptr);
  ~RdAddShortcutWidget() override;
  Q_DISABLE_COPY_MOVE(RdAddShortcutWidget)

  static constexpr int kPortraitBelowWidth = 720;
  static constexpr int kNameLimit = 5;

  bool _handleSelectionChanged(const RdKeyboardKeyButtonModel& button, bool selected);
  void _onSavePressed();
  void _onBackPressed();
  bool canSave() const;
  bool isPortrait() const { return _portrait; }

  QPushButton* saveButton() const { return _save; }
  QPushButton* backButton() const { return _back; }
  PexaInput* nameField() const { return _name; }
  RdSelectedKeyPreviewWidget* preview() const { return _preview; }
  RdPortraitKeyboardAddShortcutWidget* picker() const { return _picker; }
  const QString& shortcutName() const { return _shortcutName; }

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;

 private:
  class ConnectionWatch;
  void _refresh();
  void _buildPicker();
  void _close();

  std::shared_ptr<RemoteDesktopVM> _session;
  std::function<void()> _closePage;
  std::shared_ptr<ConnectionWatch> _watch;
  QString _shortcutName;
  QPushButton* _back = nullptr;
  QLabel* _title = nullptr;
  QPushButton* _save = nullptr;
  PexaInput* _name = nullptr;
  RdSelectedKeyPreviewWidget* _preview = nullptr;
  QWidget* _keyboardPanel = nullptr;
  RdPortraitKeyboardAddShortcutWidget* _picker = nullptr;
  bool _portrait = false;
  bool _closed = false;
  QMetaObject::Connection _changed;
};
