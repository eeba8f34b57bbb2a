/*
 * Runs the steps that follow a sign-in, an account switch and a sign-out, reaching the subsystems
 * through the AccountServices hooks. The handlers share one module state: the account name the app
 * data was last reset for and the debounce of the kept ad. A sign-in compares the account's name
 * with it to decide on a reset, while a switch and a sign-out reset regardless. Coroutines are
 * started detached, so a handler can return while their work still goes on.
 */
#include "account_request.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <exception>
#include <memory>

#include "account_services.h"
#include "app_account.h"
#include "debounce.h"
#include "exception_text.h"
#include "global.h"
#include "navigation_record.h"
#include "navigator_notifier.h"
#include "pexa_router.h"
#include "pexa_router_delegate.h"
#include "shell_events.h"
#include "vn_event_bus.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct ModuleState {
  QString lastAccountName;
  std::unique_ptr<Debounce> debounce;
};

ModuleState& module() {
  static ModuleState state;
  return state;
}

// Made on first use, so the first call after resetAccountRequestForTest() gets a new debounce with
// nothing waiting in it.
Debounce& advertDebounce() {
  ModuleState& state = module();
  if (!state.debounce) state.debounce = std::make_unique<Debounce>(500);
  return *state.debounce;
}

AccountServices& services() { return AccountServices::hooks(); }

// Calling an empty std::function throws, so the check is what turns an unset hook into a skipped
// step. An exception from a set hook passes on to the caller, and a returned value is dropped.
template <class Hook, class... Args>
void run(const Hook& hook, Args&&... args) {
  if (hook) hook(std::forward<Args>(args)...);
}

// Runs `task` to its end without a waiter; a failure is logged under `label`.
void detach(QCoro::Task<> task, QString label) {
  // The task and label go in as parameters because those live in the coroutine frame; captures
  // would die with the temporary lambda at the first suspension.
  [](QCoro::Task<> work, QString what) -> QCoro::Task<> {
    try {
      co_await std::move(work);
    } catch (...) {
      VnLogger::error(what + vn::tool::exceptionText(std::current_exception()));
    }
  }(std::move(task), std::move(label));
}

// The request's widget while it lives, else the engine's root context.
QWidget* contextOr(QWidget* context) { return context != nullptr ? context : Global::appContextOrNull(); }

void changeTab(QWidget* context, DestinationHandlerType type, const QVariant& arguments = {}) {
  NavigatorNotifier::changeTab(contextOr(context), type, arguments);
}

// The remote-control settings read again for the signed-in account, without a reset.
void reloadAccountSettings() {
  try {
    run(services().reloadRcConfig);
  } catch (...) {
    VnLogger::error(u"[account_request] [reloadAccountSettings] error occurred while reading the settings again: "_s +
                    vn::tool::exceptionText(std::current_exception()));
  }
}

}  // namespace

QString lastAccountName() { return module().lastAccountName; }

void resetAccountRequestForTest() {
  module().lastAccountName.clear();
  module().debounce.reset();
}

void initAppData(QWidget* context) {
  // One try covers all four hooks: the first that throws ends the reset, the rest are skipped, and
  // the caller goes on with its own steps.
  try {
    run(services().reloadRcConfig);
    run(services().resetAccountViewModels, context);
    run(services().clearUserConfig);
    run(services().resetPartnerAccountState);
  } catch (...) {
    VnLogger::error(u"[account_request] [initAppData] error occurred while initializing app data: "_s +
                    vn::tool::exceptionText(std::current_exception()));
  }
}

