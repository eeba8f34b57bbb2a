#include "change_control_connect_helper.h"

#include "app_window_manager.h"
#include "fast_code_utils.h"
#include "global.h"
#include "plugin_manager_helper.h"
#include "session_host.h"
#include "vn_host.h"
#include "vn_host_mgr.h"
#include "vn_logger.h"
#include "vn_plugin_connect_services.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::shared_ptr<ChangeControlServices>& installedServices() {
  static std::shared_ptr<ChangeControlServices> services = std::make_shared<ChangeControlServices>();
  return services;
}

}  // namespace

ChangeControlServices& ChangeControlServices::instance() { return *installedServices(); }

void ChangeControlServices::install(std::shared_ptr<ChangeControlServices> services) {
  installedServices() = services ? std::move(services) : std::make_shared<ChangeControlServices>();
}

bool ChangeControlServices::isSubWindow() { return AppWindowManager::share().isSubWindow(); }

QCoro::Task<QCborValue> ChangeControlServices::sendToMain(QString method, QCborMap payload) {
  return AppWindowManager::share().sendMessageToMain(std::move(method), std::move(payload));
}

QCoro::Task<QCborValue> ChangeControlServices::sendToWindow(QString method, QString windowId,
                                                            QCborMap payload) {
  return AppWindowManager::share().sendMessageToSub(std::move(method), std::move(windowId),
                                                    std::move(payload));
}

QPointer<QWidget> ChangeControlServices::mainContext() { return Global::appContextOrNull(); }

QCoro::Task<> ChangeControlServices::showMainWindow() {
  if (QWidget* root = Global::appContextOrNull()) {
    QWidget* window = root->window();
    window->showNormal();
    window->raise();
    window->activateWindow();
  }
  co_return;
}

QString ChangeControlServices::thisDeviceFastcode() {
  return VnPluginConnectServices::instance().thisDeviceFastcode();
}

void ChangeControlServices::showConnectSelfAlert(QPointer<QWidget> context) {
  VnPluginConnectServices::instance().showConnectSelfAlert(context);
}

QCoro::Task<bool> ChangeControlServices::singlePointCheck(QPointer<QWidget> context) {
  return VnPluginConnectServices::instance().singlePointCheck(context, false);
}

void ChangeControlServices::saveInputCheckCode(const QString&) {
  // The home page keeps the last typed code; a hand-over never types one.
  VnLogger::debug(u"[change_control_connect_helper] [saveInputCheckCode] not available yet"_s);
}

std::shared_ptr<VNHost> ChangeControlServices::partnerHost(const QString& fastCode) {
  for (const auto& host : VNHostMgr::share().fastcodeHosts()) {
    if (host && FastCodeUtils::isNoSpaceEqual(host->fastcode(), fastCode)) return host;
  }
  return nullptr;
}

QCoro::Task<bool> ChangeControlServices::checkPlatform(QPointer<QWidget> context,
                                                       std::shared_ptr<VNHost> host) {
  return VnPluginConnectServices::instance().checkPlatform(context, std::move(host));
}

QCoro::Task<bool> ChangeControlServices::isDesktopSupported(QPointer<QWidget> context) {
  return VnPluginConnectServices::instance().isFeatureSupported(context, PluginType::desktop);
}

QCoro::Task<> ChangeControlServices::openDesktop(std::shared_ptr<VNHost> host,
                                                 std::optional<QString> visitCode,
                                                 std::optional<QCborMap> args) {
  PluginOpenRequest request;
  request.visitCode = std::move(visitCode);
  request.args = std::move(args);
  const QCborMap map = host->toJsonMap();
  const std::optional<QString> fastCode =
      host->fcStateInfo ? std::optional<QString>(host->fastcode()) : std::nullopt;
  co_await PluginManagerHelper::openPluginConnectPage(SessionHost::toClassOfMap(fastCode, map),
                                                      PluginType::desktop, std::move(request));
}

QCoro::Task<QStringList> ChangeControlServices::desktopWindowsOf(QString remoteId) {
  return PluginManagerHelper::findWindowIdListWithRemoteId(std::move(remoteId), PluginType::desktop);
}

QString ChangeControlConnectHelper::normaliseFastCode(const QString& fastCode) {
  return FastCodeUtils::getFastCodeRemovePrefix(FastCodeUtils::trimString(fastCode));
}

