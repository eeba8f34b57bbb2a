#include "host_connect_records.h"

#include <QtCore/QCborArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QUrl>

#include <stdexcept>

#include "pexa_map.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QCborMap objectOf(const QCborValue& json) { return json.isMap() ? json.toMap() : QCborMap(); }

std::optional<QCborMap> nullableMap(const QCborMap& map, const QString& key) {
  const QCborValue value = map.value(key);
  if (!value.isMap()) return std::nullopt;
  return value.toMap();
}

bool hasValue(const QCborMap& map, const QString& key) {
  const QCborValue value = map.value(key);
  return !value.isUndefined() && !value.isNull();
}

// A JSON object in percent-encoded text; anything else is an empty map.
QCborMap percentEncodedObject(const QString& text) {
  if (text.isEmpty()) return {};
  const QJsonDocument doc =
      QJsonDocument::fromJson(QUrl::fromPercentEncoding(text.toUtf8()).toUtf8());
  return doc.isObject() ? QCborMap::fromJsonObject(doc.object()) : QCborMap();
}

}  // namespace

RemoteAddrSvrInfo RemoteAddrSvrInfo::fromJson(const QCborValue& json) {
  const QCborMap map = objectOf(json);
  const PexaMap read(map);
  RemoteAddrSvrInfo info;
  info.host = read.safeStringValue(u"host"_s);
  info.addr = read.safeStringValue(u"addr"_s);
  info.serverIp = read.safeStringValue(u"server_ip"_s);
  info.serverIpV6 = read.safeStringValue(u"v6_server_ip"_s);
  info.serverIpUdx = read.safeStringValue(u"udx_server_ip"_s);
  info.limits = nullableMap(map, u"limits"_s);
  info.forwardAddr = read.safeStringValue(u"forward_addr"_s);
  info.addrNew = nullableMap(map, u"addr_new"_s);
  info.ip6ForwardFirst = read.safeBoolValue(u"ip6_forward_first"_s);
  info.ip6P2pFirst = read.safeBoolValue(u"ip6_p2p_first"_s);
  info.auth = read.safeStringValue(u"auth"_s);
  if (hasValue(map, u"EncodeConfig"_s)) info.encodeConfig = EncodeConfig::fromJson(map.value(u"EncodeConfig"_s));
  info.disabled_p2pcmd = read.safeBoolValue(u"disabled_p2pcmd"_s);
  info._processNewAddrDict();
  return info;
}

void RemoteAddrSvrInfo::_processNewAddrDict() {
  if (!addrNew) return;
  QString joined;
  for (const QString& key : {u"tidesrc"_s, u"tidesrc_https"_s, u"tidesrc6"_s, u"tidesrc6_https"_s,
                             u"using_multi_channel"_s}) {
    const QCborValue entry = addrNew->value(key);
    if (!entry.isMap() || !hasValue(entry.toMap(), u"addr"_s)) continue;
    const QString text = PexaMap(entry.toMap()).safeStringValue(u"addr"_s);
    if (!text.isEmpty()) joined += text + u';';
  }
  if (!joined.isEmpty()) p2pAddrList = joined;
}

QString RemoteAddrSvrInfo::stunAddr() const {
  if (!addrNew) return {};
  return PexaMap(objectOf(addrNew->value(u"stun_server"_s))).safeStringValue(u"addr"_s);
}

IpAddrInfo IpAddrInfo::fromJson(const QCborValue& json) {
  const QCborMap map = objectOf(json);
  IpAddrInfo info;
  info.ipAddr = PexaMap(map).nullableStringValue(u"ip_addr"_s);
  if (map.value(u"isp"_s).isMap()) {
    info.isp = Multilingual::fromMap(map.value(u"isp"_s).toMap().toVariantMap());
  }
  return info;
}

NetWorkInfo NetWorkInfo::fromJson(const QCborValue& json) {
  const QCborMap map = objectOf(json);
  NetWorkInfo info;
  info.p2pServerName = Multilingual::fromMap(objectOf(map.value(u"p2p_server"_s)).toVariantMap());
  info.controlSide = IpAddrInfo::fromJson(map.value(u"control"_s));
  info.remoteSide = IpAddrInfo::fromJson(map.value(u"remote"_s));
  return info;
}

