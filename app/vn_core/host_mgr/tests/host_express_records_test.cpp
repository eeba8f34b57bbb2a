#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>

#include "environment_collector.h"
#include "express_error.h"
#include "express_login_params.h"
#include "express_login_request.h"
#include "extension_express_on_vn_host.h"
#include "host_connect_records.h"
#include "host_test_support.h"
#include "p_http_error.h"
#include "url_utils.h"
#include "vn_host.h"
#include "vn_host_mgr.h"

using namespace Qt::Literals::StringLiterals;
using host_test::cbor;

namespace {

QStringList keysOf(const ExpressFields& fields) { return fields.keys(); }

ExpressFields fullFields(VNHost& host, ExpressFullInputs in) {
  auto built = ExpressLoginParams::_expressLoginParams(host, in);
  EXPECT_TRUE(std::holds_alternative<ExpressFields>(built));
  return std::holds_alternative<ExpressFields>(built) ? std::get<ExpressFields>(built)
                                                      : ExpressFields();
}

TEST(ExpressRecordsTest, AnswerRecordsReadLeniently) {
  const ExpressInfo info = ExpressInfo::fromJson(
      cbor(R"({"code":"0","HttpsAddress":"h:1","targt":"iOS","useAeskey":"1","lastlogintime":0,
               "osinfo":"not json","access":{"server":{"disabled_p2pcmd":true,
               "addr_new":{"tidesrc":{"addr":""},"tidesrc6_https":{"addr":"x"},
               "stun_server":{"addr":"stun:1"}}},"available_server_lines":[1,"2",true]},
               "credit_verification":{"granted":1,"remote_keys":[{"remote_id":"9","credit_key":null},
               {"remote_id":"8","credit_key":"k"},"junk"]}})"),
      u"desktop"_s);
  EXPECT_TRUE(info.isSuccess());
  EXPECT_TRUE(info.isValid());
  EXPECT_EQ(info.target, u"iOS"_s);
  EXPECT_TRUE(info.useAesKey);
  EXPECT_FALSE(info.lastLogonTime);
  EXPECT_TRUE(info.osInfo.isEmpty());
  ASSERT_TRUE(info.access && info.access->server);
  EXPECT_EQ(info.access->server->p2pAddrList, u"x;"_s);
  EXPECT_EQ(info.access->server->stunAddr(), u"stun:1"_s);
  EXPECT_FALSE(info.usingP2PCMD());
  EXPECT_EQ(info.access->availableServerLines, (QList<qint64>{1, 2, 0}));
  ASSERT_TRUE(info.creditInfo);
  EXPECT_TRUE(info.creditInfo->creditApplySuccess);
  EXPECT_EQ(info.creditInfo->remoteKeyEntries.size(), 2);
  EXPECT_TRUE(info.creditInfo->remoteKeyEntries.at(0).hasCreditKey);
  EXPECT_EQ(info.creditInfo->creditPublicKey, (QMap<QString, QString>{{u"8"_s, u"k"_s}}));

  EXPECT_FALSE(CreditExpressInfo::fromJson(cbor(R"({"granted":true})")).creditApplySuccess);
  EXPECT_TRUE(ExpressInfo::fromJson(cbor("{}"), u"x"_s).usingP2PCMD());
  EXPECT_TRUE(RemoteAddrSvrInfo::fromJson(cbor(R"({"addr_new":{"tidesrc":{"addr":""}}})"))
                  .p2pAddrList.isEmpty());
  EXPECT_FALSE(ExpressInfo::fromJson(QCborValue(u"not an object"_s), u"x"_s).isValid());
}

