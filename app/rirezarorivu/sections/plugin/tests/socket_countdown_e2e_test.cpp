// After a remote shutdown the host's smart-socket outlet switches off once its shutdown delay has
// passed: the connect screen's service against the stand-in's device simulator.

#include "hardware_ops.h"
#include "host_standin_fixture.h"
#include "plugin_connect_services.h"
#include "vn_hardware_mgr.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class SocketCountdownTest : public host_test::HostStandinTest {
 protected:
  void SetUp() override {
    HostStandinTest::SetUp();
    VNHttpConfig::setBaseUrl(HostType::vnApi, standin().authority(u"api"_s));
    standin().command({{u"cmd"_s, u"hardware.devices"_s}, {u"userid"_s, host_test::kUserId},
                       {u"devices"_s, QJsonDocument::fromJson(R"([
      {"device_id":7002,"sn":"J5PA00007002","model":"J5","type":5,"ispowerboard":true,"isenable":true,
       "outletcount":4,"remotes":[{"number":1,"remote_id":"100000002"},{"number":2,"remote_id":"100000003"}],
       "delays":[{"number":1,"delay":30},{"number":2,"delay":0}]}])").array()}});
  }
  static std::shared_ptr<VNHost> host(const QString& remoteId) {
    return VNHost::fromRemotesJson(QCborMap{{u"remote_id"_s, remoteId}});
  }
};

TEST_F(SocketCountdownTest, TheBoundOutletGetsAnOffCountdownOfItsDelay) {
  awaitTask(PluginConnectServices::instance().applySocketCountDownAfterShutdown(host(u"100000002"_s)));
  const PlugCntDown countdown = awaitTask(ExtensionDetailPlugOpsOnWakeupDeviceItem::getPlugCntDown(1, u"J5PA00007002"_s));
  EXPECT_EQ(countdown.result, 0);
  EXPECT_EQ(countdown.count, 30);
  EXPECT_EQ(countdown.action, 0);

  // No delay, or no bound outlet: nothing is scheduled.
  awaitTask(PluginConnectServices::instance().applySocketCountDownAfterShutdown(host(u"100000003"_s)));
  awaitTask(PluginConnectServices::instance().applySocketCountDownAfterShutdown(host(u"999"_s)));
  EXPECT_EQ(awaitTask(ExtensionDetailPlugOpsOnWakeupDeviceItem::getPlugCntDown(2, u"J5PA00007002"_s)).result, 11);
  EXPECT_EQ(callsTo(u"/plug"_s).size(), 3);
}

}  // namespace
