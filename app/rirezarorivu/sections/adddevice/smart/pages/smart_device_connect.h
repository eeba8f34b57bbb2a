#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

#include "scanned_smart_device.h"

class BlePermissionCheckMixin;

// Connecting to a found device over Bluetooth and opening the page that configures its network,
// the same on the list and on the single-model scan.
namespace smart_connect {

inline constexpr qint64 kLongTimeoutMs = 120000;
inline constexpr qint64 kShortTimeoutMs = 35000;
inline constexpr int kRescanDelayMs = 1000;

// 120 s for the J7 power strips and the Bluetooth KVMs, else 35 s.
qint64 connectTimeoutMs(const QString& name);
// "/nonWirelessBleConfigure" for devices with a wired or cellular link, else "/bleNetworkConfigure".
QString networkRouteFor(const QString& name);

struct Hooks {
  // Stops the page's scan once the link is ready (the list pauses, the scan page just stops).
  std::function<QCoro::Task<void>()> stopScan;
  // Looks again once the network page is closed.
  std::function<void()> rescan;
};

// Shows the connecting overlay for the whole attempt; a failure is told by a toast.
QCoro::Task<void> connectFoundDevice(QPointer<QWidget> page, QPointer<BlePermissionCheckMixin> vm,
                                     ScannedSmartDevice found, Hooks hooks);

}  // namespace smart_connect
