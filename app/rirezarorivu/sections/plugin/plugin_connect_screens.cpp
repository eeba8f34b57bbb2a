#include "plugin_connect_screens.h"

#include "app_sub_window_tab_controller_widget.h"
#include "plugin_connect_widget.h"

void PluginConnectScreens::install() {
  AppSubWindowTabControllerWidget::setScreenFactory(
      [](const AppSubWindowTabControllerWidget::ScreenArgs& args, QWidget* parent) -> QWidget* {
        PluginConnectWidget::Params params;
        params.isStandalone = false;
        params.keyCode = args.keyCode;
        params.isSplitScreen = args.isSplitScreen;
        if (args.pluginId >= 0) params.pluginId = args.pluginId;
        if (args.channelId >= 0) params.channelId = args.channelId;
        params.enableHookKeybord = args.enableHookKeybord;
        auto* screen = new PluginConnectWidget(std::move(params), parent);
        QObject::connect(screen, &PluginConnectWidget::connectStatusChanged, screen,
                         [setConnected = args.setConnected](bool connected) {
                           if (setConnected) setConnected(connected);
                         });
        return screen;
      });
}
