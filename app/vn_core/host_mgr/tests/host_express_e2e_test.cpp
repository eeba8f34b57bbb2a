// The connect handshake against the stand-in back end and its host-side listeners.

#include <gtest/gtest.h>

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>

#include "access_password_reader.h"
#include "express_login_params.h"
#include "express_login_request.h"
#include "extension_express_on_vn_host.h"
#include "host_standin_fixture.h"
#include "standin_secrets_qt.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;
using host_test::cbor;

namespace {

QString sha(const QString& text) { return vn::standin_secrets::qt::digest(text.toUtf8()); }

QString stateCipher(const QString& text, bool isControlled, const QString& factor) {
  return vn::service_standin::encryptAccessText(text.toUtf8(), factor, isControlled);
}

// Form or query pairs of a logged call, in order (secret values are digests in the log).
QList<std::pair<QString, QString>> pairsOf(const QString& text) {
  QList<std::pair<QString, QString>> pairs;
  for (const QString& pair : text.split(u'&', Qt::SkipEmptyParts)) {
    const qsizetype at = pair.indexOf(u'=');
    pairs.append({QUrl::fromPercentEncoding(pair.left(at).toUtf8()),
                  QUrl::fromPercentEncoding(pair.mid(at + 1).toUtf8())});
  }
  return pairs;
}
QString valueOf(const QList<std::pair<QString, QString>>& pairs, const QString& key) {
  for (const auto& [name, value] : pairs) {
    if (name == key) return value;
  }
  return u"<absent>"_s;
}

QCoro::Task<std::optional<ExpressError>> noDelegateError(RemoteAddrInfo, QString,
                                                         std::shared_ptr<VNHost>) {
  co_return std::nullopt;
}
QCoro::Task<std::optional<ExpressError>> refusingDelegate(RemoteAddrInfo, QString,
                                                          std::shared_ptr<VNHost>) {
  co_return ExpressError::fromCustomError(-777);
}

class HostExpressTest : public host_test::HostStandinTest {
 protected:
  void SetUp() override {
    HostStandinTest::SetUp();
    host_sources::setPasswordCipher(&stateCipher);
    account.source->accountName = u"signed-in"_s;
    account.source->client = u"client-of-pc"_s;
  }
  void TearDown() override {
    host_sources::setPasswordCipher({});
    host_address_port::setOverride(std::nullopt);
    HostStandinTest::TearDown();
  }

