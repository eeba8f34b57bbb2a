// The device operations against the stand-in back end with scripted device answers.

#include "hardware_checks.h"
#include "hardware_ops.h"
#include "host_standin_fixture.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "vn_hardware_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using PlugOps = ExtensionDetailPlugOpsOnWakeupDeviceItem;
using BaseOps = ExtensionDetailBaseOnWakeupDeviceItem;
using AboutOps = ExtensionDetailAboutOnWakeupDeviceItem;

QJsonObject opsJsonOf(const char* text) { return QJsonDocument::fromJson(text).object(); }

struct DetailListener final : IHardwareMgrListener {
  void hardwareMgrHardwareDetailDidChanged(const std::shared_ptr<WakeupDeviceItem>& item) override {
    changed.append(item);
  }
  QList<std::shared_ptr<WakeupDeviceItem>> changed;
};

class HardwareOpsTest : public host_test::HostStandinTest {
 protected:
  void SetUp() override {
    HostStandinTest::SetUp();
    VNHttpConfig::setBaseUrl(HostType::vnApi, standin().authority(u"api"_s));
    manager.addWeakListener(listener);
    answer(u"GET"_s, u"/wakeup/devices"_s, 200, opsJsonOf(R"({"devices":[{"device_id":7002,"sn":"J5PA00007002",
      "name":"Strip","description":"desk","type":5,"outletcount":4,
      "remotes":[{"number":0,"remote_id":"100"}],"delays":[{"number":0,"delay":30}],
      "memos":[{"number":2,"name":"Printer"}]}]})"), 1);
    ASSERT_TRUE(awaitTask(manager.loadWakeupDevices()));
    strip = manager.wakeupDevices->first();
  }
  // The next answer of the device endpoint for one operation.
  void answerApi(const QString& api, const QJsonValue& body, int status = 200) {
    standin().script(QJsonObject{{u"method"_s, u"GET"_s}, {u"path"_s, u"/plug"_s}, {u"status"_s, status},
                                 {u"body"_s, body}, {u"times"_s, 1},
                                 {u"field"_s, QJsonObject{{u"_api"_s, api}}}});
  }
  template <typename T>
  std::optional<PHttpError> failureOf(QCoro::Task<T> task) {
    try {
      awaitTask(std::move(task));
    } catch (const PHttpError& error) {
      return error;
    }
    return std::nullopt;
  }
  QUrlQuery lastQueryOf(const QString& path) const {
    return QUrlQuery(callsTo(path).last().value(u"query"_s).toString());
  }

  VNHardwareMgr manager;
  std::shared_ptr<DetailListener> listener = std::make_shared<DetailListener>();
  std::shared_ptr<WakeupDeviceItem> strip;
  LocalizationScope english{vn::l10n::Locale(u"en")};
};

TEST_F(HardwareOpsTest, CountdownsReadNoneAsResultElevenAndWordDeviceFailures) {
  answerApi(u"plug_cntdown_get"_s, opsJsonOf(R"({"result":11})"));
  const PlugCntDown none = awaitTask(PlugOps::getPlugCntDown(0, strip->sn));
  EXPECT_EQ(none.result, 11);
  EXPECT_EQ(lastQueryOf(u"/plug"_s).queryItemValue(u"index"_s), u"0"_s);

  struct Case {
    QJsonObject body;
    QString text;
    QString desc;
  };
  const Case cases[] = {
      {opsJsonOf(R"({"result":7})"), u"Countdown already exists"_s, u"plug/result_7"_s},
      {opsJsonOf(R"({"result":42})"), u"Unknown error, code 42"_s, u"plug/result_42"_s},
      {opsJsonOf(R"({"other":1})"), u"Unknown error, code -1"_s, u"plug/result_-1"_s},
  };
  for (const Case& c : cases) {
    answerApi(u"plug_cntdown_add"_s, c.body);
    const auto error = failureOf(PlugOps::addPlugCntDown(0, 60, 1, strip->sn));
    ASSERT_TRUE(error) << c.text.toStdString();
    const ResponseError read = ResponseError::of(*error);
    EXPECT_EQ(read.desc, c.desc);
    EXPECT_EQ(plugResultErrorMessage(read), c.text);
  }
  const QUrlQuery add = lastQueryOf(u"/plug"_s);
  EXPECT_EQ(add.queryItemValue(u"count"_s), u"60"_s);
  EXPECT_EQ(add.queryItemValue(u"action"_s), u"0"_s);

  // A countdown read failing otherwise is a failure.
  answerApi(u"plug_cntdown_get"_s, opsJsonOf(R"({"result":9})"));
  EXPECT_TRUE(failureOf(PlugOps::getPlugCntDown(0, strip->sn)));
}

