#include "express_login_params.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRandomGenerator>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkInterface>

#include "environment_collector.h"
#include "host_account_source.h"
#include "install_settings.h"
#include "pexa_map.h"
#include "time_source.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace ExpressLoginParams {

namespace {

constexpr qint64 kNeedsCodeBit = 0x400;

struct Identity {
  QString account;
  QString userid;
  QString clientid;
};

QString orEmpty(const std::optional<QString>& value) { return value.value_or(QString()); }

Identity resolvedIdentity(const QString& account, const QString& userid, const QString& clientid) {
  const auto source = host_sources::accountSource();
  Identity identity{account, userid, clientid};
  if (identity.account.isEmpty() && source) identity.account = orEmpty(source->signedInAccountName());
  if (identity.userid.isEmpty() && source) identity.userid = orEmpty(source->signedInUserId());
  if (identity.clientid.isEmpty() && source) identity.clientid = orEmpty(source->clientId());
  return identity;
}

QString deviceName() {
  const auto source = host_sources::accountSource();
  return source ? orEmpty(source->deviceName()) : QString();
}

void setIfNotEmpty(ExpressFields& fields, const QString& key, const QString& value) {
  if (!value.isEmpty()) fields.insert(key, value);
}

qint64 remoteStatusCode(const VNHost& host) {
  return host.remoteAddrInfo && host.remoteAddrInfo->remote ? host.remoteAddrInfo->remote->statusCode
                                                            : 0;
}

const RemoteAddrSvrInfo* serverPart(const VNHost& host) {
  return host.remoteAddrInfo && host.remoteAddrInfo->server ? &*host.remoteAddrInfo->server
                                                            : nullptr;
}

QString timeValue(bool isExpressV2) {
  const qint64 ms = vn::toolkit::nowMs();
  return QString::number(isExpressV2 ? ms / 1000 : ms);
}

// The extended-screen request's fields; an error when the text is not a JSON object.
std::optional<ExpressError> appendExtendScreen(const std::optional<QString>& text,
                                               ExpressFields& fields) {
  if (!text || text->isEmpty()) return std::nullopt;
  QJsonParseError parse{};
  const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8(), &parse);
  if (parse.error != QJsonParseError::NoError || !doc.isObject()) {
    VnLogger::warning(u"[express_login_params] [_expressLoginParams] extend screen text is not a "
                      u"JSON object"_s);
    ExpressError error(ExpressErrorType::expressFail);
    error.message = u"invalid extend screen parameters"_s;
    return error;
  }
  const QCborMap json = QCborMap::fromJsonObject(doc.object());
  const PexaMap read(json);
  if (read.safeStringValue(u"is_extendscreen"_s) != u"1"_s) return std::nullopt;
  fields.insert(u"seed"_s, read.safeStringValue(u"seed"_s));
  fields.insert(u"is_extendscreen"_s, u"1"_s);
  fields.insert(u"screencount"_s, read.safeStringValue(u"screencount"_s));
  fields.insert(u"resolutions"_s, read.safeStringValue(u"resolutions"_s));
  return std::nullopt;
}

QString freshKeyFor(VNHost& host) {
  const QString key = newSessionKey();
  host.localAesKey = key;
  return key;
}

}  // namespace

QString newSessionKey() {
  static const QString kAlphabet =
      u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"_s;
  QString raw;
  raw.reserve(16);
  QRandomGenerator* secure = QRandomGenerator::system();
  for (int i = 0; i < 16; ++i) raw.append(kAlphabet.at(int(secure->bounded(quint32(kAlphabet.size())))));
  return QString::fromLatin1(QCryptographicHash::hash(raw.toLatin1(), QCryptographicHash::Md5).toHex());
}

QString prefixedFastcode(const QString& fastcode) {
  if (fastcode.isEmpty() || fastcode.startsWith(u'k')) return fastcode;
  return u'k' + fastcode;
}

