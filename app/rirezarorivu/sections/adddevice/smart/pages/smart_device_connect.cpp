/*
 * Connects to a found device over Bluetooth and then runs the trip to its network page.
 * connectFoundDevice holds the overlay while it awaits the connection; the ready callback starts
 * navigateAfterBleConnect as a separate task, which stops the scan, opens the page, disconnects
 * and finally asks for a new scan. Page and view model are held as QPointers, since either may be
 * destroyed during a wait.
 */
#include "smart_device_connect.h"

#include <QtCore/QTimer>
#include <QtCore/QVariant>

#include <exception>
#include <utility>

#include "app_localizations.h"
#include "ble_loading.h"
#include "l10n.h"
#include "smart_device_vm.h"
#include "smart_scan_services.h"
#include "socket_request_utils.h"
#include "vn_logger.h"

using namespace Qt::StringLiterals;

namespace smart_connect {

// The two long cases are tested on different strings: the strip check needs the model derived from
// the Bluetooth name, the KVM check takes the name itself.
qint64 connectTimeoutMs(const QString& name) {
  const QString model = SocketRequestUtils::getModelByBleName(name);
  if (SocketRequestUtils::isPowerStripJ7Model(model) || SocketRequestUtils::isBleKvm(name)) return kLongTimeoutMs;
  return kShortTimeoutMs;
}

QString networkRouteFor(const QString& name) {
  return SocketRequestUtils::isSupportEtherOrSim(name) ? u"/nonWirelessBleConfigure"_s : u"/bleNetworkConfigure"_s;
}

namespace {

// The arguments are taken by value so that they live in the coroutine's frame across its waits.
QCoro::Task<void> navigateAfterBleConnect(QPointer<QWidget> page, QPointer<BlePermissionCheckMixin> vm,
                                          ScannedSmartDevice found, Hooks hooks) {
  QCoro::Task<void> stopping = hooks.stopScan();
  co_await std::move(stopping);
  if (!page) co_return;
  const QString route = networkRouteFor(found.name);
  QCoro::Task<QVariant> pushing =
      SmartScanServices::instance().pushNamed(page.data(), route, QVariant::fromValue(found));
  co_await std::move(pushing);
  // Comes before the page test, so the link is released even when the page vanished while the
  // network page was open.
  if (vm) vm->disconnect();
  if (!page) co_return;
  // The page is the timer's context, so destroying it cancels the rescan. The pointers and the
  // hook, which may be empty, are tested again when the timer fires.
  QTimer::singleShot(kRescanDelayMs, page.data(), [page, vm, rescan = std::move(hooks.rescan)] {
    if (page && vm && rescan) rescan();
  });
}

}  // namespace

QCoro::Task<void> connectFoundDevice(QPointer<QWidget> page, QPointer<BlePermissionCheckMixin> vm,
                                     ScannedSmartDevice found, Hooks hooks) {
  if (!page || !vm) co_return;
  VnLogger::info(u"[smart_device] bluetooth connect starts: "_s + found.name);
  BleLoading::show(page.data());
  const qint64 timeout = connectTimeoutMs(found.name);
  auto onError = [page](int code, const QString& message) {
    VnLogger::error(u"[smart_device] bluetooth connect error "_s + QString::number(code) + u": "_s + message);
    SmartScanServices::instance().toast(page.data(), l10n().connectDeviceFailed(code));
  };
  // Holds its own copy of the hooks, because it can outlive this coroutine's frame.
  auto onReady = [page, vm, found, hooks](bool ok, const QString&, const QString&, const QString&) {
    VnLogger::info(u"[smart_device] bluetooth connect completed: ok="_s + (ok ? u"true"_s : u"false"_s));
    if (!ok) {
      SmartScanServices::instance().toast(page.data(), l10n().connectDeviceFailed(u"unknow"_s));
      return;
    }
    QCoro::Task<void> going = navigateAfterBleConnect(page, vm, found, hooks);
    Q_UNUSED(going)
  };
  try {
    QCoro::Task<void> connecting = vm->connect(found.device, onError, onReady, timeout);
    co_await std::move(connecting);
  } catch (const std::exception& error) {
    VnLogger::error(u"[smart_device] bluetooth connect failed"_s, error);
    SmartScanServices::instance().toast(page.data(), l10n().connectFailedTips());
  }
  // Reached after a normal return and after a caught exception alike, so the overlay does not stay
  // behind a failed attempt.
  BleLoading::dismiss();
}

}  // namespace smart_connect
