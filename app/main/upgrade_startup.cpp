#include "upgrade_startup.h"

#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

#include <memory>

#include "account_services.h"
#include "app_account.h"
#include "tool_server_startup.h"
#include "vn_rpcclient_mgr.h"
#include "global.h"
#include "index_page.h"
#include "login_services.h"
#include "mcp_setup_widget.h"
#include "pexa_navigation_rail.h"
#include "rpc_status_helper.h"
#include "software_update_widget.h"
#include "time_source.h"
#include "upgrade_setup_services.h"
#include "upgrade_setup_view_model.h"
#include "user_agent_utils.h"
#include "version_closure_mgr.h"
#include "vn_upgrade_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::app {

void installUpgradeServices() {
  installUpgradeSetupSections();
  // The signed-in account as the app layer holds it, and this client's id as the service gave it.
  VNUpgradeMgr::Sources sources = VNUpgradeMgr::defaultSources();
  sources.account = [] { return AppAccount::current().accountName(); };
  sources.clientId = [fallback = sources.clientId] {
    const QString id = VNRpcclientMgr::share().getClientId();
    return id.isEmpty() && fallback ? fallback() : id;
  };
  VNUpgradeMgr::share().setSources(std::move(sources));
  installMcpSetupSection();
  IndexPage::setPageBuilder(u"/tarvelMCP"_s, [](IndexPage&, QWidget* parent) -> QWidget* { return new McpSetupWidget(parent); });

  AccountServices& account = AccountServices::hooks();
  // The link's status reaches the helper only as changes: made now, before the link comes up, it
  // knows when the link is online (made at the first sign-in it never learnt it).
  RpcStatusHelper::share();
  // The sign-in's steps that wait for the service link (the update check first) had no waiter.
  // A waiter of its own: the helper's single polling slot belongs to the sign-in window's start.
  if (!account.checkRpcStatusIsOnline) {
    account.checkRpcStatusIsOnline = [](std::function<void()> onOnline) {
      auto timer = std::make_shared<std::shared_ptr<vn::toolkit::Timer>>();
      *timer = vn::toolkit::timeSource()->periodic(1000, [timer, onOnline = std::move(onOnline)] {
        if (RpcStatusHelper::share().state() != 1 || !*timer) return;
        (*timer)->cancel();
        // Freed after this tick, as the helper frees its own.
        QTimer::singleShot(0, [timer] { timer->reset(); });
        onOnline();
      });
    };
  }
  account.checkAppUpgrade = [] {
    if (UpgradeSetupViewModel* vm = UpgradeSetupViewModel::instance()) vm->checkAppUpgrade(Global::appContextOrNull());
  };
  account.checkAppNewVersion = []() -> QCoro::Task<> {
    QCoro::Task<QString> reading = UserAgentUtils::getAppVersion();
    const QString version = co_await std::move(reading);
    const bool beta = UpgradeSetupServices::get().betaPushEnabled();
    QCoro::Task<bool> checking = VNUpgradeMgr::share().checkAppNewVersion(version, beta);
    co_await std::move(checking);
  };
  account.resetAccountViewModels = [previous = account.resetAccountViewModels](QWidget* context) {
    if (previous) previous(context);
    if (UpgradeSetupViewModel* vm = UpgradeSetupViewModel::instance()) vm->reset();
  };
  LoginServices::get().checkAppUpgrade = [](QWidget* context) {
    if (UpgradeSetupViewModel* vm = UpgradeSetupViewModel::instance()) vm->checkAppUpgrade(context);
  };
  VersionClosureMgr::Services closure;
  closure.hasPublish = [] {
    const UpgradeSetupViewModel* vm = UpgradeSetupViewModel::instance();
    return vm != nullptr && vm->hasPublish();
  };
  closure.startUpgrade = [](bool required) {
    UpgradeSetupViewModel* vm = UpgradeSetupViewModel::instance();
    if (vm == nullptr) return;
    vm->setIsVersionClosure(required);
    QCoro::Task<> updating = vm->upgradePublishApp(Global::appContextOrNull());
    Q_UNUSED(updating)
  };
  closure.uninitServers = stopLocalServers;
  VersionClosureMgr::share()->setServices(std::move(closure));
  PexaNavigationRail::services().hasPublish = [] {
    const UpgradeSetupViewModel* vm = UpgradeSetupViewModel::instance();
    return vm != nullptr && vm->hasPublish();
  };
}

}  // namespace vn::app