RemoteAddrInfo RemoteAddrInfo::fromJson(const QCborValue& json) {
  const QCborMap map = objectOf(json);
  const PexaMap read(map);
  RemoteAddrInfo info;
  if (map.value(u"remote"_s).isMap()) info.remote = HostStateInfo::fromStateJson(map.value(u"remote"_s));
  if (map.value(u"server"_s).isMap()) info.server = RemoteAddrSvrInfo::fromJson(map.value(u"server"_s));
  info.expires = read.safeIntValue(u"expires"_s);
  info.isDeskView = read.safeBoolValue(u"is_desk_view"_s);
  info.region = read.safeStringValue(u"region"_s);
  info.level = read.safeStringValue(u"level"_s);
  info.tipLevel = read.safeStringValue(u"tip_level"_s);
  info.isOverseas = read.safeBoolValue(u"is_overseas"_s);
  const QCborValue lines = map.value(u"available_server_lines"_s);
  if (lines.isArray()) {
    for (const QCborValue& line : lines.toArray()) {
      info.availableServerLines.append(PexaMap(QCborMap{{u"v"_s, line}}).safeIntValue(u"v"_s));
    }
  }
  info.serverLine = read.safeIntValue(u"server_line"_s);
  if (map.value(u"network"_s).isMap()) info.networkInfo = NetWorkInfo::fromJson(map.value(u"network"_s));
  return info;
}

CreditExpressInfo CreditExpressInfo::fromJson(const QCborValue& json) {
  const QCborMap map = objectOf(json);
  const PexaMap read(map);
  CreditExpressInfo info;
  const QCborValue keys = map.value(u"remote_keys"_s);
  if (keys.isArray()) {
    for (const QCborValue& element : keys.toArray()) {
      if (!element.isMap()) continue;
      const QCborMap entryMap = element.toMap();
      const PexaMap entryRead(entryMap);
      const QString remoteId = entryRead.safeStringValue(u"remote_id"_s);
      const QCborValue key = entryMap.value(u"credit_key"_s);
      CreditRemoteKeyEntry entry;
      entry.remoteId = remoteId;
      entry.hasCreditKey = key.isString() || key.isNull();
      entry.creditKey = key.isString() ? key.toString() : QString();
      info.remoteKeyEntries.append(entry);
      const QString keyText = entryRead.safeStringValue(u"credit_key"_s);
      if (!remoteId.isEmpty() && !keyText.isEmpty()) info.creditPublicKey.insert(remoteId, keyText);
    }
  }
  info.creditKey = read.safeStringValue(u"credit_key"_s);
  info.creditSignature = read.safeStringValue(u"signature_key"_s);
  info.creditCookie = read.safeStringValue(u"credit_cookie"_s);
  info.creditApplySuccess = read.safeStringValue(u"granted"_s) == u"1"_s;
  return info;
}

CgiLoginInfo CgiLoginInfo::fromJson(const QCborValue& json) {
  const QCborMap map = objectOf(json);
  const PexaMap read(map);
  CgiLoginInfo info;
  info.success = read.safeBoolValue(u"success"_s);
  info.code = read.safeStringValue(u"code"_s);
  info.msg = read.safeStringValue(u"msg"_s);
  info.publicip = read.safeStringValue(u"publicip"_s);
  info.localip = read.safeStringValue(u"localip"_s);
  info.pcname = read.safeStringValue(u"pcname"_s);
  info.width = read.safeIntValue(u"width"_s);
  info.height = read.safeIntValue(u"height"_s);
  if (hasValue(map, u"lastlogintime"_s)) {
    const qint64 seconds = read.safeIntValue(u"lastlogintime"_s);
    constexpr qint64 kLimit = 8'640'000'000'000LL;
    if (seconds >= -kLimit && seconds <= kLimit) {
      info.lastlogintime = QDateTime::fromSecsSinceEpoch(seconds);
    }
  }
  info.version = read.safeStringValue(u"version"_s);
  info.sys = read.safeStringValue(u"sys"_s);
  const QString osinfo = read.safeStringValue(u"osinfo"_s);
  // A sign-in answer without a system description is still one.
  if (!osinfo.isEmpty()) {
    QJsonParseError error{};
    const QJsonDocument doc =
        QJsonDocument::fromJson(QUrl::fromPercentEncoding(osinfo.toUtf8()).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
      throw std::runtime_error("osinfo is not JSON: " + error.errorString().toStdString());
    }
    info.osinfo = doc.isObject() ? QCborMap::fromJsonObject(doc.object()) : QCborMap();
  }
  info.islogin = read.safeBoolValue(u"islogin"_s);
  info.target = read.safeStringValue(u"target"_s);
  return info;
}