  static ExpressLoginInputs fullInputs() {
    ExpressLoginInputs in;
    in.action = u"desktop"_s;
    in.sysPwd = u"p"_s;
    in.userid = u"u1"_s;
    in.clientId = u"c1"_s;
    in.account = u"a&<b"_s;
    in.localFastcode = u"123456789"_s;
    in.macAddr = u"00-11"_s;
    in.version = u"9.1.2"_s;
    in.sid = u"sid1"_s;
    return in;
  }
  std::optional<ExpressError> run(std::shared_ptr<VNHost> host, ExpressLoginInputs in) {
    return awaitTask(ExtensionExpressOnVNHost::loadExpressLogin2(std::move(host), std::move(in)));
  }
  // The handshake route's entries: the field order it read and what it deciphered.
  QList<QJsonObject> routeEntries(const QString& route) const {
    QList<QJsonObject> found;
    for (const QJsonObject& call : standin().calls()) {
      if (call.value(u"route"_s).toString() == route) found.append(call);
    }
    return found;
  }
  void scriptAnswer(const QString& path, const QJsonValue& body, int times = 1,
                    const QJsonObject& headers = {}, const QString& host = {}) {
    standin().script(QJsonObject{{u"method"_s, u""_s}, {u"path"_s, path}, {u"status"_s, 200},
                                 {u"body"_s, body}, {u"times"_s, times}, {u"headers"_s, headers},
                                 {u"host"_s, host}});
  }
  static std::shared_ptr<VNHost> hostNamed(const char* json) {
    return VNHost::fromRemotesJson(cbor(json));
  }
};

TEST_F(HostExpressTest, FullFormIsSentInOrderSignedAndWithTheCipheredPassword) {
  auto host = hostNamed(R"({"remote_id":"123"})");
  int delegated = 0;
  ExpressLoginInputs in = fullInputs();
  in.delegate = [&delegated](RemoteAddrInfo addr, QString feature, std::shared_ptr<VNHost> h) {
    ++delegated;
    return noDelegateError(std::move(addr), std::move(feature), std::move(h));
  };
  ASSERT_FALSE(run(host, in));

  const auto entries = routeEntries(u"express_login_v2"_s);
  ASSERT_EQ(entries.size(), 1);
  QStringList keys;
  for (const QJsonValue& key : entries.first().value(u"field_order"_s).toArray()) keys.append(key.toString());
  EXPECT_EQ(keys, (QStringList{u"aeskey"_s, u"password"_s, u"account_name"_s, u"nc"_s,
                               u"channel"_s, u"clientid"_s, u"t"_s, u"ctrlclient"_s, u"userid"_s,
                               u"authcode"_s, u"udx"_s, u"action"_s, u"remote_id"_s, u"type"_s,
                               u"support_authorlimit"_s, u"MP"_s, u"auxchannel"_s,
                               u"win_shell_status"_s, u"fastcode_local"_s, u"features"_s,
                               u"isseat"_s}));
  EXPECT_EQ(entries.first().value(u"deciphered_password"_s).toString(), sha(u"p"_s));
  EXPECT_TRUE(entries.first().value(u"signature_valid"_s).toBool());

  const auto calls = callsTo(u"/express_login_v2"_s);
  ASSERT_EQ(calls.size(), 1);
  const QJsonObject headers = calls.first().value(u"headers"_s).toObject();
  EXPECT_EQ(headers.value(u"content-type"_s).toString(), u"application/x-www-form-urlencoded"_s);
  EXPECT_EQ(headers.value(u"accept"_s).toString(), u"*/*"_s);
  EXPECT_TRUE(headers.contains(u"user-agent"_s));
  EXPECT_TRUE(headers.contains(u"authorization"_s));
  const auto pairs = pairsOf(calls.first().value(u"body"_s).toString());
  EXPECT_EQ(valueOf(pairs, u"channel"_s), u"entid:0"_s);
  EXPECT_EQ(valueOf(pairs, u"type"_s), u"0"_s);
  EXPECT_EQ(valueOf(pairs, u"MP"_s), u"2"_s);
  EXPECT_EQ(valueOf(pairs, u"features"_s), u"type_2"_s);
  EXPECT_EQ(valueOf(pairs, u"account_name"_s), u"a&<b"_s);
  const qint64 t = valueOf(pairs, u"t"_s).toLongLong();
  EXPECT_NEAR(double(t), double(QDateTime::currentSecsSinceEpoch()), 60.0) << "seconds";

  const QString xml = QString::fromUtf8(
      QByteArray::fromBase64(valueOf(pairs, u"ctrlclient"_s).toLatin1()));
  const QStringList lines = xml.split(u'\n');
  EXPECT_EQ(lines.first(), u"<?xml version=\"1.0\" encoding=\"utf-8\" ?>"_s);
  for (const QString& line : {u"   <os>windows</os>"_s, u"   <osversion>14.4.1</osversion>"_s,
                              u"   <plugin>desktop</plugin>"_s, u"   <fastcode>k123456789</fastcode>"_s,
                              u"   <is_change_control>0</is_change_control>"_s,
                              u"   <account>a&amp;&lt;b</account>"_s}) {
    EXPECT_TRUE(lines.contains(line)) << line.toStdString() << "\n" << xml.toStdString();
  }
  EXPECT_FALSE(xml.contains(u'\r'));

  ASSERT_TRUE(host->expressInfo);
  EXPECT_EQ(ExtensionExpressOnVNHost::expressSession(*host), u"standin-session-123"_s);
  EXPECT_EQ(ExtensionExpressOnVNHost::aeskey(*host), host->localAesKey.value_or(u"?"_s));
  ASSERT_TRUE(host->remoteAddrInfo && host->remoteAddrInfo->server);
  EXPECT_EQ(host->remoteAddrInfo->server->p2pAddrList, u"127.0.0.1:4445;"_s);
  EXPECT_FALSE(host->runtimeExtras.value(u"cancelTag"_s).toString().isEmpty());
  EXPECT_TRUE(vn::test::waitUntil([&] { return delegated == 1; }));
}

TEST_F(HostExpressTest, PrechecksRefuseBeforeAnythingIsSent) {
  struct Row {
    const char* host;
    QString code;
    bool changeControl;
    std::optional<int> expected;  // none: sent
  };
  const std::vector<Row> rows = {
      {R"({"remote_id":"1","state":{"osname":{"platform":"iOS"}}})", u""_s, false, -20002},
      {R"({"remote_id":"1","statuscode":512,"state":{"osname":{"platform":"Android"}}})", u""_s,
       false, -20002},
      {R"({"remote_id":"1","state":{"osname":{"platform":"pexakvm"}}})", u""_s, false, -20004},
      {R"({"remote_id":"1","state":{"osname":{"platform":"iOS"}}})", u"1234"_s, false, std::nullopt},
      {R"({"remote_id":"1","state":{"osname":{"platform":"pexakvm"}}})", u""_s, true, std::nullopt},
  };
  for (const Row& row : rows) {
    standin().clearLog();
    ExpressLoginInputs in = fullInputs();
    in.isFastCode = true;
    in.sysPwd = row.code;
    in.isChangeControl = row.changeControl;
    const auto result = run(hostNamed(row.host), in);
    EXPECT_EQ(result ? std::optional<int>(result->errCode()) : std::nullopt, row.expected) << row.host;
    EXPECT_EQ(callsTo(u"/express_login_v2"_s).isEmpty(), row.expected.has_value()) << row.host;
  }
  auto flagged = hostNamed(R"({"remote_id":"1"})");
  flagged->remoteAddrInfo = RemoteAddrInfo::fromJson(cbor(R"({"remote":{"status_code":1024}})"));
  ExpressLoginInputs in = fullInputs();
  in.isFastCode = true;
  in.sysPwd = u""_s;
  EXPECT_EQ(run(flagged, in)->errCode(), -20003);
}

TEST_F(HostExpressTest, AnswersTable) {
  struct Row {
    const char* name;
    QJsonObject body;
    QJsonObject headers;
    int code;
  };
  const std::vector<Row> rows = {
      {"no code at all", QJsonObject{}, {}, -20001},
      {"header code wins", QJsonObject{{u"code"_s, 5}}, {{u"__pexa_error__"_s, u"8001"_s}}, 8001},
      {"body code", QJsonObject{{u"code"_s, 5}, {u"errmsg"_s, u"nope"_s}}, {}, 5},
  };
  for (const Row& row : rows) {
    scriptAnswer(u"/express_login_v2"_s, row.body, 1, row.headers);
    const auto result = run(hostNamed(R"({"remote_id":"123"})"), fullInputs());
    ASSERT_TRUE(result) << row.name;
    EXPECT_EQ(result->errCode(), row.code) << row.name;
    EXPECT_EQ(result->type, ExpressErrorType::expressFail);
    EXPECT_EQ(result->transportCode, -1) << row.name;
  }

  // Successful but without addresses: it fails, and the address record is already replaced.
  auto host = hostNamed(R"({"remote_id":"123"})");
  scriptAnswer(u"/express_login_v2"_s,
               QJsonObject{{u"code"_s, 0},
                           {u"access"_s, QJsonObject{{u"server"_s, QJsonObject{{u"server_ip"_s, u"7.7.7.7"_s}}}}}});
  const auto noAddress = run(host, fullInputs());
  ASSERT_TRUE(noAddress);
  EXPECT_EQ(noAddress->transportCode, -1);
  ASSERT_TRUE(host->remoteAddrInfo && host->remoteAddrInfo->server);
  EXPECT_EQ(host->remoteAddrInfo->server->serverIp, u"7.7.7.7"_s);
  EXPECT_FALSE(host->expressInfo);

  // A non-JSON answer, and a port where nothing listens.
  scriptAnswer(u"/express_login_v2"_s, u"<html>"_s);
  EXPECT_EQ(run(hostNamed(R"({"remote_id":"1"})"), fullInputs())->errCode(), -20001);
  VNHttpConfig::setBaseUrl(HostType::stdApi, u"127.0.0.1:"_s + QString::number(closedPort()));
  const auto closed = run(hostNamed(R"({"remote_id":"1"})"), fullInputs());
  ASSERT_TRUE(closed);
  EXPECT_EQ(closed->errCode(), -40000);
}

TEST_F(HostExpressTest, ServerAskedResendGoesAfterTheDelegateMarkedLast) {
  scriptAnswer(u"/express_login_v2"_s, QJsonObject{{u"code"_s, 0}, {u"reconnect_exp_v2"_s, true}});
  int delegated = 0;
  ExpressLoginInputs in = fullInputs();
  in.delegate = [&delegated](RemoteAddrInfo addr, QString feature, std::shared_ptr<VNHost> h) {
    ++delegated;
    return noDelegateError(std::move(addr), std::move(feature), std::move(h));
  };
  ASSERT_FALSE(run(hostNamed(R"({"remote_id":"123"})"), in));
  const auto calls = callsTo(u"/express_login_v2"_s);
  ASSERT_EQ(calls.size(), 2);
  const QString first = calls.at(0).value(u"body"_s).toString();
  const QString second = calls.at(1).value(u"body"_s).toString();
  EXPECT_TRUE(second.endsWith(u"&reconnect_exp_v2=1"_s)) << second.toStdString();
  EXPECT_EQ(pairsOf(second).size(), pairsOf(first).size() + 1);
  EXPECT_TRUE(vn::test::waitUntil([&] { return delegated == 2; }))
      << "waited for before the resend, started after the success";

  scriptAnswer(u"/express_login_v2"_s, QJsonObject{{u"code"_s, 0}, {u"reconnect_exp_v2"_s, true}});
  standin().clearLog();
  in.delegate = &refusingDelegate;
  const auto refused = run(hostNamed(R"({"remote_id":"123"})"), in);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->errCode(), -777);
  EXPECT_EQ(callsTo(u"/express_login_v2"_s).size(), 1);
}