TEST(ExpressRecordsTest, CgiLoginAnswerNeedsJsonOsInfo) {
  const CgiLoginInfo login = CgiLoginInfo::fromJson(
      cbor(R"({"success":true,"code":0,"lastlogintime":0,"osinfo":"%7B%22a%22%3A1%7D","target":"w"})"));
  EXPECT_TRUE(login.isValid());
  ASSERT_TRUE(login.lastlogintime);
  EXPECT_EQ(login.lastlogintime->toSecsSinceEpoch(), 0);
  EXPECT_EQ(login.osinfo.value(u"a"_s).toInteger(), 1);
  EXPECT_THROW(CgiLoginInfo::fromJson(cbor(R"({"osinfo":"{broken"})")), std::runtime_error);
}

PHttpResponse answered(const char* body, QMap<QString, QStringList> headers = {}) {
  PHttpResponse response;
  response.statusCode = 200;
  response.data = cbor(body);
  response.headers = std::move(headers);
  return response;
}

TEST(ExpressRecordsTest, ErrorCodesFollowTheirSources) {
  struct Row {
    ExpressError error;
    int code;
    QString message;
  };
  auto withType = [](ExpressErrorType type, const char* body) {
    ExpressError error(type);
    error.response = answered(body);
    return error;
  };
  ExpressError header = ExpressError::fromResponse(
      answered(R"({"code":5})", {{u"__pexa_error__"_s, {u"x"_s, u"8001"_s}}}));
  ExpressError gateway(ExpressErrorType::expressFail);
  gateway.transportCode = -1000;
  const std::vector<Row> rows = {
      {header, 8001, u""_s},
      {gateway, 134340612, u""_s},
      {ExpressError::fromCustomError(-20004), -20004, u""_s},
      {ExpressError::fromResponse(answered(R"({"code":5,"errmsg":"e","message":"m"})")), 5, u"e"_s},
      {ExpressError::fromResponse(answered("{}")), -20001, u""_s},
      {withType(ExpressErrorType::remoteAddrFail, R"({"code":"7","message":"m"})"), -10000, u"m"_s},
      {withType(ExpressErrorType::cgiLoginFail, R"({"code":7})"), 7, u""_s},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.error.errCode(), row.code) << row.error.toString().toStdString();
    EXPECT_EQ(row.error.errMsg(), row.message);
  }
  EXPECT_EQ(ExpressError::fromCustomError(-20002).toString(),
            u"ExpressError(type: ExpressErrorType.expressFail, errCode: -20002, errMsg: )"_s);
}

TEST(ExpressRecordsTest, ThrownFailuresGiveTransportCodesAndPrintNoQuery) {
  QStringList console;
  VNHostMgr::setConsolePrinter([&console](const QString& line) { console.append(line); });
  auto request = std::make_shared<CgiControlRequest>(u"h"_s, u""_s, ExpressFields());
  const auto thrown = [&](const QString& message) {
    return std::make_exception_ptr(PHttpError(-1, message, request));
  };
  EXPECT_EQ(ExpressError::fromError(thrown(u"cancel by user"_s), ExpressErrorType::expressFail)
                .errCode(), -20005);
  EXPECT_EQ(ExpressError::fromError(thrown(u"refused"_s), ExpressErrorType::expressFail).errCode(),
            -40000);
  EXPECT_EQ(ExpressError::fromError(thrown(u""_s), ExpressErrorType::expressFail).errCode(), -20001);
  EXPECT_EQ(ExpressError::fromError(thrown(u"x"_s), ExpressErrorType::remoteAddrFail, -10003)
                .errCode(), -10003);
  const ExpressError passedOn = ExpressError::fromError(
      std::make_exception_ptr(std::runtime_error("boom")), ExpressErrorType::cgiLoginFail);
  EXPECT_EQ(passedOn.transportCode, -1);
  EXPECT_EQ(passedOn.errCode(), -10000);
  VNHostMgr::setConsolePrinter({});
  ASSERT_FALSE(console.isEmpty());
  for (const QString& line : console) EXPECT_FALSE(line.contains(u"__mode"_s)) << line.toStdString();
}

