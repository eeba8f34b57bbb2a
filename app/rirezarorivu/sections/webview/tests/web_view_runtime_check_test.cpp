// The engine's web-view runtime check with a probe and a service link the test plays, and the
// page container that waits for it.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>

#include <memory>

#include "await_task.h"
#include "recording_logger.h"
#include "vn_logger.h"
#include "wait_until.h"
#include "web/rire_ded_odir_future_builder.h"
#include "web_view_runtime_check.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

class WebViewRuntimeCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VnLogger::setImpl(&log);
    services.probe = [this](std::shared_ptr<WebViewOption> option) -> QCoro::Task<bool> {
      probes.append(option);
      const bool ok = probeAnswers.isEmpty() ? false : probeAnswers.takeFirst();
      co_return ok;
    };
    services.checkNodeExist = [this] { return nodeExists; };
    services.isServiceConnected = [this] { return connected; };
    services.downloadRuntime = [this] { ++downloads; };
    services.certificateVerify = [] { return false; };
    services.applyProxy = [](std::shared_ptr<WebViewOption> option) -> QCoro::Task<> {
      option->proxyHost = u"socks5://10.0.0.2"_s;
      option->proxyPort = 1080;
      co_return;
    };
  }
  void TearDown() override {
    WebViewInitializer::install(nullptr);
    VnLogger::setImpl(nullptr);
  }

  // Ends `task` or tells what it failed with.
  static QString outcome(QCoro::Task<> task) {
    try {
      awaitTask(std::move(task));
      return u"ok"_s;
    } catch (const RireDedOdirException& error) {
      return QString::fromUtf8(error.what());
    }
  }
  static void download(WebViewRuntimeCheck& check, int code, int kind = 0) {
    check.callbackVNRPCMsgNotify(1099, {u"libnode.so"_s, code, kind});
  }

  vn::test::RecordingLogger log;
  WebViewRuntimeCheck::Services services;
  QList<std::shared_ptr<WebViewOption>> probes;
  QList<bool> probeAnswers;
  bool nodeExists = false;
  bool connected = true;
  int downloads = 0;
};

TEST_F(WebViewRuntimeCheckTest, AWorkingProbeEndsTheCheckForGood) {
  probeAnswers = {true};
  WebViewRuntimeCheck check(services);
  EXPECT_EQ(outcome(check.initialize()), u"ok"_s);
  EXPECT_TRUE(log.contains(u"debug:[WebViewInitializer] [initialize] current state is :null, start checking"_s));
  EXPECT_TRUE(log.contains(u"debug:[WebViewInitializer] [initialize] init success"_s));
  EXPECT_EQ(check.state(), WebViewRuntimeCheck::State::success);
  EXPECT_EQ(outcome(check.initialize()), u"ok"_s);
  EXPECT_EQ(probes.size(), 1);
  EXPECT_EQ(downloads, 0);
  // The probe carries the user's proxy, no developer tools and the settings' certificate policy.
  ASSERT_EQ(probes.size(), 1);
  EXPECT_EQ(probes.first()->proxyHost.value_or(QString()), u"socks5://10.0.0.2"_s);
  EXPECT_EQ(probes.first()->proxyPort, 1080);
  EXPECT_FALSE(probes.first()->enableDevTools);
  EXPECT_TRUE(probes.first()->ignoreCertificateErrors);
}

TEST_F(WebViewRuntimeCheckTest, AFailedProbeWithTheRuntimePresentProbesOnceMoreWithoutADownload) {
  probeAnswers = {false, true};
  nodeExists = true;
  WebViewRuntimeCheck check(services);
  EXPECT_EQ(outcome(check.initialize()), u"ok"_s);
  EXPECT_TRUE(log.contains(u"debug:[WebViewInitializer] [initialize] node.dll exists"_s));
  EXPECT_TRUE(log.contains(u"info:[WebViewInitializer] [initialize] Reinitialize success"_s));
  EXPECT_EQ(probes.size(), 2);
  EXPECT_EQ(downloads, 0);
}

