// The older handshake (sent to the host's own server), the direct-IP binding it needs, and the
// host's CGI power actions and the recent list.

#include <QtNetwork/QHostAddress>

#include "express_handshake_p.h"
#include "express_login_params.h"
#include "express_login_request.h"
#include "extension_express_on_vn_host.h"
#include "fallback_direct_client.h"
#include "http_connection_client.h"
#include "pexa_http.h"
#include "url_utils.h"
#include "vn_host.h"
#include "vn_http.h"

using namespace Qt::Literals::StringLiterals;
using express_detail::SendContext;

namespace {

constexpr qint64 kV1LongTimeoutMs = 65'000;
constexpr qint64 kV1TimeoutMs = 30'000;

bool isPowerAction(const QString& action) {
  return action == u"restart"_s || action == u"shutdown"_s;
}

std::optional<QString> directIpOf(const VNHost& host) {
  if (host.requestType() == HostRequestType::newServer) return std::nullopt;
  const QString ip = host.serverip();
  return ip.isEmpty() ? std::nullopt : std::optional<QString>(ip);
}

QCoro::Task<HttpEngineResponse> sendDirect(HttpRequestOptions options, QHostAddress address,
                                           QSslConfiguration tls) {
  const QString hostName = options.uri.host();
  QString hostHeader = hostName;
  if (options.uri.port() > 0) hostHeader += u':' + QString::number(options.uri.port());
  options.setHeader(u"Host"_s, hostHeader);
  options.uri.setHost(address.toString());
  co_return co_await FallbackDirectClient().send(std::move(options), hostName, std::move(tls));
}

ExpressError invalidDirectIp(const QString& ip) {
  ExpressError error(ExpressErrorType::expressFail);
  error.message = u"invalid direct server address: "_s + ip;
  error.messageTypeCode = ExpressError::kTransportFailure;
  return error;
}

}  // namespace

namespace express_detail {

// Binds the request to the IPv4 address: the connection goes there, the URL and "Host" keep the
// host name, and the certificate is checked for that name under the app's trust settings.
std::optional<ExpressError> _handleDirectIp(BaseRequest& request, const std::optional<QString>& ip) {
  if (!ip || ip->isEmpty()) return std::nullopt;
  const QHostAddress address(*ip);
  if (address.isNull() || address.protocol() != QAbstractSocket::IPv4Protocol) {
    return invalidDirectIp(*ip);
  }
  const BaseOption& option = PexaHttp::share().baseOption();
  std::shared_ptr<HttpConnectionClient> trust =
      option.connectionClientFactory ? option.connectionClientFactory() : nullptr;
  if (!trust) trust = HttpClientFactoryRegistry::defaultClient();
  const QSslConfiguration tls = trust->sslConfiguration();
  auto client = std::make_shared<HttpConnectionClient>(tls);
  client->setSender([address, tls](HttpRequestOptions options) {
    return sendDirect(std::move(options), address, tls);
  });
  request.httpClient = std::move(client);
  return std::nullopt;
}

namespace {

ExtensionExpressOnVNHost::Result _handleResponse(std::shared_ptr<VNHost> host,
                                                 std::shared_ptr<ExpressLoginRequest> request,
                                                 QString action, bool isCreditPwd) {
  Sent sent = co_await send(request);
  if (sent.error) co_return sent.error;
  if (!sent.body) co_return ExpressError::fromResponse(*sent.response);
  const QCborMap& body = *sent.body;
  const ExpressInfo answer = ExpressInfo::fromJson(body, action);
  if (isCreditPwd) {
    host->creditExpressInfo = answer.creditInfo;
    if (isPowerAction(action)) {
      try {
        CgiLoginInfo login = CgiLoginInfo::fromJson(body);
        login.cookie = answer.creditInfo ? answer.creditInfo->creditCookie : QString();
        host->cgiLoginInfo = login;
      } catch (const std::exception&) {
        co_return ExpressError::fromResponse(*sent.response);
      }
    }
  }
  const QCborValue code = body.value(u"code"_s);
  const bool codeIsZero = (code.isInteger() && code.toInteger() == 0) ||
                          (code.isDouble() && code.toDouble() == 0.0);
  if (codeIsZero && answer.isValid()) {
    host->expressInfo = answer;
    co_return std::nullopt;
  }
  co_return ExpressError::fromResponse(*sent.response);
}

ExtensionExpressOnVNHost::Result sendV1(std::shared_ptr<VNHost> host,
                                        std::shared_ptr<ExpressLoginRequest> request,
                                        QString action, bool isCreditPwd) {
  if (auto refused = _handleDirectIp(*request, request->directIp())) co_return refused;
  co_return co_await _handleResponse(std::move(host), std::move(request), std::move(action),
                                     isCreditPwd);
}

}  // namespace

ExtensionExpressOnVNHost::Result _expressLogon(std::shared_ptr<VNHost> host,
                                               const SendContext& ctx) {
  if (ctx.isFastCode) {
    if (auto refused = ExtensionExpressOnVNHost::_checkIsValidForFastCodeReq(*host, ctx.sysPwd)) {
      co_return refused;
    }
  }
  const QString address = hostAddress(*host);
  ExpressFullInputs build;
  build.account = ctx.account;
  build.creditParams = ctx.creditParams;
  build.extendScreenString = QString();
  build.isCreditPwd = ctx.isCreditPwd;
  build.isDesktopWatch = ctx.isDesktopWatch;
  build.isFastCode = ctx.isFastCode;
  build.isSecondLogin = ctx.isSecondLogin;
  build.localFastcode = host->localFastcode();
  build.macAddr = ctx.macAddr;
  build.sysName = ctx.sysName;
  build.action = ctx.action;
  build.sysPwd = ctx.sysPwd;
  build.sid = ctx.sid;
  build.userid = ctx.userid;
  build.version = ctx.version;
  auto built = ExpressLoginParams::_expressLoginParams(*host, build);
  if (auto* failed = std::get_if<ExpressError>(&built)) {
    failed->type = ExpressErrorType::expressFail;
    co_return *failed;
  }
  auto request = std::make_shared<ExpressLoginRequest>(
      ctx.isCreditPwd, std::get<ExpressFields>(std::move(built)), UrlUtils::getHost(address),
      directIpOf(*host));
  request->receiveTimeoutMs = ctx.isCreditPwd ? kV1LongTimeoutMs : kV1TimeoutMs;
  setCancelTag(*host, *request);
  co_return co_await sendV1(std::move(host), std::move(request), ctx.action, ctx.isCreditPwd);
}

}  // namespace express_detail

