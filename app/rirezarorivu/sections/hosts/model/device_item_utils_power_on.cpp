// Powering a host on through the smart hardware bound to it.

#include <QtCore/QCborArray>

#include "device_column_type.h"
#include "power_on_services.h"
#include "time_source.h"
#include "vn_host.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kSocketType = 5;
constexpr qint64 kSocketOffOnPauseMs = 10'000;

struct PowerOnCallbacks {
  std::function<void()> failed;
  std::function<void()> needPassword;
  std::function<void()> succeeded;
  std::function<void(bool)> setWakeuping;
};

void call(const std::function<void()>& callback) {
  if (callback) callback();
}

QCoro::Task<void> wakeByBackEnd(std::shared_ptr<VNHost> host, PowerOnCallbacks callbacks) {
  if (host->remoteWakeupNeedPwd()) {
    call(callbacks.needPassword);
    co_return;
  }
  if (callbacks.setWakeuping) callbacks.setWakeuping(true);
  QCoro::Task<bool> waking = PowerOnServices::current().remoteWakeupHost(
      host->licenseKey.value_or(QString()), host->remoteId(), std::nullopt);
  const bool woken = co_await std::move(waking);
  call(woken ? callbacks.succeeded : callbacks.failed);
}

QCoro::Task<void> powerOnBySocket(QString sn, QString outlet, PowerOnCallbacks callbacks) {
  if (callbacks.setWakeuping) callbacks.setWakeuping(true);
  const PowerOnServices& services = PowerOnServices::current();
  QCoro::Task<std::optional<QMap<QString, qint64>>> reading =
      services.getSPStatus(sn, QString::number(vn::toolkit::nowMs() / 1000));
  const std::optional<QMap<QString, qint64>> status = co_await std::move(reading);
  if (!status || !status->contains(outlet)) {
    call(callbacks.failed);
    co_return;
  }
  if (status->value(outlet) != 0) {
    // A computer that is on but unreachable is cut off first, so that the power returning
    // starts it.
    QCoro::Task<void> off = services.setPlugOffline(outlet, sn);
    co_await std::move(off);
    co_await vn::toolkit::sleepFor(kSocketOffOnPauseMs);
  }
  QCoro::Task<void> on = PowerOnServices::current().setPlugOnline(outlet, sn);
  co_await std::move(on);
  call(PowerOnServices::current().plugStatusResult() != 0 ? callbacks.failed : callbacks.succeeded);
}

// The outlet of the device that powers the host: its remote's number.
QString outletOf(const WakeupDeviceItem& item, const QString& remoteId) {
  for (const WakeupDeviceItemRemote& remote : item.remotes) {
    if (remote.remoteId == remoteId) return QString::number(remote.number);
  }
  return {};
}

}  // namespace

bool DeviceItemUtils::powerOnDevice(std::function<void()> failedCallback,
                                    std::shared_ptr<VNHost> host,
                                    std::function<void()> needPasswordCallback,
                                    std::function<void()> successCallback,
                                    std::function<void(bool)> setWakeupingCallback) {
  PowerOnCallbacks callbacks{std::move(failedCallback), std::move(needPasswordCallback),
                             std::move(successCallback), std::move(setWakeupingCallback)};
  if (!host) return false;
  const std::shared_ptr<WakeupDeviceItem> hardware = host->hardwareInfo();
  if (hardware && hardware->type == kSocketType) {
    [[maybe_unused]] auto started = powerOnBySocket(hardware->sn,
                                                    outletOf(*hardware, host->remoteId()),
                                                    std::move(callbacks));
  } else {
    [[maybe_unused]] auto started = wakeByBackEnd(host, std::move(callbacks));
  }
  return false;
}
