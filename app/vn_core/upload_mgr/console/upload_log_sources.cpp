#include "upload_log_sources.h"

#include "vn_rc_config.h"
#include "vn_rpcclient_mgr.h"

namespace {

UploadLogSources& current() {
  static UploadLogSources sources;
  return sources;
}

QString textOf(const std::function<QString()>& reader) { return reader ? reader() : QString(); }

}  // namespace

void UploadLogEnvironment::setSources(UploadLogSources sources) { current() = std::move(sources); }

const UploadLogSources& UploadLogEnvironment::sources() { return current(); }

QString UploadLogEnvironment::userId() { return textOf(current().userId); }

QString UploadLogEnvironment::localFastCode() { return textOf(current().localFastCode); }

QString UploadLogEnvironment::appVersion() { return textOf(current().appVersion); }

QString UploadLogEnvironment::logFolder() {
  if (current().logFolder) return current().logFolder();
  const std::shared_ptr<VNRcConfig> config = VNRcConfig::share();
  return config ? config->logPath() : QString();
}

std::optional<UploadLogSources::License> UploadLogEnvironment::serviceLicense() {
  if (current().serviceLicense) return current().serviceLicense();
  // None while the service link is down or off.
  const std::optional<VnrcLoginInfo> info = VNRpcclientMgr::share().getRpcLoginInfo();
  if (!info || info->license.isEmpty()) return std::nullopt;
  return UploadLogSources::License{info->license, info->licensepwd};
}

void UploadLogEnvironment::showThanksToast() {
  if (current().showThanksToast) current().showThanksToast();
}
