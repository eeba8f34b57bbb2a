#include "vn_smart_plug_ws_mgr.h"

#include <utility>

#include "vn_web_socket_mgr.h"

VNSmartPlugWsMgr& VNSmartPlugWsMgr::share() {
  static VNSmartPlugWsMgr manager;
  return manager;
}

void VNSmartPlugWsMgr::attachSmartPlugOutletStatusChange(std::shared_ptr<ISmartPlugOutletStatusChangeListener> receiver) {
  VNWebSocketMgr::share().setSmartPlugOutletStatusChangeListener(std::move(receiver));
}

void VNSmartPlugWsMgr::attachPlugSensorChange(std::shared_ptr<ISmartPlugSensorChangeListener> receiver) {
  VNWebSocketMgr::share().setSmartPlugSensorChangeListener(std::move(receiver));
}
