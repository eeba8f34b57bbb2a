// What a host offers, as screens and connectors ask it: feature switches from its states, bits of
// its status code, texts of its info map, the last connect answer and the last remote-address
// answer. Every getter reads only; a missing source gives the stated default.

#include <QtCore/QLocale>

#include "extension_express_on_vn_host.h"
#include "pexa_map.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The online state decides whenever the host has one, even for a switch it lacks.
template <typename Read>
bool switchOf(const VNHost& host, Read read) {
  if (host.state) return read(*host.state);
  return host.fcStateInfo && read(*host.fcStateInfo);
}

bool hasBits(const VNHost& host, qint64 bits) {
  return (host.statusCode.value_or(0) & bits) == bits;
}

QString infoField(const VNHost& host, const QString& key) {
  return host.info ? PexaMap(*host.info).safeStringValue(key) : QString();
}

bool hasKey(const std::optional<QCborMap>& map, const QString& key) {
  return map && map->contains(key);
}

}  // namespace

bool VNHost::portforward() const {
  return switchOf(*this, [](const HostStateInfo& s) { return s.portforward(); });
}
bool VNHost::ssh() const {
  return switchOf(*this, [](const HostStateInfo& s) { return s.ssh(); });
}
bool VNHost::cmd() const {
  return switchOf(*this, [](const HostStateInfo& s) { return s.cmd(); });
}
bool VNHost::file() const {
  return switchOf(*this, [](const HostStateInfo& s) { return s.file(); });
}
bool VNHost::camera() const {
  return switchOf(*this, [](const HostStateInfo& s) { return s.camera(); });
}

bool VNHost::isSupportExtendScreen() const { return hasBits(*this, kExtendScreenBit); }
bool VNHost::isSupportExitSpecifyRemote() const { return hasBits(*this, kExitSpecifyRemoteBit); }
bool VNHost::isQflPluginEnabled() const { return hasBits(*this, kQflEnabledBit); }
bool VNHost::isQflPluginWorking() const {
  return isQflPluginEnabled() && hasBits(*this, kQflWorkingBit);
}
bool VNHost::isFncPluginEnabled() const { return hasBits(*this, kFncEnabledBit); }
bool VNHost::isFncPluginWorking() const {
  return isFncPluginEnabled() && hasBits(*this, kFncWorkingBit);
}
bool VNHost::isSupportFncPlugin() const { return hasKey(plugins, u"fnc_plugin"_s); }
bool VNHost::isSupportQflPlugin() const { return hasKey(plugins, u"qfl_plugin"_s); }

QString VNHost::version() const {
  const QString own = infoField(*this, u"version"_s);
  if (!own.isEmpty()) return own;
  return fcStateInfo ? fcStateInfo->version : QString();
}

QString VNHost::pcNameText() const {
  if (pcName && !pcName->isEmpty()) return *pcName;
  return infoField(*this, u"pc_name"_s);
}

QString VNHost::clientIdText() const {
  if (clientId && !clientId->isEmpty()) return *clientId;
  return expressInfo ? expressInfo->clientid : QString();
}

QString VNHost::contactemail() const { return infoField(*this, u"contactemail"_s); }
bool VNHost::isWindowsPersonalClient() const { return contactemail() == u"VNRC_WINDOWS"_s; }
QString VNHost::memory() const { return infoField(*this, u"memory"_s); }
QString VNHost::baseBoard() const { return infoField(*this, u"base_board"_s); }
QString VNHost::cpu() const { return infoField(*this, u"cpu"_s); }
QString VNHost::networkAdapter() const { return infoField(*this, u"network_adapter"_s); }
QString VNHost::videoController() const { return infoField(*this, u"video_controller"_s); }
QString VNHost::diskDrive() const { return infoField(*this, u"disk_drive"_s); }

bool VNHost::isHostPC() const {
  if (isHarmonyOs()) return !isOhosMobile();
  const SystemType platform = expressPlatform();
  return platform == SystemType::windows || platform == SystemType::linux ||
         platform == SystemType::macos;
}

