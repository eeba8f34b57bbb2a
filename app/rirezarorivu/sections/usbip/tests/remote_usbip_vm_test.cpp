// The USB window's view model on a played service table and recorded feature owners, on a clock
// the test moves: what it writes to the service and asks of the core, and when.

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>

#include <algorithm>

#include "manual_time_source.h"
#include "remote_usbip_vm.h"
#include "usbip_test_doubles.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::UsbipOwners;
using vn::test::UsbipTable;
using S = UsbipDeviceStatus;

namespace {

const QString kHost = u"R1"_s;
constexpr int kStatusUp = 1261;

class RemoteUsbipVMTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UsbipIpcClient::install(table);
    RemoteUsbipVMServices::install(owners.services());
  }
  void TearDown() override {
    if (vm) vm->dispose();
    vm.reset();
    UsbipIpcClient::install(nullptr);
    RemoteUsbipVMServices::install(nullptr);
  }
  void start() {
    vm = RemoteUsbipVM::create(kHost, {[this] { ++hidden; }, [this] { ++windowsDestroyed; }});
    vm->onUsbipMsgNotify(kStatusUp, {QVariant(), 1});
  }
  void advance(qint64 ms) { clock->advance(ms); }
  void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }
  QList<QJsonArray> statusWrites(const QString& busId) const {
    QList<QJsonArray> found;
    for (const QJsonArray& call : table->callsOf(u"update_dev_status"_s)) {
      if (call.at(1).toString() == busId) found << call;
    }
    return found;
  }
  QList<QJsonArray> maps() const { return owners.callsOf(u"control_usbip_map_device"_s); }

  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scopedClock{clock};
  std::shared_ptr<UsbipTable> table = std::make_shared<UsbipTable>();
  UsbipOwners owners;
  std::shared_ptr<RemoteUsbipVM> vm;
  int hidden = 0;
  int windowsDestroyed = 0;
};

TEST_F(RemoteUsbipVMTest, AWaitMapOfThisHostIsMappedAndAnotherHostsIsLeftAlone) {
  table->devices = {UsbipTable::device(u"1-1"_s, kHost, S::waitMap), UsbipTable::device(u"1-2"_s, u"R2"_s, S::waitMap)};
  start();
  ASSERT_EQ(maps().size(), 1);
  const QJsonObject sent = QJsonDocument::fromJson(maps().at(0).at(1).toString().toUtf8()).object();
  // The core receives the record as the service listed it.
  EXPECT_EQ(sent, QJsonDocument::fromJson(UsbipTable::device(u"1-1"_s, kHost, S::waitMap).toJsonText()).object());
  EXPECT_EQ(maps().at(0).at(2).toInt(), 0);
  EXPECT_EQ(statusWrites(u"1-1"_s), (QList<QJsonArray>{{u"update_dev_status"_s, u"1-1"_s, int(S::mapping)}}));
  EXPECT_TRUE(statusWrites(u"1-2"_s).isEmpty());
  EXPECT_EQ(table->find(u"1-2"_s)->status, S::waitMap);
  EXPECT_EQ(owners.callsOf(u"checkInstallStubDriver"_s).size(), 1);

  // One driver check per 30 s however many mappings start.
  table->devices.append(UsbipTable::device(u"1-3"_s, kHost, S::waitMap));
  advance(1000);
  EXPECT_EQ(maps().size(), 2);
  EXPECT_EQ(owners.callsOf(u"checkInstallStubDriver"_s).size(), 1);
  advance(28000);
  table->devices.append(UsbipTable::device(u"1-4"_s, kHost, S::waitMap));
  advance(1000);  // 30 s after the first check
  const QList<QJsonArray> sent3 = maps();
  const auto firstMaps = std::count_if(sent3.cbegin(), sent3.cend(), [](const QJsonArray& c) { return c.at(2) == 0; });
  EXPECT_EQ(firstMaps, 3);
  EXPECT_EQ(owners.callsOf(u"checkInstallStubDriver"_s).size(), 2);
}

