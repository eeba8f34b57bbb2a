/*
 * Registers one handler on VNEventBus for each of six event classes, three from account_request.h
 * and three defined here. Those here open the sign-in page, ask about the messenger binding before
 * its dialog is shown, and close the host panels on a network exception.
 */
#include "eventbus.h"

#include <QtCore/QPointer>
#include <QtCore/QVariantMap>

#include <exception>

#include "account_request.h"
#include "account_services.h"
#include "exception_text.h"
#include "global.h"
#include "navigator_notifier.h"
#include "pexa_router_delegate.h"
#include "shell_events.h"
#include "vn_event_bus.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

void initAppEventBus() {
  // The text is the key the subscription is counted under; the tests look each one up by it.
  VNEventBus::registerSubscription<LoginRequestEvent>(u"login-request"_s, &SubscribeLoginRequestEvent);
  VNEventBus::registerSubscription<WechatBindingRequest>(u"wechat-binding-request"_s,
                                                         &SubscribeWechatBindingRequestEvent);
  VNEventBus::registerSubscription<LoginAccountEvent>(u"login-account-request"_s, &subscribeLoginAccountEvent);
  VNEventBus::registerSubscription<SwitchAccountEvent>(u"switch-account-request"_s, &subscribeSwitchAccountEvent);
  VNEventBus::registerSubscription<ExitAccountEvent>(u"exit-account-request"_s, &subscribeExitAccountEvent);
  VNEventBus::registerSubscription<ExceptionEvent>(u"network-exception-request"_s, &subscribeNetworkExceptionEvent);
}

void SubscribeLoginRequestEvent(const LoginRequestEvent& event) {
  PexaRouterDelegate* delegate = NavigatorNotifier::childDelegate();
  if (delegate == nullptr) return;
  // The web sign-in page is showing already; only a forced request shows it afresh.
  if (delegate->isCurrentPage(u"/webLogin"_s) && !event.force) return;
  // The requesting widget may be gone by delivery; the app's root context then stands in for it.
  QWidget* context = event.context ? event.context.data() : Global::appContextOrNull();
  NavigatorNotifier::changeTab(context, DestinationHandlerType::login, QVariantMap{{u"hideSearchbar"_s, true}});
}

void SubscribeWechatBindingRequestEvent(const WechatBindingRequest& event) {
  const AccountServices& services = AccountServices::hooks();
  if (!services.getWxHasBindByApptype) return;
  // The values are copied into the coroutine, which can outlive the event. The QPointer turns null
  // if the widget is destroyed during the wait.
  [](QPointer<QWidget> context, bool force, bool hideNolongerTips) -> QCoro::Task<> {
    try {
      auto asking = AccountServices::hooks().getWxHasBindByApptype();
      // The task yields no answer to act on; the dialog hook follows when it ends normally and is
      // skipped when it throws.
      co_await std::move(asking);
      if (AccountServices::hooks().showBindingDialog) {
        AccountServices::hooks().showBindingDialog(context, force, hideNolongerTips);
      }
    } catch (...) {
      VnLogger::error(u"[eventbus] [SubscribeWechatBindingRequestEvent] error: "_s +
                      vn::tool::exceptionText(std::current_exception()));
    }
  }(event.context, event.force, event.hideNolongerTips);
}

void subscribeNetworkExceptionEvent(const ExceptionEvent& event) {
  // The type alone decides: none with a networkNormal description closes nothing.
  if (event.type == ExceptionEventType::none) return;
  try {
    if (AccountServices::hooks().closeHostPanels) AccountServices::hooks().closeHostPanels();
  } catch (...) {
    VnLogger::error(u"subscribeNetworkExceptionEvent error: "_s + vn::tool::exceptionText(std::current_exception()));
  }
}
