// Powering a host on through the power-on socket bound to it: the host list's action on the real
// hardware manager, against the stand-in's device simulator.

#include "device_column_type.h"
#include "hardware_mgr_host_source.h"
#include "host_standin_fixture.h"
#include "power_on_services.h"
#include "vn_hardware_mgr.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kSocket = u"H4B2A0007001"_s;

class PowerOnSocketTest : public host_test::HostStandinTest {
 protected:
  void SetUp() override {
    HostStandinTest::SetUp();
    VNHttpConfig::setBaseUrl(HostType::vnApi, standin().authority(u"api"_s));
    standin().command({{u"cmd"_s, u"hardware.devices"_s}, {u"userid"_s, host_test::kUserId},
                       {u"devices"_s, QJsonDocument::fromJson(R"([
      {"device_id":7001,"sn":"H4B2A0007001","model":"H4-BLE-V2","type":5,"isenable":true,"outletcount":1,
       "remote_ids":["100000018"],"remotes":[{"number":0,"remote_id":"100000018"}]}])").array()}});
    ASSERT_TRUE(awaitTask(VNHardwareMgr::share().loadWakeupDevices()));
    host_sources::setHardwareSource(std::make_shared<HardwareMgrHostSource>());
    PowerOnServices::reset();
  }
  void TearDown() override {
    host_sources::setHardwareSource(nullptr);
    HostStandinTest::TearDown();
  }
  // "ok", "failed" or "" when the action has not ended.
  QString powerOn(const std::shared_ptr<VNHost>& host) {
    QString outcome;
    DeviceItemUtils::powerOnDevice([&outcome] { outcome = u"failed"_s; }, host, [&outcome] { outcome = u"password"_s; },
                                   [&outcome] { outcome = u"ok"_s; }, [](bool) {});
    EXPECT_TRUE(vn::test::waitUntil([&outcome] { return !outcome.isEmpty(); }));
    return outcome;
  }
};

TEST_F(PowerOnSocketTest, TheHostsOutletIsSwitchedOnAndASwitchWithoutAResultFails) {
  const auto host = VNHost::fromRemotesJson(QCborMap{{u"remote_id"_s, u"100000018"_s}});
  ASSERT_TRUE(host->hardwareInfo());
  EXPECT_EQ(powerOn(host), u"ok"_s);
  EXPECT_TRUE(awaitTask(VNHardwareMgr::share().getSPStatus(kSocket, u"1"_s)));
  EXPECT_EQ(VNHardwareMgr::share().plugStatusInfo->plugIndexMap.value(u"0"_s).status, 1);

  // A fresh device (outlet off) whose switch is answered without a result: a failure, not a
  // success.
  standin().command({{u"cmd"_s, u"hardware.devices"_s}, {u"userid"_s, host_test::kUserId},
                     {u"devices"_s, QJsonDocument::fromJson(R"([{"device_id":7001,"sn":"H4B2A0007001",
       "model":"H4","type":5,"isenable":true,"outletcount":1,"remotes":[{"number":0,"remote_id":"100000018"}]}])").array()}});
  standin().script(QJsonObject{{u"method"_s, u"GET"_s}, {u"path"_s, u"/plug/"_s}, {u"times"_s, 1},
                               {u"field"_s, QJsonObject{{u"_api"_s, u"set_plug_status"_s}}},
                               {u"body"_s, QJsonObject{{u"done"_s, true}}}});
  EXPECT_EQ(powerOn(host), u"failed"_s);
}

}  // namespace