namespace ExtensionExpressOnVNHost {

Result loadLogonBySession(std::shared_ptr<VNHost> host, QString action, bool isCreditPwd,
                          bool isFastCode, QString macAddr, QString feature, QString session,
                          QString sid) {
  const QString address = express_detail::hostAddress(*host);
  ExpressSessionInputs build;
  build.action = action;
  build.isFastCode = isFastCode;
  build.localFastcode = host->localFastcode();
  build.macAddr = macAddr;
  build.feature = feature;
  build.session = session;
  build.sid = sid;
  auto built = ExpressLoginParams::_refreshP2pSession(*host, build);
  if (auto* failed = std::get_if<ExpressError>(&built)) {
    failed->type = ExpressErrorType::expressFail;
    co_return *failed;
  }
  auto request = std::make_shared<ExpressLoginRequest>(
      isCreditPwd, std::get<ExpressFields>(std::move(built)), UrlUtils::getHost(address),
      directIpOf(*host));
  request->receiveTimeoutMs = isCreditPwd ? kV1LongTimeoutMs : kV1TimeoutMs;
  co_return co_await express_detail::sendV1(std::move(host), std::move(request), feature,
                                            isCreditPwd);
}

QCoro::Task<bool> loadPowerAction(std::shared_ptr<VNHost> host, QString action) {
  std::optional<SysOperation> operation;
  if (action == u"restart"_s) operation = SysOperation::reboot;
  if (action == u"shutdown"_s) operation = SysOperation::shutdown;
  if (!operation) co_return false;
  const QString address = express_detail::hostAddress(*host);
  const QString cookie = host->cgiLoginInfo ? host->cgiLoginInfo->cookie : QString();
  auto request = std::make_shared<CgiControlRequest>(
      UrlUtils::getHost(address), cookie, ExpressLoginParams::_cgiControlParams(*host, *operation));
  // One sign-in serves one power action.
  host->cgiLoginInfo.reset();
  express_detail::Sent sent = co_await express_detail::send(request);
  if (!sent.body) co_return false;
  const QCborValue success = sent.body->value(u"success"_s);
  co_return success.isBool() && success.toBool();
}

QCoro::Task<bool> addRecent(bool isFastCode, QString target) {
  try {
    const PHttpResponse response =
        co_await VNHttp::share().fire(std::make_shared<RecentUpdateRequest>(isFastCode, target));
    co_return response.isSuccessful();
  } catch (...) {
    co_return false;
  }
}

}  // namespace ExtensionExpressOnVNHost
