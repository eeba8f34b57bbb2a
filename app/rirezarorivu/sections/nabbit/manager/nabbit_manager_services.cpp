#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

#include "account_mgr_listeners.h"
#include "app_upgrade_check_request.h"
#include "download_cancel_token.h"
#include "download_helper.h"
#include "app_controllers.h"
#include "app_http_utils.h"
#include "app_localizations.h"
#include "global.h"
#include "l10n.h"
#include "locale_notifier.h"
#include "locale_settings_controller.h"
#include "mcp_server_helper.h"
#include "nabbit_dialogs.h"
#include "nabbit_manager.h"
#include "pexa_theme.h"
#include "toast/pexa_toast.h"
#include "server_manager.h"
#include "shell_helper.h"
#include "time_source.h"
#include "vn_config.h"
#include "vn_http.h"
#include "vn_upgrade_mgr.h"
#include "theme_mode_value.h"
#include "user_agent_utils.h"
#include "vn_account.h"
#include "vn_account_mgr.h"

using namespace Qt::Literals::StringLiterals;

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
  s.linkLostText = [] { return getLocalizations(Global::appContextOrNull()).nabbitLinkLost(); };
  s.exitedRestartingText = [] { return getLocalizations(Global::appContextOrNull()).nabbitExitedRestarting(); };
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
  s.appContext = [] { return Global::appContextOrNull(); };
  s.checkUpdate = [](QString version) -> QCoro::Task<std::optional<VNPublish>> {
    const VNUpgradeMgr::Sources sources = VNUpgradeMgr::defaultSources();
    auto request = std::make_shared<AppUpgradeCheckRequest>();
    request->softwareId = u"VN_WINDOWS_NABBIT"_s;
    request->version = std::move(version);
    QCoro::Task<QString> reading = sources.language();
    request->lang = co_await std::move(reading);
    request->versiontype = u"stable"_s;
    request->account = sources.account();
    request->fastcode = VNUpgradeMgr::prefixedFastcode(sources.fastcode());
    request->clientId = sources.clientId();
    auto fire = VNHttp::share().fire(request);
    const PHttpResponse response = co_await std::move(fire);
    if (response.statusCode != 200 || !response.data.isMap()) co_return std::nullopt;
    co_return VNUpgradeMgr::usablePublish(response.data.toMap().toVariantMap(), vn::toolkit::timeSource()->nowMs());
  };
  s.download = [](QString url, QString path, std::function<void(qint64, qint64)> progress,
                  std::shared_ptr<DownloadCancelToken> cancel) -> QCoro::Task<> {
    DownloadHelper helper(std::move(progress), {{u"User-Agent"_s, UserAgentUtils::userAgent()}});
    helper.setCancelToken(std::move(cancel));
    QCoro::Task<> downloading = helper.download(std::move(url), std::move(path), QString());
    co_await std::move(downloading);
  };
  s.showUpgradeDialog = [](QWidget* context, VNPublish publish) { return showNabbitUpgradeDialog(context, std::move(publish)); };
  s.showDownloadDialog = &showNabbitDownloadProgressDialog;
  s.showUninstallConfirm = &showNabbitUninstallConfirmDialog;
  s.showUninstallProgress = &showNabbitUninstallProgressDialog;
  s.showToast = [](QString text) {
    QWidget* context = Global::appContextOrNull();
    if (!context) return;
    PexaToastOptions options;
    options.position = ToastPosition::center;
    PexaToast::showToast(context, text, options);
  };
  s.notInstalledText = [] { return getLocalizations(Global::appContextOrNull()).nabbitNotInstalled(); };
  s.uninstallFailedText = [] { return getLocalizations(Global::appContextOrNull()).nabbitUninstallFailed(); };
  s.checkSign = [](QString path) -> QCoro::Task<bool> {
    QCoro::Task<bool> checking = ShellHelper::checkSign(std::move(path));
    const bool valid = co_await std::move(checking);
    co_return valid;
  };
  return s;
}