TEST_F(HostExpressTest, CancelledHandshakeFailsAsCancelledByUser) {
  standin().script(QJsonObject{{u"path"_s, u"/express_login_v2"_s}, {u"delayMs"_s, 3000},
                               {u"body"_s, QJsonObject{}}, {u"times"_s, 1}});
  auto host = hostNamed(R"({"remote_id":"123"})");
  auto task = ExtensionExpressOnVNHost::loadExpressLogin2(host, fullInputs());
  ASSERT_TRUE(vn::test::waitUntil([&] { return !callsTo(u"/express_login_v2"_s).isEmpty(); }));
  ExtensionExpressOnVNHost::cancelRequest(*host);
  const auto result = awaitTask(std::move(task));
  ASSERT_TRUE(result);
  EXPECT_EQ(result->errCode(), -20005);
}

TEST_F(HostExpressTest, SessionFormAndRefresh) {
  auto host = hostNamed(R"({"remote_id":"123"})");
  host->localAesKey = u"kept"_s;
  ExpressSessionLoginInputs in;
  in.action = u"reconnect_desktop"_s;
  in.feature = u"desktop"_s;
  in.session = u"s"_s;
  in.userid = u"u1"_s;
  in.account = u"a"_s;
  in.timeout = 3;
  ASSERT_FALSE(awaitTask(ExtensionExpressOnVNHost::loadExpressLoginBySession2(host, in)));
  const auto calls = callsTo(u"/express_login_v2"_s);
  ASSERT_EQ(calls.size(), 1);
  const auto pairs = pairsOf(calls.first().value(u"body"_s).toString());
  QStringList keys;
  for (const auto& pair : pairs) keys.append(pair.first);
  EXPECT_EQ(keys, (QStringList{u"action"_s, u"userid"_s, u"account_name"_s, u"refresh_p2p_session"_s,
                               u"t"_s, u"ctrlclient"_s, u"remote_id"_s, u"fastcode_local"_s,
                               u"features"_s, u"isseat"_s}));
  EXPECT_EQ(valueOf(pairs, u"refresh_p2p_session"_s), u"s"_s);
  EXPECT_TRUE(QByteArray::fromBase64(valueOf(pairs, u"ctrlclient"_s).toLatin1())
                  .contains("<plugin>reconnect_desktop</plugin>"));
  EXPECT_EQ(host->localAesKey, u"kept"_s) << "no peer-to-peer address, no new key";
  EXPECT_FALSE(host->runtimeExtras.contains(u"cancelTag"_s));

  // Now the host has a peer-to-peer address (from the answer): the refresh sends a key, and an
  // answer without "access" keeps the record.
  scriptAnswer(u"/express_login_v2"_s, QJsonObject{{u"code"_s, 0}, {u"HttpsAddress"_s, u"h"_s}});
  standin().clearLog();
  ASSERT_FALSE(awaitTask(ExtensionExpressOnVNHost::refreshSession2(host, in, false)));
  ASSERT_TRUE(host->remoteAddrInfo && host->remoteAddrInfo->server);
  EXPECT_EQ(host->remoteAddrInfo->server->p2pAddrList, u"127.0.0.1:4445;"_s);
  EXPECT_NE(host->localAesKey, u"kept"_s);
  const auto refreshed = pairsOf(callsTo(u"/express_login_v2"_s).first().value(u"body"_s).toString());
  EXPECT_EQ(valueOf(refreshed, u"p2pmode"_s), u"7"_s);
  EXPECT_EQ(valueOf(refreshed, u"p2p_server_ip"_s), u"127.0.0.1"_s);
}