QByteArray formBody(const ExpressFields& fields) {
  // As a URI component: everything but letters, digits and -_.!~*'() is escaped, "+" and " "
  // included, which the form reader of the back end expects.
  static const QByteArray kKeep = "!~*'()";
  QByteArray body;
  for (const QString& key : fields.keys()) {
    if (!body.isEmpty()) body.append('&');
    body.append(QUrl::toPercentEncoding(key, kKeep));
    body.append('=');
    body.append(QUrl::toPercentEncoding(fields.value(key), kKeep));
  }
  return body;
}

QString passwordFactor() {
  return vn::platform::installSetting(u"rc_security"_s, u"access_password_factor"_s);
}

QString authcodeChannel() {
  return vn::platform::installSetting(u"host"_s, u"express_authcode_channel"_s);
}

QString authcode(const QString& userid, const QString& clientid, const QString& t) {
  return QString::fromLatin1(
      QCryptographicHash::hash((userid + clientid + t + authcodeChannel()).toUtf8(),
                               QCryptographicHash::Md5)
          .toHex());
}

QString _getLocalIP() {
  for (const QNetworkInterface& entry : QNetworkInterface::allInterfaces()) {
    const auto flags = entry.flags();
    if (!flags.testFlag(QNetworkInterface::IsUp) || flags.testFlag(QNetworkInterface::IsLoopBack)) {
      continue;
    }
    const auto addresses = entry.addressEntries();
    if (!addresses.isEmpty()) return addresses.first().ip().toString();
  }
  VnLogger::warning(
      u"[host_http_api] [_getLocalIP] Failed to get local IP address: no interface is up"_s);
  return {};
}

QString _ctrlclientString(const QString& plugin, const QString& sid, const QString& userid,
                          const QString& account, const QString& version, const QString& macAddr,
                          const QString& fastcode, const QString& isChangeControl,
                          const QString& changeControlPwd) {
  EnvironmentCollector collector;
  collector.setValue(u"os"_s, u"windows"_s);
  collector.setValue(u"mac"_s, macAddr);
  collector.setValue(u"osversion"_s, u"14.4.1"_s);
  collector.setValue(u"version"_s, version);
  collector.setValue(u"account"_s, account);
  collector.setValue(u"sid"_s, sid);
  collector.setValue(u"userid"_s, userid);
  collector.setValue(u"plugin"_s, plugin);
  collector.setValue(u"fastcode"_s, prefixedFastcode(fastcode));
  collector.setValue(u"is_support_change_control"_s, u"1"_s);
  collector.setValue(u"cc_lan_ip"_s, _getLocalIP());
  collector.setValue(u"is_change_control"_s, isChangeControl.isEmpty() ? u"0"_s : isChangeControl);
  if (!changeControlPwd.isEmpty()) collector.setValue(u"change_control_pwd"_s, changeControlPwd);
  return QString::fromLatin1(collector.getInfo().toUtf8().toBase64());
}

void _appendCreditParams(const std::optional<QString>& json, ExpressFields& fields,
                         const QString& fallbackKey) {
  fields.insert(u"credit_control"_s, u"1"_s);
  if (!json || json->isEmpty()) return;
  const QJsonDocument doc = QJsonDocument::fromJson(json->toUtf8());
  if (!doc.isObject()) {
    VnLogger::warning(u"[host_http_api] [_appendCreditParams] invalid credit params json, skip"_s);
    return;
  }
  const QCborMap map = QCborMap::fromJsonObject(doc.object());
  const PexaMap read(map);
  if (read.safeStringValue(u"credit_version"_s) == u"2"_s) {
    _appendPersonalCreditV2Params(map, fields);
    return;
  }
  if (map.contains(u"credit_signature"_s)) {
    fields.insert(u"credit_signature"_s, read.safeStringValue(u"credit_signature"_s));
  }
  if (map.contains(u"credit_pwd"_s)) {
    fields.insert(u"credit_key"_s, read.safeStringValue(u"credit_pwd"_s));
  } else if (!fallbackKey.isEmpty()) {
    fields.insert(u"credit_key"_s, fallbackKey);
  }
  if (map.contains(u"is_credit_apply"_s)) {
    fields.insert(u"credit_apply"_s, read.safeStringValue(u"is_credit_apply"_s));
  }
}

