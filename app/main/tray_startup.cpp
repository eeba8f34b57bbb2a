/*
 * Ties the tray to the rest of the app in one call. It first installs the services the tray uses
 * for the exit and for opening settings, then fills the hook sets of the app helper, the common
 * helper, the account, the index page and the locale controller. Most hooks reach the single
 * TrayWindowManager when they are called, not when they are set, and those that get a coroutine
 * from it start it detached.
 */
#include "tray_startup.h"

#include <QtCore/QVariantMap>

#include <memory>

#include "account_services.h"
#include "app_helper.h"
#include "app_window_create_manager_for_web.h"
#include "build_land_space_event.h"
#include "common_helper.h"
#include "exit_app_dialog.h"
#include "index_page_services.h"
#include "locale_settings_controller.h"
#include "nabbit_manager.h"
#include "quick_start_seamless.h"
#include "vn_account.h"
#include "vn_account_mgr.h"
#include "tray_manager_service.h"
#include "tray_services.h"
#include "vn_event_bus.h"
#include "window_management.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::app {

namespace {

// The exit's steps that live beside main(): the app mutex, file dropping, and the stores and the
// log file, which the same code closes when the process ends by a signal.
class AppTrayServices final : public TrayServices {
 public:
  QCoro::Task<> releaseAppMutex() override {
    // The bool result is dropped: the exit goes on whatever it says.
    QCoro::Task<bool> releasing = AppHelper::exit();
    co_await std::move(releasing);
  }
  void setFileDragEnabled(bool enabled) override {
    AppHelper::setFileDragEnabled(vn::toolkit::WindowManagement::instance().window(), enabled);
  }
  void closeStoresAndLog() override { AppHelper::exitMainWindow(); }
  QCoro::Task<> stopNabbit() override {
    QCoro::Task<> stopping = NabbitManager::share().stopNabbit();
    co_await std::move(stopping);
  }
  void clearQuickDesktop() override {
    // With nobody signed in there is no account object, so the clean-up gets an empty name instead
    // of reading through a null pointer. It runs detached and the caller does not wait for it.
    const std::shared_ptr<VNAccount> account = VNAccountMgr::share().currentAccount();
    AppHelper::startDetached(QuickStartSeamless::_instance().clearQuickDesktop(account ? account->name() : QString()),
                             u"[tray_services] [clearQuickDesktop] "_s);
  }
  void openSetup(const QString& page) override {
    // The base class opens the page first; the event that sets the about page's show flag to false
    // follows that call.
    TrayServices::openSetup(page);
    VNEventBus::publish(BuildLandSpaceEvent(BuildLandSpaceEventType::setShowAboutPage, QVariantMap{{u"show"_s, false}}));
  }
};

}  // namespace

void installTrayServices() {
  TrayServices::install(std::make_shared<AppTrayServices>());
  AppHelper::Hooks& app = AppHelper::hooks();
  app.initTrayManager = [] {
    AppHelper::startDetached(TrayWindowManager::instance().init(), u"[app_helper] [initTrayManager] "_s);
  };
  // The hook returns while the exit is still running, so code after a call to it must not assume
  // that the app has closed.
  app.exitApp = [] { AppHelper::startDetached(TrayWindowManager::instance().exitApp(), u"[app_helper] [exitApp] "_s); };

  CommonHelper::Hooks& common = CommonHelper::hooks();
  // The second value is whether an account is signed in: only then the dialog offers its option.
  common.showExitDialog = [](QWidget* context, bool isLoggedIn) { return ExitAppDialog::show(context, isLoggedIn); };
  // This hook alone keeps a handler that was set earlier; the others here are overwritten. Code
  // with its own lock handling must therefore set it before this install.
  if (!common.lockNowSuccess) common.lockNowSuccess = [] { TrayWindowManager::instance().lockNowSuccess(); };
  // The tray's controlled-records item opens the account's records web window.
  common.openAccountRcRulesWindow = [] { return AppWindowCreateManagerForWeb::createWebAccountRcRulesWindow(); };

  AccountServices::hooks().updateTrayState = [](bool isLogin) {
    AppHelper::startDetached(TrayWindowManager::instance().updateState(isLogin), u"[tray_manager_service] [updateState] "_s);
  };
  IndexPageServices::hooks().trayUpdateExceptionEvent = [](const ExceptionEvent& event) {
    TrayWindowManager::instance().updateExceptionEvent(event);
  };
  // A fresh hook set with only the menu update filled is handed over whole, not merged with hooks
  // the controller already has.
  LocaleSettingsController::Hooks locale;
  locale.updateTrayMenu = [](const AppLocalizations& texts) { TrayWindowManager::instance().updateTrayMeny(texts); };
  LocaleSettingsController::instance().setHooks(std::move(locale));
}

}  // namespace vn::app
