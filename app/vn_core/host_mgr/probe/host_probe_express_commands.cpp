// The probe's handshake commands. Each takes a JSON object: the host (a cached host by
// "remote_id", else the host object given as "host"), and the handshake's inputs under their own
// names. Each answers one line with the outcome and what the host kept.

#include <QtCore/QJsonDocument>

#include "express_login_request.h"
#include "extension_express_on_vn_host.h"
#include "host_probe.h"
#include "vn_host.h"
#include "vn_host_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using Answer = QCoro::Task<std::optional<QJsonObject>>;

std::optional<QString> optionalText(const QJsonObject& json, const QString& key) {
  if (!json.contains(key) || json.value(key).isNull()) return std::nullopt;
  return json.value(key).toString();
}

QJsonObject outcome(const std::optional<ExpressError>& error, const VNHost& host) {
  QJsonObject line{{u"ok"_s, !error}};
  if (error) {
    line.insert(u"errCode"_s, error->errCode());
    line.insert(u"errMsg"_s, error->errMsg());
    line.insert(u"transportCode"_s, error->transportCode);
  }
  line.insert(u"session"_s, ExtensionExpressOnVNHost::expressSession(host));
  line.insert(u"usesSessionKey"_s, !ExtensionExpressOnVNHost::aeskey(host).isEmpty());
  line.insert(u"platform"_s, toString(ExtensionExpressOnVNHost::platform(host)));
  if (host.expressInfo) line.insert(u"httpsAddress"_s, host.expressInfo->httpsAddress);
  if (host.remoteAddrInfo && host.remoteAddrInfo->server) {
    line.insert(u"p2pAddrList"_s, host.remoteAddrInfo->server->p2pAddrList);
  }
  return line;
}

std::optional<QJsonObject> argumentObject(const QString& text) { return HostProbe::argumentObject(text); }
QJsonObject badArgument() { return HostProbe::badArgument(); }

// express {"remote_id"|"host", "action", "password", "account", "userid", "clientid",
//          "localFastcode", "fastcode", "changeControl", "serverLine"}
Answer express(HostProbe* self, QString argument) {
  const auto json = argumentObject(argument);
  if (!json) co_return badArgument();
  auto host = self->hostOf(*json);
  ExpressLoginInputs in;
  in.action = json->value(u"action"_s).toString(u"desktop"_s);
  in.sysPwd = optionalText(*json, u"password"_s);
  in.account = json->value(u"account"_s).toString();
  in.userid = json->value(u"userid"_s).toString();
  in.clientId = json->value(u"clientid"_s).toString();
  in.localFastcode = optionalText(*json, u"localFastcode"_s);
  in.isFastCode = json->value(u"fastcode"_s).toBool();
  in.isChangeControl = json->value(u"changeControl"_s).toBool();
  in.serverLine = json->value(u"serverLine"_s).toInteger();
  const auto error = co_await ExtensionExpressOnVNHost::loadExpressLogin2(host, std::move(in));
  co_return outcome(error, *host);
}

// session {"remote_id"|"host", "action", "feature", "session", "userid", "account", "timeout"}
Answer session(HostProbe* self, QString argument) {
  const auto json = argumentObject(argument);
  if (!json) co_return badArgument();
  auto host = self->hostOf(*json);
  ExpressSessionLoginInputs in;
  in.action = json->value(u"action"_s).toString(u"reconnect_desktop"_s);
  in.feature = json->value(u"feature"_s).toString(u"desktop"_s);
  in.session = json->value(u"session"_s).toString();
  in.userid = json->value(u"userid"_s).toString();
  in.account = json->value(u"account"_s).toString();
  in.timeout = json->value(u"timeout"_s).toInt();
  const auto error = co_await ExtensionExpressOnVNHost::loadExpressLoginBySession2(host, in);
  co_return outcome(error, *host);
}

// power {"remote_id"|"host", "action", "cookie"}
Answer power(HostProbe* self, QString argument) {
  const auto json = argumentObject(argument);
  if (!json) co_return badArgument();
  auto host = self->hostOf(*json);
  if (const auto cookie = optionalText(*json, u"cookie"_s)) {
    host->cgiLoginInfo = CgiLoginInfo{};
    host->cgiLoginInfo->cookie = *cookie;
  }
  const bool accepted = co_await ExtensionExpressOnVNHost::loadPowerAction(
      host, json->value(u"action"_s).toString());
  co_return QJsonObject{{u"ok"_s, accepted}};
}

// cgilogin {"remote_id"|"host"|"partnerId", "action", "user", "password", "captcha", "scene",
//           "creditPwd", "mac", "userid", "localFastcode"}: the sign-in of restart and shutdown;
// prints the receive time-out its login.cgi request has and whether the host kept a cookie
// (never the cookie itself).
Answer cgiLogin(HostProbe* self, QString argument) {
  const auto json = argumentObject(argument);
  if (!json) co_return badArgument();
  const QString partnerId = json->value(u"partnerId"_s).toString();
  auto host = partnerId.isEmpty() ? self->hostOf(*json) : VNHost::fromRecentFastCodeJson(partnerId, QCborMap());
  CgiLoginInputs in;
  in.action = json->value(u"action"_s).toString(u"restart"_s);
  in.sysName = optionalText(*json, u"user"_s);
  in.sysPwd = optionalText(*json, u"password"_s);
  in.captchaVerifyParam = optionalText(*json, u"captcha"_s);
  in.sceneId = optionalText(*json, u"scene"_s);
  in.isCreditPwd = json->value(u"creditPwd"_s).toBool();
  in.macAddr = json->value(u"mac"_s).toString();
  in.userid = json->value(u"userid"_s).toString();
  in.localFastcode = optionalText(*json, u"localFastcode"_s);
  const qint64 timeout = ExtensionExpressOnVNHost::_cgiLoginRequest(*host, in)->receiveTimeoutMs.value_or(0);
  const auto error = co_await ExtensionExpressOnVNHost::loadPowerByCgiLogin2(host, std::move(in));
  QJsonObject line = outcome(error, *host);
  line.insert(u"receiveTimeoutMs"_s, timeout);
  const QString cookie = host->cgiLoginInfo ? host->cgiLoginInfo->cookie : QString();
  line.insert(u"hasCookie"_s, !cookie.isEmpty());
  co_return line;
}

// recent {"fastcode": bool, "target"}
Answer recent(HostProbe*, QString argument) {
  const auto json = argumentObject(argument);
  if (!json) co_return badArgument();
  const bool added = co_await ExtensionExpressOnVNHost::addRecent(
      json->value(u"fastcode"_s).toBool(), json->value(u"target"_s).toString());
  co_return QJsonObject{{u"ok"_s, added}};
}

}  // namespace

void registerHostExpressCommands(HostProbe& probe) {
  HostProbe* self = &probe;
  probe.add(u"express"_s, [self](const QString& argument) { return express(self, argument); });
  probe.add(u"session"_s, [self](const QString& argument) { return session(self, argument); });
  probe.add(u"power"_s, [self](const QString& argument) { return power(self, argument); });
  probe.add(u"recent"_s, [self](const QString& argument) { return recent(self, argument); });
  probe.add(u"cgilogin"_s, [self](const QString& argument) { return cgiLogin(self, argument); });
}
