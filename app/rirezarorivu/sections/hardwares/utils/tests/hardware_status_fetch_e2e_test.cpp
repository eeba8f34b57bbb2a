// The status read that keeps a device's online state, against the stand-in.

#include "hardware_item_utils.h"
#include "hardware_record_updates.h"
#include "hardware_setting_loaders.h"
#include "hardware_runtime_cache.h"
#include "host_standin_fixture.h"
#include "vn_hardware_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct DetailListener final : IHardwareMgrListener {
  void hardwareMgrHardwareDetailDidChanged(const std::shared_ptr<WakeupDeviceItem>&) override { ++changes; }
  int changes = 0;
};

class StatusFetchTest : public host_test::HostStandinTest {
 protected:
  void SetUp() override {
    HostStandinTest::SetUp();
    VNHttpConfig::setBaseUrl(HostType::vnApi, standin().authority(u"api"_s));
    manager.addWeakListener(listener);
    answer(u"GET"_s, u"/wakeup/devices"_s, 200,
           QJsonDocument::fromJson(R"({"devices":[{"device_id":1,"sn":"H4B2A0007001","model":"H4","type":5,
             "isenable":true}]})").object(), 1);
    ASSERT_TRUE(awaitTask(manager.loadWakeupDevices()));
    socket = manager.wakeupDevices->first();
  }
  void answerStatus(int status, const QJsonObject& body) { answer(u"GET"_s, u"/plug"_s, status, body, 1); }

  VNHardwareMgr manager;
  std::shared_ptr<DetailListener> listener = std::make_shared<DetailListener>();
  std::shared_ptr<WakeupDeviceItem> socket;
};

TEST_F(StatusFetchTest, OnlyAnAnswerOtherThanADeviceResultMarksTheDeviceOffline) {
  answerStatus(200, QJsonDocument::fromJson(R"({"result":0,"led":1,"def_st":2,"response":[{"index":0,"status":1}]})").object());
  const auto status = awaitTask(HardwareItemUtils::fetchPlugStatusAndApplyRuntimeCache(socket));
  ASSERT_TRUE(status);
  const auto cache = HardwareRuntimeCache::of(socket);
  EXPECT_EQ(cache->online, true);
  EXPECT_EQ(cache->led, 1);
  EXPECT_EQ(cache->defaultStatus, 2);
  EXPECT_EQ(listener->changes, 1);

  // The device answered, with a failure: still online.
  answerStatus(200, QJsonObject{{u"result"_s, 5}});
  int errors = 0;
  EXPECT_FALSE(awaitTask(HardwareItemUtils::fetchPlugStatusAndApplyRuntimeCache(
      socket, [&errors](const std::exception&) { ++errors; })));
  EXPECT_EQ(errors, 1);
  EXPECT_TRUE(HardwareItemUtils::isOnline(socket));
  EXPECT_EQ(listener->changes, 1);

  // The back end says the device is unreachable.
  answerStatus(504, QJsonObject{{u"error"_s, u"smartplug/device_offline"_s}});
  EXPECT_FALSE(awaitTask(HardwareItemUtils::fetchPlugStatusAndApplyRuntimeCache(socket)));
  EXPECT_FALSE(HardwareItemUtils::isOnline(socket));
  EXPECT_EQ(listener->changes, 2);

  // No answer at all changes nothing.
  HardwareRuntimeCache::of(socket)->online = true;
  VNHttpConfig::setBaseUrl(HostType::vnApi, u"127.0.0.1:"_s + QString::number(closedPort()));
  EXPECT_FALSE(awaitTask(HardwareItemUtils::fetchPlugStatusAndApplyRuntimeCache(socket)));
  EXPECT_TRUE(HardwareItemUtils::isOnline(socket));

  // No serial number, no request.
  socket->sn.clear();
  EXPECT_FALSE(awaitTask(HardwareItemUtils::fetchPlugStatusAndApplyRuntimeCache(socket)));
}

}  // namespace