ExpressInfo ExpressInfo::fromJson(const QCborValue& json, const QString& action) {
  const QCborMap map = objectOf(json);
  const PexaMap read(map);
  const auto text = [&read](const QString& key) { return read.safeStringValue(key); };
  const auto flag = [&read](const QString& key) { return read.safeBoolValue(key); };
  ExpressInfo info;
  info.code = read.safeIntValue(u"code"_s);
  info.width = read.safeIntValue(u"width"_s);
  info.height = read.safeIntValue(u"height"_s);
  info.httpsAddress = text(u"HttpsAddress"_s);
  info.udpAddress = text(u"UdpAddress"_s);
  info.udxAddress = text(u"UdxAddress"_s);
  info.httpsAddress6 = text(u"HttpsAddress6"_s);
  info.udpAddress6 = text(u"UdpAddress6"_s);
  info.qflAddress = text(u"QflAddress"_s);
  info.stunAddress = text(u"StunAddress"_s);
  info.extraData = text(u"extradata"_s);
  info.localIp = text(u"localip"_s);
  info.publicIp = text(u"publicip"_s);
  info.mac = text(u"mac"_s);
  info.message = text(u"message"_s);
  info.pexaCode = text(u"pexa_code"_s);
  info.pcName = text(u"pcname"_s);
  info.refreshP2pSession = text(u"refresh_p2p_session"_s);
  info.session = text(u"session"_s);
  info.sys = text(u"sys"_s);
  info.version = text(u"version"_s);
  info.target = text(u"targt"_s);
  info.aeskey = text(u"aeskey"_s);
  info.useAesKey = flag(u"useAeskey"_s);
  info.clientid = text(u"clientid"_s);
  info.license = text(u"license"_s);
  info.success = flag(u"success"_s);
  info.isClip = flag(u"isClip"_s);
  info.isDragdrop = flag(u"isDragdrop"_s);
  info.isKeyMouse = flag(u"isKeyMouse"_s);
  info.isSupportControl = flag(u"is_support_control"_s);
  info.isBinding = flag(u"isbinding"_s);
  info.isInstalled = flag(u"isinstalled"_s);
  info.isLogin = flag(u"islogin"_s);
  info.isProjection = flag(u"isprojection"_s);
  info.reconnectExp = flag(u"reconnect_exp"_s);
  info.reconnectExpV2 = flag(u"reconnect_exp_v2"_s);
  info.lastLogonTime = hostTimeFromSeconds(read.safeIntValue(u"lastlogintime"_s));
  info.osInfo = percentEncodedObject(text(u"osinfo"_s));
  if (hasValue(map, u"access"_s)) info.access = RemoteAddrInfo::fromJson(map.value(u"access"_s));
  if (hasValue(map, u"menu_control"_s)) info.menuControl = objectOf(map.value(u"menu_control"_s));
  info.fileFlashPath = read.nullableStringValue(u"fileflashpath"_s);
  info.needHideHiddenFile = read.nullableBoolValue(u"needhidehiddenfile"_s);
  if (map.value(u"credit_verification"_s).isMap()) {
    info.creditInfo = CreditExpressInfo::fromJson(map.value(u"credit_verification"_s));
  }
  info.action = action;
  return info;
}

bool ExpressInfo::usingP2PCMD() const {
  return !(access && access->server && access->server->disabled_p2pcmd);
}

QString ExpressInfo::osPlatform() const {
  return PexaMap(osInfo).safeStringValue(u"platform"_s).toLower();
}

QString ExpressInfo::deviceType() const {
  return PexaMap(osInfo).safeStringValue(u"deviceType"_s);
}

OhosDeviceType ExpressInfo::ohosDeviceType() const { return ohosDeviceTypeFromRaw(deviceType()); }