TEST(ExpressParamsTest, ControllerDescriptionIsTheExactXml) {
  const QString encoded = ExpressLoginParams::_ctrlclientString(
      u"desktop"_s, u"s1"_s, u"u1"_s, u"a&<b"_s, u"9.1.2"_s, u"m"_s, u"123456789"_s, u"0"_s, u""_s);
  const QString xml = QString::fromUtf8(QByteArray::fromBase64(encoded.toLatin1()));
  const QString lanIp = ExpressLoginParams::_getLocalIP();
  EXPECT_EQ(xml, u"<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<Config>\n"
                 "   <os>windows</os>\n   <mac>m</mac>\n   <osversion>14.4.1</osversion>\n"
                 "   <version>9.1.2</version>\n   <account>a&amp;&lt;b</account>\n"
                 "   <sid>s1</sid>\n   <userid>u1</userid>\n   <plugin>desktop</plugin>\n"
                 "   <fastcode>k123456789</fastcode>\n"
                 "   <is_support_change_control>1</is_support_change_control>\n"
                 "   <cc_lan_ip>"_s + lanIp + u"</cc_lan_ip>\n"
                 "   <is_change_control>0</is_change_control>\n</Config>\n"_s);
  for (const auto& [given, written] : std::vector<std::pair<QString, QString>>{
           {u"k42"_s, u"k42"_s}, {u""_s, u""_s}, {u"42"_s, u"k42"_s}}) {
    EXPECT_EQ(ExpressLoginParams::prefixedFastcode(given), written);
  }
  EXPECT_EQ(EnvironmentCollector::_escapeXml(u"\"'>"_s), u"&quot;&apos;&gt;"_s);
  EnvironmentCollector collector;
  EXPECT_EQ(collector.getInfo(), collector.getInfo());
}

TEST(ExpressParamsTest, FormBodyEncodesEachPartAsAUriComponent) {
  ExpressFields fields;
  fields.insert(u"b k"_s, u"a+b&c=d/é"_s);
  fields.insert(u"a"_s, u"-_.!~*'()"_s);
  fields.insert(u"b k"_s, u"again"_s);
  EXPECT_EQ(ExpressLoginParams::formBody(fields), QByteArray("b%20k=again&a=-_.!~*'()"));
  fields.insert(u"c"_s, u"a+b&c=d/\u00e9"_s);
  EXPECT_TRUE(ExpressLoginParams::formBody(fields).endsWith("&c=a%2Bb%26c%3Dd%2F%C3%A9"));
}

