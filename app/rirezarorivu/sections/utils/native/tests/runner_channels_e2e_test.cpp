// The runner's stand-in driving the app's real channel handlers from outside the code: its
// control tool raises calls, its call log tells what the app answered and asked.

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>

#include "await_task.h"
#include "native_fixture.h"
#include "runner_standin.h"
#include "scoped_env.h"
#include "standin_harness.h"
#include "vn_core_link_base_interface.h"
#include "wait_until.h"

using vn::test::awaitTask;

namespace {

class RunnerChannelsE2eTest : public NativeChannelsTest {
 protected:
  static void SetUpTestSuite() { vn::test::StandinHarness::instance(); }
  void SetUp() override {
    NativeChannelsTest::SetUp();
    vn::plugins::runner::install({u"--cmd=autorun"_s, u"vncc://start?x=1"_s});
  }
  void TearDown() override {
    vn::plugins::runner::uninstall();
    NativeChannelsTest::TearDown();
  }
  // Runs vn-runner-ctl while this process's loop keeps serving its socket.
  static int ctl(const QStringList& arguments, QString* output = nullptr) {
    QProcess process;
    process.start(QString::fromUtf8(VN_RUNNER_CTL_PATH), arguments);
    if (!vn::test::waitUntil([&] { return process.state() == QProcess::NotRunning; }, 15000)) return -1;
    if (output != nullptr) *output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    return process.exitCode();
  }
  static QList<QJsonObject> raises(const QString& method) {
    QList<QJsonObject> found;
    QFile file(vn::plugins::runner::callLogPath());
    if (!file.open(QIODevice::ReadOnly)) return found;
    for (const QByteArray& line : file.readAll().split('\n')) {
      const QJsonObject object = QJsonDocument::fromJson(line).object();
      if (object.value(u"event"_s).toString() == u"raise"_s && object.value(u"method"_s).toString() == method)
        found << object;
    }
    return found;
  }
  vn::test::ScopedEnv seam{"VN_RUNNER_TEST_SEAM", "1"};
};

TEST_F(RunnerChannelsE2eTest, UrlsBeforeTheHandlerAreQueuedAndTakenWhenItIsInstalled) {
  awaitTask(vn::plugins::runner::raise(u"com.pexa/lifecycle"_s, u"onOpenUrlScheme"_s, u"vncc://late"_s));
  EXPECT_EQ(raises(u"onOpenUrlScheme"_s).value(0).value(u"outcome"_s).toString(), u"queued"_s);
  NativeHelper::handleAppTerminate();
  ASSERT_TRUE(vn::test::waitUntil([&] { return services->calls.size() == 2; }));
  EXPECT_EQ(services->calls, (QStringList{u"webLogin vncc://start?x=1"_s, u"webLogin vncc://late"_s}));
  EXPECT_EQ(vn::plugins::runner::calls(), QStringList{u"com.pexa/lifecycle consumePendingUrlSchemes null"_s});
  // Once the handler exists a URL goes straight to it.
  awaitTask(vn::plugins::runner::raise(u"com.pexa/lifecycle"_s, u"onOpenUrlScheme"_s,
                                       QVariantMap{{u"url"_s, u"vncc://now"_s}, {u"isColdStart"_s, false}}));
  EXPECT_EQ(services->calls.last(), u"webLogin vncc://now"_s);
  EXPECT_EQ(raises(u"onOpenUrlScheme"_s).last().value(u"outcome"_s).toString(), u"\"finish\""_s);
}

TEST_F(RunnerChannelsE2eTest, TheControlToolRaisesAFastControlStartThatRunsOnceTheClientSignsIn) {
  NativeHelper::handleAppTerminate();
  NativeHelper::handleWindowsEvent();
  shortcuts->account = u"acc"_s;
  const QString handOver = u"\"--mod=fastcontrol,--fastcode="_s + ExtensionEncryptOnString::encrypt(u"123456789"_s, true) +
                           u",--control="_s + ExtensionEncryptOnString::encrypt(u"0"_s, true) + u"\""_s;
  ASSERT_EQ(ctl({u"raise"_s, u"com.pexa/fastcode_channel"_s, u"onFastCodeControl"_s, handOver}), 0);
  ASSERT_TRUE(vn::test::waitUntil([] { return NativeHelper::hasPendingFastControl(); }));
  NativeHelper::handleShortcutConnect();
  clock->advance(3000);
  EXPECT_EQ(shortcuts->calls, QStringList{u"open 123456789 PluginType.desktop code=v1"_s});
  EXPECT_EQ(log.matching(u"parsed fastcode control parameters, fastcode: 123456789, control: 0"_s).size(), 1);
  EXPECT_EQ(raises(u"onFastCodeControl"_s).value(0).value(u"outcome"_s).toString(), u"\"finish\""_s);

  services->windowIds = {u"1"_s};
  ASSERT_EQ(ctl({u"raise"_s, u"com.pexa/lifecycle"_s, u"dockIconClicked"_s}), 0);
  ASSERT_TRUE(vn::test::waitUntil([&] { return services->calls.contains(u"show 1"_s); }));
}

TEST_F(RunnerChannelsE2eTest, TheSessionEndAndTheDarkModeFrameReachTheRunner) {
  NativeHelper::handleAppTerminate();
  ASSERT_TRUE(vn::test::waitUntil([&] { return !services->calls.isEmpty(); }));  // the start URL
  services->calls.clear();
  awaitTask(vn::plugins::runner::endSession());
  EXPECT_EQ(services->calls, QStringList{u"exitApp keepService=false"_s}) << "a system end keeps the service wanted";
  vn::plugins::runner::clearCalls();
  awaitTask(NativeHelper::setWindowDarkMode(true, 0xFF17171A));
  EXPECT_EQ(vn::plugins::runner::calls(),
            QStringList{uR"(com.pexa/window_theme_channel setDarkMode {"color":1513242,"dark":true})"_s});
  ASSERT_EQ(ctl({u"fail"_s, u"setDarkMode"_s}), 0);
  awaitTask(NativeHelper::setWindowDarkMode(false, 0xFFFFFFFF));
  ASSERT_EQ(ctl({u"clear"_s}), 0);
  awaitTask(NativeHelper::setWindowDarkMode(false, 0xFFFFFFFF));
  EXPECT_EQ(vn::plugins::runner::calls().size(), 3) << "the failed frame colour is sent again";
}

TEST_F(RunnerChannelsE2eTest, TheControlToolRefusesWhatTheRunnerCannotRaise) {
  QString output;
  EXPECT_EQ(ctl({u"raise"_s, u"shell_helper"_s, u"appMutex"_s}, &output), 1);
  EXPECT_TRUE(output.contains(u"not a runner channel"_s)) << output.toStdString();
  EXPECT_EQ(ctl({u"raise"_s, u"com.pexa/lifecycle"_s, u"x"_s, u"{bad"_s}, &output), 1);
  EXPECT_TRUE(output.contains(u"not JSON"_s));
  EXPECT_EQ(ctl({u"bogus"_s}), 2);
  EXPECT_EQ(ctl({u"--help"_s}, &output), 0);
  EXPECT_TRUE(output.contains(u"usage: vn-runner-ctl"_s));
  // No handler yet for an unknown method: raised, and the log says what came back.
  ASSERT_EQ(ctl({u"raise"_s, u"com.pexa/update_version_channel"_s, u"onUpdateVersion"_s, u"{}"_s}), 0);
  ASSERT_TRUE(vn::test::waitUntil([] { return !raises(u"onUpdateVersion"_s).isEmpty(); }));
  EXPECT_EQ(raises(u"onUpdateVersion"_s).first().value(u"outcome"_s).toString(), u"not implemented"_s);
}

}  // namespace
