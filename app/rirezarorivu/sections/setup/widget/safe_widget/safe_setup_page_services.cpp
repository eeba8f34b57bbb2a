/*
 * Connects the security page to the program around it: the assistance switch, login changes, the
 * re-login prompt, the device grant page and the credit settings. defaults() looks view models up
 * inside each callable, so what counts is the state when the service is used, not when the table
 * was built. A missing view model is tolerated, and each entry below has its own fallback.
 * current() keeps the single shared table.
 */
#include "safe_setup_page_services.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include "credit_app_auth_manager.h"
#include "credit_app_auth_model.h"
#include "credit_auth_tracking.h"
#include "credit_enums.h"
#include "global.h"
#include "home_view_model.h"
#include "host_utils.h"
#include "login_view_model.h"
#include "navigator_notifier.h"
#include "provider_scope.h"
#include "pexa_router.h"
#include "router_dialog.h"
#include "safe_setup_support.h"
#include "single_point_mgr_model.h"
#include "vn_logger.h"
#include "config_rpc/security_config_rpc.h"

using namespace Qt::Literals::StringLiterals;

SafeSetupPageServices SafeSetupPageServices::defaults() {
  SafeSetupPageServices services;
  // Prefers the home view model and reads over RPC when there is none.
  services.enableAssistance = [] {
    HomeViewModel* home = ProviderScope::maybeRead<HomeViewModel>();
    return home != nullptr ? home->enableAssistance() : SecurityConfigRpc::getEnableAssistance();
  };
  // Unlike the getter this has no RPC fallback: without a home view model the value is not
  // written, and only a warning is logged.
  services.setEnableAssistance = [](bool on) {
    if (HomeViewModel* home = ProviderScope::maybeRead<HomeViewModel>()) {
      home->setEnableAssistance(on);
      return;
    }
    VnLogger::warning(u"[safe_setup_services] [setEnableAssistance] no home view model"_s);
  };
  // Connects only if the home view model exists at the time of the call. The connection ends with
  // receiver, so the handler may use it without a guard of its own.
  services.watchAssistance = [](QObject* receiver, std::function<void()> handler) {
    if (HomeViewModel* home = ProviderScope::maybeRead<HomeViewModel>()) {
      QObject::connect(home, &HomeViewModel::changed, receiver, std::move(handler));
    }
  };
  services.watchLogin = [](QObject* receiver, std::function<void()> handler) {
    if (LoginViewModel* login = LoginViewModel::instance()) {
      QObject::connect(login, &LoginViewModel::changed, receiver, std::move(handler));
    }
  };
  services.showReloginPrompt = [](QWidget* context, const QString& title, const QString& text, const QString& later,
                                  const QString& now, std::function<void()> relogin) {
    // The application window is preferred as the dialog's parent; the calling widget is used only
    // when there is none.
    QWidget* root = Global::appContextOrNull();
    RouterDialog::ModalDialogOptions options;
    options.title = title;
    options.content = text;
    options.cancelText = later;
    options.sureText = now;
    // The prompt is closed before the re-login starts. Cancel and close only pop the dialog.
    options.sureCallback = [relogin = std::move(relogin)](QWidget* dialog) {
      PexaRouter::pop(dialog);
      if (relogin) relogin();
    };
    options.cancelCallback = [](QWidget* dialog) { PexaRouter::pop(dialog); };
    options.closeCallback = [](QWidget* dialog) { PexaRouter::pop(dialog); };
    // Not awaited: a QCoro task starts when it is called, so the prompt opens and this returns at
    // once. The user's choice arrives through the callbacks.
    QCoro::Task<QVariant> showing = RouterDialog::showModalDialog(root != nullptr ? root : context, std::move(options));
    Q_UNUSED(showing);
  };
  services.reloginControled = [] { SecurityConfigRpc::reloginControled(); };
  // The order matters: first the device tab, then the expanded host detail, then the grant view.
  // Without a SinglePointMgrModel the first two steps still happen.
  services.openDeviceGrant = [](QWidget* context) {
    NavigatorNotifier::changeTab(context, DestinationHandlerType::device);
    SinglePointMgrModel* model = ProviderScope::maybeRead<SinglePointMgrModel>();
    HostUtils::hostDetailExpand(context);
    // The grant page opens on its password-free tab (1).
    if (model != nullptr) model->setShowGrantview(true, 1);
  };
  // Sends credit events through the page's own tracking. The page name that CreditAuthTracking
  // supplies is dropped, because trackSafe takes only an action and a value.
  services.trackCredit = [](const QString& action, const QString& value) {
    CreditAuthTracking tracking([](const QString& page, const QString& trackedAction, const QString& trackedValue) {
      Q_UNUSED(page);
      vn::safe::trackSafe(trackedAction, trackedValue);
    });
    tracking.send(action, value);
  };
  services.isMainAccountMatched = [] { return CreditAppAuthManager::_instance().isMainAccountMatched(); };
  services.openCreditSettings = [] {
    CreditAppAuthModel& model = CreditAppAuthModel::_instance();
    // Set before the dialog is requested, since the task begins to run within that call.
    model.bindAction = PersonalCreditBindAction::personalCreditBindSetting;
    QCoro::Task<bool> showing = model.showFirstCreditAppAuthDialog();
    Q_UNUSED(showing);
  };
  services.isInternational = [] { return Global::isInternational(); };
  return services;
}

// Created on first use and shared from then on; changing an entry through the reference affects
// all later callers.
SafeSetupPageServices& SafeSetupPageServices::current() {
  static SafeSetupPageServices services = defaults();
  return services;
}
