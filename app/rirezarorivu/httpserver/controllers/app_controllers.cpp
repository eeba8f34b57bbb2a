#include "app_controllers.h"

#include "devices_controller.h"
#include "system_controller.h"
#include "token_controller.h"

const QList<std::shared_ptr<BaseController>>& appControllers() {
  static const QList<std::shared_ptr<BaseController>> controllers{
      std::make_shared<SystemController>(),
      std::make_shared<DevicesController>(),
      std::make_shared<TokenController>(),
  };
  return controllers;
}
