/*
 * Runs the property record of a view model through a real start and a real save, and checks what
 * is read from the core and the stored texts and what is written back. A test plants numbered core
 * answers and stored JSON first, because the start reads them, then creates the view model, calls
 * _savePropertyData and compares the stored texts. Planted answers live in the harness, so the
 * fixture remembers them and sets them to null at the end of the test.
 */
#include <gtest/gtest.h>

#include "await_task.h"
#include "vm_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace vn::test {
namespace {

// A session whose property record starts and saves for real: the stand-in core answers the
// capability reads by property number, the fake main window keeps the stored texts.
class RdVmPropertiesTest : public VmTest {
 protected:
  void SetUp() override {
    VmTest::SetUp();
    vmServices->realProperties = true;
  }
  void TearDown() override {
    // Runs before the base class tears down. A pair planted twice, as number 19 is in the first
    // test, is in the list twice and is simply set to null again.
    for (const auto& [fn, number] : answered) {
      harness().command(QJsonObject{{u"cmd"_s, u"property"_s}, {u"fn"_s, fn}, {u"number"_s, number},
                                    {u"value"_s, QJsonValue::Null}});
    }
    VmTest::TearDown();
  }
  // ASSERT leaves only this helper: if the harness refuses the command, the pair is not remembered
  // and the calling test goes on with the failure recorded.
  void answerProperty(const QString& fn, int number, int tag, double value) {
    ASSERT_TRUE(harness().command(QJsonObject{{u"cmd"_s, u"property"_s}, {u"fn"_s, fn}, {u"number"_s, number},
                                              {u"value"_s, QJsonObject{{u"tag"_s, tag}, {u"value"_s, value}}}}));
    answered.append({fn, number});
  }
  QList<std::pair<QString, int>> answered;
};

const QString kProperty = u"control_desktop_get_property"_s;
const QString kChannelProperty = u"control_desktop_get_channel_property"_s;

TEST_F(RdVmPropertiesTest, StartReadsTheCoreByNumberAndTheStoredSettingsThenSavesThemBack) {
  connectDesktop(u"P1"_s);
  answerProperty(kProperty, 19, 0, 2);   // screen count
  answerProperty(kProperty, 35, 0, 1);   // new black-screen support
  answerProperty(kProperty, 38, 0, 1);   // the controlling side decodes HDR
  // The codec sits in the upper half of a 64-bit value: 5 << 32 is 21474836480, too large for an
  // int, hence the qint64 before the shift. A double holds it exactly.
  answerProperty(kChannelProperty, 31, 2, double(qint64(5) << 32));  // codec: HEVC
  vmServices->desktopProperties.insert(
      u"P1"_s, uR"({"currentPerformanceMode":4,"currentClarity":5,"currentFps":30,"isFpsLocked":true})"_s);
  vmServices->userPart = uR"({"isShowQuitConfirm":false,"showedSmartZPlaySound":true})"_s;
  const qint64 mark = harness().mark();
  auto vm = makeVm(u"P1"_s);
  // A reference, not a copy: the checks after the later re-reads look at the live record through
  // it.
  const RdPropertyData& record = vm->propertyData;
  ASSERT_TRUE(record.isInitialized);

  EXPECT_TRUE(log.contains(u"[rd_property_data] [initScreenCount] screenCount: 2 screenIndex: 0"_s))
      << log.lines().join(u"\n"_s).toStdString();
  EXPECT_EQ(record.screenCount, 2);
  EXPECT_TRUE(record.isNewBlackScreenSupport);
  EXPECT_TRUE(record.isControlSupportHdrDec);
  EXPECT_TRUE(record.isCurrentHEVC);
  EXPECT_FALSE(record.isSupportUsbip);
  EXPECT_EQ(harness().outstandingProperties(), 0) << "every property block is given back";
  // The stand-in's remote shows 1920 x 1080: the stored 8K clarity steps down and is preset.
  EXPECT_EQ(record.displaySettingList.size(), 2);
  EXPECT_FALSE(record.displaySettingListEmpty) << "no poll for a list the start has read";
  EXPECT_EQ(record.currentFps, FPSType::fps30);
  EXPECT_EQ(record.currentClarity, Clarity::hd);
  EXPECT_TRUE(harness().argsOf(mark, u"control_desktop_preset_size"_s)
                  .contains(QJsonArray{vm->pluginId(), u""_s, 1, 1920, 1080}));
  EXPECT_EQ(vmServices->mainMessages.count(u"methodSetRemoteControlSettingCloseConfirm false"_s), 1);
  // The stored false was handed to the main window once, and the record itself goes back to true;
  // that is why the save below writes true where false was stored.
  EXPECT_TRUE(record.isShowQuitConfirm);

  // Changed between start and save, so the 1111 found in the saved text shows that the save takes
  // the record's present value.
  vm->propertyData.lastWindowWidth = 1111;
  awaitTask(vm->_savePropertyData());
  const QJsonObject saved = QJsonDocument::fromJson(vmServices->desktopProperties.value(u"P1"_s).toUtf8()).object();
  EXPECT_EQ(saved.value(u"currentPerformanceMode"_s).toInt(), 4);
  EXPECT_TRUE(saved.value(u"isFpsLocked"_s).toBool());
  EXPECT_EQ(saved.value(u"lastWindowWidth"_s).toDouble(), 1111);
  EXPECT_TRUE(vmServices->userJson().value(u"showedSmartZPlaySound"_s).toBool());
  EXPECT_TRUE(vmServices->userJson().value(u"isShowQuitConfirm"_s).toBool());

  // The screens change: the count is read again.
  answerProperty(kProperty, 19, 0, 3);
  EXPECT_EQ(awaitTask(RemoteDesktopVMServices::instance().initScreenCount(*vm)), 3);

  // The remote's resolution changes: the list is read again, its origin kept from the start.
  ASSERT_TRUE(harness().script(u"control_desktop_get_displaysettings"_s,
                               QJsonArray{QJsonArray{QJsonArray{2560, 1440, 32, 0}, QJsonArray{1920, 1080, 32, 0}}}));
  // The list and the current setting are scripted together. After the re-read the current width is
  // 2560, the origin is still the 1920 of the start, and the largest side in the list, 2560,
  // becomes maxDisplayPixelSize.
  ASSERT_TRUE(harness().script(u"control_desktop_get_current_displaysetting"_s, QJsonArray{QJsonArray{2560, 1440, 32, 0}}));
  EXPECT_TRUE(awaitTask(RemoteDesktopVMServices::instance().initDisplaySettingList(*vm)));
  EXPECT_EQ(record.displaySettingList.size(), 2);
  EXPECT_EQ(record.currentDisplaySetting.width, 2560);
  EXPECT_EQ(record.originDisplaySetting->width, 1920);
  EXPECT_TRUE(record.isSupport2K);
  EXPECT_EQ(record.maxDisplayPixelSize, 2560);
}

TEST_F(RdVmPropertiesTest, WithRecoveryOffTheHostsSettingsAreNeitherReadNorWritten) {
  connectDesktop(u"P2"_s);
  vmServices->recovery = false;
  // 60 frames is stored so that a read would show: the last check fails if the start takes this
  // text in spite of the switch.
  const QString stored = uR"({"currentPerformanceMode":4,"currentFps":60})"_s;
  vmServices->desktopProperties.insert(u"P2"_s, stored);
  auto vm = makeVm(u"P2"_s);
  awaitTask(vm->_savePropertyData());
  EXPECT_FALSE(vmServices->mainMessages.contains(u"HostStoreCurrentRemoteDesktopProperty P2"_s));
  EXPECT_FALSE(vmServices->mainMessages.contains(u"HostStoreUpdateRemoteDesktopProperty P2"_s));
  EXPECT_EQ(vmServices->desktopProperties.value(u"P2"_s), stored);
  EXPECT_NE(vm->propertyData.currentFps, FPSType::fps60);
}

TEST_F(RdVmPropertiesTest, ASessionOpenedWithoutTemplateStartsFromTheBuiltInOneAndSavesNothing) {
  connectDesktop(u"P3"_s);
  const QString stored = uR"({"currentPerformanceMode":4,"currentFps":60,"currentClarity":2})"_s;
  vmServices->desktopProperties.insert(u"P3"_s, stored);
  RemoteDesktopVM::Arguments arguments;
  arguments.context = window.get();
  arguments.remoteId = u"P3"_s;
  arguments.multipleTabController = tabs;
  auto vm = RemoteDesktopVM::create(arguments);
  made.push_back(vm);
  // Has to be set after create and before the wait, since the start-up decides by it which
  // template to use. The stored mode 4 and 60 frames then give way to balance and 30.
  vm->seamlessParam = u"notepad"_s;
  ASSERT_TRUE(StandinHarness::waitFor([&] { return vm->isStartupDone; }));
  EXPECT_EQ(vm->propertyData.currentPerformanceMode, PerformanceMode::balance);
  EXPECT_EQ(vm->propertyData.currentFps, FPSType::fps30);
  const int userSaves = vmServices->userSaves;
  // A changed value gives the save something to write; the stored text and the count of user saves
  // must stay as they were all the same.
  vm->propertyData.lastWindowWidth = 1234;
  awaitTask(vm->_savePropertyData());
  EXPECT_EQ(vmServices->desktopProperties.value(u"P3"_s), stored);
  EXPECT_EQ(vmServices->userSaves, userSaves);
}

}  // namespace
}  // namespace vn::test