QCoro::Task<> ChangeControlConnectHelper::_openFastcodeDesktopConnect(
    QString fastCode, std::optional<QString> changeControlPwd) {
  const QString code = normaliseFastCode(fastCode);
  if (code.isEmpty()) {
    VnLogger::warning(u"[change_control_connect_helper] [_openFastcodeDesktopConnect] fastCode is empty"_s);
    co_return;
  }
  const QString visitCode;
  const QString password = changeControlPwd.value_or(QString()).trimmed();
  ChangeControlServices& services = ChangeControlServices::instance();
  if (services.isSubWindow()) {
    QCborMap payload{{u"fastCode"_s, code},
                     {u"visitCode"_s, visitCode},
                     {u"isChangeControlConnect"_s, true}};
    if (!password.isEmpty()) payload.insert(u"changeControlPwd"_s, password);
    co_await services.sendToMain(u"changeControlOpenFastcodeDesktop"_s, payload);
    co_return;
  }
  co_await _runFastcodeDesktopConnectOnMain(password, code, true, visitCode);
}

QCoro::Task<> ChangeControlConnectHelper::runFastcodeDesktopConnectOnMain(
    std::optional<QString> changeControlPwd, QString fastCode, bool isChangeControlConnect,
    std::optional<int> permissionSetting, std::optional<QString> visitCode) {
  co_await _runFastcodeDesktopConnectOnMain(changeControlPwd.value_or(QString()).trimmed(),
                                            normaliseFastCode(fastCode), isChangeControlConnect,
                                            visitCode.value_or(QString()).trimmed(), permissionSetting);
}

QCoro::Task<> ChangeControlConnectHelper::_runFastcodeDesktopConnectOnMain(
    QString changeControlPwd, QString fastCode, bool isChangeControlConnect, QString visitCode,
    std::optional<int> permissionSetting) {
  ChangeControlServices& services = ChangeControlServices::instance();
  const QPointer<QWidget> context = services.mainContext();
  if (!context) {
    VnLogger::warning(
        u"[change_control_connect_helper] [_runFastcodeDesktopConnectOnMain] main context unavailable"_s);
    co_return;
  }
  co_await services.showMainWindow();
  const QString own = services.thisDeviceFastcode();
  if (!own.trimmed().isEmpty() && !fastCode.trimmed().isEmpty() &&
      FastCodeUtils::isNoSpaceEqual(own, fastCode)) {
    services.showConnectSelfAlert(context);
    co_return;
  }
  const bool allowed = co_await services.singlePointCheck(context);
  if (!allowed) co_return;

  if (!isChangeControlConnect) services.saveInputCheckCode(visitCode);
  std::shared_ptr<VNHost> host = services.partnerHost(fastCode);
  if (!host) host = VNHost::fromRecentFastCodeJson(fastCode, QCborValue());
  if (!host->remoteId().isEmpty() || host->fcStateInfo) {
    const bool platformOk = co_await services.checkPlatform(context, host);
    if (!platformOk) co_return;
  }
  const bool supported = co_await services.isDesktopSupported(context);
  if (!supported) co_return;

  std::optional<QString> openCode;
  if (!isChangeControlConnect && !visitCode.isEmpty()) openCode = visitCode;
  std::optional<QCborMap> args;
  if (isChangeControlConnect) {
    QCborMap extra{{u"isChangeControlConnect"_s, true}};
    if (!changeControlPwd.isEmpty()) extra.insert(u"changeControlPwd"_s, changeControlPwd);
    if (permissionSetting) extra.insert(u"changeControlPermissionSetting"_s, qint64(*permissionSetting));
    args = extra;
  }
  co_await services.openDesktop(host, openCode, args);
}

QCoro::Task<> ChangeControlConnectHelper::cancelChangeControlRequest(QString peerRemoteKey) {
  const QString key = peerRemoteKey.trimmed();
  if (key.isEmpty()) {
    VnLogger::warning(u"[change_control_connect_helper] [cancelChangeControlRequest] peerRemoteKey is empty"_s);
    co_return;
  }
  ChangeControlServices& services = ChangeControlServices::instance();
  if (services.isSubWindow()) {
    const QCborMap payload{{u"remoteId"_s, key}};
    co_await services.sendToMain(u"cancelChangeControlRequest"_s, payload);
    co_return;
  }
  co_await runCancelChangeControlOnMain(key);
}

QCoro::Task<> ChangeControlConnectHelper::runCancelChangeControlOnMain(QString peerRemoteKey) {
  QStringList ids{peerRemoteKey};
  if (!peerRemoteKey.startsWith(u'k')) ids << u"k"_s + peerRemoteKey;
  ids.removeDuplicates();
  ChangeControlServices& services = ChangeControlServices::instance();
  for (const QString& id : ids) {
    const QStringList windows = co_await services.desktopWindowsOf(id);
    for (const QString& windowId : windows) {
      const QCborMap payload{{u"remoteId"_s, id}};
      co_await services.sendToWindow(u"CancelChangeControlRequest"_s, windowId, payload);
    }
  }
}