TEST_F(RemoteUsbipVMTest, AMappingSeenWithoutAStartIsResentAsAReconnectEveryEightSeconds) {
  table->devices = {UsbipTable::device(u"1-1"_s, kHost, S::mapping)};
  start();
  EXPECT_TRUE(maps().isEmpty());
  advance(7000);
  EXPECT_TRUE(maps().isEmpty());
  advance(1000);
  ASSERT_EQ(maps().size(), 1);
  EXPECT_EQ(maps().at(0).at(2).toInt(), 1);
  advance(7000);
  EXPECT_EQ(maps().size(), 1);
  advance(1000);
  EXPECT_EQ(maps().size(), 2);
  // The core's answer ends the retries.
  vm->OnDeviceStatus(u"1-1"_s, S::mapped);
  EXPECT_EQ(table->find(u"1-1"_s)->status, S::mapped);
  advance(16000);
  EXPECT_EQ(maps().size(), 2);
}

TEST_F(RemoteUsbipVMTest, AStuckUnmappingIsSentAgainAfterTwelveSecondsAndEndsOnceDisconnected) {
  table->devices = {UsbipTable::device(u"1-1"_s, kHost, S::unMapping)};
  owners.unmapAnswer = std::nullopt;  // the core's call cannot be started: the device stays
  table->calls.clear();
  start();
  advance(11000);
  EXPECT_TRUE(owners.callsOf(u"control_usbip_unmap_device_async"_s).isEmpty());
  advance(1000);
  EXPECT_EQ(owners.callsOf(u"control_usbip_unmap_device_async"_s).size(), 1);
  EXPECT_EQ(statusWrites(u"1-1"_s).value(0), (QJsonArray{u"update_dev_status"_s, u"1-1"_s, int(S::unMapping)}));
  // No answer counts as a failure.
  EXPECT_EQ(table->find(u"1-1"_s)->status, S::error);

  table->find(u"1-1"_s)->status = S::unMapping;
  table->find(u"1-1"_s)->connected = false;
  advance(1000);
  EXPECT_EQ(table->find(u"1-1"_s)->status, S::none);
  EXPECT_EQ(owners.callsOf(u"control_usbip_unmap_device_async"_s).size(), 1);
}

TEST_F(RemoteUsbipVMTest, AMappedDeviceThatLostItsConnectionIsUnmapped) {
  table->devices = {UsbipTable::device(u"1-1"_s, kHost, S::mapped, 4242, false),
                    UsbipTable::device(u"1-2"_s, kHost, S::mapped, 4242, true)};
  start();
  EXPECT_EQ(owners.callsOf(u"control_usbip_unmap_device_async"_s),
            (QList<QJsonArray>{{u"control_usbip_unmap_device_async"_s, u"1-1"_s}}));
  EXPECT_EQ(statusWrites(u"1-1"_s), (QList<QJsonArray>{{u"update_dev_status"_s, u"1-1"_s, int(S::none)},
                                                       {u"update_dev_status"_s, u"1-1"_s, int(S::none)}}));
  EXPECT_EQ(table->find(u"1-2"_s)->status, S::mapped);
}

TEST_F(RemoteUsbipVMTest, RequestsDuringARunningRefreshFoldIntoOneMore) {
  table->readDelayMs = 100;
  start();
  EXPECT_EQ(table->reads, 1);
  vm->requestRefresh();
  vm->requestRefresh();
  advance(100);
  EXPECT_EQ(table->reads, 2);
  advance(100);
  EXPECT_EQ(table->reads, 2);
  // A record the service garbled fails that refresh only; the next tick reads again.
  table->readDelayMs = 0;
  table->failNextRead = true;
  advance(800);
  EXPECT_EQ(table->reads, 3);
  advance(1000);
  EXPECT_EQ(table->reads, 4);
}

