#include "ctrl_status_bar_services.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "global.h"
#include "mouse_helper.h"
#include "pexa_router.h"
#include "router_dialog.h"
#include "shell_events.h"
#include "sub_window_utils.h"
#include "track_log.h"
#include "vn_event_bus.h"
#include "vn_rpcclient_mgr.h"

namespace {

std::shared_ptr<CtrlStatusBarServices>& installed() {
  static std::shared_ptr<CtrlStatusBarServices> services;
  return services;
}

}  // namespace

QCoro::Task<std::optional<bool>> CtrlStatusBarServices::isLocalMouse() { co_return co_await MouseHelper::isLocalMouse(); }

QCoro::Task<bool> CtrlStatusBarServices::startMouseEventMonitor() {
  co_return co_await MouseHelper::startMouseEventMonitor();
}

QCoro::Task<bool> CtrlStatusBarServices::stopMouseEventMonitor() {
  co_return co_await MouseHelper::stopMouseEventMonitor();
}

void CtrlStatusBarServices::sendDataAnalysisEvent(const QString& clientPage, const QString& action,
                                                  const QString& value) {
  TrackLog::Event event;
  event.clientPage = clientPage;
  event.action = action;
  event.value = value;
  TrackLog::sendDataAnalysisEvent(event);
}

bool CtrlStatusBarServices::isRpcConnected() { return VNRpcclientMgr::share().isConnect(); }

qint64 CtrlStatusBarServices::clientIdx() { return static_cast<qint64>(VNRpcclientMgr::share().clientIdx()); }

void CtrlStatusBarServices::showMainWindow(QWidget* context) {
  QWidget* window = context != nullptr ? context->window() : Global::appContextOrNull();
  if (window == nullptr) return;
  if (window->isMinimized()) window->showNormal();
  window->show();
  window->raise();
  window->activateWindow();
}

QCoro::Task<> CtrlStatusBarServices::closeControlledWindows() {
  co_await SubWindowUtils::rpcDisconnectCloseControlledAllWindows();
}

QCoro::Task<> CtrlStatusBarServices::showLoginTip(QWidget* context, LoginTip tip) {
  RouterDialog::ModalDialogOptions options;
  options.title = tip.title;
  options.content = tip.content;
  options.cancelText = tip.cancelText;
  options.sureText = tip.sureText;
  // "Free registration" asks for the page before the dialog goes (a full-screen close); "Account
  // login" closes the dialog first.
  options.cancelCallback = [onCancel = tip.onCancel](QWidget* dialogContext) {
    if (onCancel) onCancel(dialogContext);
    PexaRouter::pop(dialogContext, true);
  };
  options.sureCallback = [onSure = tip.onSure](QWidget* dialogContext) {
    const QPointer<QWidget> context(dialogContext);
    PexaRouter::pop(dialogContext);
    if (onSure) onSure(context.data());
  };
  co_await RouterDialog::showModalDialog(context, std::move(options));
}

void CtrlStatusBarServices::requestSignIn(QWidget* context, bool registerMode) {
  VNEventBus::publish(LoginRequestEvent(context, registerMode ? LoginMode::register_ : LoginMode::login,
                                        std::nullopt, true));
}

CtrlStatusBarServices& CtrlStatusBarServices::instance() {
  static CtrlStatusBarServices defaults;
  return installed() ? *installed() : defaults;
}

void CtrlStatusBarServices::install(std::shared_ptr<CtrlStatusBarServices> services) {
  installed() = std::move(services);
}
