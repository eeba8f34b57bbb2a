#include "native_helper_services.h"

#include <cstdint>
#include <limits>

#include <QtCore/QCoreApplication>

#include "log_helper.h"
#include "api_manager.h"
#include "install_settings.h"
#include "multi_window.h"
#include "plugin_manager_helper.h"
#include "app_account.h"
#include "app_window_manager.h"
#include "shell_events.h"
#include "shell_helper.h"
#include "track_log.h"
#include "vn_event_bus.h"
#include "vn_logger.h"
#include "vn_rpc_helperclient_mgr.h"
#include "vn_rpcclient_mgr.h"
#include "web/pexa_url_launcher.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::shared_ptr<NativeHelperServices>& installedNativeServices() {
  static std::shared_ptr<NativeHelperServices> services;
  return services;
}

QString channelSetting(const QString& key) { return vn::platform::installSetting(u"native_channels"_s, key); }

}  // namespace

NativeHelperServices& NativeHelperServices::instance() {
  static NativeHelperServices defaults;
  return installedNativeServices() ? *installedNativeServices() : defaults;
}

void NativeHelperServices::install(std::shared_ptr<NativeHelperServices> services) {
  installedNativeServices() = std::move(services);
}

QCoro::Task<> NativeHelperServices::handleWebLoginCallback(QString text) {
  auto handling = ApiManager::handleWebLoginCallback(std::move(text));
  co_await std::move(handling);
}

void NativeHelperServices::setServiceWanted(bool wanted) { VNRpcHelperclientMgr::share().setService(wanted); }

QCoro::Task<> NativeHelperServices::exitApp(bool keepService) {
  Q_UNUSED(keepService)
  VnLogger::warning(u"[native_helper_services] [exitApp] no exit sequence is installed"_s);
  co_return;
}

QCoro::Task<> NativeHelperServices::openBrowser(QUrl url) {
  auto opening = PexaUrlLauncher::openBrowser(std::move(url));
  co_await std::move(opening);
}

void NativeHelperServices::openLogPath() {
  [](QCoro::Task<bool> opening) -> QCoro::Task<> {
    try {
      co_await std::move(opening);
    } catch (...) {
      VnLogger::error(u"[native_helper] [hostLog] opening the log folder failed"_s);
    }
  }(LogHelper::openLogPath());
}

void NativeHelperServices::publishHomePermission() { VNEventBus::publish(HomePermissionEvent(0)); }

QString NativeHelperServices::webSiteUrl() { return channelSetting(u"web_site_url"_s); }
QString NativeHelperServices::usingHelpUrl() { return channelSetting(u"using_help_url"_s); }
QString NativeHelperServices::feedbackBaseUrl() { return channelSetting(u"feedback_url"_s); }
QString NativeHelperServices::appVersion() { return QCoreApplication::applicationVersion(); }
QString NativeHelperServices::accountName() { return AppAccount::current().accountName(); }
QString NativeHelperServices::accountUserId() { return AppAccount::current().userId(); }

QCoro::Task<QStringList> NativeHelperServices::sessionWindowIds() {
  return PluginManagerHelper::findAllPluginConnectWindowIdList();
}

QCoro::Task<QStringList> NativeHelperServices::featureWindowIds(PluginType pluginType) {
  return PluginManagerHelper::findWindowIdListWithRemoteId(std::nullopt, pluginType);
}

QCoro::Task<> NativeHelperServices::showSubWindow(qint64 windowId) {
  vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance();
  if (host == nullptr) co_return;
  auto showing = vn::toolkit::WindowController(*host, windowId).show(vn::toolkit::MonitorPlacement::current);
  co_await std::move(showing);
}

QCoro::Task<> NativeHelperServices::sendToSubWindow(QString windowId, QString method, QCborMap payload) {
  auto sending = AppWindowManager::share().sendMessageToSub(std::move(method), std::move(windowId), std::move(payload));
  co_await std::move(sending);
}

QCoro::Task<> NativeHelperServices::showAlreadyWindows() {
  auto showing = ShellHelper::showAlreadyWindows();
  co_await std::move(showing);
}

QCoro::Task<> NativeHelperServices::startQuickRemoteSeamless(QString remoteId, QString key, QString accountName) {
  Q_UNUSED(remoteId) Q_UNUSED(key) Q_UNUSED(accountName)
  VnLogger::warning(u"[native_helper_services] [startQuickRemoteSeamless] no seamless helper is installed"_s);
  co_return;
}

void NativeHelperServices::trackEvent(const QString& page, const QString& action) {
  TrackLog::Event event;
  event.clientPage = page;
  event.action = action;
  TrackLog::sendDataAnalysisEvent(event);
}

bool NativeHelperServices::serviceConnected() { return VNRpcclientMgr::share().isConnect(); }

QString NativeHelperServices::serviceConfig(const QString& key, const QString& section) {
  return VNRpcclientMgr::share().getConfig(section, key, QString());
}

void NativeHelperServices::sendRemoteupdateResponse(qint64 index) {
  if (index < 0 || index > qint64(std::numeric_limits<uint32_t>::max())) {
    VnLogger::warning(u"[native_helper_services] [sendRemoteupdateResponse] no answer to a request without a valid index: "_s +
                      QString::number(index));
    return;
  }
  VNRpcclientMgr::share().sendRemoteupdateResponse(uint32_t(index));
}