void subscribeLoginAccountEvent(const LoginAccountEvent& event) {
  if (!event.success) return;
  QWidget* context = event.context;
  AppAccount& account = AppAccount::current();
  const QString name = account.accountName();
  // An empty name is neither reset for nor remembered. Typed sign-ins of alice, alice and bob
  // reset on the first and third only.
  if (!name.isEmpty() && name != module().lastAccountName) {
    // The first automatic sign-in of a run signs in the account the app was last left with, and
    // this run holds no other's data: what it holds by now is that account's own, loaded as the
    // sign-in turned successful (the device page's list, for one), which a reset would only drop.
    // Its settings are still read again: the start read them before it knew the account.
    const bool sameAccountAgain =
        module().lastAccountName.isEmpty() && services().isAutomaticSignIn && services().isAutomaticSignIn();
    if (sameAccountAgain) {
      reloadAccountSettings();
    } else {
      initAppData(context);
    }
    module().lastAccountName = name;
  }
  // The callback may run after this handler has returned, so it captures nothing and looks the
  // hooks up again.
  run(services().checkRpcStatusIsOnline, [] {
    run(services().checkAppUpgrade);
    VnLogger::info(u"[account_request] [subscribeLoginAccountEvent] login successful and RPC online, starting update check"_s);
    run(services().reportClientApi);
  });
  // A failure of the usage statistics is dropped here so that the steps below still run.
  try {
    run(services().loginUsageStats, account.userId());
  } catch (...) {
  }
  run(services().refreshSinglePointStatus);
  syncUserConfigToViewModels();
  run(services().restoreSeamlessShortcuts);
  run(services().reportInfoToWrongProcess, false);
  updateTrayWindowManager(context, event.success);
  if (event.needRedirect) detach(loginRedirect(context), u"[account_request] [loginRedirect] error: "_s);
  run(services().checkLockApp);
  if (account.isLoginSuccessState()) run(services().loadFastCodeHistory);
  run(services().creditSessionReady);
}

void subscribeSwitchAccountEvent(const SwitchAccountEvent& event) {
  if (!event.success) return;
  // Guarded because the hooks below can run code that destroys the widget before it is used again.
  const QPointer<QWidget> context = event.context;
  run(services().creditAccountCleared, AppAccount::current().userId());
  run(services().creditNotifyReset);
  run(services().creditSessionReady);
  initAppData(context);
  run(services().regenerateExtendScreenQrCode);
  // Remembered so that a later sign-in event for this same account does not reset the data once
  // more.
  module().lastAccountName = AppAccount::current().accountName();
  try {
    run(services().refreshSinglePointStatus);
    syncUserConfigToViewModels();
    run(services().resetAppLock);
    run(services().restoreSeamlessShortcuts);
    run(services().reportInfoToWrongProcess, false);
    run(services().clearCloudStorageProcesses);
    run(services().loginUsageStats, AppAccount::current().userId());
    // Tested by hand because detach needs the returned task, which run() would drop.
    if (services().checkAppNewVersion) {
      detach(services().checkAppNewVersion(),
             u"[account_request] [subscribeSwitchAccountEvent] account switch error occurred - error: "_s);
    }
  } catch (...) {
    VnLogger::error(u"[account_request] [subscribeSwitchAccountEvent] account switch error occurred - error: "_s +
                    vn::tool::exceptionText(std::current_exception()));
  }
  // With the widget gone, the tray update, the opening of the account settings and the history
  // load are all skipped.
  if (context.isNull()) return;
  updateTrayWindowManager(context, event.success);
  detach(loginRedirect(context, false, true), u"[account_request] [loginRedirect] error: "_s);
  if (AppAccount::current().isLoginSuccessState()) run(services().loadFastCodeHistory);
}

// The steps that need the user id or account name come before logout() is started, since signing
// out may clear them.
void subscribeExitAccountEvent(const ExitAccountEvent& event) {
  AppAccount& account = AppAccount::current();
  run(services().creditAccountCleared, account.userId());
  run(services().creditNotifyReset);
  run(services().closePortForwardDialog);
  if (services().uploadLogout) detach(services().uploadLogout(), u"[account_request] [uploadLogout] failed: "_s);
  try {
    run(services().resetAppLock);
  } catch (...) {
  }
  initAppData(event.context);
  run(services().clearQuickDesktop, account.accountName());
  run(services().reportInfoToWrongProcess, true);
  // Reason and flag are taken by value because this coroutine can outlive the event.
  [](QString reason, bool clearPasswordData) -> QCoro::Task<> {
    try {
      auto signingOut = AppAccount::current().logout(reason, true, clearPasswordData);
      co_await std::move(signingOut);
    } catch (...) {
      VnLogger::error(u"[account_request] [subscribeExitAccountEvent] logout failed: "_s +
                      vn::tool::exceptionText(std::current_exception()));
    }
    // Outside the try, so the notification goes out after a failed logout too.
    run(services().sendAdNotificationFalse);
  }(event.reason, event.clearPasswordData);
  run(services().clearCloudStorageProcesses);
  VNEventBus::publish(WebLoginPageEvent(WebLoginPageEventType::disposeState));
  // With no saved start page, the next redirected sign-in opens home.
  detach(NavigationRecord::_instance().deleteInitialNavigationType(),
         u"[account_request] [subscribeExitAccountEvent] forgetting the start page failed: "_s);
  redirect(event);
  run(services().updateTrayState, false);
  if (QWidget* root = Global::appContextOrNull()) {
    PexaRouter::removeWhereNamed(root, u"/dialog"_s);
    PexaRouter::removeWhereNamed(root, u"/modalBottomSheet"_s);
  }
}

