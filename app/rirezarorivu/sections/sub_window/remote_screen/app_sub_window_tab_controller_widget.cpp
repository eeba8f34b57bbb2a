#include "app_sub_window_tab_controller_widget.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "multiple_tab_menu_controller.h"
#include "tab_visibility_notifier.h"

namespace {

AppSubWindowTabControllerWidget::ScreenFactory& factory() {
  static AppSubWindowTabControllerWidget::ScreenFactory installed;
  return installed;
}

}  // namespace

void AppSubWindowTabControllerWidget::setScreenFactory(ScreenFactory made) { factory() = std::move(made); }

AppSubWindowTabControllerWidget::AppSubWindowTabControllerWidget(const QString& keyCode,
                                                                 bool isOneView, bool isSplitScreen,
                                                                 qint64 pluginId, qint64 channelId,
                                                                 QWidget* parent)
    : QWidget(parent), _keyCode(keyCode), _isOneView(isOneView) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (factory()) {
    QPointer<AppSubWindowTabControllerWidget> self(this);
    ScreenArgs args;
    args.keyCode = keyCode;
    args.isSplitScreen = isSplitScreen;
    args.pluginId = pluginId;
    args.channelId = channelId;
    args.setConnected = [self](bool connected) {
      if (self && self->_menu) self->_menu->setConnectStatus(self->_keyCode, connected, std::nullopt,
                                                    connected ? PluginState::success : PluginState::disconnect);
    };
    args.enableHookKeybord = [self](bool enable) {
      if (self && self->_visibility) self->_visibility->setEnableHookKeybord(enable);
    };
    _screen = factory()(args, this);
  }
  if (_screen == nullptr) {
    auto* label = new QLabel(keyCode, this);
    label->setAlignment(Qt::AlignCenter);
    label->setObjectName(QStringLiteral("sessionPlaceholder"));
    _screen = label;
  }
  layout->addWidget(_screen);
  // Focus moves within the tab, never into a hidden tab's screen.
  setFocusPolicy(Qt::NoFocus);
}

void AppSubWindowTabControllerWidget::attachTab(MultipleTabMenuController* menu, TabVisibilityNotifier* visibility) {
  _menu = menu;
  _visibility = visibility;
}

MultipleTabMenuController* AppSubWindowTabControllerWidget::tabMenu() const { return _menu; }

TabVisibilityNotifier* AppSubWindowTabControllerWidget::tabVisibility() const { return _visibility; }
