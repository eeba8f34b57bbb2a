#include "app_controllers.h"

#include "control_plugin_controller.h"
#include "desktop_controller.h"
#include "devices_controller.h"
#include "file_controller.h"
#include "system_controller.h"
#include "token_controller.h"

const QList<std::shared_ptr<BaseController>>& appControllers() {
  static const QList<std::shared_ptr<BaseController>> controllers{
      std::make_shared<SystemController>(),
      std::make_shared<DevicesController>(),
      std::make_shared<DesktopController>(),
      std::make_shared<ControlPluginController>(),
      std::make_shared<TokenController>(),
      std::make_shared<FileController>(),
  };
  return controllers;
}