void _appendPersonalCreditV2Params(const QCborMap& json, ExpressFields& fields) {
  if (json.contains(u"credit_pwd"_s)) {
    VnLogger::warning(u"[host_http_api] [_appendPersonalCreditV2Params] mixed legacy credit_pwd in "
                      u"V2 params, rejected"_s);
    return;
  }
  for (const QString& key : {u"credit_signature"_s, u"credit_key"_s}) {
    const QCborValue value = json.value(key);
    if (value.isString() && !value.toString().isEmpty()) fields.insert(key, value.toString());
  }
  fields.insert(u"credit_apply"_s,
                PexaMap(json).safeStringValue(u"is_credit_apply"_s) == u"1"_s ? u"1"_s : u"0"_s);
}

Result _expressLoginParams(VNHost& host, const ExpressFullInputs& in) {
  ExpressFields fields;
  const bool v2 = in.isExpressV2;
  const RemoteAddrSvrInfo* server = serverPart(host);
  const QString p2pAddr = server ? (in.isForward ? server->forwardAddr : server->p2pAddrList) : QString();
  const QString sysPwd = orEmpty(in.sysPwd);

  if (in.isProjection) fields.insert(u"is_projection"_s, u"1"_s);
  if (auto failed = appendExtendScreen(in.extendScreenString, fields)) return *failed;
  if (in.isCreditPwd) _appendCreditParams(in.creditParams, fields, sysPwd);
  if (!v2) setIfNotEmpty(fields, u"p2paddr"_s, p2pAddr);
  if (!p2pAddr.isEmpty()) fields.insert(u"p2pmode"_s, u"7"_s);
  fields.insert(u"aeskey"_s, freshKeyFor(host));
  setIfNotEmpty(fields, u"username"_s, orEmpty(in.sysName));
  if (!sysPwd.isEmpty()) {
    const bool newServer = host.requestType() == HostRequestType::newServer;
    if (v2 || newServer) {
      QString ciphered;
      try {
        ciphered = host_sources::passwordCipher()(sysPwd, true, passwordFactor());
      } catch (const std::exception& failure) {
        // The core that enciphers may be missing or broken; the handshake fails, it never throws.
        VnLogger::warning(u"[express_login_params] [_expressLoginParams] the password cannot be "
                          u"enciphered: "_s + QString::fromUtf8(failure.what()));
      } catch (...) {
        VnLogger::warning(u"[express_login_params] [_expressLoginParams] the password cannot be "
                          u"enciphered"_s);
      }
      if (ciphered.isEmpty()) {
        ExpressError error(ExpressErrorType::expressFail);
        error.message = u"the host password cannot be enciphered"_s;
        return error;
      }
      fields.insert(u"password"_s, ciphered);
      if (!v2) fields.insert(u"origin_server_ip"_s, host.originServerip());
    } else {
      fields.insert(u"password"_s, sysPwd);
    }
  }
  if (!v2) setIfNotEmpty(fields, u"origin_server_ip"_s, host.originServerip());
  if (server) {
    setIfNotEmpty(fields, u"stunaddr"_s, server->stunAddr());
    setIfNotEmpty(fields, u"auth"_s, server->auth);
  }
  setIfNotEmpty(fields, u"hostname"_s, deviceName());
  if (server) setIfNotEmpty(fields, u"p2p_server_ip"_s, server->serverIp);
  const Identity identity = resolvedIdentity(in.account, in.userid, in.clientid);
  setIfNotEmpty(fields, u"account_name"_s, identity.account);
  fields.insert(u"nc"_s, u"1"_s);
  fields.insert(u"channel"_s, u"entid:0"_s);
  setIfNotEmpty(fields, u"clientid"_s, identity.clientid);
  const QString t = timeValue(v2);
  fields.insert(u"t"_s, t);
  fields.insert(u"ctrlclient"_s,
                _ctrlclientString(in.action, in.sid, in.userid, in.account, in.version, in.macAddr,
                                  orEmpty(in.localFastcode), in.isChangeControl ? u"1"_s : u"0"_s,
                                  in.changeControlPwd));
  setIfNotEmpty(fields, u"userid"_s, identity.userid);
  fields.insert(u"authcode"_s, authcode(identity.userid, identity.clientid, t));
  fields.insert(u"udx"_s, u"0"_s);
  fields.insert(u"action"_s, in.action);
  if (!v2) {
    fields.insert(u"common_speed"_s, u"10240"_s);
    fields.insert(u"file_speed"_s, u"10240"_s);
  }
  if (in.isDesktopWatch) fields.insert(u"is_desktopview"_s, u"1"_s);
  if (in.isFastCode) {
    fields.insert(u"fastcode"_s, host.fastcode());
    fields.insert(u"type"_s, u"1"_s);
    const qint64 status = remoteStatusCode(host);
    if (sysPwd.isEmpty() || (status >= 1 && (status & kNeedsCodeBit) != 0)) {
      fields.insert(u"interactive"_s, u"1"_s);
    }
  } else {
    fields.insert(u"remote_id"_s, host.remoteId());
    fields.insert(u"type"_s, u"0"_s);
  }
  fields.insert(u"support_authorlimit"_s, u"ok"_s);
  fields.insert(u"MP"_s, u"2"_s);
  fields.insert(u"auxchannel"_s, u"1"_s);
  fields.insert(u"win_shell_status"_s, in.isSecondLogin ? u"2"_s : u"1"_s);
  return fields;
}

