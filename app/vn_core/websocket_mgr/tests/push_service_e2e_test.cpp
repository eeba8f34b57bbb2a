// The push channel against the real stand-ins, each in its own process: the local service
// (Tarvel, reached through the stand-in RPC library loaded in this process), the back end
// (vn-backend-standin over TLS) and the push server (vn-push-standin). Only the app's own code
// runs here; every check on the far side reads a stand-in's log or asks its control socket.

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QLocalSocket>
#include <QtNetwork/QSslCertificate>

#include <functional>
#include <memory>

#include "await_task.h"
#include "wait_until.h"
#include "ws_receivers.h"
#include "backend_standin_process.h"
#include "base_option.h"
#include "control_request_build.h"
#include "http_connection_client.h"
#include "manual_time_source.h"
#include "p_store.h"
#include "pexa_http.h"
#include "push_environment.h"
#include "push_standin_process.h"
#include "secret_protector.h"
#include "store_folder_provider.h"
#include "test_log_capture.h"
#include "vn_channel_manager.h"
#include "vn_http_config.h"
#include "vn_rpcclient_mgr.h"
#include "vn_web_socket.h"
#include "vn_web_socket_mgr.h"
#include "vn_web_socket_request_mgr.h"
#include "web_socket_connect_helper.h"
#include "ws_store.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kServiceClientId = u"standin-client-id"_s;
const QString kServiceSecret = u"standin-secret-id"_s;
const QString kAuth = u"AUTH-E2E-7"_s;

QString secretDigest(const QString& secret) {
  return u"sha256:"_s + QString::fromLatin1(QCryptographicHash::hash(secret.toUtf8(), QCryptographicHash::Sha256).toHex());
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs = 8000) {
  return vn::test::waitUntil(done, timeoutMs);
}