void redirect(const ExitAccountEvent& event) {
  PexaRouterDelegate* delegate = NavigatorNotifier::childDelegate();
  // Without a child delegate there is nowhere to show the page, so nothing is asked for.
  if (delegate == nullptr || delegate->isCurrentPage(u"/appSetup"_s)) return;
  VNEventBus::publish(LoginRequestEvent(event.context, LoginMode::login, std::nullopt, false));
}

QCoro::Task<> loginRedirect(QWidget* context, bool redirect, bool toAccountInfo) {
  // The widget may be destroyed while the saved page is read; each use after the co_await checks
  // this pointer first.
  const QPointer<QWidget> guarded(context);
  try {
    auto reading = NavigationRecord::_instance().getInitialNavigationType();
    const std::optional<QString> saved = co_await std::move(reading);
    if (saved && !saved->isEmpty()) {
      if (redirect && guarded) {
        VnLogger::info(u"[account_request] [loginRedirect] Redirect "_s + *saved);
        // Only "home" opens home; any other saved text, "x" for instance, opens the device page.
        // Missing or empty text is handled below as home.
        changeTab(guarded, *saved == u"home"_s ? DestinationHandlerType::home : DestinationHandlerType::device);
      }
    } else if (redirect && guarded) {
      changeTab(guarded, DestinationHandlerType::home);
    }
    if (services().isInstallGuideDue && services().isInstallGuideDue()) {
      run(services().installGuide, Global::appContextOrNull());
    }
    if (guarded && toAccountInfo) {
      // The settings page is opened before the location event is published, so that there is a
      // page to scroll.
      changeTab(guarded, DestinationHandlerType::setup);
      VNEventBus::publish(SetupLocationEvent(SetupAnchor{SetupNavigationHandlerType::account, SetupAnchorNames::none}));
    }
    // Each call restarts the wait: redirected sign-ins at 0 and 300 ms lead to one run at 800 ms.
    advertDebounce().call(&handleAdvAfterLoginSuccess);
  } catch (...) {
    VnLogger::error(u"[account_request] [loginRedirect] error: "_s + vn::tool::exceptionText(std::current_exception()));
  }
}

void handleAdvAfterLoginSuccess() {
  VariantNotifier& pending = Global::needHandleAdvInfoBeforeLogin();
  // An invalid QVariant means that no ad is kept.
  if (!pending.value().isValid()) return;
  QWidget* context = Global::appContextOrNull();
  if (context == nullptr) {
    if (PexaRouterDelegate* child = NavigatorNotifier::childDelegate()) context = child->context();
  }
  const QVariant advert = pending.value();
  run(services().openAdvert, context, advert);
  // Cleared after the hook returns, so a later run opens nothing; if the hook throws, the ad stays
  // kept.
  pending.setValue(QVariant());
}

void syncUserConfigToViewModels() { run(services().syncUserConfigToViewModels); }

void updateTrayWindowManager(QWidget*, bool isLogin) { run(services().updateTrayState, isLogin); }

// Unlike subscribeExitAccountEvent, this resets no app data, asks for no sign-in page and waits
// for the logout. A logout that throws reaches the caller, and the two steps after it do not run.
QCoro::Task<> exitAppLogoutAccount() {
  if (services().uploadLogout) detach(services().uploadLogout(), u"[account_request] [uploadLogout] failed: "_s);
  try {
    run(services().resetAppLock);
  } catch (...) {
  }
  run(services().clearQuickDesktop, AppAccount::current().accountName());
  run(services().reportInfoToWrongProcess, true);
  const QString reason = u"logout"_s;
  auto signingOut = AppAccount::current().logout(reason, true, false);
  co_await std::move(signingOut);
  run(services().sendAdNotificationFalse);
  run(services().clearCloudStorageProcesses);
}
