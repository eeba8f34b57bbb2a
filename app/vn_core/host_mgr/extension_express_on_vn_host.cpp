#include "extension_express_on_vn_host.h"

#include "express_handshake_p.h"
#include "express_login_params.h"
#include "express_login_request.h"
#include "pexa_http.h"
#include "time_source.h"
#include "vn_host.h"
#include "vn_http.h"

using namespace Qt::Literals::StringLiterals;
using express_detail::SendContext;

namespace express_detail {

QCoro::Task<Sent> send(std::shared_ptr<BaseRequest> request) {
  Sent sent;
  try {
    sent.response = co_await VNHttp::share().fire(std::move(request));
  } catch (...) {
    sent.error = ExpressError::fromError(std::current_exception(), ExpressErrorType::expressFail);
    co_return sent;
  }
  if (sent.response->statusCode.value_or(0) == 200) {
    try {
      sent.body = sent.response->jsonData();
    } catch (const std::exception&) {
      sent.body.reset();
    }
  }
  co_return sent;
}

void setCancelTag(VNHost& host, BaseRequest& request) {
  const QString tag = QString::number(vn::toolkit::nowMs());
  request.cancelTag = tag;
  host.runtimeExtras.insert(u"cancelTag"_s, tag);
}

QString hostAddress(const VNHost& host) {
  if (host.remoteAddrInfo && host.remoteAddrInfo->remote &&
      !host.remoteAddrInfo->remote->addr.isEmpty()) {
    return host.remoteAddrInfo->remote->addr;
  }
  return host.addr();
}

}  // namespace express_detail