TEST_F(HardwareOpsTest, TimersFallBackToTheStatusReadAndWordTheLimit) {
  answerApi(u"plug_timer_get"_s, opsJsonOf(R"({"result":99})"));
  answerApi(u"get_plug_status"_s, opsJsonOf(R"({"result":0,"response":[
    {"index":0,"status":1,"timer":[{"time":480,"action":1,"repeat":62,"enabled":1,"timer_id":3}]},
    {"index":1,"status":0}]})"));
  const QList<PlugTimer> timers = awaitTask(PlugOps::getPlugTimers(strip, 0, strip->sn));
  ASSERT_EQ(timers.size(), 1);
  EXPECT_EQ(timers.first().timerId, 3);
  ASSERT_TRUE(strip->plugStatus);  // the fallback's status read is kept on the record
  EXPECT_EQ(strip->plugStatus->getOutlet(0)->status, 1);

  answerApi(u"plug_timer_get"_s, opsJsonOf(R"({"result":1})"));
  answerApi(u"get_plug_status"_s, opsJsonOf(R"({"result":0,"response":[{"index":1,"status":0}]})"));
  EXPECT_TRUE(awaitTask(PlugOps::getPlugTimers(strip, 1, strip->sn)).isEmpty());

  answerApi(u"plug_timer_get"_s, opsJsonOf(R"({"result":5})"));
  EXPECT_TRUE(failureOf(PlugOps::getPlugTimers(strip, 0, strip->sn)));

  answerApi(u"plug_timer_add"_s, opsJsonOf(R"({"result":8})"));
  const auto limit = failureOf(PlugOps::addPlugTimer(0, strip->sn, QCborMap{{u"time"_s, 60}, {u"action"_s, 1}}));
  ASSERT_TRUE(limit);
  EXPECT_EQ(plugTimerErrorMessage(ResponseError::of(*limit)),
            u"Schedule limit reached. Please delete some and try again."_s);
  EXPECT_EQ(lastQueryOf(u"/plug"_s).queryItemValue(u"timer"_s), uR"({"time":60,"action":1})"_s) << "in the map's own order";
}

TEST_F(HardwareOpsTest, RenameAndRemarksReadJsonOrXmlAndChangeTheRecordOnlyOnSuccess) {
  answer(u"GET"_s, u"/smart-plug/rename"_s, 200, u"<xml><code> 5 </code><message> busy </message></xml>"_s, 1);
  const auto busy = failureOf(BaseOps::updateNameOrDesc(strip, u"New"_s));
  ASSERT_TRUE(busy);
  const ResponseError read = ResponseError::of(*busy);
  EXPECT_EQ(read.code, 5);
  EXPECT_EQ(read.body.value(u"message"_s).toString(), u"busy"_s);
  EXPECT_EQ(strip->name, u"Strip"_s);
  EXPECT_TRUE(listener->changed.isEmpty());

  answer(u"GET"_s, u"/smart-plug/rename"_s, 200, opsJsonOf(R"({"code":0})"), 1);
  awaitTask(BaseOps::updateNameOrDesc(strip, u"New"_s));
  const QUrlQuery sent = lastQueryOf(u"/smart-plug/rename"_s);
  EXPECT_EQ(sent.queryItemValue(u"name"_s), u"New"_s);
  EXPECT_EQ(sent.queryItemValue(u"description"_s), u"desk"_s);  // the current one goes along
  EXPECT_EQ(strip->name, u"New"_s);
  EXPECT_EQ(listener->changed, (QList<std::shared_ptr<WakeupDeviceItem>>{strip}));

  answer(u"POST"_s, u"/smart-plug/set-socket-memo"_s, 200, u"<xml><result>3</result></xml>"_s, 1);
  const auto refused = failureOf(PlugOps::setPowerStripRemark(strip, 1, u"Router"_s, strip->sn));
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->message, u"setPowerStripRemark code=3"_s);
  EXPECT_EQ(*strip->memos, (QMap<qint64, QString>{{2, u"Printer"_s}}));

  answer(u"POST"_s, u"/smart-plug/set-socket-memo"_s, 200, u"<xml><code>0</code></xml>"_s, 1);
  awaitTask(PlugOps::setPowerStripRemark(strip, 1, u"Router"_s, strip->sn));
  EXPECT_EQ(*strip->memos, (QMap<qint64, QString>{{1, u"Router"_s}, {2, u"Printer"_s}}));
}

