#include "power_on_services.h"

#include "vn_hardware_mgr.h"

namespace {

PowerOnServices defaults() {
  PowerOnServices services;
  services.remoteWakeupHost = [](QString key, QString remoteId, std::optional<QString> wakeupPwd) {
    return VNHardwareMgr::share().remoteWakeupHost(std::move(key), std::move(remoteId),
                                                   std::move(wakeupPwd));
  };
  services.getSPStatus = [](QString, QString) -> QCoro::Task<std::optional<QMap<QString, qint64>>> {
    co_return std::nullopt;
  };
  services.setPlugOffline = [](QString, QString) -> QCoro::Task<void> { co_return; };
  services.setPlugOnline = [](QString, QString) -> QCoro::Task<void> { co_return; };
  services.plugStatusResult = [] { return -1; };
  return services;
}

PowerOnServices& installed() {
  static PowerOnServices services = defaults();
  return services;
}

}  // namespace

const PowerOnServices& PowerOnServices::current() { return installed(); }

void PowerOnServices::install(PowerOnServices services) {
  PowerOnServices merged = defaults();
  if (services.remoteWakeupHost) merged.remoteWakeupHost = std::move(services.remoteWakeupHost);
  if (services.getSPStatus) merged.getSPStatus = std::move(services.getSPStatus);
  if (services.setPlugOffline) merged.setPlugOffline = std::move(services.setPlugOffline);
  if (services.setPlugOnline) merged.setPlugOnline = std::move(services.setPlugOnline);
  if (services.plugStatusResult) merged.plugStatusResult = std::move(services.plugStatusResult);
  installed() = std::move(merged);
}

void PowerOnServices::reset() { installed() = defaults(); }
