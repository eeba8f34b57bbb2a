#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtNetwork/QTcpServer>

#include <qcoro/qcorotimer.h>

#include "network_checker.h"
#include "network_utils.h"
#include "await_task.h"
#include "connectivity_info.h"
#include "rpcclient_events.h"
#include "scoped_env.h"
#include "temp_dir_test.h"
#include "test_log_capture.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using Status = NetworkChecker::Status;

namespace {

const QString kOffline = u"[network_provider] [_updateStatus] network status updated - newStatus: NetworkStatus.offline"_s;

// A loopback port that nothing listens on: bound once, then released.
quint16 closedPort() {
  QTcpServer server;
  server.listen(QHostAddress::LocalHost, 0);
  return server.serverPort();
}

class NetworkCheckerTest : public vn::test::TempDirTest {
 protected:
  void SetUp() override {
    vn::test::TempDirTest::SetUp();
    writeSettings(closedPort());
    NetworkChecker::setClientApiSource([this]() -> QCoro::Task<QString> {
      ++asked;
      while (holdAnswer) {
        QTimer timer;
        timer.start(5);
        co_await timer;
      }
      co_return QString(clientApi);
    });
  }
  void TearDown() override { NetworkChecker::setClientApiSource({}); }
  void writeSettings(quint16 port, const QString& probeLine = {}) {
    const QString line = probeLine.isEmpty() ? u"probe_port=%1"_s.arg(port) : probeLine;
    const QString path = writeFile(u"install-settings.ini"_s,
        (u"[backend]\napi_host=127.0.0.1:18443\n[network_checker]\n"_s + line + u'\n').toUtf8());
    env.reset();
    env = std::make_unique<vn::test::ScopedEnv>("VN_INSTALL_SETTINGS", path.toUtf8());
  }
  void waitForProbe(NetworkChecker& checker) {
    ASSERT_TRUE(vn::test::waitUntil([&] { return !checker.isProbing(); }, 8000));
  }

  QString clientApi = u"127.0.0.1:8443"_s;
  bool holdAnswer = false;
  int asked = 0;
  std::unique_ptr<vn::test::ScopedEnv> env;
  TestLogCapture log;
};

}  // namespace

TEST_F(NetworkCheckerTest, OnlyALinkDownReportWithAClosedProbePortGoesOffline) {
  NetworkChecker checker;
  int notified = 0;
  QObject::connect(&checker, &NetworkChecker::changed, [&] { ++notified; });
  EXPECT_EQ(checker.status(), Status::checking);
  checker.callbackVNRPCStateNotify(0, {u"gone"_s});
  ASSERT_TRUE(vn::test::waitUntil([&] { return checker.status() == Status::offline; }, 8000));
  EXPECT_EQ(notified, 1);
  EXPECT_TRUE(log.contains(kOffline + u", networkType: ConnectivityResult."_s));
  // The address's port is cut: the host is probed on the installation's port.
  EXPECT_TRUE(log.contains(u"[NetworkChecker] [_canReachInternet] checkApi: 127.0.0.1 internet unavailable error: "_s));
  EXPECT_TRUE(log.contains(u"[network_provider] [callbackVNRPCStateNotify] RPC state changed - newState: 0"_s));

  // Back as soon as either source is up.
  checker.onConnectionStateChanged(WebSocketConnectionState::connected);
  EXPECT_EQ(checker.status(), Status::online);
  EXPECT_EQ(notified, 2);
}

TEST_F(NetworkCheckerTest, APushChannelConnectedWhileTheServiceIsDownIsOnlineWithoutAProbe) {
  NetworkChecker checker;
  checker.onConnectionStateChanged(WebSocketConnectionState::connected);
  checker.callbackVNRPCStateNotify(0, {});
  EXPECT_EQ(checker.status(), Status::online);
  EXPECT_FALSE(checker.isProbing());
  EXPECT_EQ(asked, 0);
  EXPECT_TRUE(log.contains(u"isRpcOnline: false, isSocketValid: true"_s));
}

TEST_F(NetworkCheckerTest, EqualReportsEvaluateOnceAndAnUnknownLinkCountsAsUp) {
  NetworkChecker checker;
  checker.onConnectionStateChanged(WebSocketConnectionState::failed);
  checker.onConnectionStateChanged(WebSocketConnectionState::failed);
  EXPECT_EQ(log.count(u"[_checkRPCAndSocketState] evaluating"_s), 1);
  EXPECT_TRUE(log.contains(u"isRpcOnline: true, isSocketValid: false"_s));
  EXPECT_EQ(checker.status(), Status::online);
  checker.callbackVNRPCStateNotify(1, {});
  checker.callbackVNRPCStateNotify(1, {});
  EXPECT_EQ(log.count(u"[_checkRPCAndSocketState] evaluating"_s), 2);
}

TEST_F(NetworkCheckerTest, AReachableHostLeavesTheStatusAsItWas) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  writeSettings(server.serverPort());
  clientApi.clear();  // the back end's default host
  NetworkChecker checker;
  int notified = 0;
  QObject::connect(&checker, &NetworkChecker::changed, [&] { ++notified; });
  checker.callbackVNRPCStateNotify(0, {});
  ASSERT_NO_FATAL_FAILURE(waitForProbe(checker));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(checker.status(), Status::checking);
  EXPECT_EQ(notified, 0);
  EXPECT_FALSE(log.contains(u"internet unavailable"_s));
}

TEST_F(NetworkCheckerTest, AReportDuringTheProbeIsNotOverruledByIt) {
  NetworkChecker checker;
  holdAnswer = true;
  checker.callbackVNRPCStateNotify(0, {});
  ASSERT_TRUE(vn::test::waitUntil([&] { return asked == 1; }, 2000));
  checker.onConnectionStateChanged(WebSocketConnectionState::connected);
  EXPECT_EQ(checker.status(), Status::online);
  holdAnswer = false;
  ASSERT_NO_FATAL_FAILURE(waitForProbe(checker));
  EXPECT_EQ(checker.status(), Status::online);
  EXPECT_FALSE(log.contains(kOffline));
}

TEST_F(NetworkCheckerTest, ListensToTheServiceLinkUntilDisposed) {
  const size_t before = gVnRpcClientEvents().statusListenerCount();
  {
    NetworkChecker checker;
    EXPECT_EQ(gVnRpcClientEvents().statusListenerCount(), before + 1);
  }
  EXPECT_EQ(gVnRpcClientEvents().statusListenerCount(), before);
}

TEST_F(NetworkCheckerTest, TheProbePortIsAnInstallationSettingDefaultingTo443) {
  writeSettings(0, u"probe_port=8443"_s);
  EXPECT_EQ(NetworkChecker::probePort(), 8443);
  for (const QString& line : {u"probe_port="_s, u"probe_port=https"_s, u"probe_port=70000"_s, u"other=1"_s}) {
    writeSettings(0, line);
    EXPECT_EQ(NetworkChecker::probePort(), 443) << line.toStdString();
  }
}

TEST_F(NetworkCheckerTest, NetworkUtilsAnswersWithoutFailing) {
  // The machine's interfaces decide; the call must answer either way.
  const bool available = vn::test::awaitTask(NetworkUtils::isNetworkAvailable());
  EXPECT_EQ(available, vn::toolkit::ConnectivityInfo::pollKind() != u"none"_s);
}