TEST_F(HardwareOpsTest, DelaysAndBindingsReplaceTheOutletsEntry) {
  answer(u"POST"_s, u"/smart-plug/set-delay"_s, 200, opsJsonOf(R"({"code":0})"), 1);
  awaitTask(BaseOps::setSocketDelay(strip, 90, 0, strip->sn));
  EXPECT_EQ(strip->delays, (QList<WakeupDeviceItemDelay>{{90, 0}}));

  answer(u"POST"_s, u"/smart-plug/bind"_s, 200, opsJsonOf(R"({"code":0})"), 1);
  awaitTask(BaseOps::bindDevice(strip, 0, u"200"_s, strip->sn));
  EXPECT_EQ(strip->remotes, (QList<WakeupDeviceItemRemote>{{0, u"200"_s}}));
  EXPECT_TRUE(strip->remoteIds.contains(u"200"_s));

  answer(u"POST"_s, u"/smart-plug/unbind"_s, 403, opsJsonOf(R"({"code":0})"), 1);
  EXPECT_TRUE(failureOf(BaseOps::unbindDevice(strip, 0, u"200"_s, strip->sn)));
  EXPECT_EQ(strip->remotes.size(), 1);
  answer(u"POST"_s, u"/smart-plug/unbind"_s, 200, opsJsonOf(R"({"code":0})"), 1);
  awaitTask(BaseOps::unbindDevice(strip, 0, u"200"_s, strip->sn));
  EXPECT_TRUE(strip->remotes.isEmpty());
  EXPECT_FALSE(strip->remoteIds.contains(u"200"_s));

  answer(u"POST"_s, u"/smart-plug/delete"_s, 200, QJsonObject(), 1);
  const auto deleted = failureOf(BaseOps::deleteSmartPlug(strip->sn));
  ASSERT_TRUE(deleted);
  EXPECT_EQ(ResponseError::of(*deleted).code, -1);
  EXPECT_EQ(ResponseError::of(*deleted).desc, u"smartplug/delete_failed"_s);
}

TEST_F(HardwareOpsTest, ReadersOfTheAboutGroupGiveNoneOnFailure) {
  answerApi(u"get_plug_version"_s, opsJsonOf(R"({"result":3,"version":"2.0"})"));
  EXPECT_EQ(awaitTask(AboutOps::getPlugVersion(strip->sn))->version, u"2.0"_s);
  answerApi(u"get_plug_version"_s, opsJsonOf("{}"), 500);
  EXPECT_FALSE(awaitTask(AboutOps::getPlugVersion(strip->sn)));

  standin().script(QJsonObject{{u"method"_s, u"GET"_s}, {u"path"_s, u"/plug/"_s}, {u"body"_s, opsJsonOf(R"({"result":0})")},
                               {u"times"_s, 1}});
  EXPECT_EQ(awaitTask(AboutOps::startFirmwareUpgrade(u"https://dl.test:8443/fw/a.bin"_s, u"m5"_s, strip->sn, u"2.1"_s)), 0);
  const QUrlQuery upgrade = lastQueryOf(u"/plug/"_s);
  EXPECT_EQ(upgrade.queryItemValue(u"_api"_s), u"plug_upgrade"_s);
  EXPECT_EQ(upgrade.queryItemValue(u"addr"_s), u"dl.test"_s);
  EXPECT_EQ(upgrade.queryItemValue(u"port"_s), u"8443"_s);
  EXPECT_EQ(upgrade.queryItemValue(u"path"_s), u"/fw/a.bin"_s);
}