Result _refreshP2pSession(VNHost& host, const ExpressSessionInputs& in) {
  ExpressFields fields;
  const bool v2 = in.isExpressV2;
  if (in.isCreditPwd) _appendCreditParams(in.creditParams, fields, QString());
  fields.insert(u"action"_s, in.action);
  fields.insert(u"userid"_s, in.userid);
  fields.insert(u"account_name"_s, in.account);
  fields.insert(u"refresh_p2p_session"_s, in.session);
  fields.insert(u"t"_s, timeValue(v2));
  fields.insert(u"ctrlclient"_s,
                _ctrlclientString(u"reconnect_"_s + in.feature, in.sid, in.userid, in.account,
                                  QString(), in.macAddr, orEmpty(in.localFastcode), u"0"_s,
                                  QString()));
  setIfNotEmpty(fields, u"hostname"_s, deviceName());
  const RemoteAddrSvrInfo* server = serverPart(host);
  const QString chosen =
      server ? (in.isForward ? server->forwardAddr : server->p2pAddrList) : QString();
  if (!chosen.isEmpty()) {
    if (!v2) fields.insert(u"p2paddr"_s, chosen);
    fields.insert(u"p2pmode"_s, u"7"_s);
    setIfNotEmpty(fields, u"p2p_server_ip"_s, server->serverIp);
    fields.insert(u"aeskey"_s, freshKeyFor(host));
    setIfNotEmpty(fields, u"p2p_server_ip6"_s, server->serverIpV6);
  }
  if (!v2 && host.requestType() == HostRequestType::newServer) {
    setIfNotEmpty(fields, u"origin_server_ip"_s, host.originServerip());
  }
  if (in.isFastCode) {
    setIfNotEmpty(fields, u"fastcode"_s, host.fastcode());
  } else {
    setIfNotEmpty(fields, u"remote_id"_s, host.remoteId());
  }
  return fields;
}

ExpressFields _cgiControlParams(const VNHost& host, SysOperation operation) {
  ExpressFields fields;
  fields.insert(u"__mode"_s, u"control"_s);
  fields.insert(u"remote_id"_s, host.remoteId());
  switch (operation) {
    case SysOperation::shutdown: fields.insert(u"act"_s, u"shutdown"_s); break;
    case SysOperation::reboot: fields.insert(u"act"_s, u"reboot"_s); break;
    case SysOperation::logoff: fields.insert(u"act"_s, u"logoff"_s); break;
  }
  setIfNotEmpty(fields, u"origin_server_ip"_s, host.originServerip());
  return fields;
}

}  // namespace ExpressLoginParams
