#include "push_test_fixture.h"

#include "vn_web_socket.h"

#include <QtCore/QFile>
#include <QtNetwork/QSslCertificate>

#include "http_connection_client.h"
#include "standin_test_ca.h"

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace {

class StateRecorder final : public IWebSocketConnectionStateListener {
 public:
  QList<WebSocketConnectionState> states;
  void onConnectionStateChanged(WebSocketConnectionState s) override { states.append(s); }
};

TEST_F(PushChannelTest, SignInBindsLogsInAndUpgradesWithTheIdentityHeaders) {
  auto states = std::make_shared<StateRecorder>();
  mgr->setConnectionStateListener(states);
  mgr->setConnectionStateListener(states);
  mgr->loginSuccess();
  ASSERT_TRUE(waitUntil([this] { return server.hasClient(); }));
  EXPECT_EQ(requests->calls, (QStringList{u"bind pc-name cid-1 "_s, u"clients/login cid-1 SECRET-XYZ"_s}));
  ASSERT_EQ(server.upgrades().size(), 1);
  const auto& up = server.upgrades()[0];
  EXPECT_EQ(up.header("EX-Clientid"), "cid-1");
  EXPECT_EQ(up.header("EX-Client-Auth"), "AUTH-TEXT-1");
  EXPECT_EQ(up.header("User-Agent"), "VornicTest/1.0");
  EXPECT_EQ(up.header("Sec-WebSocket-Version"), "13");
  EXPECT_EQ(up.header("Sec-WebSocket-Extensions"), "permessage-deflate; client_max_window_bits");
  EXPECT_TRUE(log.contains(u"WebSocket request headers : "_s));
  EXPECT_FALSE(log.contains(u"AUTH-TEXT-1"_s));
  EXPECT_FALSE(log.contains(u"SECRET-XYZ"_s));
  // Connected only with the first frame, and a 13-byte one counts.
  EXPECT_TRUE(states->states.isEmpty());
  server.sendFrame(QByteArray(13, '\0'));
  ASSERT_TRUE(waitUntil([&] { return !states->states.isEmpty(); }));
  EXPECT_EQ(states->states, QList{WebSocketConnectionState::connected});
  EXPECT_TRUE(mgr->isConnect());
  // The login target went to the service configuration, valid for an hour.
  EXPECT_EQ(env->config.value(u"base/endpoint"_s), server.url());
  EXPECT_EQ(env->config.value(u"base/client_auth"_s), u"AUTH-TEXT-1"_s);
  EXPECT_EQ(env->config.value(u"base/expire_time"_s).toLongLong(), clock->nowMs() / 1000 + 3600);
}

TEST_F(PushChannelTest, RefusedUpgradeHonoursRetryAfterForEveryLaterFailure) {
  server.setRefusal(std::pair{503, vn::backend::PushStandinServer::Headers{{"retry-after", "30"}}});
  mgr->loginSuccess();
  ASSERT_TRUE(waitUntil([this] { return log.contains(u"retry interval: 30 s"_s); }));
  EXPECT_EQ(mgr->retry().retryAfter, 30);
  EXPECT_EQ(server.upgrades().size(), 1);
  clock->advance(29'000);
  spin(100);
  EXPECT_EQ(server.upgrades().size(), 1);
  server.setRefusal(std::pair{500, vn::backend::PushStandinServer::Headers{{"retry-after", "30"}}});
  clock->advance(1'000);
  ASSERT_TRUE(waitUntil([this] { return server.upgrades().size() == 2; }));
  ASSERT_TRUE(waitUntil([this] { return log.count(u"retry interval: 30 s"_s) == 2; }));
  server.setRefusal(std::nullopt);
  clock->advance(30'000);
  ASSERT_TRUE(waitUntil([this] { return server.hasClient(); }));
  server.dropLink();
  ASSERT_TRUE(waitUntil([this] { return log.count(u"retry interval: 30 s"_s) == 3; }));
}

TEST_F(PushChannelTest, UnauthorisedUpgradeMakesTheNextAttemptLogInAgain) {
  server.setRefusal(std::pair{401, vn::backend::PushStandinServer::Headers{}});
  mgr->loginSuccess();
  ASSERT_TRUE(waitUntil([this] { return log.contains(u"retry interval: 5 s"_s); }));
  EXPECT_TRUE(mgr->retry().isAuthFailed);
  server.setRefusal(std::nullopt);
  clock->advance(5'000);
  ASSERT_TRUE(waitUntil([this] { return server.hasClient(); }));
  EXPECT_EQ(requests->calls.count(u"clients/login cid-1 SECRET-XYZ"_s), 2);
  EXPECT_TRUE(log.contains(u"using cached wss endpoint: false"_s));
}

TEST_F(PushChannelTest, StoredTargetIsReusedOnlyBeforeItExpires) {
  const qint64 now = clock->nowMs() / 1000;
  env->config[u"base/endpoint"_s] = server.url();
  env->config[u"base/client_auth"_s] = u"OLD-AUTH"_s;
  env->config[u"base/expire_time"_s] = QString::number(now - 1);
  mgr->loginSuccess();
  ASSERT_TRUE(waitUntil([this] { return server.hasClient(); }));
  EXPECT_EQ(server.upgrades().last().header("EX-Client-Auth"), "AUTH-TEXT-1");

  mgr->disconnect();
  ASSERT_TRUE(waitUntil([this] { return !server.hasClient(); }));
  env->config[u"base/client_auth"_s] = u"OLD-AUTH"_s;
  env->config[u"base/expire_time"_s] = QString::number(now + 100);
  requests->calls.clear();
  mgr->connectWebSocketNormal();
  ASSERT_TRUE(waitUntil([this] { return server.upgrades().size() == 2; }));
  EXPECT_EQ(server.upgrades().last().header("EX-Client-Auth"), "OLD-AUTH");
  EXPECT_EQ(server.upgrades().last().header("EX-Clientid"), "cid-1");
  EXPECT_TRUE(requests->calls.isEmpty());
}

// A second start finds the previous run's address stored and still valid, but its server is gone
// (the port refuses): the app asks for a fresh address at once, with no back-off in between (the
// clock is never advanced here). A stored address whose server says it is busy is still waited for.
TEST_F(PushChannelTest, AStoredAddressThatFailsIsReplacedByAFreshOneAtOnce) {
  const qint64 now = clock->nowMs() / 1000;
  env->config[u"base/endpoint"_s] = u"ws://127.0.0.1:1/"_s;
  env->config[u"base/client_auth"_s] = u"OLD-AUTH"_s;
  env->config[u"base/expire_time"_s] = QString::number(now + 100);
  mgr->loginSuccess();
  ASSERT_TRUE(waitUntil([this] { return server.hasClient(); }));
  EXPECT_EQ(server.upgrades().size(), 1);
  EXPECT_EQ(server.upgrades().last().header("EX-Client-Auth"), "AUTH-TEXT-1");
  EXPECT_EQ(requests->calls.count(u"clients/login cid-1 SECRET-XYZ"_s), 1);
  EXPECT_FALSE(log.contains(u"retry interval: 5 s"_s));

  // The next start, whose stored address reaches a server that is busy.
  mgr->disconnect();
  ASSERT_TRUE(waitUntil([this] { return !server.hasClient(); }));
  mgr = std::make_unique<VNWebSocketMgr>();
  WebSocketConnectHelper::share().clear();
  requests->calls.clear();
  env->config[u"base/client_auth"_s] = u"OLD-AUTH"_s;
  env->config[u"base/expire_time"_s] = QString::number(now + 100);
  server.setRefusal(std::pair{503, vn::backend::PushStandinServer::Headers{{"retry-after", "30"}}});
  mgr->loginSuccess();
  ASSERT_TRUE(waitUntil([this] { return log.contains(u"retry interval: 30 s"_s); }));
  spin(200);
  EXPECT_EQ(server.upgrades().size(), 2);
  EXPECT_EQ(server.upgrades().last().header("EX-Client-Auth"), "OLD-AUTH");
  EXPECT_EQ(requests->calls.count(u"clients/login cid-1 SECRET-XYZ"_s), 0);
}

TEST_F(PushChannelTest, BadAcceptKeyFailsTheHandshake) {
  server.setBadAccept(true);
  mgr->loginSuccess();
  ASSERT_TRUE(waitUntil([this] {
    return log.contains(u"[vn_websocket_mgr] [connectWebSocket] failed to connect websocket: Bad response 'Sec-WebSocket-Accept' header"_s);
  }));
  EXPECT_FALSE(mgr->isConnect());
}

TEST_F(PushChannelTest, BrokerSessionSetsThePingIntervalAndWithheldPongsCloseTheLink) {
  signInConnected();
  EXPECT_EQ(mgr->sessionId(), u"sess-1"_s);
  EXPECT_EQ(mgr->socket()->pingInterval(), 0);
  server.sendBrokerSession(u"s2"_s, 60000);
  ASSERT_TRUE(waitUntil([this] { return mgr->socket()->pingInterval() == 54; }));
  server.sendBrokerSession(u"s3"_s, 3000);
  ASSERT_TRUE(waitUntil([this] { return mgr->socket()->pingInterval() == 5; }));
  server.sendBrokerSession(u"s4"_s, 0);
  ASSERT_TRUE(waitUntil([this] { return mgr->sessionId() == u"s4"; }));
  EXPECT_EQ(mgr->socket()->pingInterval(), 5);

  clock->advance(5'000);
  ASSERT_TRUE(waitUntil([this] { return server.pingsReceived() == 1; }));
  server.setWithholdPongs(true);
  clock->advance(5'000);
  ASSERT_TRUE(waitUntil([this] { return server.pingsReceived() == 2; }));
  clock->advance(5'000);
  ASSERT_TRUE(waitUntil([this] {
    return log.contains(u"[vn_websocket_mgr] [_scheduleReconnect] websocket attempting to reconnect. retry count: 0, retry interval: 5 s"_s);
  }));
  EXPECT_FALSE(mgr->isConnect());
}

TEST_F(PushChannelTest, CompressedFramesInflateWhenTheServerAcceptsDeflate) {
  server.setAcceptDeflate(true, true);
  mgr->loginSuccess();
  ASSERT_TRUE(waitUntil([this] { return server.hasClient(); }));
  server.sendBrokerSession(u"zs"_s, 60000, true);
  ASSERT_TRUE(waitUntil([this] { return mgr->socket() && mgr->socket()->pingInterval() == 54; }));
  EXPECT_TRUE(mgr->socket()->compressionAccepted());
  server.sendBrokerSession(u"zs2"_s, 3000, true);
  ASSERT_TRUE(waitUntil([this] { return mgr->socket()->pingInterval() == 5; }));
}

TEST_F(PushChannelTest, MalformedFramesAreDroppedAndTheLinkStays) {
  signInConnected();
  server.sendFrame(vn::backend::PushStandinServer::frameOf(1, 0, u"remote-state/RemoteState"_s, QByteArray("\xff\xff", 2)));
  QByteArray cut(18, '\0');
  cut[13] = 1;   // make 1
  cut[17] = 99;  // header length past the end
  server.sendFrame(cut);
  server.sendPush(u"x/Y"_s, {});
  ASSERT_TRUE(waitUntil([this] { return log.contains(u"unHandleMessage x/Y"_s); }));
  EXPECT_EQ(log.count(u"E [vn_websocket_mgr] [_dataHandler] dropped a push frame"_s), 2);
  EXPECT_TRUE(mgr->isConnect());
}

TEST_F(PushChannelTest, SignOutUnbindsClearsTheTargetAndStopsReconnects) {
  signInConnected();
  auto states = std::make_shared<StateRecorder>();
  mgr->setConnectionStateListener(states);
  awaitTaskFor(mgr->logout());
  EXPECT_TRUE(requests->calls.contains(u"unbind"_s));
  EXPECT_EQ(env->config.value(u"base/endpoint"_s, u"unset"_s), QString());
  EXPECT_EQ(env->config.value(u"base/client_auth"_s, u"unset"_s), QString());
  EXPECT_EQ(env->config.value(u"base/expire_time"_s, u"unset"_s), QString());
  EXPECT_EQ(env->store.value(u"client_id_pcclient"_s), u"cid-1"_s);
  EXPECT_TRUE(env->store.contains(u"secret_pcclient"_s));
  EXPECT_EQ(states->states, QList{WebSocketConnectionState::disconnected});
  ASSERT_TRUE(waitUntil([this] { return !server.hasClient(); }));
  clock->advance(300'000);
  spin(100);
  EXPECT_EQ(server.upgrades().size(), 1);
  EXPECT_FALSE(log.contains(u"retry interval"_s));
}

TEST_F(PushChannelTest, SignOutWhileTheLoginRequestWaitsLeavesNoSocket) {
  requests->holdLogin = true;
  mgr->loginSuccess();
  ASSERT_TRUE(waitUntil([this] { return requests->calls.size() == 2; }));
  awaitTaskFor(mgr->logout());
  requests->holdLogin = false;
  spin(300);
  EXPECT_TRUE(server.upgrades().isEmpty());
  EXPECT_EQ(mgr->socket(), nullptr);
  EXPECT_EQ(mgr->connectionState(), WebSocketConnectionState::disconnected);
}

TEST_F(PushChannelTest, SecretsAreStoredProtectedAndPlainOnesAreRewritten) {
  signInConnected();
  const QString stored = env->store.value(u"secret_pcclient"_s);
  EXPECT_TRUE(stored.startsWith(u"vnsec1:"));
  EXPECT_FALSE(stored.contains(u"SECRET-XYZ"_s));

  env->store[u"secret_pcclient"_s] = u"PLAIN-ONE"_s;
  const auto read = awaitTaskFor(WSStore::getSecret());
  EXPECT_EQ(read, u"PLAIN-ONE"_s);
  EXPECT_TRUE(SecretProtector::isProtected(env->store.value(u"secret_pcclient"_s)));
  EXPECT_EQ(awaitTaskFor(WSStore::getSecret()), u"PLAIN-ONE"_s);
  struct stat st {};
  ASSERT_EQ(::stat(SecretProtector::keyFilePath().toLocal8Bit().constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace

namespace {

TEST_F(PushChannelTest, SecureEndpointUsesTheAppTrust) {
  vn::backend::StandinTestCa ca(dirPath());
  QString error;
  ASSERT_TRUE(ca.ensure(&error)) << error.toStdString();
  vn::backend::PushStandinServer secure;
  ASSERT_TRUE(secure.listen(ca.serverCert(false), ca.serverKey(false)));
  ASSERT_TRUE(secure.url().startsWith(u"wss://"));
  QFile pem(ca.caPem());
  ASSERT_TRUE(pem.open(QIODevice::ReadOnly));
  const auto roots = QSslCertificate::fromData(pem.readAll());
  HttpClientFactoryRegistry::install([roots](const std::optional<QSslConfiguration>&) {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(roots);
    return std::make_shared<HttpConnectionClient>(tls);
  });
  requests->endpoint = secure.url();
  mgr->loginSuccess();
  const bool up = waitUntil([&] { return secure.hasClient(); });
  HttpClientFactoryRegistry::install(nullptr);
  ASSERT_TRUE(up);
  secure.sendBrokerSession(u"tls"_s, 0);
  ASSERT_TRUE(waitUntil([this] { return mgr->connectionState() == WebSocketConnectionState::connected; }));
  EXPECT_EQ(secure.upgrades().first().header("EX-Clientid"), "cid-1");
}

TEST_F(PushChannelTest, UntrustedServerCertificateFailsTheAttempt) {
  vn::backend::StandinTestCa ca(dirPath());
  QString error;
  ASSERT_TRUE(ca.ensure(&error)) << error.toStdString();
  vn::backend::PushStandinServer secure;
  ASSERT_TRUE(secure.listen(ca.serverCert(true), ca.serverKey(true)));
  requests->endpoint = secure.url();
  mgr->loginSuccess();
  ASSERT_TRUE(waitUntil([this] { return log.contains(u"failed to connect websocket: TLS failed"_s); }, 8000));
  EXPECT_TRUE(secure.upgrades().isEmpty());
}

}  // namespace

namespace {

TEST_F(PushChannelTest, ConnectivityLossAndHeartbeatLeadToAReconnect) {
  signInConnected();
  auto states = std::make_shared<StateRecorder>();
  mgr->setConnectionStateListener(states);
  ASSERT_TRUE(env->connectivity);
  env->connectivity(u"wifi"_s);
  EXPECT_FALSE(log.contains(u"network restored"_s));
  env->connectivity(u"none"_s);
  EXPECT_EQ(states->states, QList{WebSocketConnectionState::disconnected});
  EXPECT_FALSE(mgr->isConnect());
  env->connectivity(u"ethernet"_s);
  EXPECT_TRUE(log.contains(u"websocket network restored, attempting websocket reconnect..."_s));
  EXPECT_TRUE(log.contains(u"retry interval: 5 s"_s));
  clock->advance(5'000);
  EXPECT_EQ(states->states.last(), WebSocketConnectionState::reconnecting);
  ASSERT_TRUE(waitUntil([this] { return server.upgrades().size() == 2; }));
  clock->advance(30'000);  // the new link's heartbeat, 30 s after it came up
  EXPECT_TRUE(log.contains(u"[vn_websocket_mgr] [_startHeartbeatCheck] websocket heartbeat check"_s));
}

}  // namespace

namespace {

// A start whose stored address fails while the back end answers the login with an incomplete
// address: the stored and the fresh target take turns, each try but the first after a pause of
// the back-off, and the tries end after the cap however they alternate. A stored address that
// fails before any wait (a scheme the client does not speak) must not nest the attempts either.
TEST_F(PushChannelTest, AFailingStoredAddressAndAnIncompleteFreshOneRetryWithPausesAndEnd) {
  const QString storedAddresses[] = {u"ws://127.0.0.1:1/"_s, u"ftp://127.0.0.1:1/"_s};
  for (const QString& stored : storedAddresses) {
    SCOPED_TRACE(stored.toStdString());
    mgr->disconnect();
    mgr = std::make_unique<VNWebSocketMgr>();
    WebSocketConnectHelper::share().clear();
    requests->calls.clear();
    // The login answer without an address.
    requests->endpoint.clear();
    const int failedBefore = log.count(u"[connectWebSocket] failed to connect websocket"_s);
    env->config[u"base/endpoint"_s] = stored;
    env->config[u"base/client_auth"_s] = u"OLD-AUTH"_s;
    env->config[u"base/expire_time"_s] = QString::number(clock->nowMs() / 1000 + 1'000'000);
    const auto tries = [&] {
      return int(log.count(u"[connectWebSocket] failed to connect websocket"_s) - failedBefore +
                 requests->calls.count(u"clients/login cid-1 SECRET-XYZ"_s));
    };

    mgr->loginSuccess();
    // The stored address, then the fresh one at once; then nothing until the clock moves.
    ASSERT_TRUE(waitUntil([&] { return tries() >= 2; }));
    spin(300);
    ASSERT_EQ(tries(), 2) << "tried again with no pause";
    ASSERT_TRUE(log.contains(u"[_scheduleReconnect] websocket attempting to reconnect"_s));

    // A second at a time: never two tries in one second, and an end.
    int seen = tries();
    qint64 quietSeconds = 0;
    for (int second = 0; second < 5000 && quietSeconds < 600; ++second) {
      clock->advance(1'000);
      spin(stored.startsWith(u"ws:"_s) ? 4 : 0);
      QCoreApplication::processEvents();
      const int now = tries();
      ASSERT_LE(now - seen, 1) << "two tries within a second at try " << now;
      quietSeconds = now == seen ? quietSeconds + 1 : 0;
      seen = now;
    }
    EXPECT_EQ(quietSeconds, 600) << "the tries did not end: " << seen;
    EXPECT_GE(seen, 50);
    EXPECT_LE(seen, 110);
    EXPECT_FALSE(server.hasClient());
  }
}

}  // namespace