QString VNHost::backgroundImageUrl() const {
  return extend ? PexaMap(*extend).safeStringValue(u"background"_s) : QString();
}

bool VNHost::remoteWakeupNeedPwd() const {
  return wakeupRemoteStatus && PexaMap(*wakeupRemoteStatus).safeBoolValue(u"need_pwd"_s);
}

bool VNHost::isDragdrop() const { return expressInfo && expressInfo->isDragdrop; }
bool VNHost::isClip() const { return expressInfo && expressInfo->isClip; }
bool VNHost::isKeyMouse() const { return expressInfo && expressInfo->isKeyMouse; }

std::optional<QString> VNHost::serverLevel() const {
  if (!remoteAddrInfo) return std::nullopt;
  return remoteAddrInfo->level;
}

namespace {

const NetWorkInfo* networkOf(const VNHost& host) {
  if (!host.remoteAddrInfo || !host.remoteAddrInfo->networkInfo) return nullptr;
  return &*host.remoteAddrInfo->networkInfo;
}

std::optional<QString> carrierOf(const IpAddrInfo& side, const QLocale& locale) {
  if (!side.isp) return std::nullopt;
  return side.isp->getCurrentLanguage(locale);
}

}  // namespace

std::optional<QString> VNHost::getNetP2pServer(const QLocale& locale) const {
  const NetWorkInfo* network = networkOf(*this);
  if (!network) return std::nullopt;
  return network->p2pServerName.getCurrentLanguage(locale);
}

std::optional<QString> VNHost::getControlLsp(const QLocale& locale) const {
  const NetWorkInfo* network = networkOf(*this);
  return network ? carrierOf(network->controlSide, locale) : std::nullopt;
}

std::optional<QString> VNHost::getRemoteLsp(const QLocale& locale) const {
  const NetWorkInfo* network = networkOf(*this);
  return network ? carrierOf(network->remoteSide, locale) : std::nullopt;
}

std::optional<QString> VNHost::controlIp() const {
  const NetWorkInfo* network = networkOf(*this);
  return network ? network->controlSide.ipAddr : std::nullopt;
}

std::optional<QString> VNHost::remoteIp() const {
  const NetWorkInfo* network = networkOf(*this);
  return network ? network->remoteSide.ipAddr : std::nullopt;
}

namespace ExtensionExpressOnVNHost {

QString targetPlatform(const VNHost& host) {
  const QString target = host.expressInfo ? host.expressInfo->target : QString();
  const QString text = target.isEmpty() ? host.platformInfo() : target;
  return text == u"window"_s ? u"windows"_s : text;
}

QString getEnvInfo(const VNHost& host) {
  if (!host.envs) return {};
  const QCborValue entry = host.envs->value(u"hw_model"_s);
  return entry.isMap() ? PexaMap(entry.toMap()).safeStringValue(u"name"_s) : QString();
}

QString refreshP2pSession(const VNHost& host) {
  return host.expressInfo ? host.expressInfo->refreshP2pSession : QString();
}

bool creditApplySuccess(const VNHost& host) {
  return host.creditExpressInfo && host.creditExpressInfo->creditApplySuccess;
}

QMap<QString, QString> creditPublicKey(const VNHost& host) {
  return host.creditExpressInfo ? host.creditExpressInfo->creditPublicKey : QMap<QString, QString>();
}

QString creditKey(const VNHost& host) {
  return host.creditExpressInfo ? host.creditExpressInfo->creditKey : QString();
}

const QList<CreditRemoteKeyEntry>& creditRemoteKeyEntries(const VNHost& host) {
  static const QList<CreditRemoteKeyEntry> kNone;
  return host.creditExpressInfo ? host.creditExpressInfo->remoteKeyEntries : kNone;
}

}  // namespace ExtensionExpressOnVNHost