namespace {

TEST_F(StatusFetchTest, FirmwareVersionFallsBackToTheInfoReadAndRemarkFailuresAreWorded) {
  answer(u"GET"_s, u"/plug"_s, 200, QJsonObject{{u"result"_s, 0}}, 1);  // the version read without one
  answer(u"GET"_s, u"/plug"_s, 200, QJsonObject{{u"result"_s, 0}, {u"version"_s, u" V2.1.8 "_s}}, 1);
  EXPECT_EQ(awaitTask(HardwareRecordUpdates::fetchAndApplyFirmwareVersion(socket)), u"2.1.8"_s);
  EXPECT_EQ(socket->version, u"2.1.8"_s);

  answer(u"GET"_s, u"/plug"_s, 500, QJsonObject(), 2);
  EXPECT_FALSE(awaitTask(HardwareRecordUpdates::fetchAndApplyFirmwareVersion(socket)));
  EXPECT_EQ(socket->version, u"2.1.8"_s);

  answer(u"POST"_s, u"/smart-plug/set-socket-memo"_s, 400, QJsonObject{{u"message"_s, u"Too long"_s}}, 1);
  EXPECT_EQ(awaitTask(HardwareRecordUpdates::updatePowerboardOutletRemark(socket, 1, u" x "_s)), u"Too long"_s);
  answer(u"POST"_s, u"/smart-plug/set-socket-memo"_s, 200, QJsonObject{{u"code"_s, 0}}, 1);
  EXPECT_FALSE(awaitTask(HardwareRecordUpdates::updatePowerboardOutletRemark(socket, 1, u" Router "_s)));
  EXPECT_EQ(socket->memos->value(1), u"Router"_s);
}

}  // namespace

namespace {

TEST_F(StatusFetchTest, TheSettingLoadersReadTheDeviceThenTheOfferForItsVersion) {
  answer(u"GET"_s, u"/wakeup/devices"_s, 200,
         QJsonDocument::fromJson(R"({"devices":[{"device_id":1,"sn":"H4B2A0007001","model":"H4","type":5}]})").object(), 1);
  ASSERT_TRUE(awaitTask(VNHardwareMgr::share().loadWakeupDevices()));
  const auto shared = VNHardwareMgr::share().wakeupDevices->first();
  standin().script(QJsonObject{{u"method"_s, u"GET"_s}, {u"path"_s, u"/plug"_s}, {u"times"_s, 1},
                               {u"field"_s, QJsonObject{{u"_api"_s, u"get_plug_version"_s}}},
                               {u"body"_s, QJsonObject{{u"result"_s, 0}, {u"version"_s, u"v2.1.8"_s}}}});
  answer(u"GET"_s, u"/smart-plug/upgrade"_s, 200,
         QJsonDocument::fromJson(R"({"code":0,"data":{"isupgrade":1,"latest":"2.2.0","downloadurl":"https://dl.test/a.bin"}})")
             .object(), 1);
  const auto info = awaitTask(HardwareSettingLoaders::loadUpgradeInfo(socket->sn));
  ASSERT_TRUE(info);
  EXPECT_TRUE(info->hasActionableFirmwareUpgrade());
  EXPECT_EQ(info->version, u"2.2.0"_s);
  EXPECT_EQ(shared->version, u"2.1.8"_s);  // the engine's record took the version read
  const QUrlQuery asked(callsTo(u"/smart-plug/upgrade"_s).first().value(u"query"_s).toString());
  EXPECT_EQ(asked.queryItemValue(u"version"_s), u"2.1.8"_s);

  answer(u"GET"_s, u"/smart-plug/upgrade"_s, 200, QJsonObject{{u"code"_s, 4}}, 1);
  answer(u"GET"_s, u"/plug"_s, 200, QJsonObject{{u"result"_s, 0}, {u"version"_s, u"2.1.8"_s}}, 1);
  EXPECT_FALSE(awaitTask(HardwareSettingLoaders::loadUpgradeInfo(socket->sn)));

  answer(u"GET"_s, u"/plug"_s, 200, QJsonDocument::fromJson(R"({"result":0,"func_list":{"wifi":1}})").object(), 1);
  EXPECT_TRUE(awaitTask(HardwareSettingLoaders::loadFuncList(socket->sn))->wifi);
  answer(u"GET"_s, u"/plug"_s, 200, QJsonObject{{u"result"_s, 1}}, 1);
  EXPECT_FALSE(awaitTask(HardwareSettingLoaders::loadFuncList(socket->sn)));
}

}  // namespace