TEST_F(WebViewRuntimeCheckTest, TheOutcomesOfAFailedProbe) {
  struct Case {
    const char* name;
    bool nodeExists;
    bool connected;
    QList<bool> probes;
    QList<int> downloadCodes;
    QString outcome;
    QString line;
    int downloads;
  };
  for (const Case& c : {
           Case{"no runtime, no service", false, false, {false}, {}, u"RireDedOdirException: Service not connected"_s,
                u"error:[WebViewInitializer] [initialize] init failed,VNRpcclientMgr not connected"_s, 0},
           Case{"second download works", false, true, {false, true}, {1, 0}, u"ok"_s,
                u"error:[WebViewInitializer] [initialize] download node.dll failed,download count:0"_s, 2},
           Case{"both downloads fail", false, true, {false}, {1, 1}, u"RireDedOdirException: Download node.dll failed"_s,
                u"error:[WebViewInitializer] [initialize] download node.dll failed,download count:1"_s, 2},
           Case{"the re-probe fails", true, true, {false, false}, {}, u"RireDedOdirException: Reinitialize failed"_s,
                u"error:[WebViewInitializer] [initialize] Reinitialize failed"_s, 0},
       }) {
    SCOPED_TRACE(c.name);
    log.clear();
    downloads = 0;
    nodeExists = c.nodeExists;
    connected = c.connected;
    probeAnswers = c.probes;
    WebViewRuntimeCheck check(services);
    QCoro::Task<> waiting = check.initialize();
    // Each answer comes once its download was asked for.
    for (int i = 0; i < c.downloadCodes.size(); ++i) {
      ASSERT_TRUE(vn::test::waitUntil([&] { return downloads > i; }, 5000));
      download(check, c.downloadCodes.at(i));
    }
    EXPECT_EQ(outcome(std::move(waiting)), c.outcome);
    EXPECT_TRUE(log.contains(c.line)) << log.lines().join(u'\n').toStdString();
    EXPECT_EQ(downloads, c.downloads);
  }
}

TEST_F(WebViewRuntimeCheckTest, ResultsOfOtherDownloadsAndOtherMessagesAreIgnored) {
  probeAnswers = {false, true};
  WebViewRuntimeCheck check(services);
  QCoro::Task<> waiting = check.initialize();
  ASSERT_TRUE(vn::test::waitUntil([this] { return downloads == 1; }));
  download(check, 1, 8);
  download(check, 0, 8);
  check.callbackVNRPCMsgNotify(1098, {u"libnode.so"_s, 1, 0});
  check.callbackVNRPCMsgNotify(1099, {u"libnode.so"_s});
  QCoreApplication::processEvents();
  EXPECT_EQ(check.state(), WebViewRuntimeCheck::State::checking);
  EXPECT_EQ(downloads, 1);
  EXPECT_EQ(probes.size(), 1);
  download(check, 0);
  EXPECT_EQ(outcome(std::move(waiting)), u"ok"_s);
}

TEST_F(WebViewRuntimeCheckTest, EveryoneWaitingForOneCheckEndsWithIt) {
  connected = false;
  vn::kit::SharedFuture<bool> release;
  services.probe = [&release](std::shared_ptr<WebViewOption>) -> QCoro::Task<bool> {
    co_await release.wait();
    co_return false;
  };
  WebViewRuntimeCheck held(services);
  QCoro::Task<> first = held.initialize();
  QCoro::Task<> second = held.initialize();
  QCoro::Task<> third = held.initialize();
  bool waited = false;
  auto watcher = [](WebViewRuntimeCheck* c, bool* done) -> QCoro::Task<> {
    co_await c->waitIfChecking();
    *done = true;
  }(&held, &waited);
  release.complete(true);
  for (QCoro::Task<>* task : {&first, &second, &third}) {
    EXPECT_EQ(outcome(std::move(*task)), u"RireDedOdirException: Service not connected"_s);
  }
  ASSERT_TRUE(vn::test::waitUntil([&waited] { return waited; }));
  // A failed check starts over on the next call.
  EXPECT_EQ(held.state(), WebViewRuntimeCheck::State::failed);
}

TEST_F(WebViewRuntimeCheckTest, AContainerShowsTheChecksFailure) {
  connected = false;
  probeAnswers = {false};
  WebViewInitializer::install(std::make_shared<WebViewRuntimeCheck>(services));
  RireDedOdirFutureBuilder container({.builder = {}, .optionFuture = RireDedodirOptionFuture::ready(RireDedodirOption{})});
  ASSERT_TRUE(vn::test::waitUntil([&container] { return container.phase() == RireDedOdirFutureBuilder::Phase::failed; }));
  EXPECT_EQ(container.message(), u"Error: RireDedOdirException: Service not connected"_s);
}

}  // namespace
