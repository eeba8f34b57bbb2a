// The read-only properties of a host that screens, search and connect code read: each combines
// the host's own fields, its online state, its partner-ID state and the connect records.

#include <climits>

#include "host_account_source.h"
#include "pexa_map.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString infoText(const std::optional<QCborMap>& info, const QString& key) {
  return info ? PexaMap(*info).safeStringValue(key) : QString();
}

std::optional<QString> infoNullableText(const std::optional<QCborMap>& info, const QString& key) {
  return info ? PexaMap(*info).nullableStringValue(key) : std::nullopt;
}

}  // namespace

QString VNHost::remoteId() const {
  if (_remoteId) return *_remoteId;
  if (fcStateInfo) return originFastcode();
  return {};
}

QString VNHost::fastcode() const {
  if (state && !state->fastcode.isEmpty()) return state->fastcode;
  return fcStateInfo ? fcStateInfo->fastcode : QString();
}

QString VNHost::originFastcode() const {
  const QString code = fastcode();
  if (code.isEmpty() || code.startsWith(u'k', Qt::CaseInsensitive)) return code;
  return u"k"_s + code;
}

QString VNHost::name() const { return infoText(info, u"name"_s); }

QString VNHost::description() const {
  if (const auto text = infoNullableText(info, u"description"_s)) return *text;
  if (fcStateInfo && fcRecord) return fcRecord->memo;
  return {};
}

QString VNHost::os() const { return infoText(info, u"os"_s); }

QString VNHost::osName() const {
  if (const auto text = infoNullableText(info, u"os_name"_s)) return *text;
  return fcStateInfo ? fcStateInfo->osName() : QString();
}

bool VNHost::isOnline() const { return state && state->state; }

std::optional<QDateTime> VNHost::loginTime() const {
  if (state && state->loginTime) return state->loginTime;
  return fcStateInfo ? fcStateInfo->loginTime : std::nullopt;
}

QString VNHost::platformInfo() const {
  if (state) return state->osName();
  if (fcStateInfo) return fcStateInfo->osName();
  return os().toLower();
}

SystemType VNHost::expressPlatform() const {
  const QString text = (expressInfo ? expressInfo->osPlatform() : os()).toLower();
  return systemTypeContaining(text).value_or(SystemType::windows);
}

bool VNHost::isHarmonyOs() const {
  if (expressPlatform() == SystemType::harmony) return true;
  const HostStateInfo* shown = state ? &*state : (fcStateInfo ? &*fcStateInfo : nullptr);
  const QString platform = shown ? shown->osName().toLower() : QString();
  return systemTypeContaining(platform) == SystemType::harmony;
}

OhosDeviceType VNHost::ohosDeviceType() const {
  if (!isHarmonyOs()) return OhosDeviceType::unknown;
  if (expressInfo && expressInfo->ohosDeviceType() != OhosDeviceType::unknown) {
    return expressInfo->ohosDeviceType();
  }
  if (state) return ohosDeviceTypeFromRaw(state->sourceDeviceType());
  if (fcStateInfo) return fcStateInfo->ohosDeviceType();
  return OhosDeviceType::unknown;
}

bool VNHost::isOhosMobile() const {
  const OhosDeviceType type = ohosDeviceType();
  return type == OhosDeviceType::phone || type == OhosDeviceType::tablet;
}

bool VNHost::desktop() const {
  if (state) return state->desktop();
  return fcStateInfo && fcStateInfo->desktop();
}

std::optional<QSize> VNHost::screenSize() const {
  const QStringList parts = infoText(info, u"screen_size"_s).split(u':');
  if (parts.size() != 2) return std::nullopt;
  bool widthOk = false;
  bool heightOk = false;
  const double width = parts.at(0).toDouble(&widthOk);
  const double height = parts.at(1).toDouble(&heightOk);
  if (!widthOk || !heightOk || width <= 0 || height <= 0 || width > INT_MAX || height > INT_MAX) {
    return std::nullopt;
  }
  return QSize(static_cast<int>(width), static_cast<int>(height));
}

