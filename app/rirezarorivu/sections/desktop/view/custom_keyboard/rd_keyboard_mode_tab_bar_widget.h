#pragma once

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <memory>

#include "keyboard_mode_type.h"

class LongPressRepeatController;
class QHBoxLayout;
class RdCombinationsButtonWidget;
class RdKeyboardBarButton;
class RemoteDesktopVM;
namespace vn::kit {
class KitAnimation;
}

// The 40-high bar of the keyboard panel: the mode tabs in a frosted pill at the start; at the end
// the delete button (mobile mode, Backspace repeated while held), the combination-mode button
// (landscape desktop mode) and the collapse button.
class RdKeyboardModeTabBarWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 40;

  RdKeyboardModeTabBarWidget(std::shared_ptr<RemoteDesktopVM> viewModel, bool isPortrait, QWidget* parent = nullptr);
  ~RdKeyboardModeTabBarWidget() override;

  // Follows the view model's mode, the first-use highlight and the combination mode.
  void refresh();
  void _onTabTapped(KeyboardModeType type);

  QWidget* tab(KeyboardModeType type) const { return _tabs.value(int(type)); }
  RdKeyboardBarButton* deleteButton() const;
  RdKeyboardBarButton* collapseButton() const;
  RdCombinationsButtonWidget* combinationsButton() const;
  QWidget* modeSwitch() const { return _modeSwitch; }

  // QWidget
  QSize sizeHint() const override;

 private:
  void buildActions();

  std::weak_ptr<RemoteDesktopVM> _viewModel;
  bool _isPortrait = false;
  std::unique_ptr<LongPressRepeatController> _backspaceRepeatController;
  QHash<int, QWidget*> _tabs;
  QWidget* _modeSwitch = nullptr;
  QHBoxLayout* _actions = nullptr;
  QPointer<RdKeyboardBarButton> _delete;
  QPointer<RdKeyboardBarButton> _collapse;
  QPointer<RdCombinationsButtonWidget> _combinations;
  std::optional<KeyboardModeType> _actionsBuiltFor;

  Q_DISABLE_COPY_MOVE(RdKeyboardModeTabBarWidget)
};