class HostExpressV1Test : public HostExpressTest {
 protected:
  // The version 2 answer that sends the handshake to the host's own server.
  void fallBack(const QJsonObject& access = {}) {
    QJsonObject body{{u"code"_s, 0}, {u"reconnect_exp"_s, true}};
    if (!access.isEmpty()) body.insert(u"access"_s, access);
    scriptAnswer(u"/express_login_v2"_s, body);
  }
  static std::shared_ptr<VNHost> ipHost() {
    return hostNamed(R"({"remote_id":"123","state":{"addr":"h.vornic.test","serverip":"127.0.0.1",
                       "origin_server_ip":""}})");
  }
};

TEST_F(HostExpressV1Test, ReachesTheHostSideAtTheServerIpUnderTheHostName) {
  host_address_port::setOverride(standin().port(u"hostside"_s));
  fallBack();
  auto host = ipHost();
  ASSERT_FALSE(run(host, fullInputs()));
  const auto calls = callsTo(u"/express_login"_s);
  ASSERT_EQ(calls.size(), 1);
  const QJsonObject call = calls.first();
  EXPECT_EQ(call.value(u"host"_s).toString(), u"hostside"_s);
  EXPECT_EQ(call.value(u"method"_s).toString(), u"GET"_s);
  EXPECT_EQ(call.value(u"serverName"_s).toString(), u"h.vornic.test"_s);
  EXPECT_EQ(call.value(u"headers"_s).toObject().value(u"host"_s).toString(),
            u"h.vornic.test:"_s + QString::number(standin().port(u"hostside"_s)));
  const auto query = pairsOf(call.value(u"query"_s).toString());
  EXPECT_EQ(valueOf(query, u"password"_s), sha(u"p"_s)) << "the plain password, as the peer needs";
  EXPECT_EQ(valueOf(query, u"common_speed"_s), u"10240"_s);
  EXPECT_EQ(valueOf(query, u"file_speed"_s), u"10240"_s);
  EXPECT_GT(valueOf(query, u"t"_s).toLongLong(), 100'000'000'000LL) << "milliseconds";
  ASSERT_TRUE(host->expressInfo);
  EXPECT_FALSE(host->remoteAddrInfo && host->remoteAddrInfo->server) << "version 1 keeps the record";
}

TEST_F(HostExpressV1Test, NewServerHostsGetTheCipheredPasswordWithoutDirectIp) {
  host_address_port::setOverride(standin().port(u"localside"_s));
  fallBack(QJsonObject{{u"remote"_s, QJsonObject{{u"new_server"_s, 1},
                                                {u"origin_server_ip"_s, u"9.9.9.9"_s},
                                                {u"addr"_s, u"localhost"_s}}}});
  ASSERT_FALSE(run(ipHost(), fullInputs()));
  const auto entries = routeEntries(u"express_login"_s);
  ASSERT_EQ(entries.size(), 1);
  EXPECT_EQ(entries.first().value(u"deciphered_password"_s).toString(), sha(u"p"_s));
  QStringList keys;
  for (const QJsonValue& key : entries.first().value(u"field_order"_s).toArray()) keys.append(key.toString());
  EXPECT_EQ(keys.indexOf(u"origin_server_ip"_s), keys.indexOf(u"password"_s) + 1);
  const auto calls = callsTo(u"/express_login"_s);
  EXPECT_EQ(calls.first().value(u"serverName"_s).toString(), u"localhost"_s);
}

TEST_F(HostExpressV1Test, FailuresOfTheOlderHandshakeLeakNoSecret) {
  // The certificate is for another name: the TLS check fails.
  host_address_port::setOverride(standin().port(u"otherside"_s));
  fallBack();
  auto host = ipHost();
  const auto result = run(host, fullInputs());
  ASSERT_TRUE(result);
  EXPECT_EQ(result->errCode(), -40000);
  const QString key = host->localAesKey.value_or(u"?"_s);
  QStringList seen = console + log.lines();
  QDirIterator files(QString::fromLocal8Bit(qgetenv("VN_RUNTIME_DIR")), QDir::Files,
                     QDirIterator::Subdirectories);
  while (files.hasNext()) {
    QFile file(files.next());
    if (file.open(QIODevice::ReadOnly)) seen.append(QString::fromUtf8(file.readAll()));
  }
  for (const QString& text : seen) {
    EXPECT_FALSE(text.contains(u"password=p"_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(key)) << text.toStdString();
  }

  // An answer without "code" fails even with addresses.
  host_address_port::setOverride(standin().port(u"hostside"_s));
  fallBack();
  scriptAnswer(u"/express_login"_s, QJsonObject{{u"HttpsAddress"_s, u"x"_s}}, 1, {}, u"hostside"_s);
  const auto noCode = run(ipHost(), fullInputs());
  ASSERT_TRUE(noCode);
  EXPECT_EQ(noCode->transportCode, -1);
}

TEST_F(HostExpressTest, PowerActionsNeedTheSignInCookieOnce) {
  host_address_port::setOverride(standin().port(u"localside"_s));
  auto host = hostNamed(R"({"remote_id":"123","state":{"addr":"localhost"}})");
  for (const char* action : {"logoff", "desktop"}) {
    EXPECT_FALSE(awaitTask(ExtensionExpressOnVNHost::loadPowerAction(host, QString::fromLatin1(action))));
  }
  EXPECT_TRUE(callsTo(u"/control.cgi"_s).isEmpty());

  host->cgiLoginInfo = CgiLoginInfo{};
  host->cgiLoginInfo->cookie = u"cgi_session=1"_s;
  EXPECT_TRUE(awaitTask(ExtensionExpressOnVNHost::loadPowerAction(host, u"restart"_s)));
  EXPECT_FALSE(host->cgiLoginInfo);
  EXPECT_TRUE(awaitTask(ExtensionExpressOnVNHost::loadPowerAction(host, u"shutdown"_s)));
  const auto calls = callsTo(u"/control.cgi"_s);
  ASSERT_EQ(calls.size(), 2);
  EXPECT_EQ(calls.at(0).value(u"query"_s).toString(), u"__mode=control&remote_id=123&act=reboot"_s);
  EXPECT_EQ(calls.at(0).value(u"headers"_s).toObject().value(u"host"_s).toString(), u"localhost"_s);
  EXPECT_EQ(calls.at(0).value(u"headers"_s).toObject().value(u"cookie"_s).toString(),
            sha(u"cgi_session=1"_s));
  EXPECT_EQ(calls.at(1).value(u"headers"_s).toObject().value(u"cookie"_s).toString(), sha(u""_s))
      << "the second action goes with an empty cookie";

  for (const QJsonValue& success : {QJsonValue(u"1"_s), QJsonValue(1), QJsonValue(false)}) {
    scriptAnswer(u"/control.cgi"_s, QJsonObject{{u"success"_s, success}});
    EXPECT_FALSE(awaitTask(ExtensionExpressOnVNHost::loadPowerAction(host, u"restart"_s)));
  }
}

TEST_F(HostExpressTest, RecentListPutsTheTargetFirst) {
  generate(3, 0, 2);
  EXPECT_TRUE(awaitTask(ExtensionExpressOnVNHost::addRecent(true, u"123"_s)));
  const auto calls = callsTo(u"/recents"_s);
  ASSERT_EQ(calls.size(), 1);
  EXPECT_EQ(calls.first().value(u"method"_s).toString(), u"PATCH"_s);
  const QJsonObject body =
      QJsonDocument::fromJson(calls.first().value(u"body"_s).toString().toUtf8()).object();
  EXPECT_EQ(body.value(u"object_type"_s).toInt(), 3);
  EXPECT_EQ(body.value(u"target"_s).toString(), u"123"_s);
  EXPECT_EQ(body.value(u"option"_s).toString(), u"add"_s);
  EXPECT_NEAR(body.value(u"last_active_time"_s).toDouble(),
              double(QDateTime::currentMSecsSinceEpoch()), 60'000.0);
  answer(u"PATCH"_s, u"/recents"_s, 500, QJsonObject{});
  EXPECT_FALSE(awaitTask(ExtensionExpressOnVNHost::addRecent(false, u"2000000001"_s)));
}

}  // namespace

// The connect answer carries the host's platform and its hidden-file choice, which the file
// manager's remote side follows.
TEST_F(HostExpressTest, TheAnswerCarriesTheHostsPlatformAndHiddenFileChoice) {
  generate(1);
  auto host = hostNamed(R"({"remote_id":"2000000001"})");
  ExpressLoginInputs in = fullInputs();
  in.delegate = &noDelegateError;
  ASSERT_FALSE(run(host, in));
  ASSERT_TRUE(host->expressInfo);
  EXPECT_EQ(host->expressInfo->osPlatform(), u"windows"_s);
  EXPECT_EQ(host->expressInfo->needHideHiddenFile, false) << "present, and false for this host";

  auto unknown = hostNamed(R"({"remote_id":"77"})");
  ASSERT_FALSE(run(unknown, in));
  ASSERT_TRUE(unknown->expressInfo);
  EXPECT_EQ(unknown->expressInfo->osPlatform(), u""_s) << "no seed host: no platform";
}