TEST_F(HardwareOpsTest, AlarmLogPagesAreAtLeastOne) {
  answer(u"GET"_s, u"/smartplug/alarm-logs/J5PA00007002"_s, 200, opsJsonOf(R"({"code":0,"data":{"totalpage":0,
    "alarm_logs":[{"create_time":5,"desc":"hot","index":3},7]}})"), 1);
  const PlugAlarmLogsPageResult page = awaitTask(PlugOps::getPlugAlarmLogs(strip->sn));
  EXPECT_EQ(page.totalPage, 1);
  EXPECT_EQ(page.currentPage, 1);
  ASSERT_EQ(page.items.size(), 1);
  EXPECT_EQ(page.items.first().index, 2);
  const QUrlQuery sent = lastQueryOf(u"/smartplug/alarm-logs/J5PA00007002"_s);
  EXPECT_EQ(sent.queryItemValue(u"offset"_s), u"1"_s);
  EXPECT_EQ(sent.queryItemValue(u"limit"_s), u"20"_s);
}

TEST_F(HardwareOpsTest, PowerRulesOfTheWholeDeviceComeFirstAndSavesSendOneSideOfTheLimits) {
  answer(u"GET"_s, u"/smartplug/power-protects/J5PA00007002"_s, 200, opsJsonOf(R"({"code":0,"power_protects":[
    {"id":1,"power":300,"idxs":"1,2"},"junk",{"id":2,"power":"900","idxs":"0","trigger_type":2},{"id":3,"idxs":"0"}]})"), 1);
  const QList<PduPowerProtect> rules = awaitTask(ExtensionDetailProtectOnWakeupDeviceItem::getPowerProtects(strip->sn));
  ASSERT_EQ(rules.size(), 3);
  EXPECT_EQ(rules.at(0), (PduPowerProtect{2, 900, u"0"_s, 2}));
  EXPECT_EQ(rules.at(1), (PduPowerProtect{3, 0, u"0"_s, 1}));
  EXPECT_EQ(rules.at(2).idxs, u"1,2"_s);

  // The lower limit (action type 1) sends the "l" keys only; the upper one the "h" keys.
  answer(u"POST"_s, u"/smartplug/current-protect"_s, 200, opsJsonOf(R"({"code":0})"), 2);
  awaitTask(ExtensionDetailProtectOnWakeupDeviceItem::saveCurrentProtection(1, 0, true, strip->sn, 2, 3));
  awaitTask(ExtensionDetailProtectOnWakeupDeviceItem::saveCurrentProtection(2, 1, false, strip->sn, 1, 9));
  const auto saves = callsTo(u"/smartplug/current-protect"_s);
  ASSERT_EQ(saves.size(), 2);
  const auto bodyOf = [](const QJsonObject& call) {
    return QJsonDocument::fromJson(call.value(u"body"_s).toString().toUtf8()).object();
  };
  EXPECT_EQ(bodyOf(saves.at(0)), opsJsonOf(R"({"sn":"J5PA00007002","action_type":1,"lc":3,"lc_hystersis":0,
    "is_open_lc":true,"lc_trigger_type":2})"));
  EXPECT_EQ(bodyOf(saves.at(1)), opsJsonOf(R"({"sn":"J5PA00007002","action_type":2,"hc":9,"hc_hystersis":1,
    "is_open_hc":false,"hc_trigger_type":1})"));

  // A failed read that is not "record not exist" reaches the caller.
  answer(u"GET"_s, u"/smartplug/vdc-protect/J5PA00007002"_s, 200, opsJsonOf(R"({"code":7,"error":"busy"})"), 1);
  const auto failed = failureOf(ExtensionDetailProtectOnWakeupDeviceItem::getVdcProtection(strip->sn));
  ASSERT_TRUE(failed);
  EXPECT_EQ(ResponseError::of(*failed).desc, u"busy"_s);
}

}  // namespace
