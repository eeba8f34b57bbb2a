/*
 * Gives the smart-device pages one shared object for dialogs, toasts, navigation, the browser and
 * the SIM QR scan. Callers reach it through instance(), and install() swaps the object behind it.
 * Dialogs need the widget from dialogRoot() and are skipped when there is none.
 */
#include "smart_scan_services.h"

#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtWidgets/QWidget>

#include <exception>
#include <utility>

#include "global.h"
#include "app_localizations.h"
#include "l10n.h"
#include "pexa_router.h"
#include "web/pexa_url_launcher.h"
#include "router_dialog.h"
#include "sim_qr_scan_gate.h"
#include "toast/pexa_toast.h"
#include "vn_logger.h"

using namespace Qt::StringLiterals;

namespace {

// The single slot that instance() reads and install() writes, filled with the default services on
// first use.
std::shared_ptr<SmartScanServices>& installed() {
  static std::shared_ptr<SmartScanServices> services = std::make_shared<SmartScanServices>();
  return services;
}

}  // namespace

QWidget* SmartScanServices::dialogRoot() { return Global::appContextOrNull(); }

SmartScanServices& SmartScanServices::instance() { return *installed(); }

// Null puts a fresh default back, so the slot is never empty. A reference taken from instance()
// earlier is valid only while something still owns the old object.
void SmartScanServices::install(std::shared_ptr<SmartScanServices> services) {
  installed() = services ? std::move(services) : std::make_shared<SmartScanServices>();
}

// Without a root widget no dialog appears and onOk is not called. Cancel only closes the dialog.
void SmartScanServices::showPermissionDialog(std::function<void()> onOk) {
  QWidget* root = dialogRoot();
  if (root == nullptr) return;
  const AppLocalizations& texts = l10n();
  RouterDialog::ModalDialogOptions options;
  options.title = texts.wantsObtainBlePermission();
  options.content = texts.toDiscoverAndConnectNearBleHardware();
  options.cancelText = texts.cancel();
  options.sureText = texts.creditApplyOkBtn();
  options.showCloseButton = false;
  options.cancelCallback = [](QWidget* context) { PexaRouter::hideDialog(context); };
  options.sureCallback = [onOk = std::move(onOk)](QWidget* context) {
    // The dialog is told to close before onOk runs, so onOk can open something of its own.
    PexaRouter::hideDialog(context);
    if (onOk) onOk();
  };
  // The task is not awaited: a QCoro coroutine starts at once and runs on without its Task object,
  // so this method returns before the user answers.
  QCoro::Task<QVariant> showing = RouterDialog::showModalDialog(root, std::move(options));
  Q_UNUSED(showing)
}

// Finishes when the dialog's task does, or at once without a root. Both buttons just close it, so
// the caller doesn't learn which was pressed.
QCoro::Task<> SmartScanServices::showNotFoundDialog(bool withCancel) {
  QWidget* root = dialogRoot();
  if (root == nullptr) co_return;
  const AppLocalizations& texts = l10n();
  RouterDialog::ModalDialogOptions options;
  options.title = texts.whatToDoIfNoHardwareIsDetected();
  options.content = texts.hardwareNotDetected();
  options.showCloseButton = false;
  options.showCancelBtn = withCancel;
  options.cancelText = texts.cancel();
  options.sureText = withCancel ? texts.creditApplyOkBtn() : texts.allRight();
  options.cancelCallback = [](QWidget* context) { PexaRouter::hideDialog(context); };
  options.sureCallback = [](QWidget* context) { PexaRouter::hideDialog(context); };
  QCoro::Task<QVariant> showing = RouterDialog::showModalDialog(root, std::move(options));
  co_await std::move(showing);
}

void SmartScanServices::toast(QWidget* context, const QString& text) {
  QWidget* target = context != nullptr ? context : dialogRoot();
  if (target != nullptr) PexaToast::showToast(target, text);
}

// The name and arguments are taken by value, so they live in the coroutine while it is suspended.
QCoro::Task<QVariant> SmartScanServices::pushNamed(const QWidget* context, QString name, QVariant arguments) {
  QCoro::Task<QVariant> pushing = PexaRouter::pushNamed(context, name, arguments);
  co_return co_await std::move(pushing);
}

void SmartScanServices::pop(const QWidget* context) { PexaRouter::pop(context); }

QCoro::Task<> SmartScanServices::openBrowser(QString url) {
  // The try spans the await too, because a failure inside the task is rethrown there.
  try {
    QCoro::Task<> opening = PexaUrlLauncher::openBrowser(QUrl(url));
    co_await std::move(opening);
  } catch (const std::exception& error) {
    // The page shows nothing about a browser that refused.
    VnLogger::warning(u"[smart_device] help link not opened: "_s + QString::fromUtf8(error.what()));
  }
}

QCoro::Task<> SmartScanServices::pushSimQrScan(QWidget* context) {
  QCoro::Task<> scanning = SimQrScanGate::pushSimQrScan(context);
  co_await std::move(scanning);
}