void spin(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The stand-in service Tarvel in this test's runtime folder, and its control socket.
class PushTarvelRun {
 public:
  explicit PushTarvelRun(const QString& folder) : _configPath(folder + u"/config.ini"_s) {
    {
      // Flushed before the service reads it.
      QFile config(_configPath);
      if (config.open(QIODevice::WriteOnly)) config.write("[base]\nmacaddress=00-11-22-33-44-55\n");
    }
    _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    _process.start(QString::fromUtf8(VN_TARVEL_PATH), {u"--config"_s, _configPath});
  }
  ~PushTarvelRun() {
    _process.terminate();
    if (!_process.waitForFinished(3000)) {
      _process.kill();
      _process.waitForFinished(3000);
    }
  }
  bool ready() {
    if (!_process.waitForStarted(5000)) return false;
    QElapsedTimer timer;
    timer.start();
    while (!QFileInfo::exists(controlPath())) {
      if (timer.elapsed() > 10000) return false;
      _process.waitForFinished(20);
    }
    return true;
  }
  QJsonObject command(const QJsonObject& request) {
    QLocalSocket socket;
    socket.connectToServer(controlPath());
    if (!socket.waitForConnected(3000)) return {};
    socket.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    while (!socket.canReadLine())
      if (!socket.waitForReadyRead(3000)) return {};
    return QJsonDocument::fromJson(socket.readLine()).object();
  }
  // A value of the service's configuration file; null when it holds none.
  QJsonValue config(const QString& section, const QString& key) {
    return command({{u"cmd"_s, u"config"_s}, {u"section"_s, section}, {u"key"_s, key}}).value(u"value"_s);
  }

 private:
  static QString controlPath() { return qEnvironmentVariable("VN_RUNTIME_DIR") + u"/service-ctl.sock"_s; }
  QString _configPath;
  QProcess _process;
};

class HostStates final : public IHostStatusChangeListener {
 public:
  QList<qint64> remoteIds;
  void remoteStateNotification(const event::RemoteState& state) override { remoteIds.append(state.remoteid()); }
  void remoteNotification(const QString&, remote_notification_dto::RemoteNotification_Action,
                          const remote_notification_dto::Remote&) override {}
  void fastcodeRecordNotification(const QString&, fastcode_record::FastcodeRecordNotification_Action,
                                  const fastcode_record::FastcodeRecord&) override {}
};

class SmartPlugReceivers final : public ISmartPlugOutletStatusChangeListener, public ISmartPlugSensorChangeListener {
 public:
  QList<pexa::vornic::smartplug::service::vo::SmartplugOutletStatus> outlets;
  QList<pexa::vornic::smartplug::service::entity::EnergySensorMessage> sensors;
  void onSmartPlugOutletStatusChange(const pexa::vornic::smartplug::service::vo::SmartplugOutletStatus& m) override {
    outlets.append(m);
  }
  void onSmartPlugSensorChange(const pexa::vornic::smartplug::service::entity::EnergySensorMessage& m) override {
    sensors.append(m);
  }
};

class PushServiceE2eTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = std::make_unique<QTemporaryDir>();
    tarvel = std::make_unique<PushTarvelRun>(dir->path());
    ASSERT_TRUE(tarvel->ready());
    push = std::make_unique<vn::backend::PushStandinProcess>(QString::fromUtf8(VN_PUSH_STANDIN_PATH),
                                                             dir->path() + u"/push"_s);
    // The back end's device simulator pushes through the push server, as in the demo stack.
    backend = std::make_unique<vn::backend::BackendStandinProcess>(
        QString::fromUtf8(VN_BACKEND_STANDIN_PATH), dir->path() + u"/backend"_s, QStringList{u"std=https"_s},
        QStringList{u"--push-control"_s, push->controlPath()});
    const QString storeFolder = dir->path() + u"/store"_s;
    QDir().mkpath(storeFolder);
    StoreFolderProvider::set([storeFolder] { return storeFolder; });
    SecretProtector::setKeyFilePath(dir->path() + u"/user-key"_s);
    VNRpcclientMgr::share().init(true);
    ASSERT_TRUE(VNRpcclientMgr::share().start());
    ASSERT_TRUE(VNRpcclientMgr::share().waitConnect());
    ASSERT_TRUE(waitUntil([] { return VNRpcclientMgr::share().isConnect(); }));
  }
  static void TearDownTestSuite() {
    VNRpcclientMgr::share().uninit();
    VNRpcclientMgr::share().unInitRpcClient();
    StoreFolderProvider::set(nullptr);
    SecretProtector::setKeyFilePath({});
    push.reset();
    backend.reset();
    tarvel.reset();
    dir.reset();
  }

  void SetUp() override {
    backend->reset();
    backend->clearLog();
    push->reset();
    push->clearLog();
    QFile ca(backend->caPem());
    ASSERT_TRUE(ca.open(QIODevice::ReadOnly));
    const auto roots = QSslCertificate::fromData(ca.readAll());
    HttpClientFactoryRegistry::install([roots](const std::optional<QSslConfiguration>&) {
      QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
      tls.setCaCertificates(roots);
      return std::make_shared<HttpConnectionClient>(tls);
    });
    PexaHttp::share().setBaseOption(BaseOption::defaults());
    VNHttpConfig::setBaseUrl(HostType::stdApi, backend->authority(u"std"_s));
    backend->script(QJsonObject{
        {u"method"_s, u"POST"_s},
        {u"path"_s, u"/clients/login"_s},
        {u"body"_s, QJsonObject{{u"endpoint"_s, push->url()},
                                {u"client_auth"_s, QJsonObject{{u"auth"_s, kAuth},
                                                                {u"client_id"_s, kServiceClientId},
                                                                {u"expire_ttl"_s, 3600}}}}}});

    // The main window's sources, as start-up installs them; the rest is the default environment.
    PushEnvironment::install(nullptr);
    PushEnvironment::setStartupSources(
        {[] { return u"VornicE2E/2.0"_s; },
         []() -> QCoro::Task<std::optional<QString>> { co_return u"e2e-pc"_s; },
         []() -> QCoro::Task<std::optional<QString>> { co_return u"user@e2e"_s; },
         [this](std::function<void(const QString&)> onChange) {
           connectivity = std::move(onChange);
           return std::make_shared<int>(0);
         }});
    VNWebSocketRequestMgr::install(nullptr);
    WSStore::setLocalServiceMode(true);
    WebSocketConnectHelper::share().clear();
    for (const QString& key : {u"client_id_pcclient"_s, u"secret_pcclient"_s})
      vn::test::awaitTask(PStore::share().set(key, std::nullopt));
    for (const QString& key : {u"endpoint"_s, u"client_auth"_s, u"expire_time"_s})
      VNRpcclientMgr::share().setConfig(u"base"_s, key, QString());
  }
  void TearDown() override {
    mgr.reset();
    PushEnvironment::setStartupSources({});
    WebSocketConnectHelper::share().clear();
    HttpClientFactoryRegistry::install(nullptr);
    VNHttpConfig::resetHosts();
  }

  static QList<QJsonObject> callsTo(const QString& path) {
    QList<QJsonObject> found;
    const auto all = backend->calls();
    for (const QJsonObject& call : all)
      if (call.value(u"path"_s).toString() == path) found.append(call);
    return found;
  }
  static QString header(const QJsonObject& call, const QString& name) {
    const QJsonObject headers = call.value(u"headers"_s).toObject();
    for (auto it = headers.begin(); it != headers.end(); ++it)
      if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it.value().toString();
    return {};
  }
  int received(const QString& suffix) const {
    int n = 0;
    const auto all = push->events(u"received"_s);
    for (const QJsonObject& r : all) n += r.value(u"dispatchTarget"_s).toString().endsWith(suffix) ? 1 : 0;
    return n;
  }
  // Signs in and waits for the link and its first frame.
  void signInConnected() {
    mgr->loginSuccess();
    ASSERT_TRUE(waitUntil([] { return push->hasClient(); }));
    push->command({{u"cmd"_s, u"brokerSession"_s}, {u"sessionId"_s, u"sess-e2e"_s}, {u"ttl"_s, 60000}});
    ASSERT_TRUE(waitUntil([this] { return mgr->connectionState() == WebSocketConnectionState::connected; }));
  }
  // Every file of the store folder, as bytes.
  static QByteArray storeBytes() {
    QByteArray all;
    QDirIterator it(dir->path() + u"/store"_s, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile file(it.next());
      if (file.open(QIODevice::ReadOnly)) all += file.readAll();
    }
    return all;
  }

  static inline std::unique_ptr<QTemporaryDir> dir;
  static inline std::unique_ptr<PushTarvelRun> tarvel;
  static inline std::unique_ptr<vn::backend::BackendStandinProcess> backend;
  static inline std::unique_ptr<vn::backend::PushStandinProcess> push;

  TestLogCapture log;
  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource clockGuard{clock};
  std::function<void(const QString&)> connectivity;
  std::unique_ptr<VNWebSocketMgr> mgr = std::make_unique<VNWebSocketMgr>();
};