TEST_F(RemoteUsbipVMTest, TheSessionsSpeedLimitIsPushedFiveTimesOverTwentySeconds) {
  struct Case {
    std::optional<QString> auth;
    QList<QJsonArray> expected;
  };
  const QJsonArray limited{u"control_usbip_set_speed_limit"_s, 4242, 1, 512};
  const QJsonArray off{u"control_usbip_set_speed_limit"_s, 4242, 0, 0};
  const std::vector<Case> cases = {
      {u"{\"usbip\": 512}"_s, {limited}},
      {u"{\"usbip\": \"512\"}"_s, {limited}},
      {u"{\"usbip\": 0}"_s, {off}},
      {std::nullopt, {off}},
      {u""_s, {off}},
      {u"not json"_s, {}},
      {u"[1]"_s, {}},
  };
  for (const Case& c : cases) {
    owners.calls.clear();
    owners.auth = c.auth;
    auto one = RemoteUsbipVM::create(kHost);
    EXPECT_EQ(owners.callsOf(u"control_usbip_set_speed_limit"_s), c.expected) << c.auth.value_or(u"none"_s).toStdString();
    advance(20000);
    EXPECT_EQ(owners.callsOf(u"control_usbip_set_speed_limit"_s).size(), c.expected.size() * 5);
    advance(10000);
    EXPECT_EQ(owners.callsOf(u"control_usbip_set_speed_limit"_s).size(), c.expected.size() * 5);
    one->dispose();
  }
}

TEST_F(RemoteUsbipVMTest, ClosingWithNothingMappedEndsAtOnce) {
  table->devices = {UsbipTable::device(u"1-1"_s, u"R2"_s, S::mapped, 77)};
  start();
  vm->onWindowClose();
  EXPECT_TRUE(vm->isDestroyed());
  EXPECT_EQ(hidden, 1);
  settle();
  EXPECT_EQ(owners.callsOf(u"disconnect"_s), (QList<QJsonArray>{{u"disconnect"_s, kHost}}));
  EXPECT_EQ(windowsDestroyed, 1);
  EXPECT_EQ(RemoteUsbipVM::liveInstance(), nullptr);
  EXPECT_TRUE(table->callsOf(u"update_dev_owner_process_id"_s).isEmpty());
}

TEST_F(RemoteUsbipVMTest, ClosingWaitsForItsOwnMappedDevicesAndLeavesOtherProcessesAlone) {
  table->devices = {UsbipTable::device(u"1-1"_s, kHost, S::mapped, 4242),
                    UsbipTable::device(u"1-2"_s, kHost, S::mapped, 0),
                    UsbipTable::device(u"1-3"_s, kHost, S::mapped, 77)};
  owners.unmapDelayMs = 200;
  start();
  vm->onWindowClose();
  EXPECT_EQ(vm->pendingClose(), (QSet<QString>{u"1-1"_s, u"1-2"_s}));
  EXPECT_EQ(table->callsOf(u"update_dev_owner_process_id"_s),
            (QList<QJsonArray>{{u"update_dev_owner_process_id"_s, u"1-1"_s, 0},
                               {u"update_dev_owner_process_id"_s, u"1-2"_s, 0}}));
  // A second close while closing is ignored.
  vm->onWindowClose();
  EXPECT_EQ(table->callsOf(u"update_dev_owner_process_id"_s).size(), 2);
  advance(100);
  EXPECT_FALSE(vm->isDestroyed());
  advance(100);  // both unmaps answered: the table shows none
  EXPECT_EQ(table->find(u"1-1"_s)->status, S::none);
  advance(1000);
  EXPECT_TRUE(vm->isDestroyed());
  settle();
  EXPECT_EQ(windowsDestroyed, 1);
  EXPECT_EQ(table->find(u"1-3"_s)->status, S::mapped);
  EXPECT_EQ(owners.callsOf(u"control_usbip_unmap_device_async"_s).size(), 2);
}

