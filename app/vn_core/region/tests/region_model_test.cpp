#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

#include <gtest/gtest.h>

#include "api_manager.h"
#include "auth_token.h"
#include "domain_request.h"
#include "grant_access_token.h"
#include "ordered_json.h"
#include "region_config.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QVariantMap jsonMap(const QByteArray& text) { return QJsonDocument::fromJson(text).toVariant().toMap(); }

QByteArray compact(const QCborMap& map) { return vn::tool::orderedJson(QCborValue(map)); }

TEST(RegionConfigTest, ReadsEveryFieldAndWritesThemBackInOrder) {
  const RegionConfig config = RegionConfig::fromJson(jsonMap(R"({
    "ttl": "600", "is_overseas": 1, "lang": "en", "region": "US", "country_code": "US",
    "country_name": "United States", "currency_code": "USD",
    "client_domains": {"vnapi": "a", "clientapi": "b", "client_apiserver": "c",
      "client2_apiserver": "d", "user_apiserver": "e", "client3_apiserver": "f",
      "passport": "g", "cc_vornic": "h", "guard": "i", "vn_tk": "j", "tk": "k"}})"));
  EXPECT_TRUE(config.isOverseas);
  EXPECT_EQ(config.ttl, 600);
  EXPECT_EQ(config.clientDomains.passport, u"g"_s);
  EXPECT_TRUE(config.clientDomains.isComplete());
  EXPECT_EQ(compact(config.toJson()),
            QByteArray(R"({"is_overseas":true,"lang":"en","region":"US","country_code":"US",)"
                       R"("country_name":"United States","currency_code":"USD","client_domains":)"
                       R"({"cc_vornic":"h","client2_apiserver":"d","client_apiserver":"c",)"
                       R"("clientapi":"b","guard":"i","passport":"g","vn_tk":"j","vnapi":"a",)"
                       R"("tk":"k","user_apiserver":"e","client3_apiserver":"f"},"ttl":600})"));
  EXPECT_EQ(RegionConfig::fromJson(config.toJson()), config);

  const QList<std::pair<QString, QString>> expected{
      {u"vnapiserver"_s, u"a"_s},        {u"clientapi"_s, u"b"_s},
      {u"client_apiserver"_s, u"c"_s},   {u"client2_apiserver"_s, u"d"_s},
      {u"remote_vnapiserver"_s, u"e"_s}, {u"client3_apiserver"_s, u"f"_s},
      {u"passport_apiserver"_s, u"g"_s}, {u"cc_apiserver"_s, u"h"_s},
      {u"guard_apiserver"_s, u"i"_s},    {u"vn_tk_apiserver"_s, u"j"_s},
      {u"tk_apiserver"_s, u"k"_s}};
  EXPECT_EQ(config.clientDomains.serviceEntries(), expected);
}

TEST(RegionConfigTest, MissingOrMistypedValuesBecomeTheirFallbacks) {
  struct Case {
    const char* json;
    bool isOverseas;
    QString region;
    qint64 ttl;
    QString vnapi;
  };
  const Case cases[] = {
      {"{}", false, {}, 0, {}},
      {R"({"is_overseas":"true","region":7,"ttl":3.9,"client_domains":{"vnapi":5}})", true,
       u"7"_s, 3, u"5"_s},
      {R"({"is_overseas":"no","region":null,"ttl":"x","client_domains":"hosts"})", false, {}, 0,
       {}},
      {R"({"is_overseas":"0","client_domains":[1,2]})", false, {}, 0, {}},
  };
  for (const Case& c : cases) {
    const RegionConfig config = RegionConfig::fromJson(jsonMap(c.json));
    EXPECT_EQ(config.isOverseas, c.isOverseas) << c.json;
    EXPECT_EQ(config.region, c.region) << c.json;
    EXPECT_EQ(config.ttl, c.ttl) << c.json;
    EXPECT_EQ(config.clientDomains.vnapi, c.vnapi) << c.json;
    EXPECT_FALSE(config.clientDomains.isComplete()) << c.json;
  }
}

TEST(DomainRequestTest, AsksForTheGlobalRegionWithTheSaltedChecksum) {
  const DomainRequest request(u"loc.example:8443"_s, u"01234567890123456789"_s, 1765000000);
  EXPECT_EQ(request.getHttpMethod(), HttpMethod::get);
  const QString expectedChecksum = QString::fromLatin1(
      QCryptographicHash::hash("012345678901234567891765000000", QCryptographicHash::Md5).toHex());
  EXPECT_EQ(request.url(), u"https://loc.example:8443/locations/query?region=global&time="
                           "1765000000&checksum="_s + expectedChecksum);
  EXPECT_TRUE(request.getBody().isNone());
}