TEST_F(PushServiceE2eTest, SignInBindsAndConnectsWithTheServicesIdentity) {
  mgr->loginSuccess();
  ASSERT_TRUE(waitUntil([] { return push->hasClient(); }));

  const auto binds = callsTo(u"/terminals/bind"_s);
  ASSERT_EQ(binds.size(), 1);
  EXPECT_EQ(binds[0].value(u"method"_s).toString(), u"PUT"_s);
  EXPECT_EQ(header(binds[0], u"EX-Clientid"_s), kServiceClientId);
  EXPECT_EQ(binds[0].value(u"body"_s).toString(), uR"({"mac":"","pc_name":"e2e-pc","remoteid":""})"_s);
  const auto logins = callsTo(u"/clients/login"_s);
  ASSERT_EQ(logins.size(), 1);
  const QJsonObject login = QJsonDocument::fromJson(logins[0].value(u"body"_s).toString().toUtf8()).object();
  EXPECT_EQ(login.value(u"client_id"_s).toString(), kServiceClientId);
  EXPECT_EQ(login.value(u"secret"_s).toString(), secretDigest(kServiceSecret));
  EXPECT_EQ(login.value(u"login_target"_s).toString(), u"ws"_s);

  const auto upgrades = push->events(u"upgrade"_s);
  ASSERT_EQ(upgrades.size(), 1);
  const QJsonObject headers = upgrades[0].value(u"headers"_s).toObject();
  EXPECT_EQ(headers.value(u"EX-Clientid"_s).toString(), kServiceClientId);
  EXPECT_EQ(headers.value(u"EX-Client-Auth"_s).toString(), secretDigest(kAuth));
  EXPECT_EQ(headers.value(u"User-Agent"_s).toString(), u"VornicE2E/2.0"_s);
  EXPECT_EQ(headers.value(u"Sec-WebSocket-Version"_s).toString(), u"13"_s);
  EXPECT_EQ(headers.value(u"Sec-WebSocket-Extensions"_s).toString(), u"permessage-deflate; client_max_window_bits"_s);
  EXPECT_FALSE(log.contains(kAuth));
  EXPECT_FALSE(log.contains(kServiceSecret));

  // Connected with the first frame, not the upgrade.
  spin(100);
  EXPECT_EQ(mgr->connectionState(), WebSocketConnectionState::disconnected);
  push->command({{u"cmd"_s, u"brokerSession"_s}, {u"sessionId"_s, u"sess-e2e"_s}, {u"ttl"_s, 60000}});
  ASSERT_TRUE(waitUntil([this] { return mgr->connectionState() == WebSocketConnectionState::connected; }));
  EXPECT_EQ(mgr->socket()->pingInterval(), 54);

  // The target went to the service's configuration; the secret never reaches the store in clear.
  EXPECT_EQ(tarvel->config(u"base"_s, u"endpoint"_s).toString(), push->url());
  EXPECT_EQ(tarvel->config(u"base"_s, u"client_auth"_s).toString(), kAuth);
  EXPECT_EQ(tarvel->config(u"base"_s, u"expire_time"_s).toString().toLongLong(), clock->nowMs() / 1000 + 3600);
  ASSERT_TRUE(waitUntil([] { return storeBytes().contains("vnsec1:"); }));
  EXPECT_FALSE(storeBytes().contains(kServiceSecret.toUtf8()));
}

