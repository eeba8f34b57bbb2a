#include <QtCore/QCryptographicHash>
#include <QtCore/QDateTime>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>

#include "install_settings.h"
#include "standin_routes.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

namespace region_routes_detail {

StandinAnswer regionJsonAnswer(int status, const QJsonObject& body) {
  StandinAnswer answer;
  answer.status = status;
  answer.headers.append({u"Content-Type"_s, u"application/json"_s});
  answer.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
  return answer;
}

// Why a region lookup is refused; empty when its checksum holds.
QString lookupProblem(const QUrlQuery& query) {
  const QString region = query.queryItemValue(u"region"_s, QUrl::FullyDecoded);
  const QString time = query.queryItemValue(u"time"_s, QUrl::FullyDecoded);
  const QString checksum = query.queryItemValue(u"checksum"_s, QUrl::FullyDecoded);
  static const QRegularExpression kDigits(u"^[0-9]+$"_s);
  if (region != u"global"_s) return u"region/unknown"_s;
  if (!kDigits.match(time).hasMatch() || checksum.isEmpty()) return u"checksum/missing"_s;
  const QString salt = vn::platform::installSetting(u"region"_s, u"location_api_salt"_s);
  if (salt.isEmpty()) return u"checksum/no_salt"_s;
  const QByteArray expected =
      QCryptographicHash::hash((salt + time).toUtf8(), QCryptographicHash::Md5).toHex();
  if (checksum.toLatin1() != expected) return u"checksum/invalid"_s;
  return {};
}

// Every regional host of the answer is the stand-in itself, as the client reached it.
QJsonObject standinRegion(const QString& authority) {
  QJsonObject domains;
  for (const QString& key : {u"cc_vornic"_s, u"client2_apiserver"_s, u"client_apiserver"_s,
                             u"clientapi"_s, u"guard"_s, u"passport"_s, u"vn_tk"_s, u"vnapi"_s,
                             u"tk"_s, u"user_apiserver"_s, u"client3_apiserver"_s}) {
    domains.insert(key, authority);
  }
  return {{u"is_overseas"_s, true},         {u"lang"_s, u"en"_s},
          {u"region"_s, u"US"_s},           {u"country_code"_s, u"US"_s},
          {u"country_name"_s, u"United States"_s}, {u"currency_code"_s, u"USD"_s},
          {u"client_domains"_s, domains},   {u"ttl"_s, 3600}};
}

std::optional<StandinAnswer> answerLookup(const StandinRouteCall& call) {
  const QString problem = lookupProblem(QUrlQuery(call.request.query));
  call.log.append({{u"route"_s, u"locations/query"_s},
                   {u"checksum"_s, problem.isEmpty() ? u"valid"_s : problem}});
  if (!problem.isEmpty()) return regionJsonAnswer(403, {{u"error"_s, problem}});
  return regionJsonAnswer(200, standinRegion(call.request.header(u"host"_s)));
}

QByteArray base64Url(const QByteArray& bytes) {
  return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// A token pair whose access token is a JWT naming the account in "iss"; the signature part is
// a placeholder (the client only reads the payload).
std::optional<StandinAnswer> answerAuthorize(const StandinRouteCall& call) {
  const QJsonObject body = QJsonDocument::fromJson(call.request.body).object();
  const QJsonObject code =
      QJsonDocument::fromJson(body.value(u"authorization_code"_s).toString().toUtf8()).object();
  QString problem;
  if (body.value(u"type"_s).toString() != u"authorization_code"_s) {
    problem = u"type/unknown"_s;
  } else if (code.value(u"provider"_s).toString() != u"pexa"_s ||
             code.value(u"code"_s).toString().isEmpty()) {
    problem = u"code/missing"_s;
  } else if (body.value(u"auth_server"_s).toString().isEmpty()) {
    problem = u"auth_server/missing"_s;
  }
  call.log.append({{u"route"_s, u"oauth2/authorize"_s},
                   {u"grant"_s, problem.isEmpty() ? u"valid"_s : problem}});
  if (!problem.isEmpty()) return regionJsonAnswer(400, {{u"error"_s, problem}});

  const qint64 now = QDateTime::currentSecsSinceEpoch();
  const QJsonObject claims{{u"iss"_s, u"web.user@vornic.test"_s},
                           {u"iat"_s, now},
                           {u"isa"_s, now},
                           {u"exp"_s, now + 7200}};
  const QByteArray accessToken =
      base64Url(R"({"alg":"HS256","typ":"JWT"})") + '.' +
      base64Url(QJsonDocument(claims).toJson(QJsonDocument::Compact)) + '.' +
      base64Url("standin-signature");
  return regionJsonAnswer(200, {{u"access_token"_s, QString::fromLatin1(accessToken)},
                                {u"refresh_token"_s, u"standin-web-refresh-token"_s},
                                {u"refresh_ttl"_s, 2592000},
                                {u"expires_in"_s, 7200}});
}

// The passport's sign-in page after the user signed in: back to the app's redirect address with
// a code and, as an authorisation server must, the state the request carried, unchanged.
std::optional<StandinAnswer> answerSignInPage(const StandinRouteCall& call) {
  const QUrlQuery query(call.request.query);
  const QString redirect = query.queryItemValue(u"redirect_uri"_s, QUrl::FullyDecoded);
  const QString stateValue = query.queryItemValue(u"state"_s, QUrl::FullyDecoded);
  call.log.append({{u"route"_s, u"global/login/oauth"_s},
                   {u"state"_s, stateValue.isEmpty() ? u"absent"_s : u"present"_s}});
  if (redirect.isEmpty()) return regionJsonAnswer(400, {{u"error"_s, u"redirect_uri/missing"_s}});
  QUrl target(redirect);
  QUrlQuery back;
  back.addQueryItem(u"code"_s, u"standin-web-code"_s);
  back.addQueryItem(u"auth_server"_s, u"standin-auth"_s);
  if (!stateValue.isEmpty()) {
    back.addQueryItem(u"state"_s, stateValue);
  }
  target.setQuery(back);
  StandinAnswer answer;
  answer.status = 302;
  answer.headers.append({u"Location"_s, target.toString(QUrl::FullyEncoded)});
  return answer;
}

}  // namespace region_routes_detail

void registerRegionRoutes(StandinRoutes& routes) {
  routes.add(u"GET"_s, u"/locations/query"_s, region_routes_detail::answerLookup);
  routes.add(u"POST"_s, u"/oauth2/authorize"_s, region_routes_detail::answerAuthorize);
  routes.add(u"GET"_s, u"/global/login/oauth"_s, region_routes_detail::answerSignInPage);
}

}  // namespace vn::backend
