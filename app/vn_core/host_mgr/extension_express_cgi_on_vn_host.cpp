// The connect-side requests outside the handshake itself: the remote address of a feature and
// the host-side sign-in that restart and shutdown need.

#include "exception_text.h"
#include "express_handshake_p.h"
#include "express_login_params.h"
#include "express_login_request.h"
#include "extension_express_on_vn_host.h"
#include "host_account_source.h"
#include "remote_addr_request.h"
#include "time_source.h"
#include "vn_host.h"
#include "vn_http.h"

using namespace Qt::Literals::StringLiterals;

namespace ExtensionExpressOnVNHost {

namespace {

constexpr qint64 kCgiFastcodeTimeoutMs = 65'000;
constexpr qint64 kCgiTimeoutMs = 30'000;

ExpressError paramsError() {
  ExpressError error(ExpressErrorType::remoteAddrFail);
  error.message = u"params error"_s;
  return error;
}

std::optional<QString> directIpOf(const VNHost& host) {
  if (host.requestType() == HostRequestType::newServer) return std::nullopt;
  const QString ip = host.serverip();
  return ip.isEmpty() ? std::nullopt : std::optional<QString>(ip);
}

// Every "set-cookie" value in the order the answer gave them. The network layer hands repeated
// cookie headers over as one value, a line each.
QString cookieOf(const PHttpResponse& response) {
  QStringList values;
  for (auto it = response.headers.cbegin(); it != response.headers.cend(); ++it) {
    if (it.key().compare(u"set-cookie"_s, Qt::CaseInsensitive) != 0) continue;
    for (const QString& value : it.value()) {
      values += value.split(u'\n', Qt::SkipEmptyParts);
    }
  }
  return values.join(u';');
}

bool nonEmpty(const std::optional<QString>& text) { return text && !text->isEmpty(); }

}  // namespace

Result _loadRemoteAddrApi(std::shared_ptr<VNHost> host, QString type, RemoteAddrCallback callback,
                          std::optional<QString> localFastcode) {
  const QString remoteId = host->remoteId();
  const bool byFastcode = remoteId.isEmpty() || type == u"projection"_s;
  const QString local = localFastcode.value_or(QString());
  std::shared_ptr<RemoteAddrRequest> request;
  if (byFastcode) {
    const QString fastcode = host->fastcode();
    if (fastcode.isEmpty()) co_return paramsError();
    request = std::make_shared<RemoteAddrRequest>(RemoteAddrRequest::forFastcode(fastcode, local, type));
  } else {
    request = std::make_shared<RemoteAddrRequest>(RemoteAddrRequest::forHost(remoteId, local, type));
  }
  PHttpResponse answer;
  try {
    QCoro::Task<PHttpResponse> sending = VNHttp::share().fire(request);
    answer = co_await std::move(sending);
  } catch (...) {
    co_return ExpressError::fromError(std::current_exception(), ExpressErrorType::remoteAddrFail);
  }
  host->remoteAddrInfo = RemoteAddrInfo::fromJson(answer.data);
  if (!callback) co_return std::nullopt;
  co_return co_await callback(*host->remoteAddrInfo, type);
}

Result projectionRemoteAddr(std::shared_ptr<VNHost> host, RemoteAddrCallback callback,
                            std::optional<QString> localFastcode) {
  co_return co_await _loadRemoteAddrApi(std::move(host), u"projection"_s, std::move(callback),
                                        std::move(localFastcode));
}

std::shared_ptr<CgiLoginRequest> _cgiLoginRequest(const VNHost& host, const CgiLoginInputs& in) {
  QCborMap fields;
  fields.insert(u"act"_s, u"login"_s);
  fields.insert(u"remote_id"_s, host.remoteId());
  if (nonEmpty(in.sysName)) fields.insert(u"username"_s, *in.sysName);
  QString userid = in.userid;
  if (userid.isEmpty()) {
    const auto account = host_sources::accountSource();
    userid = account ? account->signedInUserId().value_or(QString()) : QString();
  }
  if (!userid.isEmpty()) fields.insert(u"userid"_s, userid);
  if (!in.macAddr.isEmpty()) fields.insert(u"mac"_s, in.macAddr);
  if (nonEmpty(in.sysPwd)) {
    fields.insert(u"password"_s,
                  host_sources::passwordCipher()(*in.sysPwd, true, ExpressLoginParams::passwordFactor()));
  }
  if (!host.originServerip().isEmpty()) fields.insert(u"origin_server_ip"_s, host.originServerip());
  fields.insert(u"captcha_verify"_s, true);
  const auto captcha = nonEmpty(in.captchaVerifyParam) ? in.captchaVerifyParam : std::nullopt;
  const auto scene = nonEmpty(in.sceneId) ? in.sceneId : std::nullopt;
  auto request = std::make_shared<CgiLoginRequest>(std::move(fields), captcha, scene, directIpOf(host));
  // A host reached by partner ID answers through a slower path.
  request->receiveTimeoutMs = host.fcStateInfo ? kCgiFastcodeTimeoutMs : kCgiTimeoutMs;
  return request;
}

Result loadPowerByCgiLogin2(std::shared_ptr<VNHost> host, CgiLoginInputs in) {
  if (in.sid.isEmpty()) in.sid = QString::number(vn::toolkit::nowMs() * 1000);
  if (auto failed = co_await _loadRemoteAddrApi(host, in.action, {}, in.localFastcode)) {
    co_return failed;
  }
  if (in.isCreditPwd) {
    express_detail::SendContext ctx;
    ctx.account = in.account;
    ctx.creditParams = in.creditParams;
    ctx.isCreditPwd = true;
    ctx.macAddr = in.macAddr;
    ctx.action = in.action;
    ctx.feature = in.action;
    ctx.sid = in.sid;
    ctx.sysName = in.sysName;
    ctx.sysPwd = in.sysPwd;
    ctx.userid = in.userid;
    ctx.version = host->version();
    co_return co_await express_detail::_expressLogon(host, ctx);
  }
  const std::shared_ptr<CgiLoginRequest> request = _cgiLoginRequest(*host, in);
  if (auto refused = express_detail::_handleDirectIp(*request, request->directIp())) {
    refused->type = ExpressErrorType::cgiLoginFail;
    co_return refused;
  }
  express_detail::setCancelTag(*host, *request);
  PHttpResponse answer;
  try {
    QCoro::Task<PHttpResponse> sending = VNHttp::share().fire(request);
    answer = co_await std::move(sending);
  } catch (...) {
    co_return ExpressError::fromError(std::current_exception(), ExpressErrorType::cgiLoginFail);
  }
  ExpressError refused = ExpressError::fromResponse(answer);
  refused.type = ExpressErrorType::cgiLoginFail;
  if (answer.statusCode.value_or(0) != 200 || !answer.data.isMap()) co_return refused;
  const QCborMap body = answer.data.toMap();
  // The text "0" only: a number 0 is no success of this endpoint.
  const QCborValue code = body.value(u"code"_s);
  if (!code.isString() || code.toString() != u"0"_s) co_return refused;
  CgiLoginInfo login;
  try {
    login = CgiLoginInfo::fromJson(body);
  } catch (const std::exception&) {
    co_return refused;
  }
  if (!login.success || login.code != u"0"_s) co_return refused;
  login.cookie = cookieOf(answer);
  host->cgiLoginInfo = login;
  co_return std::nullopt;
}

}  // namespace ExtensionExpressOnVNHost
