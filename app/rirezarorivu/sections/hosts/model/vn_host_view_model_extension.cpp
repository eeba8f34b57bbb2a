#include "vn_host_view_model_extension.h"

#include "extension_express_on_vn_host.h"
#include "fast_code_utils.h"
#include "vn_host.h"

namespace VNHostViewModelExtension {
namespace {

FileFlashRemoteIdSource& flashSource() {
  static FileFlashRemoteIdSource source;
  return source;
}

bool isFastcodeHost(const VNHost& host) { return host.fcStateInfo.has_value(); }

bool offersDesktopToOthers(const VNHost& host) {
  return host.isOnline() && host.desktop() && !host.isSelfClient();
}

}  // namespace

bool supportControl(const VNHost& host) {
  return offersDesktopToOthers(host) || isFastcodeHost(host);
}

bool supportFile(const VNHost& host) {
  switch (host.expressPlatform()) {
    case SystemType::kvm:
    case SystemType::pexaw7:
    case SystemType::ios:
      return false;
    default:
      return offersDesktopToOthers(host) || isFastcodeHost(host);
  }
}

QString showFastcode(const VNHost& host) { return FastCodeUtils::getShowFastCode(host.fastcode()); }

int osIconData(const VNHost& host) {
  if (isFastcodeHost(host)) return 59189;
  if (host.isHarmonyOs()) return 59205;
  switch (host.expressPlatform()) {
    case SystemType::windows: return 59026;
    case SystemType::linux: return 59025;
    case SystemType::macos: return 58956;
    case SystemType::ios: return 59027;
    case SystemType::android: return 59028;
    case SystemType::harmony: return 59205;
    case SystemType::kvm:
    case SystemType::pexaw7: return 59024;
  }
  return 59026;
}

bool isSupportFileFlash(const VNHost& host) {
  const SystemType system = host.expressPlatform();
  return !host.isSelfClient() && (system == SystemType::windows || system == SystemType::macos) &&
         !isFastcodeHost(host);
}

bool _isSupportFileFlashForVersion(const VNHost& host) {
  return host.statusCode && (*host.statusCode & kFileFlashVersionBit) != 0;
}

bool canSetFileFlash(const VNHost& host) {
  return isSupportFileFlash(host) && _isSupportFileFlashForVersion(host);
}

bool isFileFlashHost(const VNHost& host) {
  const auto& source = flashSource();
  if (!source) return false;
  const auto target = source();
  return target && *target == host.remoteId();
}

bool isSystemType(const VNHost& host, SystemType type) {
  return host.expressPlatform() == type || ExtensionExpressOnVNHost::platform(host) == type;
}

void setFileFlashRemoteIdSource(FileFlashRemoteIdSource source) { flashSource() = std::move(source); }

}  // namespace VNHostViewModelExtension
