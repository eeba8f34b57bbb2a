#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>
#include <tuple>

#include "keyboard_mode_type.h"

class QLineEdit;
class QVBoxLayout;
class RdCustomKeyboardContentWrapperWidget;
class RdKeyboardModeTabBarWidget;
class RemoteDesktopVM;
namespace vn::kit {
class KitAnimation;
}
namespace vn::toolkit {
class Timer;
}

// What the tip area above the tab bar shows, first match wins.
enum class _KeyboardTipType { keyDown, firstUseCombinationKey, firstUseCustomKeyboard, none };
QString keyboardTipTypeText(_KeyboardTipType type);

// The session's on-screen keyboard panel at the bottom of the remote screen: tips, the floating
// shortcut bar, the mode tab bar and, in the drawn modes, the drawn area sliding in from below.
// In mobile mode a hidden one-line field keeps the focus and the input method open; its committed
// text changes become keys or typed text on the remote (an input method's composing text is
// not sent, so "ni" composed into 你 sends only 你).
class RdKeyboardWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit RdKeyboardWidget(std::shared_ptr<RemoteDesktopVM> viewModel, QWidget* parent = nullptr);
  ~RdKeyboardWidget() override;

  // The tip the view model asks for now.
  static _KeyboardTipType tipTypeOf(const RemoteDesktopVM& viewModel);

  QLineEdit* hiddenField() const;
  RdKeyboardModeTabBarWidget* tabBar() const;
  RdCustomKeyboardContentWrapperWidget* keyboardArea() const;
  QWidget* tipArea() const { return _tipArea; }
  _KeyboardTipType tipType() const { return _tipType; }
  // 0: the drawn area below the panel's edge, 1: in place.
  double slideValue() const;
  bool isSwitchingKeyboard() const { return _isSwitchingKeyboard; }
  // Lays the panel out at the bottom of its parent.
  void place();

 protected:
  // QWidget
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void rebuild();
  void buildContent();
  void buildTip();
  void scheduleAnimationUpdate();
  void _updateAnimationState();
  void _onViewModelKeyboardStateChanged();
  void _handleKeyboardTypeChange(KeyboardModeType from, KeyboardModeType to);
  void _onTextChanged();
  void _onFocusChange(bool hasFocus);
  void showSystemKeyboard(bool show);
  void clearField();
  void layoutContent();

  std::weak_ptr<RemoteDesktopVM> _viewModel;
  std::unique_ptr<vn::kit::KitAnimation> _animationController;
  QPointer<QLineEdit> _field;
  QString _lastText;
  int _listenerId = 0;
  bool _isListenerRegistered = false;
  bool _isSwitchingKeyboard = false;
  std::optional<KeyboardModeType> _lastKeyboardType;
  // What the content was built for: shown, mode, portrait, large screen, floating shortcut bar.
  std::optional<std::tuple<bool, KeyboardModeType, bool, bool, bool>> _builtFor;
  _KeyboardTipType _tipType = _KeyboardTipType::none;
  bool _tipBuilt = false;
  QPointer<QWidget> _content;
  QPointer<QWidget> _tipArea;
  QPointer<QWidget> _shortcutBar;
  QPointer<RdKeyboardModeTabBarWidget> _tabBar;
  QPointer<RdCustomKeyboardContentWrapperWidget> _area;
  std::unique_ptr<vn::toolkit::Timer> _focusLossTimer;
  std::unique_ptr<vn::toolkit::Timer> _switchTimer;
  bool _reverseRunning = false;
  bool _animationUpdateQueued = false;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

  Q_DISABLE_COPY_MOVE(RdKeyboardWidget)
};
