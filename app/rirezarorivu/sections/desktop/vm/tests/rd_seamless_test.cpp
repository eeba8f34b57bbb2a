// Seamless remote-app mode on the session side, on the stand-in core and the manual clock: the
// start checks and the core calls in order, the taskbar request, leaving the mode, the end check
// of a remote without seamless windows, further apps and the start after an unlock.
#include <QtCore/QJsonArray>

#include <gtest/gtest.h>

#include "await_task.h"
#include "rd_switch_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::test {
namespace {

const QString kApp = u"C:/Program Files/Word/word.exe"_s;

class SeamlessTest : public SwitchTest {
 protected:
  std::shared_ptr<RemoteDesktopVM> seamlessVm(const QString& id) {
    auto vm = hostVm(id);
    vm->seamlessParam = kApp;
    vmServices->metrics = QVariantMap{{u"deviceWidth"_s, u"2560"_s}, {u"deviceHeight"_s, u"1440"_s}};
    vmServices->windowMessages.clear();
    vmServices->actions.clear();
    return vm;
  }
  void seamlessStatus(const QJsonArray& answers) { answer(u"control_desktop_get_seamless_status"_s, answers); }
  // The window messages of `method` to the main window, their payloads.
  QList<QVariantMap> toMain(const QString& method) const {
    QList<QVariantMap> found;
    for (const auto& [key, payload] : vmServices->windowMessages) {
      if (key == method + u"@0"_s) found << payload;
    }
    return found;
  }
  // The app path of each start of a seamless client app (the core's call carries two fixed values
  // between the plug-in id and the path).
  QStringList starts() const {
    QStringList paths;
    for (const QJsonArray& args : calls(u"control_desktop_start_client_seamless"_s)) {
      EXPECT_EQ(args[0].toInteger(), pid);
      paths << args.last().toString();
    }
    return paths;
  }
  const QStringList coreNames{u"control_desktop_start_client_seamless"_s, u"control_desktop_set_followdisplayex"_s,
                              u"control_desktop_set_limitsize"_s, u"control_desktop_set_seamless"_s,
                              u"control_desktop_set_followdisplay"_s};
};

TEST_F(SeamlessTest, AnAllowedStartSwitchesTheRemoteInOrderAndTellsTheMainWindow) {
  auto vm = seamlessVm(u"SM1"_s);
  vm->propertyData.currentFps = FPSType::fps30;
  awaitTask(vm->startSeamless());
  EXPECT_EQ(order(coreNames),
            (QStringList{u"control_desktop_start_client_seamless"_s, u"control_desktop_set_followdisplayex"_s,
                         u"control_desktop_set_limitsize"_s, u"control_desktop_set_seamless"_s,
                         u"control_desktop_start_client_seamless"_s}));
  EXPECT_EQ(starts(), (QStringList{QString(), kApp}));
  const QJsonArray follow = calls(u"control_desktop_set_followdisplayex"_s).value(0);
  EXPECT_EQ(follow[1].toInt(), 2);
  EXPECT_EQ(follow[2].toInt(), 2560);
  EXPECT_EQ(follow[3].toInt(), 1440);
  EXPECT_EQ(follow[5].toInt(), 30);
  EXPECT_EQ(calls(u"control_desktop_set_limitsize"_s).value(0), (QJsonArray{pid, 0, 1440, 2560, 0}));
  EXPECT_EQ(follow[0].toInteger(), pid);
  EXPECT_EQ(calls(u"control_desktop_set_seamless"_s).value(0), (QJsonArray{pid, 2}));
  EXPECT_EQ(toMain(u"remoteStartSeamlessCount"_s), (QList<QVariantMap>{QVariantMap{{u"remoteid"_s, u"SM1"_s}}}));
  EXPECT_TRUE(vm->isSeamlessRunning);
  EXPECT_TRUE(vm->isSeamlessMode);
  EXPECT_EQ(vm->seamlessSessionId, 1);
  EXPECT_TRUE(vm->seamlessAppStates.value(kApp));
  EXPECT_EQ(vm->propertyData.currentFitMode, DesktopResolutionType::auto_);
}

TEST_F(SeamlessTest, EachFailedCheckResetsTheModeTellsTheMainWindowAndQuitsTheSession) {
  struct Row {
    QJsonValue follow;
    QJsonValue seamless;
    QString message;
  };
  const QJsonValue followOk = text({{u"support"_s, true}, {u"can_change"_s, true}});
  const QList<Row> rows = {
      {QJsonValue::Null, QJsonValue::Undefined, u"Both devices supported, failure caused by other exceptions"_s},
      {text({{u"support"_s, true}, {u"can_change"_s, false}}), QJsonValue::Undefined,
       u"Another controller already started Doruv Ezovudi, failed to open"_s},
      {followOk, QJsonValue::Null, u"Failed to start Doruv Ezovudi,\npossibly due to low system version or compatibility issues"_s},
      {followOk, text({{u"support"_s, true}, {u"can_change"_s, false}, {u"local_support"_s, true}}),
       u"Another controller already started Doruv Ezovudi, failed to open"_s},
      {followOk, text({{u"support"_s, true}, {u"can_change"_s, true}, {u"local_support"_s, false}}),
       u"Failed to start Doruv Ezovudi,\npossibly due to low system version or compatibility issues"_s},
  };
  int n = 0;
  for (const Row& row : rows) {
    auto vm = seamlessVm(u"SF"_s + QString::number(++n));
    answer(u"control_desktop_get_followdisplay_status"_s, QJsonArray{row.follow});
    if (!row.seamless.isUndefined()) seamlessStatus(QJsonArray{row.seamless});
    awaitTask(vm->startSeamless());
    EXPECT_EQ(toMain(u"remoteStartSeamlessCount"_s), (QList<QVariantMap>{QVariantMap{{u"exist"_s, row.message}}}))
        << row.message.toStdString();
    EXPECT_EQ(vmServices->actions.size(), 1);
    EXPECT_EQ(vmServices->actions.value(0).first, u"menuActionQuit"_s);
    EXPECT_TRUE(calls(u"control_desktop_start_client_seamless"_s).isEmpty());
    EXPECT_FALSE(vm->isSeamlessRunning);
    EXPECT_TRUE(vm->seamlessParam.value_or(u"x"_s).isEmpty());
    harness().command(QJsonObject{{u"cmd"_s, u"clear-scenarios"_s}});
  }
}

TEST_F(SeamlessTest, TheTaskbarIsAskedForOnce200MsAfterTheFirstAppAndLeavingGivesTheDesktopBack) {
  auto vm = seamlessVm(u"SM2"_s);
  awaitTask(vm->startSeamless());
  vmServices->windowMessages.clear();
  mark = harness().mark();
  vm->onStartClientSeamless(0, 0);
  clock->advance(199);
  EXPECT_TRUE(toMain(u"addTaskBarSeamless"_s).isEmpty());
  clock->advance(1);
  vm->onStartClientSeamless(0, 0);
  clock->advance(200);
  EXPECT_EQ(toMain(u"addTaskBarSeamless"_s), (QList<QVariantMap>{QVariantMap{{u"add"_s, true}}}));
  EXPECT_TRUE(vm->isSeamlessStarted);

  vm->stopSeamless();
  EXPECT_EQ(toMain(u"addTaskBarSeamless"_s).value(1), (QVariantMap{{u"add"_s, false}}));
  EXPECT_EQ(starts(), QStringList{u"seamless_restore"_s});
  EXPECT_EQ(calls(u"control_desktop_set_followdisplay"_s).size(), 1);
  EXPECT_EQ(calls(u"control_desktop_set_seamless"_s).value(0), (QJsonArray{pid, 0}));
  EXPECT_FALSE(vm->isSeamlessRunning);
  EXPECT_FALSE(vm->seamlessParam.has_value());
  EXPECT_TRUE(vm->seamlessAppStates.isEmpty());
  // A second stop does nothing.
  vm->stopSeamless();
  EXPECT_EQ(toMain(u"addTaskBarSeamless"_s).size(), 2);
}

TEST_F(SeamlessTest, AConnectionLossInSeamlessModeTellsTheMainWindowAndRestoresOnce) {
  auto vm = seamlessVm(u"SM3"_s);
  awaitTask(vm->startSeamless());
  vmServices->windowMessages.clear();
  mark = harness().mark();
  vm->pluginMgrStateModify(PluginState::disconnect, std::nullopt);
  EXPECT_EQ(toMain(u"addTaskBarSeamless"_s), (QList<QVariantMap>{QVariantMap{{u"add"_s, false}}}));
  EXPECT_EQ(starts(), QStringList{u"seamless_restore"_s});
  EXPECT_FALSE(vm->isSeamlessMode);
}

TEST_F(SeamlessTest, NoSeamlessWindowForThirtySecondsEndsTheModeAndAWindowInTimeCancels) {
  auto vm = seamlessVm(u"SM4"_s);
  awaitTask(vm->startSeamless());
  const QString none = text({{u"support"_s, true}, {u"can_change"_s, true}, {u"local_support"_s, true}, {u"taskbar"_s, 0}});
  const QString one = text({{u"support"_s, true}, {u"can_change"_s, true}, {u"local_support"_s, true}, {u"taskbar"_s, 1}});
  // A window comes back within the 30 seconds: nothing ends.
  seamlessStatus(QJsonArray{none, one});
  vm->onExtSeamlessStatus();
  clock->advance(20000);
  vm->onExtSeamlessStatus();
  clock->advance(20000);
  EXPECT_TRUE(vm->isSeamlessRunning);
  EXPECT_TRUE(vmServices->actions.isEmpty());
  // None for 30 seconds: the mode stops and the session quits.
  seamlessStatus(QJsonArray{none, none});
  vm->onExtSeamlessStatus();
  clock->advance(29999);
  EXPECT_TRUE(vm->isSeamlessRunning);
  clock->advance(1);
  EXPECT_FALSE(vm->isSeamlessRunning);
  ASSERT_EQ(vmServices->actions.size(), 1);
  EXPECT_EQ(vmServices->actions[0].first, u"menuActionQuit"_s);
}

TEST_F(SeamlessTest, FurtherAppsNeedAPathAndStartWithoutNewChecksWhileTheModeRuns) {
  auto vm = seamlessVm(u"SM5"_s);
  EXPECT_FALSE(vm->_runStartSeamlessMode(QVariantMap{{u"other"_s, 1}}));
  awaitTask(vm->startSeamless());
  mark = harness().mark();
  EXPECT_TRUE(vm->_runStartSeamlessMode(QVariantMap{{u"seamless_path"_s, u"C:/calc.exe"_s}}));
  EXPECT_EQ(starts(), QStringList{u"C:/calc.exe"_s});
  EXPECT_TRUE(calls(u"control_desktop_get_seamless_status"_s).isEmpty());
  // The taskbar's quit gives the desktop back and closes the session.
  EXPECT_TRUE(vm->_runTaskBarQuitSeamlessMode({}));
  EXPECT_EQ(starts().value(1), u"seamless_restore"_s);
  EXPECT_EQ(vmServices->actions.value(0).first, u"menuActionQuit"_s);
}

TEST_F(SeamlessTest, OnlyAnUnlockedRemoteStartsThePendingMode) {
  struct Row {
    std::optional<int> lockState;
    std::optional<int> result;
    bool starts;
  };
  const QList<Row> rows = {{1, std::nullopt, false}, {2, 1, false},           {0, std::nullopt, true},
                           {std::nullopt, 1, true},  {std::nullopt, 0, false}, {3, 0, true}};
  int n = 0;
  for (const Row& row : rows) {
    auto vm = seamlessVm(u"SL"_s + QString::number(++n));
    vm->checkIsstartSeamlessBylockStatus(row.lockState, row.result);
    EXPECT_TRUE(StandinHarness::waitFor([&] { return !row.starts || vm->isSeamlessRunning; }));
    EXPECT_EQ(vm->isSeamlessRunning, row.starts) << n;
  }
}

TEST_F(SeamlessTest, TheCoresFirstAppStartAndItsSeamlessStatusArriveAsDesktopEvents) {
  auto vm = seamlessVm(u"SM6"_s);
  awaitTask(vm->startSeamless());
  vmServices->windowMessages.clear();
  const auto post = [this](int type) {
    ASSERT_TRUE(harness().command(QJsonObject{
        {u"cmd"_s, u"post"_s},
        {u"header"_s, QJsonObject{{u"scope"_s, 2}, {u"type"_s, type}, {u"id"_s, pid}, {u"reserved"_s, 0},
                                  {u"args"_s, QJsonArray()}}}}));
  };
  // Type 58: the remote started an app; the taskbar entries are asked for 200 ms later.
  post(58);
  ASSERT_TRUE(StandinHarness::waitFor([&] { return vm->seamlessTaskBarTimer != nullptr; }));
  clock->advance(200);
  EXPECT_EQ(toMain(u"addTaskBarSeamless"_s), (QList<QVariantMap>{QVariantMap{{u"add"_s, true}}}));
  // Type 54 with no seamless window left: 30 seconds later the mode ends and the session quits.
  const QString none = text({{u"support"_s, true}, {u"can_change"_s, true}, {u"local_support"_s, true}, {u"taskbar"_s, 0}});
  seamlessStatus(QJsonArray{none, none});
  post(54);
  ASSERT_TRUE(StandinHarness::waitFor([&] { return vm->seamlessCloseTimer != nullptr; }));
  clock->advance(30000);
  EXPECT_FALSE(vm->isSeamlessRunning);
  EXPECT_EQ(toMain(u"addTaskBarSeamless"_s).value(1), (QVariantMap{{u"add"_s, false}}));
  EXPECT_EQ(vmServices->actions.value(0).first, u"menuActionQuit"_s);
}

}  // namespace
}  // namespace vn::test