namespace ExtensionExpressOnVNHost {

namespace {

constexpr qint64 kSecondLoginTimeoutMs = 75'000;
constexpr qint64 kLongTimeoutMs = 65'000;
constexpr qint64 kTimeoutMs = 30'000;

std::optional<QString> remoteFastcode(const VNHost& host) {
  if (host.remoteAddrInfo && host.remoteAddrInfo->remote) return host.remoteAddrInfo->remote->fastcode;
  return std::nullopt;
}

ExpressError buildFailure(const ExpressError& error) {
  ExpressError failure = error;
  failure.type = ExpressErrorType::expressFail;
  return failure;
}

// A delegate that nobody waits for; the task runs to its end on its own.
void startDelegate(const ExpressDelegate& delegate, const RemoteAddrInfo& addr,
                   const QString& feature, const std::shared_ptr<VNHost>& host) {
  if (!delegate) return;
  [[maybe_unused]] auto started = delegate(addr, feature, host);
}

Result _handleSendAndResponse2(std::shared_ptr<VNHost> host, SendContext ctx,
                               std::shared_ptr<ExpressLoginRequest2> request) {
  express_detail::Sent sent = co_await express_detail::send(request);
  if (sent.error) co_return sent.error;
  if (!sent.body) co_return ExpressError::fromResponse(*sent.response);
  const QCborMap& body = *sent.body;
  const ExpressInfo answer = ExpressInfo::fromJson(body, ctx.feature);
  if (ctx.isCreditPwd) host->creditExpressInfo = answer.creditInfo;
  const bool hasAccess = body.contains(u"access"_s);
  if (answer.isSuccess() && (hasAccess || !ctx.isRefresh)) {
    host->remoteAddrInfo = RemoteAddrInfo::fromJson(body.value(u"access"_s));
  }
  if (answer.isSuccess() && answer.reconnectExpV2) {
    request->setReconnectExpV2();
    if (!host->remoteAddrInfo) host->remoteAddrInfo = answer.access;
    if (ctx.delegate) {
      const std::optional<ExpressError> refused =
          co_await ctx.delegate(host->remoteAddrInfo.value_or(RemoteAddrInfo{}), ctx.feature, host);
      if (refused) co_return refused;
    }
    SendContext again = ctx;
    again.session.clear();
    again.isRefresh = false;
    co_return co_await _handleSendAndResponse2(host, std::move(again), request);
  }
  if (answer.isSuccess() && answer.isValid()) {
    host->expressInfo = answer;
    if (!host->remoteAddrInfo) host->remoteAddrInfo = answer.access;
    startDelegate(ctx.delegate, host->remoteAddrInfo.value_or(RemoteAddrInfo{}), ctx.feature, host);
    co_return std::nullopt;
  }
  if (answer.isSuccess() && answer.reconnectExp) {
    if (ctx.isSession) {
      co_return co_await loadLogonBySession(host, ctx.action, ctx.isCreditPwd, ctx.isFastCode,
                                            ctx.macAddr, ctx.feature, ctx.session, ctx.sid);
    }
    SendContext fallback = ctx;
    fallback.action = ctx.feature;
    co_return co_await express_detail::_expressLogon(host, fallback);
  }
  co_return ExpressError::fromResponse(*sent.response);
}

Result _expressLogonBySession2(std::shared_ptr<VNHost> host, ExpressSessionLoginInputs in,
                               bool isForward, bool isRefresh) {
  ExpressSessionInputs build;
  build.account = in.account;
  build.action = in.action;
  build.creditParams = in.creditParams;
  build.isFastCode = in.isFastCode;
  build.isForward = isForward;
  build.localFastcode = in.localFastcode;
  build.macAddr = in.macAddr;
  build.feature = in.feature;
  build.session = in.session;
  build.sid = in.sid;
  build.userid = in.userid;
  build.isExpressV2 = true;
  auto built = ExpressLoginParams::_refreshP2pSession(*host, build);
  if (const auto* failed = std::get_if<ExpressError>(&built)) co_return buildFailure(*failed);
  auto request = std::make_shared<ExpressLoginRequest2>(
      in.action, in.localFastcode.value_or(QString()), std::get<ExpressFields>(std::move(built)),
      remoteFastcode(*host), in.serverLine);
  request->receiveTimeoutMs = in.timeout < 1 ? kTimeoutMs : qint64(in.timeout) * 1000;
  SendContext ctx;
  ctx.account = in.account;
  ctx.action = in.action;
  ctx.isFastCode = in.isFastCode;
  ctx.isSession = true;
  ctx.macAddr = in.macAddr;
  ctx.feature = in.feature;
  ctx.sid = in.sid;
  ctx.userid = in.userid;
  ctx.creditParams = in.creditParams;
  ctx.isRefresh = isRefresh;
  ctx.session = in.session;
  co_return co_await _handleSendAndResponse2(std::move(host), std::move(ctx), std::move(request));
}

}  // namespace

std::optional<ExpressError> _checkIsValidForFastCodeReq(const VNHost& host,
                                                        const std::optional<QString>& sysPwd) {
  if (sysPwd && !sysPwd->isEmpty()) return std::nullopt;
  const SystemType type = platform(host);
  if (type == SystemType::ios || (type == SystemType::android && host.isSupportFCReq())) {
    return ExpressError::fromCustomError(ExpressError::kIosOrAndroidWithoutCode);
  }
  if (type == SystemType::kvm) return ExpressError::fromCustomError(ExpressError::kKvmWithoutCode);
  const qint64 status =
      host.remoteAddrInfo && host.remoteAddrInfo->remote ? host.remoteAddrInfo->remote->statusCode : 0;
  if ((status & 0x400) != 0) return ExpressError::fromCustomError(ExpressError::kRemoteNeedsCode);
  return std::nullopt;
}

Result loadExpressLogin2(std::shared_ptr<VNHost> host, ExpressLoginInputs in) {
  if (in.sid.isEmpty()) in.sid = QString::number(vn::toolkit::nowMs() * 1000);
  if (in.isFastCode && !in.isChangeControl) {
    if (auto refused = _checkIsValidForFastCodeReq(*host, in.sysPwd)) co_return refused;
  }
  ExpressFullInputs build;
  build.account = in.account;
  build.creditParams = in.creditParams;
  build.extendScreenString = in.extendScreenString;
  build.isCreditPwd = in.isCreditPwd;
  build.isDesktopWatch = in.isDesktopWatch;
  build.isFastCode = in.isFastCode;
  build.isSecondLogin = in.isSecondLogin;
  build.localFastcode = in.localFastcode;
  build.macAddr = in.macAddr;
  build.sysName = in.sysName;
  build.action = in.action;
  build.sysPwd = in.sysPwd;
  build.sid = in.sid;
  build.userid = in.userid;
  build.version = in.version;
  build.changeControlPwd = in.changeControlPwd;
  build.clientid = in.clientId;
  build.isChangeControl = in.isChangeControl;
  build.isExpressV2 = true;
  build.isProjection = in.isProjection;
  auto built = ExpressLoginParams::_expressLoginParams(*host, build);
  if (const auto* failed = std::get_if<ExpressError>(&built)) co_return buildFailure(*failed);
  auto request = std::make_shared<ExpressLoginRequest2>(
      in.action, in.localFastcode.value_or(QString()), std::get<ExpressFields>(std::move(built)),
      remoteFastcode(*host), in.serverLine, in.isFastCode, in.captchaVerifyParam, in.sceneId);
  if (in.isSecondLogin) {
    request->receiveTimeoutMs = kSecondLoginTimeoutMs;
  } else if (in.isCreditPwd || (in.isFastCode && !in.extendScreenString)) {
    request->receiveTimeoutMs = kLongTimeoutMs;
  } else {
    request->receiveTimeoutMs = kTimeoutMs;
  }
  express_detail::setCancelTag(*host, *request);
  SendContext ctx;
  ctx.account = in.account;
  ctx.action = in.action;
  ctx.isFastCode = in.isFastCode;
  ctx.macAddr = in.macAddr;
  ctx.feature = in.action;
  ctx.sid = in.sid;
  ctx.userid = in.userid;
  ctx.creditParams = in.creditParams;
  ctx.delegate = in.delegate;
  ctx.isCreditPwd = in.isCreditPwd;
  ctx.isDesktopWatch = in.isDesktopWatch;
  ctx.isSecondLogin = in.isSecondLogin;
  ctx.sysName = in.sysName;
  ctx.sysPwd = in.sysPwd;
  ctx.version = in.version;
  co_return co_await _handleSendAndResponse2(std::move(host), std::move(ctx), std::move(request));
}

Result loadExpressLoginBySession2(std::shared_ptr<VNHost> host, ExpressSessionLoginInputs in) {
  co_return co_await _expressLogonBySession2(std::move(host), std::move(in), false, false);
}

Result refreshSession2(std::shared_ptr<VNHost> host, ExpressSessionLoginInputs in, bool isForward) {
  in.serverLine = 0;
  co_return co_await _expressLogonBySession2(std::move(host), std::move(in), isForward, true);
}

QString aeskey(const VNHost& host) {
  if (!host.expressInfo || !host.expressInfo->useAesKey) return {};
  if (!host.expressInfo->aeskey.isEmpty()) return host.expressInfo->aeskey;
  return host.localAesKey.value_or(QString());
}

QString expressSession(const VNHost& host) {
  return host.expressInfo ? host.expressInfo->session : QString();
}

SystemType platform(const VNHost& host) {
  const QString target = host.expressInfo ? host.expressInfo->target : QString();
  const QString text = (target.isEmpty() ? host.platformInfo() : target).toLower();
  return systemTypeContaining(text).value_or(SystemType::windows);
}

void cancelRequest(const VNHost& host) {
  const QString tag = host.runtimeExtras.value(u"cancelTag"_s).toString();
  if (!tag.isEmpty()) PexaHttp::share().cancel(tag, u"cancel by user"_s);
}

}  // namespace ExtensionExpressOnVNHost
