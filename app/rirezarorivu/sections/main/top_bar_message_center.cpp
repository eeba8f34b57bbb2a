/*
 * Routes a request for the message centre by sign-in state, whether it comes from a direct call or
 * from the window message, whose payload becomes the arguments of the same handler.
 */
#include "top_bar_message_center.h"

#include <QtCore/QCborMap>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "app_account.h"
#include "app_main_windows_listener_manager.h"
#include "navigator_notifier.h"
#include "pexa_router.h"
#include "pexa_router_delegate.h"
#include "provider_scope.h"
#include "shell_events.h"
#include "vn_event_bus.h"
#include "window_management.h"

void TopBarMessageCenter::handleNotificationEvent(QWidget* context, const QVariant& arguments) {
  if (AppAccount::current().isLoginSuccessState()) {
    NavigatorNotifier::changeTab(context, DestinationHandlerType::message, arguments);
    VNEventBus::publish(HostDetailExpandEvent(false, HostDetailExpandSource::none));
    if (auto* notifier = ProviderScope::maybeRead<NavigatorNotifier>()) notifier->setIsShowNotifaction(true);
    // The task is not awaited; a QCoro task starts at once and runs on after its handle is
    // dropped.
    QCoro::Task<> showing = vn::toolkit::WindowManagement::instance().show();
    Q_UNUSED(showing);
    return;
  }
  VNEventBus::publish(LoginRequestEvent(context, LoginMode::login, std::nullopt, false));
  // A full page over the index page (a dialog, a settings page) gives way to the sign-in.
  if (const PexaRouterDelegate* root = PexaRouter::getRootRouterDelegate(context); root != nullptr && root->canPop()) {
    PexaRouter::pop(context, true);
  }
}

void TopBarMessageCenter::registerWindowMessage(QWidget* context) {
  const QPointer<QWidget> owner(context);
  AppMainWindowsListenerManager::share().addMethodListener(kWindowMessage, [owner](QCborMap payload) -> QCoro::Task<QCborValue> {
    // The weak pointer is checked when the message arrives, because the registration can outlive
    // the widget.
    if (owner) handleNotificationEvent(owner, payload.toVariantMap());
    // A default QCborValue is undefined, so the sender learns that the message was handled but
    // gets no data.
    co_return QCborValue();
  });
}

void TopBarMessageCenter::removeWindowMessage() { AppMainWindowsListenerManager::share().removeMethodListener(kWindowMessage); }
