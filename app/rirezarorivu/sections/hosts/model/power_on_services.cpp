#include "power_on_services.h"

#include "time_source.h"
#include "vn_hardware_mgr.h"

namespace {

QString powerOnNowText() { return QString::number(vn::toolkit::nowMs() / 1000); }

QCoro::Task<void> powerOnSwitchOutlet(QString index, QString sn, bool on) {
  bool ok = false;
  const qint64 outlet = index.toLongLong(&ok);
  if (!ok) {
    // No outlet known for the host: nothing is switched, and the switch reads as failed.
    VNHardwareMgr::share().plugStatusResult = -1;
    co_return;
  }
  QCoro::Task<bool> switching = VNHardwareMgr::share().setSPStatus(outlet, std::move(sn), on, powerOnNowText());
  co_await std::move(switching);
}

PowerOnServices defaults() {
  PowerOnServices services;
  services.remoteWakeupHost = [](QString key, QString remoteId, std::optional<QString> wakeupPwd) {
    return VNHardwareMgr::share().remoteWakeupHost(std::move(key), std::move(remoteId),
                                                   std::move(wakeupPwd));
  };
  services.getSPStatus = [](QString sn, QString time) -> QCoro::Task<std::optional<QMap<QString, qint64>>> {
    VNHardwareMgr& manager = VNHardwareMgr::share();
    QCoro::Task<bool> reading = manager.getSPStatus(std::move(sn), std::move(time));
    const bool answered = co_await std::move(reading);
    if (!answered || !manager.plugStatusInfo) co_return std::nullopt;
    QMap<QString, qint64> states;
    for (auto it = manager.plugStatusInfo->plugIndexMap.cbegin(); it != manager.plugStatusInfo->plugIndexMap.cend(); ++it) {
      states.insert(it.key(), it.value().status);
    }
    co_return states;
  };
  services.setPlugOffline = [](QString index, QString sn) { return powerOnSwitchOutlet(std::move(index), std::move(sn), false); };
  services.setPlugOnline = [](QString index, QString sn) { return powerOnSwitchOutlet(std::move(index), std::move(sn), true); };
  services.plugStatusResult = [] { return static_cast<int>(VNHardwareMgr::share().plugStatusResult); };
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
