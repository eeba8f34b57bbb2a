#include <QtWidgets/QWidget>

#include <memory>

#include "account_mgr_listeners.h"
#include "app_controllers.h"
#include "app_http_utils.h"
#include "app_localizations.h"
#include "global.h"
#include "l10n.h"
#include "locale_notifier.h"
#include "locale_settings_controller.h"
#include "mcp_server_helper.h"
#include "nabbit_manager.h"
#include "pexa_theme.h"
#include "toast/pexa_toast.h"
#include "server_manager.h"
#include "theme_mode_value.h"
#include "user_agent_utils.h"
#include "vn_account.h"
#include "vn_account_mgr.h"

namespace {

// The manager's registration with the account manager, which holds listeners weakly.
class NabbitAccountListener final : public IAccountMgrInfoListener {
 public:
  explicit NabbitAccountListener(std::function<void(QString)> onTokenChange) : _onTokenChange(std::move(onTokenChange)) {}
  void accountMgrInfoModify(VNAccount& account) override {
    const std::optional<AuthToken>& token = account.token();
    _onTokenChange(token ? token->accessToken() : QString());
  }

 private:
  std::function<void(QString)> _onTokenChange;
};

std::shared_ptr<NabbitAccountListener>& accountListener() {
  static std::shared_ptr<NabbitAccountListener> listener;
  return listener;
}

}  // namespace

NabbitManagerServices NabbitManagerServices::defaults() {
  NabbitManagerServices s;
  s.account = [] {
    NabbitAccountFacts facts;
    VNAccountMgr& accounts = VNAccountMgr::share();
    facts.clientId = accounts.clientId().value_or(QString());
    if (const std::shared_ptr<VNAccount> account = accounts.currentAccount()) {
      facts.userId = account->userid();
      facts.clientApi = account->clientapi();
      facts.llmgwBaseUrl = account->llmgwBaseUrl();
      facts.accountName = account->name();
    }
    return facts;
  };
  s.token = [] { return VNAccountMgr::share().getToken(); };
  s.tokenValid = [] { return VNAccountMgr::share().isValid(); };
  s.refreshToken = []() -> QCoro::Task<QString> {
    QCoro::Task<QString> refreshing = VNAccountMgr::share().refreshToken();
    const QString token = co_await std::move(refreshing);
    co_return token;
  };
  s.acceptLanguage = [] { return vn::sections::HttpUtils::getAcceptLanguage(); };
  s.userAgent = [] { return UserAgentUtils::userAgent(); };
  s.mcpFullPath = [] { return ServerManager::share()->getMcpFullPath(); };
  s.checkMcpProgram = [](QString path, bool force) -> QCoro::Task<> {
    auto helper = std::make_shared<McpServerHelper>(path);
    QCoro::Task<> checking = helper->checkUpgradeAndDownload(force);
    co_await std::move(checking);
  };
  s.controllers = [] { return appControllers(); };
  s.showFailedMsg = [](QString text) {
    QWidget* context = Global::appContextOrNull();
    if (!context) return;
    PexaToastOptions options;
    options.position = ToastPosition::center;
    PexaToast::showToast(context, text, options);
  };
  s.runFailedText = [] { return getLocalizations(Global::appContextOrNull()).nabbitRunFailed(); };
  s.dirCleanupFailedText = [] { return getLocalizations(Global::appContextOrNull()).nabbitDirCleanupFailed(); };
  s.listenAccount = [](std::function<void(QString)> onTokenChange) {
    if (accountListener()) VNAccountMgr::share().removeWeakListener(accountListener());
    accountListener() = std::make_shared<NabbitAccountListener>(std::move(onTokenChange));
    VNAccountMgr::share().addWeakListener(accountListener());
  };
  s.stopListeningAccount = [] {
    if (!accountListener()) return;
    VNAccountMgr::share().removeWeakListener(accountListener());
    accountListener().reset();
  };
  s.themeNotifier = [](QWidget* context) -> ThemeModeValue* {
    if (!context) return nullptr;
    try {
      return &PexaTheme::of(context).modeChangeNotifier();
    } catch (const std::exception&) {
      return nullptr;  // no theme above the context: the theme text stays
    }
  };
  s.listenLocale = [](QObject* receiver, std::function<void()> changed) {
    return QObject::connect(&LocaleSettingsController::instance().localeNotifier(), &LocaleNotifier::changed, receiver,
                            std::move(changed));
  };
  s.mounted = [](QWidget* context) { return context != nullptr; };
  return s;
}
