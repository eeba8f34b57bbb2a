#pragma once

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QTimer>

#include <functional>

#include <qcoro/qcorotimer.h>

#include "manual_time_source.h"
#include "wait_until.h"
#include "push_environment.h"
#include "push_standin_server.h"
#include "secret_protector.h"
#include "temp_dir_test.h"
#include "test_log_capture.h"
#include "vn_web_socket_mgr.h"
#include "vn_web_socket_request_mgr.h"
#include "web_socket_connect_helper.h"
#include "ws_store.h"

// The push channel's neighbours, in memory.
class FakePushEnvironment final : public PushEnvironment {
 public:
  QString clientId = QStringLiteral("cid-1");
  QString secret = QStringLiteral("SECRET-XYZ");
  QMap<QString, QString> config;  // "section/key"
  QHash<QString, QString> store;
  QString deviceNameValue = QStringLiteral("pc-name");
  std::function<void(const QString&)> connectivity;

  QString serviceClientId() override { return clientId; }
  QString serviceSecretId() override { return secret; }
  QString serviceConfig(const QString& s, const QString& k, const QString& d) override {
    return config.value(s + u'/' + k, d);
  }
  void setServiceConfig(const QString& s, const QString& k, const QString& v) override { config[s + u'/' + k] = v; }
  QCoro::Task<std::optional<QString>> storeGet(QString key) override {
    if (!store.contains(key)) co_return std::nullopt;
    co_return store.value(key);
  }
  QCoro::Task<> storeSet(QString key, std::optional<QString> value) override {
    if (value) store.insert(key, *value);
    else store.remove(key);
    co_return;
  }
  QCoro::Task<std::optional<QString>> deviceName() override { co_return deviceNameValue; }
  QCoro::Task<std::optional<QString>> finalLoginAccName() override { co_return QStringLiteral("user@x"); }
  QString userAgent() override { return QStringLiteral("VornicTest/1.0"); }
  std::shared_ptr<void> subscribeConnectivity(std::function<void(const QString&)> onChange) override {
    connectivity = std::move(onChange);
    return std::make_shared<int>(0);
  }
};

// Records the back-end calls and answers them from fields.
class FakeRequestMgr final : public VNWebSocketRequestMgr {
 public:
  QStringList calls;
  QString endpoint;
  QString auth = QStringLiteral("AUTH-TEXT-1");
  bool bindOk = true;
  bool holdLogin = false;
  std::optional<ClientInfo> identity = ClientInfo{QStringLiteral("cid-new"), QStringLiteral("sec-new")};
  bool holdIdentity = false;

  QCoro::Task<std::optional<ClientInfo>> postClientId() override {
    calls << QStringLiteral("clients");
    while (holdIdentity) {
      QTimer timer;
      timer.start(5);
      co_await timer;
    }
    co_return identity;
  }
  QCoro::Task<std::optional<WSSLoginInfo>> postWssServer(QString clientId, QString secret) override {
    calls << QStringLiteral("clients/login %1 %2").arg(clientId, secret);
    while (holdLogin) {
      QTimer timer;
      timer.start(5);
      co_await timer;
    }
    WSSLoginInfo info;
    info.endpoint = endpoint;
    info.clientAuth = ClientAuth{auth, clientId, 3600};
    co_return info;
  }
  QCoro::Task<bool> postBindTerminal(QString pcName, QString clientId, QString remoteId) override {
    calls << QStringLiteral("bind %1 %2 %3").arg(pcName, clientId, remoteId);
    co_return bindOk;
  }
  QCoro::Task<bool> postUnbindTerminal() override {
    calls << QStringLiteral("unbind");
    co_return true;
  }
};

// The push channel's neighbours installed in memory around one manager; the push server is the
// derived fixture's.
class PushNeighboursTest : public vn::test::TempDirTest {
 protected:
  void SetUp() override {
    vn::test::TempDirTest::SetUp();
    SecretProtector::setKeyFilePath(dirPath() + QStringLiteral("/key"));
    PushEnvironment::install(env);
    VNWebSocketRequestMgr::install(requests);
    WSStore::setLocalServiceMode(true);
    WebSocketConnectHelper::share().clear();
  }
  void TearDown() override {
    mgr.reset();
    PushEnvironment::install(nullptr);
    VNWebSocketRequestMgr::install(nullptr);
    WebSocketConnectHelper::share().clear();
    SecretProtector::setKeyFilePath({});
    vn::test::TempDirTest::TearDown();
  }

  TestLogCapture log;
  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource clockGuard{clock};
  std::shared_ptr<FakePushEnvironment> env = std::make_shared<FakePushEnvironment>();
  std::shared_ptr<FakeRequestMgr> requests = std::make_shared<FakeRequestMgr>();
  std::unique_ptr<VNWebSocketMgr> mgr = std::make_unique<VNWebSocketMgr>();
};

class PushChannelTest : public PushNeighboursTest {
 protected:
  void SetUp() override {
    PushNeighboursTest::SetUp();
    ASSERT_TRUE(server.listen());
    requests->endpoint = server.url();
  }
  void TearDown() override {
    // The manager goes before the server it talks to.
    mgr.reset();
    PushNeighboursTest::TearDown();
  }

  // Runs the event loop (real time, for the sockets) until `done` or the time-out.
  static bool waitUntil(const std::function<bool()>& done, int timeoutMs = 4000) {
    return vn::test::waitUntil(done, timeoutMs);
  }
  static void spin(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  QString tempPath() const { return dirPath(); }

  // Signs in and waits until the link is up and the first frame arrived.
  void signInConnected() {
    mgr->loginSuccess();
    ASSERT_TRUE(waitUntil([this] { return server.hasClient(); }));
    server.sendBrokerSession(QStringLiteral("sess-1"), 0);
    ASSERT_TRUE(waitUntil([this] { return mgr->connectionState() == WebSocketConnectionState::connected; }));
  }

  vn::backend::PushStandinServer server;
};

#include <QtCore/QFileInfo>

#include "await_task.h"

template <typename T>
T awaitTaskFor(QCoro::Task<T> task) {
  return vn::test::awaitTask(std::move(task), std::chrono::seconds(5));
}
inline void awaitTaskFor(QCoro::Task<> task) { vn::test::awaitTask(std::move(task), std::chrono::seconds(5)); }