TEST(GrantAccessTokenTest, PostsTheCodeAsAnEscapedJsonTextWithTheClientIdHeader) {
  GrantAccessToken request;
  request.clientApiHost = u"client.example"_s;
  request.authorizationCode = uR"(a"b\c)"_s;
  request.authServerName = u"srv/a"_s;
  request.macAddress = u"00-11"_s;
  request.deviceName = u"pc"_s;
  EXPECT_EQ(request.getHttpMethod(), HttpMethod::post);
  EXPECT_EQ(request.url(), u"https://client.example/oauth2/authorize"_s);
  EXPECT_EQ(request.getParams(), QCborMap());
  EXPECT_EQ(compact(request.getHeaders()),
            QByteArray(R"({"EX-ClientId":"","Content-Type":"application/json"})"));
  const QString body = request.getBody().value.toString();
  EXPECT_EQ(body, uR"({"type":"authorization_code","auth_server":"srv/a","authorization_code":)"
                  uR"("{\"provider\":\"pexa\",\"code\":\"a\\\"b\\\\c\"}","mac":"00-11",)"
                  uR"("terminal_name":"pc"})"_s);
  const QJsonObject outer = QJsonDocument::fromJson(body.toUtf8()).object();
  const QJsonObject inner =
      QJsonDocument::fromJson(outer.value(u"authorization_code"_s).toString().toUtf8()).object();
  EXPECT_EQ(inner.value(u"code"_s).toString(), uR"(a"b\c)"_s);
}

TEST(AuthTokenTest, TheAccountNameIsTheIssuerOfTheAccessToken) {
  const auto jwt = [](const QByteArray& payload) {
    return QString::fromLatin1(
        "eyJhbGciOiJIUzI1NiJ9." +
        payload.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals) + ".sig");
  };
  struct Case {
    QString accessToken;
    QString issuer;
  };
  const Case cases[] = {
      {jwt(R"({"iss":"me@example.com","exp":1})"), u"me@example.com"_s},
      {jwt(R"({"iss":5})"), u"5"_s},
      {jwt("not json"), {}},
      {u"no-dots"_s, {}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    const AuthToken token = AuthToken::fromJson(
        QVariantMap{{u"access_token"_s, c.accessToken}, {u"refresh_token"_s, u"r"_s},
                    {u"refresh_ttl"_s, u"60"_s}});
    EXPECT_EQ(token.name(), c.issuer) << c.accessToken.toStdString();
    EXPECT_EQ(token.refreshToken(), u"r"_s);
    // Without an issue time the relative lifetime has nothing to count from.
    EXPECT_EQ(token.refreshTtl(), u"60"_s);
  }
}

TEST(CallbackParameterTest, CodeAndServerComeFromAnyOfTheThreeForms) {
  struct Case {
    QString text;
    QString code;
    QString authServer;
  };
  const Case cases[] = {
      {u"x-vn-tarvel-auth://oauth?code=abc&auth_server=srv%2Fa"_s, u"abc"_s, u"srv/a"_s},
      {u"x-vn-tarvel-auth://oauth?code=abc,auth_server=srv%2Fa"_s, u"abc"_s, u"srv/a"_s},
      {u"code=abc,auth_server=srv%2Fa"_s, u"abc"_s, u"srv/a"_s},
      {u"auth_server=srv&code=a%20b"_s, u"a b"_s, u"srv"_s},
      {u"xcode=1,auth_server="_s, {}, {}},
      {u"x-vn-tarvel-auth://oauth?auth_server=s"_s, {}, u"s"_s},
      {u""_s, {}, {}},
      {u"%%%,code"_s, {}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ApiManager::queryParameter(c.text, u"code"_s), c.code) << c.text.toStdString();
    EXPECT_EQ(ApiManager::queryParameter(c.text, u"auth_server"_s), c.authServer)
        << c.text.toStdString();
  }
}

TEST(NonceTest, TenCharactersOfTheSixtyTwo) {
  static const QRegularExpression shape(u"^[a-zA-Z0-9]{10}$"_s);
  QSet<QString> seen;
  for (int i = 0; i < 200; ++i) {
    const QString nonce = ApiManager::generateNonce();
    EXPECT_TRUE(shape.match(nonce).hasMatch()) << nonce.toStdString();
    seen.insert(nonce);
  }
  EXPECT_GT(seen.size(), 190);
}

}  // namespace
