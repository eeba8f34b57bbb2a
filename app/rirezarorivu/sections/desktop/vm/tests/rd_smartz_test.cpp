// The assistant's reminders of a session on the stand-in core and the manual clock: measuring the
// link and the processor, the 180-second decision, the accept action with its result card, the
// per-account shown marks, the black-border card of a KVM host and the clean-up on dispose.
#include <QtCore/QJsonArray>

#include <gtest/gtest.h>

#include "rd_switch_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::test {
namespace {

using Reminder = RemoteDesktopVM::SmartZAutoReminderType;

class SmartZTest : public SwitchTest {
 protected:
  // A view model whose reminders start now, at 30 fps in high quality (not the smooth settings).
  // With `real`, the settings are read from and saved to this fake main window's stores.
  std::shared_ptr<RemoteDesktopVM> reminderVm(const QString& id, const QString& platform = u"windows"_s,
                                              bool real = false) {
    vmServices->realProperties = real;
    auto vm = hostVm(id, platform);
    vm->closeSmartZTimer();
    vm->smartZStarted = false;
    vm->propertyData.currentFps = FPSType::fps30;
    vm->propertyData.currentClarity = Clarity::hd;
    vm->propertyData.currentDesktopMode = DesktopMode::realColor;
    return vm;
  }
  static void latency(int ms) { channelProperty(int(RChannelPropertyType::iRealtimeNetworkLatency), QJsonObject{{u"tag"_s, 0}, {u"value"_s, ms}}); }
  static void cpu(int percent, int valid) {
    channelProperty(int(RChannelPropertyType::uRemoteCpuUsage),
                    QJsonObject{{u"tag"_s, 10}, {u"value"_s, QJsonArray{percent, valid}}});
  }
  void TearDown() override {
    channelProperty(int(RChannelPropertyType::iRealtimeNetworkLatency), QJsonValue::Null);
    channelProperty(int(RChannelPropertyType::uRemoteCpuUsage), QJsonValue::Null);
    SwitchTest::TearDown();
  }
};

TEST_F(SmartZTest, ASlowLinkGetsTheSmoothCardAtTheNextDecisionOnceForTheAccount) {
  auto vm = reminderVm(u"SZ1"_s, u"windows"_s, true);
  latency(300);
  cpu(10, 1);
  vm->checkSmallz();
  clock->advance(10000);  // the first decision, 5 s after the start: nothing is due yet
  EXPECT_EQ(vm->smartZReminderType, Reminder::none);
  // The 180-second decision, after a whole measuring cycle of 300 ms; a Windows host's decision
  // first waits 5 seconds for the remote's sound probe.
  clock->advance(170000);
  EXPECT_EQ(vm->smartZReminderType, Reminder::none);
  clock->advance(5000);
  ASSERT_EQ(vm->smartZReminderType, Reminder::smooth) << log.lines().join(u'\n').toStdString();
  EXPECT_TRUE(vm->propertyData.showedSmartZImproveFluency);
  EXPECT_TRUE(vmServices->userJson().value(u"showedSmartZImproveFluency"_s).toBool()) << vmServices->userPart.toStdString();
  vm->confirmSmartZImproveFluency();
  EXPECT_EQ(vm->smartZReminderType, Reminder::result);
  EXPECT_EQ(vm->smartZReminderText, u"Switched to smooth mode, adjust in [Desktop Settings] next time"_s);
  EXPECT_EQ(vm->smartZResultImage, u"assets/images/auto_reminder/remote_desktop_dialog_message.png"_s);
  ASSERT_TRUE(StandinHarness::waitFor([&] { return vm->propertyData.currentPerformanceMode == PerformanceMode::speed; }));
  vm->removeSmartZ();
  EXPECT_EQ(vm->smartZReminderType, Reminder::none);

  // The next session of the account reads the mark and never raises the card again.
  auto next = reminderVm(u"SZ1b"_s, u"windows"_s, true);
  EXPECT_TRUE(next->propertyData.showedSmartZImproveFluency);
  next->checkSmallz();
  clock->advance(400000);
  EXPECT_NE(next->smartZReminderType, Reminder::smooth);
}

TEST_F(SmartZTest, OneGoodLatencyInACycleKeepsTheFluencyNeedOff) {
  auto vm = reminderVm(u"SZ2"_s);
  vm->checkSmallz();
  latency(300);
  clock->advance(30000);
  latency(150);
  clock->advance(30000);
  latency(300);
  clock->advance(125000);
  EXPECT_FALSE(vm->smartZNeed(u"needSmartZImproveFluency"_s).value_or(false));
  EXPECT_EQ(vm->smartZReminderType, Reminder::none);
}

TEST_F(SmartZTest, AProcessorValueCountsOnlyWhenItsValidityHalfIsOne) {
  struct Row {
    int valid;
    Reminder expected;
  };
  int n = 0;
  for (const Row& row : {Row{0, Reminder::none}, Row{1, Reminder::cpuHigh}}) {
    auto vm = reminderVm(u"SZC"_s + QString::number(++n), u"macos"_s);
    latency(20);
    cpu(95, row.valid);
    vm->checkSmallz();
    clock->advance(180000);
    EXPECT_EQ(vm->smartZReminderType, row.expected) << row.valid;
    // A host that is not Windows is never probed for its sound.
    EXPECT_TRUE(calls(u"control_desktop_query_client_device_status"_s).isEmpty());
    vm->dispose();
  }
}

TEST_F(SmartZTest, AKvmWithABlackBorderGetsTheCalibrationCardAndNoMeasuring) {
  auto vm = reminderVm(u"SZK"_s, u"pexakvm"_s);
  vm->isBlackBorderDetected = true;
  vm->blackBorderRect = QRectF(10, 10, 1900, 1060);
  vm->checkSmallz();
  EXPECT_FALSE(vm->smartZNetworkCpuTimer);
  clock->advance(5000);
  EXPECT_EQ(vm->smartZReminderType, Reminder::detectblackborder);
  EXPECT_TRUE(vm->propertyData.showedSmartZDetectBlackBorder);
  vm->confirmSmartZDetectBlackBorder();
  EXPECT_EQ(vm->smartZReminderText,
            u"Screen coordinate calibration enabled.\nYou can adjust it later in toolbar 'Screen Settings'"_s);
  // Shown once: a later session with the mark set never asks again.
  auto again = reminderVm(u"SZK2"_s, u"pexakvm"_s);
  again->propertyData.showedSmartZDetectBlackBorder = true;
  again->isBlackBorderDetected = true;
  again->blackBorderRect = QRectF(10, 10, 1900, 1060);
  again->checkSmallz();
  EXPECT_FALSE(again->smartZNeed(u"needSmartZDetectBlackBorder"_s).has_value());
}

TEST_F(SmartZTest, DisposingWhileACardShowsRemovesItAndStopsBothTimers) {
  auto vm = reminderVm(u"SZD"_s);
  vm->checkSmallz();
  vm->changeSmartZ(Reminder::cpuHigh);
  ASSERT_TRUE(vm->smartZTimer);
  ASSERT_TRUE(vm->smartZNetworkCpuTimer);
  vm->dispose();
  EXPECT_EQ(vm->smartZReminderType, Reminder::none);
  EXPECT_FALSE(vm->smartZTimer);
  EXPECT_FALSE(vm->smartZNetworkCpuTimer);
}

}  // namespace
}  // namespace vn::test
