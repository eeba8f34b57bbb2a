// The device operations and the manager against the stand-in's device simulator.

#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QSslConfiguration>

#include "hardware_api_request.h"
#include "hardware_checks.h"
#include "hardware_ops.h"
#include "host_standin_fixture.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "smartplug_api.h"
#include "vn_hardware_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using PlugOps = ExtensionDetailPlugOpsOnWakeupDeviceItem;
using BaseOps = ExtensionDetailBaseOnWakeupDeviceItem;

const QString kStrip = u"J5PA00007002"_s;
const QString kSocket = u"H4B2A0007001"_s;

class HardwareSimulatorTest : public host_test::HostStandinTest {
 protected:
  void SetUp() override {
    HostStandinTest::SetUp();
    VNHttpConfig::setBaseUrl(HostType::vnApi, standin().authority(u"api"_s));
    // The three devices cover the cases the tests need: a single socket, a power strip with four
    // outlets, and a device with isenable false that answers as offline.
    standin().command({{u"cmd"_s, u"hardware.devices"_s}, {u"userid"_s, host_test::kUserId},
                       {u"devices"_s, QJsonDocument::fromJson(R"([
      {"device_id":7001,"sn":"H4B2A0007001","model":"H4-BLE-V2","type":5,"isenable":true,"outletcount":1,
       "name":"Study socket","remotes":[{"number":0,"remote_id":"100000018"}]},
      {"device_id":7002,"sn":"J5PA00007002","model":"J5","type":5,"ispowerboard":true,"isenable":true,
       "outletcount":4,"name":"Office strip","memos":[{"number":2,"name":"Printer"},{"number":3,"name":"Router"}]},
      {"device_id":7006,"sn":"H3PR00007006","model":"H3Pro","type":5,"isenable":false,"outletcount":1}])").array()}});
    ASSERT_TRUE(awaitTask(manager.loadWakeupDevices()));
  }
  // Searches the list of the last load. A pointer taken before a new load still shows the old
  // record, so tests call this again to see changes. Returns null for a serial number that is not
  // in the list.
  std::shared_ptr<WakeupDeviceItem> device(const QString& sn) const {
    for (const auto& item : *manager.wakeupDevices) {
      if (item->sn == sn) return item;
    }
    return nullptr;
  }
  // Runs the operation and returns its error, or nothing when it succeeds. Only PHttpError is
  // turned into a result; any other exception leaves the helper and fails the test.
  template <typename T>
  std::optional<ResponseError> failureOf(QCoro::Task<T> task) {
    try {
      awaitTask(std::move(task));
    } catch (const PHttpError& error) {
      return ResponseError::of(error);
    }
    return std::nullopt;
  }

  VNHardwareMgr manager;
  // Holds the language at English for the lifetime of the fixture, because the tests compare
  // message texts word for word.
  LocalizationScope english{vn::l10n::Locale(u"en")};
};

TEST_F(HardwareSimulatorTest, TheListIsLiveAndRemarksAndRenamesShowAtTheNextLoad) {
  ASSERT_EQ(manager.wakeupDevices->size(), 3);
  const auto strip = device(kStrip);
  EXPECT_EQ(strip->outletCount, 4);
  EXPECT_EQ(*strip->memos, (QMap<qint64, QString>{{2, u"Printer"_s}, {3, u"Router"_s}}));

  awaitTask(BaseOps::updateNameOrDesc(strip, u"Desk strip"_s));
  awaitTask(PlugOps::setPowerStripRemark(strip, 0, u"Lamp"_s, kStrip));
  awaitTask(BaseOps::bindDevice(strip, 1, u"100000002"_s, kStrip));
  awaitTask(BaseOps::bindDevice(strip, 2, u"100000002"_s, kStrip));
  // The same host was bound to outlets 1 and 2. Taking it off outlet 1 must leave the other
  // binding, which is why the reloaded record and the manager's lookup both give outlet 2.
  awaitTask(BaseOps::unbindDevice(strip, 1, u"100000002"_s, kStrip));
  ASSERT_TRUE(awaitTask(manager.loadWakeupDevices()));
  EXPECT_EQ(device(kStrip)->name, u"Desk strip"_s);
  EXPECT_EQ(device(kStrip)->memos->value(0), u"Lamp"_s);
  EXPECT_EQ(device(kStrip)->remotes, (QList<WakeupDeviceItemRemote>{{2, u"100000002"_s}}));
  EXPECT_EQ(manager.bindingOf(u"100000002"_s)->index, 2);
  // A negative outlet number is refused.
  EXPECT_TRUE(failureOf(BaseOps::bindDevice(strip, -1, u"100000002"_s, kStrip)));
}

TEST_F(HardwareSimulatorTest, DelaysAreKeptPerOutletAndAnUnknownDeviceAnswers3002) {
  const auto strip = device(kStrip);
  awaitTask(BaseOps::setSocketDelay(strip, 300, 2, kStrip));
  // The second delay for outlet 2 replaces the 300 seconds set just before. For outlet 3, a delay
  // of 0 is still stored as an entry of its own.
  awaitTask(BaseOps::setSocketDelay(strip, 3900, 2, kStrip));
  awaitTask(BaseOps::setSocketDelay(strip, 0, 3, kStrip));
  ASSERT_TRUE(awaitTask(manager.loadWakeupDevices()));
  EXPECT_EQ(device(kStrip)->delays, (QList<WakeupDeviceItemDelay>{{3900, 2}, {0, 3}})) << "one entry per outlet";

  // The device record may be null here: the serial number names the device in the request.
  const auto unknown = failureOf(BaseOps::setSocketDelay(nullptr, 300, 0, u"NOSUCH000000"_s));
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->code, 3002);
  // One value below zero and one just above a day, which has 24 x 3600 = 86,400 seconds. Both are
  // refused with code 5.
  for (const qint64 bad : {qint64(-1), qint64(86'401)}) {
    const auto refused = failureOf(BaseOps::setSocketDelay(nullptr, bad, 0, kStrip));
    ASSERT_TRUE(refused) << bad;
    EXPECT_EQ(refused->code, 5);
  }
  EXPECT_TRUE(failureOf(BaseOps::setSocketDelay(nullptr, 60, -1, kStrip)));
  ASSERT_TRUE(awaitTask(manager.loadWakeupDevices()));
  EXPECT_EQ(device(kStrip)->delays.size(), 2) << "nothing kept from the refused ones";
}

TEST_F(HardwareSimulatorTest, CountdownsRunOnTheClockAndRefuseASecondOne) {
  // Result 11 means that no countdown is set, and it comes back as a normal answer, not as an
  // exception.
  const PlugCntDown none = awaitTask(PlugOps::getPlugCntDown(0, kStrip));
  EXPECT_EQ(none.result, 11);

  // The outlet is switched on first, so that the countdown's switch-off makes a visible
  // difference.
  awaitTask(PlugOps::setPlugStatus(kStrip, 1, 1));
  // The arguments are the action (0 for off), the seconds and the outlet.
  awaitTask(PlugOps::addPlugCntDown(0, 60, 1, kStrip));
  const auto again = failureOf(PlugOps::addPlugCntDown(0, 60, 1, kStrip));
  ASSERT_TRUE(again);
  EXPECT_EQ(plugResultErrorMessage(*again), u"Countdown already exists"_s);
  EXPECT_EQ(awaitTask(PlugOps::getPlugCntDown(1, kStrip)).remain, 60);

  // Moves the simulator's clock instead of waiting. 61 seconds is just past the 60 of the
  // countdown, so it has run out and outlet 1 is off.
  standin().command({{u"cmd"_s, u"hardware.clock"_s}, {u"seconds"_s, 61}});
  EXPECT_EQ(awaitTask(PlugOps::getPlugCntDown(1, kStrip)).result, 11);
  const PlugStatus status = awaitTask(PlugOps::getPlugStatus(device(kStrip), kStrip));
  EXPECT_EQ(status.getOutlet(1)->status, 0);
  // Deleting a countdown that has already run out is a failure with code 9.
  EXPECT_EQ(failureOf(PlugOps::delPlugCntDown(1, kStrip))->code, 9);
  awaitTask(PlugOps::setPlugStatus(kStrip, 0, 1));
  const PlugElectricInfo live = awaitTask(PlugOps::getPlugElectric(kStrip));
  // One switched-on outlet draws 40 W, so this reading is in thousandths of a watt.
  EXPECT_EQ(live.power, 40'000);
  // The last argument asks for the figures of the single outlets as well; the total must be the
  // same without it.
  const SmartPlugElectricInfo day = awaitTask(PlugOps::getSmartPlugElectric(u"2026-12-18"_s, kStrip, u"1"_s));
  ASSERT_TRUE(day.sub);
  EXPECT_EQ(day.sub->size(), 4);
  // Numbered as the app's tabs: 0 is the whole device, 1 to 4 the outlets S1 to S4.
  EXPECT_EQ(day.sub->first().index, 1);
  EXPECT_EQ(day.sub->last().index, 4);
  EXPECT_EQ(awaitTask(PlugOps::getSmartPlugElectric(u"2026-12-18"_s, kStrip)).powerconsume, day.powerconsume);
  // Switching counts outlets from 0, so the strip has 0 to 3 and 4 is refused. The electricity
  // figures above count them from 1.
  EXPECT_EQ(failureOf(PlugOps::setPlugStatus(kStrip, 4, 1))->code, 5);
}

TEST_F(HardwareSimulatorTest, TimersFallBackOnADeviceWithoutTheApiAndStopAtSix) {
  // The J5 strip has no timer API: its status read's timers are used.
  EXPECT_TRUE(awaitTask(PlugOps::getPlugTimers(device(kStrip), 0, kStrip)).isEmpty());

  // The socket comes with one timer; five more fill it.
  const QList<PlugTimer> seeded = awaitTask(PlugOps::getPlugTimers(device(kSocket), 0, kSocket));
  ASSERT_EQ(seeded.size(), 1);
  // Timer times are minutes of the day: 1320 / 60 = 22, so this one is due at 22:00.
  EXPECT_EQ(seeded.first().time, 1320);
  EXPECT_EQ(seeded.first().repeat, 2);
  EXPECT_EQ(seeded.first().action, 1);
  EXPECT_EQ(seeded.first().enabled, 1);
  ASSERT_TRUE(seeded.first().timerId);
  // Adds timers at minutes 60, 120, 180, 240 and 300, which makes six with the one already there.
  // Repeat 127 has all seven day bits set.
  for (int i = 1; i < 6; ++i) {
    awaitTask(PlugOps::addPlugTimer(0, kSocket, QCborMap{{u"time"_s, 60 * i}, {u"action"_s, 1}, {u"repeat"_s, 127},
                                                          {u"enabled"_s, 1}}));
  }
  const auto seventh = failureOf(
      PlugOps::addPlugTimer(0, kSocket, QCborMap{{u"time"_s, 999}, {u"action"_s, 1}, {u"repeat"_s, 127}}));
  ASSERT_TRUE(seventh);
  EXPECT_EQ(plugTimerErrorMessage(*seventh), u"Schedule limit reached. Please delete some and try again."_s);
  const QList<PlugTimer> timers = awaitTask(PlugOps::getPlugTimers(device(kSocket), 0, kSocket));
  ASSERT_EQ(timers.size(), 6);

  // Switched off by its id; deleted by id, and without one by time and repeat (a wrong repeat misses).
  awaitTask(PlugOps::setPlugTimer(1, 0, 0, 2, kSocket, 1320, seeded.first().timerId));
  EXPECT_EQ(awaitTask(PlugOps::getPlugTimers(device(kSocket), 0, kSocket)).first().enabled, 0);
  // Index 1 is the timer at minute 60, the first one added by the loop.
  awaitTask(PlugOps::delPlugTimer(0, 127, kSocket, 60, timers.at(1).timerId));
  EXPECT_EQ(failureOf(PlugOps::delPlugTimer(0, 127, kSocket, 1320))->code, 9) << "no timer at 1320 repeat 127";
  awaitTask(PlugOps::delPlugTimer(0, 2, kSocket, 1320));
  const QList<PlugTimer> left = awaitTask(PlugOps::getPlugTimers(device(kSocket), 0, kSocket));
  ASSERT_EQ(left.size(), 4);
  // Minutes 60 and 1320 are gone, so 120, 180, 240 and 300 remain.
  EXPECT_EQ(left.first().time, 120);
}

TEST_F(HardwareSimulatorTest, TheSignedRequestIsCheckedAndOtherAccountsAndOfflineDevicesRefused) {
  EXPECT_TRUE(awaitTask(manager.setSPStatus(0, kSocket, true, u"1700000000"_s)));
  // The call itself returns only success or failure; the outlets it read are left in the manager's
  // plugStatusInfo.
  EXPECT_TRUE(awaitTask(manager.getSPStatus(kSocket, u"1700000001"_s)));
  EXPECT_EQ(manager.plugStatusInfo->plugIndexMap.value(u"0"_s).status, 1);

  // Built by hand because the regular operations sign their requests themselves; this one carries
  // a made-up key.
  auto forged = std::make_shared<HardwareApiRequest>(
      HttpMethod::get, HostType::vnApi, u"plug/"_s,
      QCborMap{{u"_api"_s, u"get_plug_status"_s}, {u"time"_s, u"1"_s}, {u"key"_s, u"0123"_s}, {u"sn"_s, kSocket}});
  const PHttpResponse answer = awaitTask(VNHttp::share().fire(forged));
  try {
    // The refusal is a result code inside an ordinary answer, so fire() returns without throwing
    // and this check turns the code into the exception.
    _detailThrowIfPlugResultFailed(answer.jsonData(), answer);
    ADD_FAILURE() << "a forged signature was accepted";
  } catch (const PHttpError& error) {
    EXPECT_EQ(plugResultErrorMessage(ResponseError::of(error)), u"Verification failed"_s);
  }

  // A serial number that is not among this account's devices is answered with code 99 by the plug
  // operations; the rename below gets HTTP status 403 instead.
  EXPECT_EQ(failureOf(PlugOps::getPlugCntDown(0, u"OTHER0000001"_s))->code, 99);
  // The record is made by hand, since the manager lists only the account's own devices.
  auto stranger = std::make_shared<WakeupDeviceItem>();
  stranger->sn = u"OTHER0000001"_s;
  try {
    awaitTask(BaseOps::updateNameOrDesc(stranger, u"Mine"_s));
    ADD_FAILURE() << "another account's device was renamed";
  } catch (const PHttpError& error) {
    EXPECT_EQ(error.code, 403);
  }
  try {
    awaitTask(PlugOps::getPlugElectric(u"H3PR00007006"_s));
    ADD_FAILURE() << "an offline device answered";
  } catch (const PHttpError& error) {
    EXPECT_EQ(error.code, 504);
    EXPECT_EQ(ResponseError::of(error).desc, u"smartplug/device_offline"_s);
  }
}

TEST_F(HardwareSimulatorTest, SwitchesAreLoggedAndATimerDueThisMinuteFiresOnce) {
  // A countdown to switch outlet 0 on after 60 seconds; the clock then moves just past it.
  awaitTask(PlugOps::addPlugCntDown(1, 60, 0, kSocket));
  standin().command({{u"cmd"_s, u"hardware.clock"_s}, {u"seconds"_s, 61}});
  QJsonObject state = standin().command({{u"cmd"_s, u"hardware.state"_s}, {u"sn"_s, kSocket}});
  EXPECT_EQ(state.value(u"outlets"_s).toArray(), (QJsonArray{1}));
  ASSERT_EQ(state.value(u"switchLog"_s).toArray().size(), 1);
  EXPECT_EQ(state.value(u"switchLog"_s).toArray().at(0)[u"event"_s].toString(), u"countdown"_s);

  // A daily timer two UTC minutes ahead (so the minute cannot pass while it is added) switches
  // the outlet off when that minute comes, once.
  const qint64 now = static_cast<qint64>(state.value(u"nowMs"_s).toDouble());
  // Whole minutes since the epoch, plus two, reduced to a minute of the UTC day. At 23:59 that is
  // minute 1439: 1439 + 2 = 1441, and 1441 % 1440 = 1, so the timer is due at 00:01.
  const qint64 next = (now / 60'000 + 2) % 1440;
  awaitTask(PlugOps::addPlugTimer(0, kSocket, QCborMap{{u"time"_s, next}, {u"action"_s, 0}, {u"repeat"_s, 127},
                                                        {u"enabled"_s, 1}}));
  // Exactly two minutes keep the seconds and land inside the due minute: from 12:00:10 to
  // 12:02:10.
  standin().command({{u"cmd"_s, u"hardware.clock"_s}, {u"seconds"_s, 120}});
  state = standin().command({{u"cmd"_s, u"hardware.state"_s}, {u"sn"_s, kSocket}});
  EXPECT_EQ(state.value(u"outlets"_s).toArray(), (QJsonArray{0}));
  // Another 30 seconds may still fall in the same minute, as 12:02:40 does in that example. The
  // timer must not fire again there, so the log stays at two entries.
  standin().command({{u"cmd"_s, u"hardware.clock"_s}, {u"seconds"_s, 30}});
  state = standin().command({{u"cmd"_s, u"hardware.state"_s}, {u"sn"_s, kSocket}});
  ASSERT_EQ(state.value(u"switchLog"_s).toArray().size(), 2);
  // The log lists the newest switch first, so the timer stands before the countdown.
  EXPECT_EQ(state.value(u"switchLog"_s).toArray().at(0)[u"event"_s].toString(), u"timer"_s);

  const PHttpResponse page = awaitTask(VNHttp::share().fire(std::make_shared<HardwareLogsRequest>(kSocket, u"1"_s)));
  EXPECT_EQ(page.data.toMap().value(u"data"_s).toMap().value(u"count"_s).toInteger(), 2);

  standin().command({{u"cmd"_s, u"hardware.offline"_s}, {u"sn"_s, kSocket}});
  try {
    awaitTask(PlugOps::getPlugCntDown(0, kSocket));
    ADD_FAILURE() << "an offline device answered";
  } catch (const PHttpError& error) {
    EXPECT_EQ(ResponseError::of(error).desc, u"smartplug/device_offline"_s);
  }
  // Lifts the offline mark again, so that it does not outlast this test.
  standin().command({{u"cmd"_s, u"hardware.offline"_s}, {u"sn"_s, kSocket}, {u"offline"_s, false}});
}

}  // namespace

namespace {

using ProtectOps = ExtensionDetailProtectOnWakeupDeviceItem;

TEST_F(HardwareSimulatorTest, ProtectionLimitsStartFromDefaultsAndACrossedLimitAlarmsOrSwitchesOff) {
  // Never saved: the service answers "record not exist", the operations give the defaults.
  EXPECT_EQ(awaitTask(ProtectOps::getVdcProtection(kStrip)), PduVdcProtect::defaults());
  EXPECT_EQ(awaitTask(ProtectOps::getCurrentProtection(kStrip)), PduCurrentProtect::defaults());
  EXPECT_EQ(awaitTask(PlugOps::getPlugAlarmLogs(kStrip)).items.size(), 0);

  // An upper voltage limit below the line voltage (about 220 V) alarms once it is saved.
  awaitTask(ProtectOps::saveVdcProtection(2, 0, true, kStrip, 1, 200));
  const PduVdcProtect vdc = awaitTask(ProtectOps::getVdcProtection(kStrip));
  EXPECT_EQ(vdc.upperLimit, 200);
  EXPECT_TRUE(vdc.upperOn);
  // Saving the upper limit leaves the lower one at its default of 190 V and switched off.
  EXPECT_EQ(vdc.lowerLimit, 190);
  EXPECT_FALSE(vdc.lowerOn);
  PlugAlarmLogsPageResult alarms = awaitTask(PlugOps::getPlugAlarmLogs(kStrip));
  ASSERT_EQ(alarms.items.size(), 1);
  EXPECT_EQ(alarms.items.first().desc, u"Above 200 V"_s);
  EXPECT_EQ(alarms.items.first().triggerType, 1);

  // A current limit of 0 A that powers off: switching an outlet on trips it, every outlet goes off.
  awaitTask(ProtectOps::saveCurrentProtection(2, 0, true, kStrip, 2, 0));
  EXPECT_EQ(awaitTask(ProtectOps::getCurrentProtection(kStrip)).upperTriggerType, 2);
  // The switch request itself succeeds; the protection acts afterwards, so only the status read
  // shows the outlet off again.
  awaitTask(PlugOps::setPlugStatus(kStrip, 2, 1));
  const PlugStatus status = awaitTask(PlugOps::getPlugStatus(device(kStrip), kStrip));
  EXPECT_EQ(status.getOutlet(2)->status, 0);
  alarms = awaitTask(PlugOps::getPlugAlarmLogs(kStrip));
  // Only a lower bound is checked, and the newest alarm comes first, so the voltage alarm from
  // above does not disturb the checks.
  ASSERT_GE(alarms.items.size(), 2);
  EXPECT_EQ(alarms.items.first().desc, u"Above 0 A"_s);
  EXPECT_EQ(alarms.items.first().triggerType, 2);
}

TEST_F(HardwareSimulatorTest, TheWholeDevicePowerRuleIsUpdatedByIdAndBadSavesAreRefused) {
  const QList<PduPowerProtect> rules = awaitTask(ProtectOps::getPowerProtects(kStrip));
  ASSERT_EQ(rules.size(), 1);
  EXPECT_TRUE(rules.first().isTotal());
  // The strip was seeded without power rules, yet it has one for the whole device, whose id equals
  // the device id.
  EXPECT_EQ(rules.first().id, 7002);
  // The rule's id goes in as text, followed by the new limit in watts, the serial number and the
  // trigger type.
  awaitTask(ProtectOps::updatePowerProtect(u"7002"_s, 30, kStrip, 1));
  EXPECT_EQ(awaitTask(ProtectOps::getPowerProtects(kStrip)).first().power, 30);
  awaitTask(PlugOps::setPlugStatus(kStrip, 0, 1));  // 40 W
  // The 40 W now drawn lie above the new 30 W limit, so switching on raises the alarm.
  EXPECT_EQ(awaitTask(PlugOps::getPlugAlarmLogs(kStrip)).items.first().desc, u"Above 30 W"_s);

  // A socket has no power rules; a rule that does not exist, an unknown action type and another
  // account's device are refused with the operation's error.
  EXPECT_TRUE(awaitTask(ProtectOps::getPowerProtects(kSocket)).isEmpty());
  EXPECT_EQ(failureOf(ProtectOps::updatePowerProtect(u"1"_s, 30, kStrip, 1))->desc, u"smartplug/record_not_exist"_s);
  EXPECT_TRUE(failureOf(ProtectOps::getVdcProtection(u"NOTMINE00001"_s)));
  // Any action type but 1 is the upper limit's, as the device cloud reads it.
  awaitTask(ProtectOps::saveVdcProtection(3, 0, false, kStrip, 2, 230));
  const PduVdcProtect vdc = awaitTask(ProtectOps::getVdcProtection(kStrip));
  EXPECT_EQ(vdc.upperLimit, 230);
  EXPECT_EQ(vdc.upperTriggerType, 2);
  // The unusual action type 3 was saved as the upper limit, so the lower one must be untouched.
  EXPECT_EQ(vdc.lowerLimit, 190);
}

TEST_F(HardwareSimulatorTest, SeededRulesAreKeptPerDeviceAndUpdatedOnlyThroughTheirOwnDevice) {
  // Seeds devices that carry their own power rules. The manager is not loaded again, because the
  // protection operations need only the serial number.
  standin().command({{u"cmd"_s, u"hardware.devices"_s}, {u"userid"_s, host_test::kUserId},
                     {u"devices"_s, QJsonDocument::fromJson(R"([
    {"device_id":7002,"sn":"J5PA00007002","model":"J5Pro","type":5,"ispowerboard":true,"isenable":true,
     "outletcount":4,"power_protects":[{"id":3,"power":1000,"idxs":"0","trigger_type":2,"is_open":true}]},
    {"device_id":7003,"sn":"J9PR00007003","model":"J9Pro","type":5,"ispowerboard":true,"isenable":true,
     "outletcount":8,"power_protects":[{"id":2,"power":300,"idxs":"1,2","trigger_type":1,"is_open":true},
                                       {"id":1,"power":800,"idxs":"0","trigger_type":1,"is_open":true}]}])").array()}});
  const QString pdu = u"J9PR00007003"_s;
  QList<PduPowerProtect> rules = awaitTask(ProtectOps::getPowerProtects(pdu));
  ASSERT_EQ(rules.size(), 2);
  // The rules come back ordered by id, although rule 2 was seeded before rule 1. The fields are
  // the id, the limit in watts, the outlets ("0" for the whole device) and the trigger type.
  EXPECT_EQ(rules.at(0), (PduPowerProtect{1, 800, u"0"_s, 1}));
  EXPECT_EQ(rules.at(1), (PduPowerProtect{2, 300, u"1,2"_s, 1}));
  EXPECT_EQ(awaitTask(ProtectOps::getPowerProtects(kStrip)), (QList<PduPowerProtect>{{3, 1000, u"0"_s, 2}}));

  awaitTask(ProtectOps::updatePowerProtect(u"1"_s, 850, pdu, 2));
  EXPECT_EQ(awaitTask(ProtectOps::getPowerProtects(pdu)).first(), (PduPowerProtect{1, 850, u"0"_s, 2}));
  // The strip's rule through the PDU, and a rule of this account through a device of no one's.
  EXPECT_EQ(failureOf(ProtectOps::updatePowerProtect(u"3"_s, 500, pdu, 1))->desc, u"smartplug/record_not_exist"_s);
  // An id that is no number gets the same answer as a rule that does not exist.
  EXPECT_EQ(failureOf(ProtectOps::updatePowerProtect(u"abc"_s, 500, pdu, 1))->desc, u"smartplug/record_not_exist"_s);
  EXPECT_TRUE(failureOf(ProtectOps::updatePowerProtect(u"1"_s, 500, u"NOTMINE00001"_s, 1)));
  // The refused update sent through the other device must have left the strip's own rule at 1000
  // W.
  EXPECT_EQ(awaitTask(ProtectOps::getPowerProtects(kStrip)).first().power, 1000);

  // Scripted answers of a route: replaced once by a status, then held without being replaced.
  const QJsonObject scripted = standin().command({{u"cmd"_s, u"hardware.answer"_s}, {u"sn"_s, pdu},
                                                  {u"route"_s, u"vdc-protect"_s}, {u"method"_s, u"GET"_s},
                                                  {u"delayMs"_s, 0}, {u"status"_s, 500}});
  EXPECT_TRUE(scripted.value(u"ok"_s).toBool()) << QJsonDocument(scripted).toJson().toStdString();
  EXPECT_TRUE(failureOf(ProtectOps::getVdcProtection(pdu)));
  EXPECT_EQ(awaitTask(ProtectOps::getVdcProtection(pdu)), PduVdcProtect::defaults());
  // The scripted body has a number where the list of rules belongs; the operation reads that as no
  // rules instead of failing.
  standin().command({{u"cmd"_s, u"hardware.answer"_s}, {u"sn"_s, pdu}, {u"route"_s, u"power-protects"_s},
                     {u"delayMs"_s, 0}, {u"body"_s, QJsonObject{{u"code"_s, 0}, {u"power_protects"_s, 5}}}});
  EXPECT_TRUE(awaitTask(ProtectOps::getPowerProtects(pdu)).isEmpty());
  EXPECT_ANY_THROW(standin().command({{u"cmd"_s, u"hardware.answer"_s}, {u"sn"_s, pdu}, {u"route"_s, u"nowhere"_s},
                                      {u"delayMs"_s, 0}}));
}

TEST_F(HardwareSimulatorTest, NewReadingsBeyondALimitAlarmAndAPowerOffLimitSwitchesTheOutletsOff) {
  awaitTask(PlugOps::setPlugStatus(kStrip, 0, 1));
  awaitTask(PlugOps::setPlugStatus(kStrip, 1, 1));
  // An upper limit of 1 A that switches off. The two outlets draw about 0.4 A together, so nothing
  // happens yet.
  awaitTask(ProtectOps::saveCurrentProtection(2, 0, true, kStrip, 2, 1));
  EXPECT_EQ(awaitTask(PlugOps::getPlugStatus(device(kStrip), kStrip)).getOutlet(0)->status, 1) << "0.4 A is below 1 A";
  // Besides reporting, this command can set the measured values. The new 2 A reading is checked
  // against the limit at once, so the returned outlets are already off.
  const QJsonObject raised = standin().command({{u"cmd"_s, u"hardware.state"_s}, {u"sn"_s, kStrip}, {u"current"_s, 2}});
  ASSERT_TRUE(raised.value(u"ok"_s).toBool());
  for (const QJsonValue& status : raised.value(u"outlets"_s).toArray()) EXPECT_EQ(status.toInt(), 0);
  const PlugAlarmLogsPageResult alarms = awaitTask(PlugOps::getPlugAlarmLogs(kStrip));
  ASSERT_FALSE(alarms.items.isEmpty());
  EXPECT_EQ(alarms.items.first().desc, u"Above 1 A"_s);
  EXPECT_EQ(alarms.items.first().triggerType, 2);
  // A reading that is not a number is refused.
  EXPECT_ANY_THROW(standin().command({{u"cmd"_s, u"hardware.state"_s}, {u"sn"_s, kStrip}, {u"current"_s, u"lots"_s}}));

  // A lower voltage limit above the measured line: an alarm, and the outlets stay as they are.
  // The 2 A draw stays the device's until told otherwise: an outlet switched on would trip again.
  standin().command({{u"cmd"_s, u"hardware.state"_s}, {u"sn"_s, kStrip}, {u"current"_s, 0.2}});
  // Action type 1 is the lower limit. The line is still at its normal voltage above 200 V; the
  // alarm comes when the reading drops to 180.
  awaitTask(ProtectOps::saveVdcProtection(1, 0, true, kStrip, 1, 200));
  awaitTask(PlugOps::setPlugStatus(kStrip, 3, 1));
  standin().command({{u"cmd"_s, u"hardware.state"_s}, {u"sn"_s, kStrip}, {u"voltage"_s, 180}});
  EXPECT_EQ(awaitTask(PlugOps::getPlugAlarmLogs(kStrip)).items.first().desc, u"Below 200 V"_s);
  // This limit has trigger type 1, so it only raises an alarm and the outlet stays on.
  EXPECT_EQ(awaitTask(PlugOps::getPlugStatus(device(kStrip), kStrip)).getOutlet(3)->status, 1);
}

// The web console's chart page and its pictures, fetched as the page fetches them.
struct Fetched {
  int status = 0;
  QByteArray body;
  QByteArray type;
};

// A null token sends no Authorization header at all. The location goes into a header of its own,
// and an empty one is left out.
Fetched fetch(const QString& url, const QString& token, const QString& location = {}) {
  QNetworkAccessManager network;
  QNetworkRequest request{QUrl(url)};
  if (!token.isNull()) request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
  if (!location.isEmpty()) request.setRawHeader("X-Chart-Location", location.toUtf8());
  QSslConfiguration tls = request.sslConfiguration();
  tls.setPeerVerifyMode(QSslSocket::VerifyNone);  // the stand-in's test authority
  // The request hands out a copy of its TLS settings, so the changed copy has to be set back
  // before the request is sent.
  request.setSslConfiguration(tls);
  QNetworkReply* reply = network.get(request);
  // Waits at most 20 seconds for the answer.
  vn::test::waitUntil([reply] { return reply->isFinished(); }, 20000);
  Fetched fetched{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
                  reply->header(QNetworkRequest::ContentTypeHeader).toByteArray()};
  reply->deleteLater();
  return fetched;
}

TEST_F(HardwareSimulatorTest, TheChartPageDrawsTheOwnersDevicesAndLogsItsLocationWithoutTheToken) {
  const QString base = u"https://"_s + standin().authority(u"api"_s) + u"/subs/vncc-mobile-web/"_s;
  // The page itself needs no token; only the pictures do.
  const Fetched page = fetch(base + u"chart.html"_s, QString());
  EXPECT_EQ(page.status, 200);
  EXPECT_TRUE(page.body.contains("WebChannel") && page.body.contains("chart.svg")) << page.body.left(200).toStdString();

  const QString token =
      standin().command({{u"cmd"_s, u"account.issue"_s}, {u"name"_s, u"hosts"_s}}).value(u"access_token"_s).toString();
  ASSERT_FALSE(token.isEmpty());
  // The part after # is never sent with an HTTP request, so the page's full location, token
  // included, can reach the server only through the header. That is what makes the check of the
  // log below necessary.
  const QString location = base + u"chart.html#/pdu/electric/?theme=light&lang=en&sn=H4B2A0007001&token="_s + token;
  const Fetched week = fetch(base + u"chart.svg?kind=week&theme=light&lang=en&sn=H4B2A0007001&w=600&h=240"_s, token, location);
  ASSERT_EQ(week.status, 200) << week.body.toStdString();
  EXPECT_EQ(week.type, "image/svg+xml");
  EXPECT_TRUE(week.body.contains("<svg")) << "a picture drawn by the charts";
  EXPECT_TRUE(week.body.contains("last 7 days"));
  const Fetched detail =
      fetch(base + u"chart.svg?kind=detail&theme=dark&lang=zh_CN&sn=J5PA00007002&index=2&w=600&h=400"_s, token);
  ASSERT_EQ(detail.status, 200);
  EXPECT_TRUE(detail.body.contains("S2"));
  const Fetched voltage = fetch(base + u"chart.svg?kind=voltageLog&theme=light&sn=J5PA00007002&index=0"_s, token);
  EXPECT_EQ(voltage.status, 200);
  EXPECT_TRUE(voltage.body.contains("Voltage (V)"));

  // A wrong token, another account's (or an unknown) device, an outlet that is no number.
  EXPECT_NE(fetch(base + u"chart.svg?kind=week&sn=H4B2A0007001"_s, u"not-a-token"_s).status, 200);
  // %26 and %3D decode to & and =, so the serial number is the single text "A&index=9". If the
  // query were split after decoding, it would become serial number A with outlet 9.
  EXPECT_EQ(fetch(base + u"chart.svg?kind=week&sn=A%26index%3D9"_s, token).status, 403);
  EXPECT_EQ(fetch(base + u"chart.svg?kind=week&sn=H4B2A0007001&index=x"_s, token).status, 400);
  EXPECT_EQ(fetch(base + u"chart.svg?kind=pie&sn=H4B2A0007001"_s, token).status, 404);

  QStringList locations;
  QStringList refused;
  for (const QJsonObject& call : standin().calls()) {
    if (call.value(u"route"_s) != u"chart_page"_s) continue;
    // Only the request for a device the account does not own is logged as refused; the wrong
    // token, the bad outlet and the unknown chart kind leave no such entry.
    if (call.contains(u"refused"_s)) refused << call.value(u"sn"_s).toString();
    if (!call.value(u"location"_s).toString().isEmpty()) locations << call.value(u"location"_s).toString();
  }
  EXPECT_EQ(refused, QStringList{u"A&index=9"_s}) << "one serial number, not an outlet";
  // Only the week picture was fetched with a location.
  ASSERT_EQ(locations.size(), 1);
  // The location is kept in full except for the token, which is replaced by a value marked sha256.
  EXPECT_TRUE(locations.first().contains(u"#/pdu/electric/?theme=light&lang=en&sn=H4B2A0007001&token=sha256:"_s))
      << locations.first().toStdString();
  // Goes through all logged calls, not only those of the chart page, so a token written by another
  // route would fail here too.
  for (const QJsonObject& call : standin().calls()) {
    EXPECT_FALSE(QJsonDocument(call).toJson().contains(token.toUtf8())) << "the call log never holds the token";
  }
}

}  // namespace
