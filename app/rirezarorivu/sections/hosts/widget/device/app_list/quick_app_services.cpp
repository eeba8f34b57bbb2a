/*
 * Routes the quick-app views' outside calls through one process-wide set of replaceable hooks. A
 * wrapper with a hook looks it up at call time and runs it in place of the built-in action, so
 * setting or clearing one takes effect on the next call. The built-in actions lead to tracking,
 * plugin connection, user settings, the router and the browser.
 */
#include "quick_app_services.h"

#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtWidgets/QWidget>

#include "install_settings.h"
#include "pexa_router.h"
#include "track_log.h"
#include "vn_host.h"
#include "vn_logger.h"
#include "vn_plugin_connect_utils.h"
#include "vn_user_config_mgr.h"
#include "web/pexa_url_launcher.h"

using namespace Qt::Literals::StringLiterals;

QuickAppServices& QuickAppServices::hooks() {
  // Made on first use and shared by all callers; a hook stays set until someone clears it.
  static QuickAppServices instance;
  return instance;
}

namespace quick_app_services {

void track(const QString& page, const QString& action, const QString& value) {
  if (const auto& hook = QuickAppServices::hooks().track) {
    hook(page, action, value);
    return;
  }
  TrackLog::sendDataAnalysisEvent({.clientPage = page, .action = action, .value = value});
}

void seamlessInit() {
  if (const auto& hook = QuickAppServices::hooks().seamlessInit) hook();
}

bool checkStartSeamlessCount(QWidget* context, const QString& remoteId) {
  const auto& hook = QuickAppServices::hooks().checkStartSeamlessCount;
  return hook ? hook(context, remoteId) : true;
}

void pluginConnect(QWidget* context, std::shared_ptr<VNHost> host, const QString& seamlessPath) {
  if (const auto& hook = QuickAppServices::hooks().pluginConnect) {
    hook(context, std::move(host), seamlessPath);
    // The return is needed: the host has been moved into the hook and would be empty below.
    return;
  }
  PluginConnectRequest request;
  request.seamlessPath = seamlessPath;
  // The QPointer lets the connecting code notice that the context widget has been destroyed
  // meanwhile.
  VnPluginConnectUtils::pluginConnect(QPointer<QWidget>(context), std::move(host), PluginType::desktop,
                                      std::move(request));
}

void addQuickStartSeamless(const QString& icon, const QString& remoteId, const QString& appKey, const QString& name) {
  if (const auto& hook = QuickAppServices::hooks().addQuickStartSeamless) {
    hook(icon, remoteId, appKey, name);
    return;
  }
  // This system's shell makes no desktop shortcuts; the request is only logged.
  VnLogger::info(u"[quick_app_services] [addQuickStartSeamless] no desktop shortcut here for remote id "_s + remoteId);
}

bool showClientApplicationList() {
  if (const auto& hook = QuickAppServices::hooks().showClientApplicationList) return hook();
  const auto& common = VNUserConfigMgr::share().commonConfig();
  // A null config, or one without this setting, counts as off.
  return common && common->showClientApplicationList.value_or(false);
}

void popRoute(QWidget* context) {
  if (const auto& hook = QuickAppServices::hooks().popRoute) {
    hook(context);
    return;
  }
  // The router is spared a null context, while a hook above gets it as it is.
  if (context) PexaRouter::pop(context);
}

void openBrowser(const QString& url) {
  if (const auto& hook = QuickAppServices::hooks().openBrowser) {
    hook(url);
    return;
  }
  PexaUrlLauncher::openBrowser(QUrl(url));
}

// Has no hook; the setting is looked up again on each call.
QString appMergeHelpUrl() { return vn::platform::installSetting(u"host_links"_s, u"app_merge_help_url"_s); }

}  // namespace quick_app_services
