#include <gtest/gtest.h>

#include "vn_smart_plug_ws_mgr.h"
#include "vn_web_socket_mgr.h"
#include "web_socket_dispatch_handle.h"

namespace {

struct DetailReceiver final : ISmartPlugOutletStatusChangeListener, ISmartPlugSensorChangeListener {
  void onSmartPlugOutletStatusChange(const pexa::vornic::smartplug::service::vo::SmartplugOutletStatus&) override {}
  void onSmartPlugSensorChange(const pexa::vornic::smartplug::service::entity::EnergySensorMessage&) override {}
};

TEST(VNSmartPlugWsMgrTest, ALaterReceiverReplacesTheFirstAndNullDetaches) {
  const auto first = std::make_shared<DetailReceiver>();
  const auto second = std::make_shared<DetailReceiver>();
  WebSocketDispatchHandle& handle = VNWebSocketMgr::share().dispatchHandle();
  VNSmartPlugWsMgr::share().attachSmartPlugOutletStatusChange(first);
  VNSmartPlugWsMgr::share().attachPlugSensorChange(first);
  VNSmartPlugWsMgr::share().attachSmartPlugOutletStatusChange(second);
  VNSmartPlugWsMgr::share().attachPlugSensorChange(second);
  EXPECT_EQ(handle.smartPlugOutlet, second);
  EXPECT_EQ(handle.smartPlugSensor, second);
  VNSmartPlugWsMgr::share().attachSmartPlugOutletStatusChange(nullptr);
  VNSmartPlugWsMgr::share().attachPlugSensorChange(nullptr);
  EXPECT_FALSE(handle.smartPlugOutlet);
  EXPECT_FALSE(handle.smartPlugSensor);
}

}  // namespace