TEST(ExpressParamsTest, FullFormsOfBothVersions) {
  host_test::AccountScope account;
  host_sources::setPasswordCipher([](const QString& text, bool, const QString&) {
    return QStringLiteral("enc(%1)").arg(text);
  });
  auto host = VNHost::fromRemotesJson(cbor(R"({"remote_id":"7","state":{"serverip":"1.2.3.4",
                                              "origin_server_ip":"9.9.9.9"}})"));
  ExpressFullInputs in;
  in.action = u"desktop"_s;
  in.sysPwd = u"pw"_s;
  in.isExpressV2 = false;
  ExpressFields v1 = fullFields(*host, in);
  EXPECT_EQ(v1.value(u"password"_s), u"pw"_s) << "a host addressed by IP gets the password as is";
  EXPECT_EQ(v1.value(u"common_speed"_s), u"10240"_s);
  EXPECT_GT(v1.value(u"t"_s).toLongLong(), 100'000'000'000LL) << "milliseconds";
  EXPECT_EQ(v1.value(u"aeskey"_s), host->localAesKey.value_or(QString()));
  EXPECT_EQ(v1.value(u"aeskey"_s).size(), 32);

  host->remoteAddrInfo = RemoteAddrInfo::fromJson(cbor(
      R"({"remote":{"new_server":1,"origin_server_ip":"8.8.8.8","status_code":1024},
          "server":{"server_ip":"5.5.5.5","auth":"au","addr_new":{"tidesrc":{"addr":"p2p"}}}})"));
  v1 = fullFields(*host, in);
  const QStringList keys = keysOf(v1);
  EXPECT_EQ(v1.value(u"password"_s), u"enc(pw)"_s);
  EXPECT_EQ(keys.indexOf(u"origin_server_ip"_s), keys.indexOf(u"password"_s) + 1);
  EXPECT_EQ(v1.value(u"p2paddr"_s), u"p2p;"_s);
  EXPECT_EQ(keys.mid(0, 3), (QStringList{u"p2paddr"_s, u"p2pmode"_s, u"aeskey"_s}));

  in.isExpressV2 = true;
  in.isFastCode = true;
  in.extendScreenString = u"{\"is_extendscreen\":\"1\",\"seed\":\"s\",\"screencount\":2}"_s;
  const ExpressFields v2 = fullFields(*host, in);
  for (const char* absent : {"p2paddr", "origin_server_ip", "common_speed", "file_speed"}) {
    EXPECT_FALSE(v2.contains(QString::fromLatin1(absent))) << absent;
  }
  EXPECT_EQ(v2.value(u"interactive"_s), u"1"_s) << "status bit 0x400 asks for interaction";
  EXPECT_EQ(v2.value(u"screencount"_s), u"2"_s);
  EXPECT_LT(v2.value(u"t"_s).toLongLong(), 100'000'000'000LL) << "seconds";

  host_sources::setPasswordCipher([](const QString&, bool, const QString&) -> QString {
    throw std::runtime_error("no core");
  });
  const auto noCipher = ExpressLoginParams::_expressLoginParams(*host, in);
  ASSERT_TRUE(std::holds_alternative<ExpressError>(noCipher));
  EXPECT_EQ(std::get<ExpressError>(noCipher).type, ExpressErrorType::expressFail);
  host_sources::setPasswordCipher({});

  in.extendScreenString = u"[1]"_s;
  const auto refused = ExpressLoginParams::_expressLoginParams(*host, in);
  ASSERT_TRUE(std::holds_alternative<ExpressError>(refused));
  EXPECT_EQ(std::get<ExpressError>(refused).type, ExpressErrorType::expressFail);
  host_sources::setPasswordCipher({});
}

TEST(ExpressParamsTest, CreditFieldsTable) {
  struct Row {
    std::optional<QString> json;
    QString fallback;
    QStringList expected;  // key=value in order
  };
  const std::vector<Row> rows = {
      {std::nullopt, u"pw"_s, {u"credit_control=1"_s}},
      {u"{broken"_s, u"pw"_s, {u"credit_control=1"_s}},
      {u"{\"credit_signature\":\"s\",\"is_credit_apply\":\"1\"}"_s, u"pw"_s,
       {u"credit_control=1"_s, u"credit_signature=s"_s, u"credit_key=pw"_s, u"credit_apply=1"_s}},
      {u"{\"credit_pwd\":\"c\"}"_s, u"pw"_s, {u"credit_control=1"_s, u"credit_key=c"_s}},
      {u"{\"credit_version\":\"2\",\"credit_key\":\"k\",\"credit_signature\":\"\"}"_s, u""_s,
       {u"credit_control=1"_s, u"credit_key=k"_s, u"credit_apply=0"_s}},
      {u"{\"credit_version\":\"2\",\"credit_pwd\":\"c\",\"credit_key\":\"k\"}"_s, u""_s,
       {u"credit_control=1"_s}},
  };
  for (const Row& row : rows) {
    ExpressFields fields;
    ExpressLoginParams::_appendCreditParams(row.json, fields, row.fallback);
    QStringList pairs;
    for (const QString& key : fields.keys()) pairs.append(key + u'=' + fields.value(key));
    EXPECT_EQ(pairs, row.expected) << row.json.value_or(u"none"_s).toStdString();
  }
}

TEST(ExpressParamsTest, SessionFormWithoutPeerAddressKeepsTheKey) {
  auto host = VNHost::fromRemotesJson(cbor(R"({"remote_id":"7"})"));
  host->localAesKey = u"old"_s;
  ExpressSessionInputs in;
  in.action = u"reconnect_desktop"_s;
  in.feature = u"desktop"_s;
  in.session = u"s"_s;
  in.isExpressV2 = true;
  auto built = ExpressLoginParams::_refreshP2pSession(*host, in);
  const auto& fields = std::get<ExpressFields>(built);
  EXPECT_EQ(fields.keys(), (QStringList{u"action"_s, u"userid"_s, u"account_name"_s,
                                        u"refresh_p2p_session"_s, u"t"_s, u"ctrlclient"_s,
                                        u"remote_id"_s}));
  EXPECT_EQ(host->localAesKey, u"old"_s);
  const QString xml =
      QString::fromUtf8(QByteArray::fromBase64(fields.value(u"ctrlclient"_s).toLatin1()));
  EXPECT_TRUE(xml.contains(u"<plugin>reconnect_desktop</plugin>"_s));
}

TEST(ExpressHandshakeTest, PartnerIdPrechecks) {
  struct Row {
    const char* host;
    std::optional<QString> password;
    std::optional<int> code;
  };
  const std::vector<Row> rows = {
      {R"({"state":{"osname":{"platform":"iOS"}}})", u""_s, -20002},
      {R"({"state":{"osname":{"platform":"Android"}},"statuscode":512})", std::nullopt, -20002},
      {R"({"state":{"osname":{"platform":"Android"}}})", std::nullopt, std::nullopt},
      {R"({"state":{"osname":{"platform":"pexakvm"}}})", u""_s, -20004},
      {R"({"state":{"osname":{"platform":"iOS"}}})", u"1234"_s, std::nullopt},
      {R"({"state":{"osname":{"platform":"Windows"}}})", u""_s, std::nullopt},
  };
  for (const Row& row : rows) {
    const auto host = VNHost::fromRemotesJson(cbor(row.host));
    const auto refused = ExtensionExpressOnVNHost::_checkIsValidForFastCodeReq(*host, row.password);
    EXPECT_EQ(refused ? std::optional<int>(refused->errCode()) : std::nullopt, row.code) << row.host;
  }
  const auto remote = VNHost::fromRemotesJson(cbor("{}"));
  remote->remoteAddrInfo = RemoteAddrInfo::fromJson(cbor(R"({"remote":{"status_code":1024}})"));
  EXPECT_EQ(ExtensionExpressOnVNHost::_checkIsValidForFastCodeReq(*remote, u""_s)->errCode(), -20003);
}

TEST(ExpressHandshakeTest, SessionKeyAndPlatformComeFromTheKeptAnswer) {
  const auto host = VNHost::fromRemotesJson(cbor(R"({"state":{"osname":{"platform":"Linux"}}})"));
  host->localAesKey = u"local"_s;
  EXPECT_EQ(ExtensionExpressOnVNHost::aeskey(*host), u""_s);
  EXPECT_EQ(ExtensionExpressOnVNHost::platform(*host), SystemType::linux);
  host->expressInfo = ExpressInfo::fromJson(cbor(R"({"useAeskey":true,"session":"s","targt":"MacOS"})"),
                                            u"desktop"_s);
  EXPECT_EQ(ExtensionExpressOnVNHost::aeskey(*host), u"local"_s);
  EXPECT_EQ(ExtensionExpressOnVNHost::expressSession(*host), u"s"_s);
  EXPECT_EQ(ExtensionExpressOnVNHost::platform(*host), SystemType::macos);
  host->expressInfo->aeskey = u"answer"_s;
  EXPECT_EQ(ExtensionExpressOnVNHost::aeskey(*host), u"answer"_s);
  host->expressInfo->useAesKey = false;
  EXPECT_EQ(ExtensionExpressOnVNHost::aeskey(*host), u""_s);
}

TEST(ExpressRequestsTest, AddressesAndRequestShapes) {
  EXPECT_EQ(UrlUtils::parse(u" h.example:8443/x "_s).toString(), u"https://h.example:8443/x"_s);
  EXPECT_EQ(UrlUtils::getHost(u" h.example:8443/x "_s), u"h.example"_s);
  EXPECT_EQ(UrlUtils::parse(u"//h/x"_s).toString(), u"https://h/x"_s);
  EXPECT_EQ(UrlUtils::parse(u"http://h"_s).toString(), u"http://h"_s);

  const RecentUpdateRequest recent(true, u"123"_s);
  const QCborMap params = recent.getParams().value();
  EXPECT_EQ(params.keys().size(), 4);
  EXPECT_EQ(params.value(u"object_type"_s).toInteger(), 3);
  EXPECT_EQ(params.value(u"option"_s).toString(), u"add"_s);
  EXPECT_EQ(RecentUpdateRequest(false, u"1"_s).getParams()->value(u"object_type"_s).toInteger(), 1);

  ExpressFields fields;
  fields.insert(u"action"_s, u"first"_s);
  ExpressLoginRequest2 request(u"desktop"_s, u"L"_s, fields, u"RF"_s, 2, true, u"cv"_s, u""_s);
  EXPECT_EQ(request.fields().keys(),
            (QStringList{u"action"_s, u"fastcode_local"_s, u"features"_s, u"fastcode"_s,
                         u"isseat"_s, u"check_statuscode"_s, u"server_line"_s}));
  EXPECT_EQ(request.fields().value(u"action"_s), u"desktop"_s);
  EXPECT_TRUE(request.getHeaders().contains(u"captcha-captchaverifyparam"_s));
  EXPECT_FALSE(request.getHeaders().contains(u"captcha-sceneid"_s));
}

TEST(ExpressRequestsTest, CgiSignInDumpMasksCredentials) {
  const CgiLoginRequest request(QCborMap{{u"username"_s, u"admin"_s}, {u"password"_s, u"hunter2"_s}},
                                u"cv"_s, u"sc"_s, std::nullopt);
  const QString dump = request.logDescription(
      QCborMap{{u"Authorization"_s, u"Bearer tok123"_s}, {u"Cookie"_s, u"c=1"_s}});
  EXPECT_TRUE(dump.contains(u"\"Authorization\":\"[REDACTED]\""_s)) << dump.toStdString();
  for (const char* secret : {"tok123", "hunter2", "c=1"}) {
    EXPECT_FALSE(dump.contains(QString::fromLatin1(secret))) << dump.toStdString();
  }
  EXPECT_TRUE(dump.startsWith(u"--- REQUEST ---: "_s));
}

TEST(HostExpressRecordsTest, EncoderSettingsReadFromTheGameObject) {
  const struct {
    const char* json;
    std::optional<qint64> kbps;
    std::optional<bool> h265;
    std::optional<double> coefficient;
  } rows[] = {
      {R"({"game":{"target_bitrate":2999,"h265":true,"maximum_bitrate_coefficient":1.5}})", 2, true, 1.5},
      {R"({"game":{"target_bitrate":"4000"}})", 4, std::nullopt, std::nullopt},
      {R"({"game":[1]})", std::nullopt, std::nullopt, std::nullopt},
      {R"({"other":{"target_bitrate":1000}})", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& row : rows) {
    const std::optional<EncodeConfig> config =
        RemoteAddrSvrInfo::fromJson(cbor(QByteArray(QByteArray(R"({"EncodeConfig":)") + row.json + "}").constData())).encodeConfig;
    ASSERT_TRUE(config.has_value()) << row.json;
    EXPECT_EQ(config->targetBitrateKbps(), row.kbps) << row.json;
    EXPECT_EQ(config->h265, row.h265) << row.json;
    EXPECT_EQ(config->maxMumBitrateCoeffient, row.coefficient) << row.json;
    EXPECT_FALSE(config->av1.has_value()) << row.json;
  }
  EXPECT_FALSE(RemoteAddrSvrInfo::fromJson(cbor(R"({"host":"h"})")).encodeConfig.has_value());
}

}  // namespace