QString VNHost::addr() const {
  if (state) return state->addr;
  return fcStateInfo ? fcStateInfo->addr : QString();
}

QString VNHost::ip() const {
  if (state) return state->ip;
  return fcStateInfo ? fcStateInfo->ip : QString();
}

QString VNHost::mac() const {
  if (_mac) return *_mac;
  return expressInfo ? expressInfo->mac : QString();
}

QString VNHost::serverip() const {
  if (remoteAddrInfo && (remoteAddrInfo->remote || remoteAddrInfo->server)) {
    if (remoteAddrInfo->remote && !remoteAddrInfo->remote->serverIp.isEmpty()) {
      return remoteAddrInfo->remote->serverIp;
    }
    if (remoteAddrInfo->server && !remoteAddrInfo->server->serverIp.isEmpty()) {
      return remoteAddrInfo->server->serverIp;
    }
    return {};
  }
  if (state) return state->serverIp;
  return fcStateInfo ? fcStateInfo->serverIp : QString();
}

QString VNHost::originServerip() const {
  if (remoteAddrInfo && remoteAddrInfo->remote &&
      !remoteAddrInfo->remote->originServerip.isEmpty()) {
    return remoteAddrInfo->remote->originServerip;
  }
  if (state) return state->originServerip;
  return fcStateInfo ? fcStateInfo->originServerip : QString();
}

HostRequestType VNHost::requestType() const {
  if (remoteAddrInfo && remoteAddrInfo->remote &&
      remoteAddrInfo->remote->new_server == 1) {
    return HostRequestType::newServer;
  }
  return serverip().isEmpty() ? HostRequestType::domain : HostRequestType::ip;
}

bool VNHost::overseas() const {
  return remoteAddrInfo && remoteAddrInfo->isOverseas;
}

bool VNHost::isShare() const { return ownerId.value_or(QString()) != localOwnerId(); }

QString VNHost::localOwnerId() {
  const auto source = host_sources::accountSource();
  return source ? source->signedInUserId().value_or(QString()) : QString();
}

std::optional<QString> VNHost::localRemoteId() {
  const auto source = host_sources::accountSource();
  if (!source) return std::nullopt;
  if (auto entry = source->localRemoteIdMapEntry()) return entry;
  if (const auto login = source->serviceLoginInfo()) {
    return login->remoteid.isEmpty() ? u"-1"_s : login->remoteid;
  }
  return std::nullopt;
}

std::optional<QString> VNHost::localFastcode() const {
  // No step through the local remote-id map: it holds a remote id, and callers send this value
  // as this PC's partner ID.
  if (_localFastcode) return _localFastcode;
  const auto source = host_sources::accountSource();
  if (!source) return std::nullopt;
  if (const auto login = source->serviceLoginInfo()) return login->fastcode;
  return std::nullopt;
}

bool VNHost::isSelfClient() const {
  const QString id = remoteId();
  return localRemoteId() == id || id == u"-1"_s;
}

bool VNHost::isSupportFCReq() const { return (statusCode.value_or(0) & kSupportFcReqBit) != 0; }

QStringList VNHost::tagIds() const {
  return infoText(info, u"tag_ids"_s).split(u',', Qt::SkipEmptyParts);
}

void VNHost::addTagId(const QString& tagId) {
  if (!info || tagId.isEmpty()) return;
  QStringList ids = tagIds();
  if (ids.contains(tagId)) return;
  ids.append(tagId);
  info->insert(u"tag_ids"_s, ids.join(u','));
}

std::optional<QList<std::shared_ptr<VNHostGroup>>> VNHost::belongGroup() {
  const auto source = hostDataSource.lock();
  if (!source) return std::nullopt;
  return source->hostGetGroupList(shared_from_this());
}

bool VNHost::supportAuxchannel() const { return state && state->supportAuxchannel(); }

std::shared_ptr<WakeupDeviceItem> VNHost::hardwareInfo() const {
  const auto source = host_sources::hardwareSource();
  return source ? source->hardwareInfo(remoteId()) : nullptr;
}
