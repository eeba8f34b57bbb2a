#pragma once

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include "rd_keyboard_key_button_model.h"
#include "rd_landscape_keyboard_widget.h"

class PexaSwitch;
class QLabel;
class RdKeyboardKeyButtonWidget;
class RdPageIndicatorWidget;
class RdPortraitKeyboardFlexRowsWidget;
class RemoteDesktopVM;

// What the portrait modifier row reports after each change.
struct CombinationKeyState {
  QList<RdKeyboardKeyButtonModel> selectedKeys;
};

using RdKeyCallback = std::function<void(const RdKeyboardKeyButtonModel&)>;

// The portrait keyboard's top row: a switch of the combination mode with its name, and one sticky
// key per modifier, selectable only while the mode is on. Switching off empties the selection.
class RdPortraitCombinationsKeyWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 36;

  RdPortraitCombinationsKeyWidget(std::shared_ptr<RemoteDesktopVM> viewModel,
                                  std::function<void(const CombinationKeyState&)> onStateChanged, RdKeyCallback onKeyDown,
                                  RdKeyCallback onKeyUp, QWidget* parent = nullptr);
  ~RdPortraitCombinationsKeyWidget() override;

  void refresh();
  PexaSwitch* modeSwitch() const { return _switch; }
  const QList<RdKeyboardKeyButtonWidget*>& keys() const { return _keys; }
  void setModeEnabled(bool on);

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool _handleKeySelectionChanged(const RdKeyboardKeyButtonModel& key, bool selected);
  void _notifyStateChanged();
  void place();

  std::weak_ptr<RemoteDesktopVM> _viewModel;
  std::function<void(const CombinationKeyState&)> _onStateChanged;
  RdKeyCallback _onKeyDown;
  RdKeyCallback _onKeyUp;
  PexaSwitch* _switch = nullptr;
  QLabel* _label = nullptr;
  QList<RdKeyboardKeyButtonModel> _models;
  QList<RdKeyboardKeyButtonWidget*> _keys;

  Q_DISABLE_COPY_MOVE(RdPortraitCombinationsKeyWidget)
};

// The portrait keys: the modifier row, then swipeable pages of keys with their dots.
class RdPortraitKeyboardContentWidget final : public QWidget {
  Q_OBJECT

 public:
  RdPortraitKeyboardContentWidget(std::shared_ptr<RemoteDesktopVM> viewModel,
                                  std::function<void(const CombinationKeyState&)> onStateChanged, RdKeyCallback onKeyDown,
                                  RdKeyCallback onKeyUp, bool enableLongPressRepeat, QWidget* parent = nullptr);
  ~RdPortraitKeyboardContentWidget() override;

  void refresh();
  int currentPage() const { return _currentPage; }
  int pageCount() const { return int(_pages.size()); }
  // Moves to `page` (a swipe ends here).
  void setCurrentPage(int page);
  RdPortraitCombinationsKeyWidget* modifierRow() const { return _modifierRow; }
  RdPageIndicatorWidget* indicator() const { return _indicator; }
  RdPortraitKeyboardFlexRowsWidget* page(int index) const { return _pages.value(index); }

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* _buildKeyButton(QWidget* parent, const RdKeyboardKeyButtonModel& key);
  void place();

  std::weak_ptr<RemoteDesktopVM> _viewModel;
  RdKeyCallback _onKeyDown;
  RdKeyCallback _onKeyUp;
  bool _enableLongPressRepeat = true;
  RdPortraitCombinationsKeyWidget* _modifierRow = nullptr;
  QWidget* _pageView = nullptr;
  QList<RdPortraitKeyboardFlexRowsWidget*> _pages;
  RdPageIndicatorWidget* _indicator = nullptr;
  int _currentPage = 0;
  // A horizontal drag over the pages: where it started and how far it went.
  std::optional<QPointF> _swipeStart;
  double _swipeOffset = 0;

  Q_DISABLE_COPY_MOVE(RdPortraitKeyboardContentWidget)
};

// The portrait desktop keyboard: in key-press mode the modifier row and paged keys; the
// add-shortcut screen's picker belongs to the shortcut screens.
class RdPortraitKeyboardWidget final : public QWidget {
  Q_OBJECT

 public:
  RdPortraitKeyboardWidget(std::shared_ptr<RemoteDesktopVM> viewModel,
                           std::function<void(const CombinationKeyState&)> onStateChanged, RdKeyCallback onKeyDown,
                           RdKeyCallback onKeyUp, RdKeyboardInputMode inputMode, bool enableLongPressRepeat,
                           QWidget* parent = nullptr);
  ~RdPortraitKeyboardWidget() override;

  void refresh();
  RdPortraitKeyboardContentWidget* content() const { return _content; }

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;

 private:
  RdPortraitKeyboardContentWidget* _content = nullptr;

  Q_DISABLE_COPY_MOVE(RdPortraitKeyboardWidget)
};