TEST_F(RemoteUsbipVMTest, AnUnmapThatFailsWhileClosingNoLongerHoldsTheWindow) {
  table->devices = {UsbipTable::device(u"1-1"_s, kHost, S::mapped, 4242),
                    UsbipTable::device(u"1-2"_s, kHost, S::mapped, 4242)};
  owners.unmapAnswers.insert(u"1-2"_s, false);
  start();
  vm->onWindowClose();
  EXPECT_EQ(table->find(u"1-2"_s)->status, S::error);
  advance(1000);
  EXPECT_TRUE(vm->isDestroyed());
  EXPECT_EQ(table->find(u"1-1"_s)->status, S::none);
}

TEST_F(RemoteUsbipVMTest, TheServicesStopAndLinkLossEndTheWindow) {
  start();
  vm->onUsbipMsgNotify(1260, {QVariant(), u"R2"_s});
  EXPECT_FALSE(vm->isClosing() || vm->isDestroyed());
  vm->onUsbipMsgNotify(1260, {QVariant(), kHost});
  EXPECT_TRUE(vm->isDestroyed());
  vm->dispose();

  table->devices = {UsbipTable::device(u"1-1"_s, u"R2"_s, S::none)};
  hidden = 0;
  windowsDestroyed = 0;
  start();
  EXPECT_EQ(vm->deviceItems().size(), 1);
  vm->onUsbipMsgNotify(kStatusUp, {QVariant(), 0});
  EXPECT_TRUE(vm->deviceItems().isEmpty());
  EXPECT_EQ(hidden, 1);
  const int reads = table->reads;
  advance(9900);
  EXPECT_EQ(windowsDestroyed, 0);
  EXPECT_EQ(table->reads, reads);  // the refresh stopped with the link
  advance(100);
  EXPECT_EQ(windowsDestroyed, 1);
}

TEST_F(RemoteUsbipVMTest, RowsHideBluetoothAndTheReceiverAndShowOnlyOwnSpeeds) {
  UsbipDevice bluetooth = UsbipTable::device(u"1-5"_s, QString(), S::none);
  bluetooth.detail.clazz = u"Bluetooth"_s;
  UsbipDevice receiver = UsbipTable::device(u"1-6"_s, QString(), S::none);
  receiver.detail.path = u"USB\\VID_413D&PID_2107\\5"_s;
  UsbipDevice own = UsbipTable::device(u"1-1"_s, kHost, S::mapped, 4242);
  own.perf.sendPerSecond.size = 1536;
  own.perf.recvPerSecond.size = 2048;
  UsbipDevice other = own;
  other.detail.busid = u"1-2"_s;
  other.owerProcessId = 77;
  table->devices = {bluetooth, own, receiver, other};
  start();
  const QList<UsbipDeviceViewData> rows = vm->deviceItems();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows.at(0), (UsbipDeviceViewData{u"Device 1-1"_s, 1536, 2048, S::mapped, u"1-1"_s, kHost}));
  EXPECT_EQ(rows.at(1).upSpeed, 0);
  EXPECT_EQ(rows.at(1).downSpeed, 0);
}

TEST_F(RemoteUsbipVMTest, TheCoresEventsReachTheService) {
  table->devices = {UsbipTable::device(u"1-1"_s, kHost, S::mapping)};
  start();
  EXPECT_EQ(owners.callsOf(u"setUsbipEventListener"_s).size(), 1);
  vm->OnDeviceStatus(u"1-1"_s, S::error);
  EXPECT_EQ(table->find(u"1-1"_s)->status, S::error);
  UsbipDevicePerfReport report;
  report.busid = u"1-1"_s;
  report.send = {1, 100};
  vm->OnDevicePerf({report});
  ASSERT_EQ(table->callsOf(u"update_dev_perf"_s).size(), 1);
  EXPECT_TRUE(table->callsOf(u"update_dev_perf"_s).at(0).at(1).toString().contains(u"\"send.size\":100"_s));
}

}  // namespace