// The whole road of a device's state: the back end's simulator, the push server, this channel and
// its smart-plug receiver slots.
TEST_F(PushServiceE2eTest, ASimulatedDevicesStateReachesTheSmartPlugReceivers) {
  auto receivers = std::make_shared<SmartPlugReceivers>();
  mgr->setSmartPlugOutletStatusChangeListener(receivers);
  mgr->setSmartPlugSensorChangeListener(receivers);
  signInConnected();
  backend->command({{u"cmd"_s, u"hardware.devices"_s}, {u"userid"_s, u"900"_s},
                    {u"devices"_s, QJsonArray{QJsonObject{{u"device_id"_s, 7002}, {u"sn"_s, u"J5PA00007002"_s},
                                                          {u"model"_s, u"J5Pro"_s}, {u"ispowerboard"_s, true},
                                                          {u"isenable"_s, true}, {u"outletcount"_s, 4}}}}});
  backend->command({{u"cmd"_s, u"hardware.push"_s}, {u"userid"_s, u"900"_s}, {u"sn"_s, u"J5PA00007002"_s}});
  ASSERT_TRUE(waitUntil([&] { return !receivers->outlets.isEmpty() && !receivers->sensors.isEmpty(); }));
  const auto& outlets = receivers->outlets.first();
  EXPECT_EQ(outlets.sn(), "J5PA00007002");
  EXPECT_EQ(outlets.outlet(), 4);
  ASSERT_EQ(outlets.status_size(), 4);
  EXPECT_EQ(outlets.status(3).index(), 4);
  EXPECT_EQ(outlets.status(3).status(), 0);
  EXPECT_EQ(receivers->sensors.first().sn(), "J5PA00007002");
  EXPECT_GE(receivers->sensors.first().sumvol(), 220'000);
}

TEST_F(PushServiceE2eTest, PushedMessagesFromTheProtoFilesReachTheirReceiverCompressedOrNot) {
  push->command({{u"cmd"_s, u"deflate"_s}, {u"on"_s, true}, {u"noContextTakeover"_s, true}});
  auto hosts = std::make_shared<HostStates>();
  mgr->setHostStatusChangeListener(hosts);
  signInConnected();
  EXPECT_TRUE(mgr->socket()->compressionAccepted());
  for (const bool compress : {false, true}) {
    push->command({{u"cmd"_s, u"push"_s},
                   {u"description"_s, u"remote-state/RemoteState"_s},
                   {u"compress"_s, compress},
                   {u"message"_s, QJsonObject{{u"type"_s, u"event.RemoteState"_s},
                                              {u"json"_s, QJsonObject{{u"remoteId"_s, compress ? u"78"_s : u"77"_s},
                                                                      {u"state"_s, 1}}}}}});
  }
  ASSERT_TRUE(waitUntil([&] { return hosts->remoteIds.size() == 2; }));
  EXPECT_EQ(hosts->remoteIds, (QList<qint64>{77, 78}));
  EXPECT_TRUE(push->events(u"sent"_s).last().value(u"compressed"_s).toBool());

  push->command({{u"cmd"_s, u"push"_s}, {u"description"_s, u"remote-state/RemoteState"_s},
                 {u"body"_s, QString::fromLatin1(QByteArray("\xff\xff", 2).toBase64())}});
  push->command({{u"cmd"_s, u"push"_s}, {u"description"_s, u"x/Y"_s}});
  ASSERT_TRUE(waitUntil([this] { return log.contains(u"[ws_dispatch_handle] [dispatchMessage] unHandleMessage x/Y"_s); }));
  EXPECT_EQ(log.count(u"E [vn_websocket_mgr] [_dataHandler] dropped a push frame"_s), 1);
  EXPECT_TRUE(mgr->isConnect());
}

TEST_F(PushServiceE2eTest, ControlChannelsOpenKeepAliveAndCloseOnThePushServer) {
  signInConnected();
  VNChannelManager channels(mgr.get());
  push->command({{u"cmd"_s, u"queueOpenAnswer"_s}, {u"controlId"_s, u"77"_s}, {u"keepAliveTtl"_s, 30}});
  qint64 opened = 0;
  channels.connectPluginImpl(PluginType::desktop, u"123"_s, false, u"sid1"_s, [&](qint64 n) { opened = n; });
  ASSERT_TRUE(waitUntil([&] { return opened == 1001; }));
  const QJsonObject open = push->events(u"received"_s).first();
  EXPECT_EQ(open.value(u"serialNumber"_s).toInteger(), 1001);
  EXPECT_EQ(open.value(u"dispatchTarget"_s).toString(), u"mq://channel-counter/ControlOpen"_s);
  EXPECT_EQ(open.value(u"sessionId"_s).toString(), u"sess-e2e"_s);
  EXPECT_EQ(open.value(u"remoteId"_s).toInteger(), 123);
  EXPECT_EQ(open.value(u"plugin"_s).toString(), u"ct_desktop"_s);
  EXPECT_EQ(open.value(u"sid"_s).toString(), u"sid1"_s);

  clock->advance(29'000);
  spin(50);
  EXPECT_EQ(received(u"/ControlKeepAlive"_s), 0);
  clock->advance(1'000);
  ASSERT_TRUE(waitUntil([&] { return received(u"/ControlKeepAlive"_s) == 1; }));
  ASSERT_TRUE(waitUntil([&] { return log.contains(u"keep-alive response received"_s); }));

  channels.disConnectPluginImpl(1001);
  ASSERT_TRUE(waitUntil([&] { return received(u"/ControlClose"_s) == 1; }));
  EXPECT_EQ(push->events(u"received"_s).last().value(u"controlId"_s).toString(), u"77"_s);
  ASSERT_TRUE(waitUntil([&] { return channels.connection(1001) == nullptr; }));
}

TEST_F(PushServiceE2eTest, ARefusedUpgradeWaitsForItsRetryAfter) {
  push->command({{u"cmd"_s, u"refuse"_s}, {u"status"_s, 503}, {u"headers"_s, QJsonObject{{u"retry-after"_s, u"30"_s}}}});
  mgr->loginSuccess();
  ASSERT_TRUE(waitUntil([this] { return log.contains(u"retry interval: 30 s"_s); }));
  EXPECT_EQ(push->events(u"refused"_s).size(), 1);
  push->command({{u"cmd"_s, u"accept"_s}});
  clock->advance(29'000);
  spin(150);
  EXPECT_EQ(push->events(u"upgrade"_s).size(), 1);
  clock->advance(1'000);
  ASSERT_TRUE(waitUntil([] { return push->hasClient(); }));
  EXPECT_EQ(push->events(u"upgrade"_s).size(), 2);
  // The server sees the client before the client's handshake ends; let it end within the test.
  ASSERT_TRUE(waitUntil([this] { return mgr->isConnect(); }));
}

TEST_F(PushServiceE2eTest, SignOutUnbindsEmptiesTheServicesTargetAndStaysDown) {
  signInConnected();
  vn::test::awaitTask(mgr->logout(), std::chrono::seconds(10));
  const auto unbinds = callsTo(u"/terminals/unbind"_s);
  ASSERT_EQ(unbinds.size(), 1);
  EXPECT_EQ(unbinds[0].value(u"method"_s).toString(), u"DELETE"_s);
  for (const QString& key : {u"endpoint"_s, u"client_auth"_s, u"expire_time"_s})
    EXPECT_EQ(tarvel->config(u"base"_s, key), QJsonValue(u""_s)) << key.toStdString();
  EXPECT_EQ(vn::test::awaitTask(PStore::share().get(u"client_id_pcclient"_s)), kServiceClientId);
  EXPECT_TRUE(vn::test::awaitTask(PStore::share().get(u"secret_pcclient"_s)).has_value());
  ASSERT_TRUE(waitUntil([] { return !push->hasClient(); }));
  EXPECT_EQ(mgr->connectionState(), WebSocketConnectionState::disconnected);
  clock->advance(300'000);
  spin(150);
  EXPECT_EQ(push->events(u"upgrade"_s).size(), 1);
  EXPECT_FALSE(log.contains(u"retry interval"_s));
}

}  // namespace
