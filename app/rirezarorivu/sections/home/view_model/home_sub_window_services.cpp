#include "home_sub_window_services.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>
#include <QtCore/QProcess>

#include "app_localizations.h"
#include "change_control_rpc_handler.h"
#include "client_features_store_manager.h"
#include "cloud_storage_process_manager.h"
#include "extend_screen_model.h"
#include "home_fastcode_view_model.h"
#include "home_services.h"
#include "home_view_model.h"
#include "l10n.h"
#include "locale_settings_controller.h"
#include "pexa_path_define.h"
#include "plugin_manager_helper.h"
#include "provider_scope.h"
#include "register_guide_dialog_manager.h"
#include "session_host.h"
#include "shell_events.h"
#include "shell_helper.h"
#include "single_point_mgr_model.h"
#include "tray_manager_service.h"
#include "ubw_badge_request_mgr.h"
#include "vn_account_mgr.h"
#include "vn_core_link_base_interface.h"
#include "vn_event_bus.h"
#include "vn_host.h"
#include "vn_host_mgr.h"
#include "vn_logger.h"
#include "vn_rc_config.h"
#include "vn_rc_config_keys.h"
#include "vn_rpcclient_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::shared_ptr<HomeSubWindowServices>& installedSubWindowServices() {
  static std::shared_ptr<HomeSubWindowServices> services;
  return services;
}

}  // namespace

HomeSubWindowServices& HomeSubWindowServices::instance() {
  static HomeSubWindowServices defaults;
  return installedSubWindowServices() ? *installedSubWindowServices() : defaults;
}

void HomeSubWindowServices::install(std::shared_ptr<HomeSubWindowServices> services) {
  installedSubWindowServices() = std::move(services);
}

bool HomeSubWindowServices::rpcConnected() { return VNRpcclientMgr::share().isConnect(); }
std::optional<QString> HomeSubWindowServices::serviceProperty(int id, const QString& name) {
  return HomeServices::instance().serviceProperty(id, name);
}
QString HomeSubWindowServices::getConfig(const QString& section, const QString& key) {
  return HomeServices::instance().getConfig(section, key, QString());
}
int HomeSubWindowServices::clientIdx() { return static_cast<int>(VNRpcclientMgr::share().clientIdx()); }
void HomeSubWindowServices::notifyControlStatus(bool hasControl) {
  VNRpcclientMgr::share().notifyControlStatus(hasControl);
}
void HomeSubWindowServices::setRiskInfo(const QString& clientId, const QString& session, const QString& riskJson) {
  VNRpcclientMgr::share().setRiskInfo(clientId, session, riskJson);
}
void HomeSubWindowServices::saveVoiceParam(int index, int value) {
  VNRpcclientMgr::share().saveVoiceParam(static_cast<uint32_t>(index), value);
}
void HomeSubWindowServices::updateControlPermission(int index, int value) {
  VNRpcclientMgr::share().updateControlPermission(static_cast<uint32_t>(index), static_cast<uint32_t>(value));
}
void HomeSubWindowServices::saveControlPermission(int index, int flags) {
  VNRpcclientMgr::share().saveControlPermission(static_cast<uint32_t>(index), static_cast<uint32_t>(flags));
}
QCoro::Task<> HomeSubWindowServices::openClientCloudDisk(QVariantList items) {
  co_await CloudStorageProcessManager::instance().handleOpenClientCloudDisk(std::move(items));
}
void HomeSubWindowServices::clearCloudDiskProcesses() { CloudStorageProcessManager::instance().clearProcess(); }

QString HomeSubWindowServices::accountClientId() {
  return VNAccountMgr::share().clientId().value_or(QString());
}
bool HomeSubWindowServices::isLoginSuccess() { return VNAccountMgr::share().isLoginSuccess(); }
QString HomeSubWindowServices::vcodeRefreshRule() {
  return VNRcConfig::share()->textField(VNRcConfigKeys::vcodeRefreshRule);
}
bool HomeSubWindowServices::controlMessageOn() {
  return VNRcConfig::share()->boolField(VNRcConfigKeys::controlMessage).value_or(false);
}
qint64 HomeSubWindowServices::guideAfterDaysLogin() {
  return ClientFeaturesStoreManager::share().clientFeatures().wxGuideAfterDaysLogin;
}
void HomeSubWindowServices::showRegisterGuide() { RegisterGuideDialogManager::share().showWebviewDialog(); }
bool HomeSubWindowServices::singlePointIsOpen() {
  auto* model = ProviderScope::maybeRead<SinglePointMgrModel>();
  return model != nullptr && model->isOpen();
}
bool HomeSubWindowServices::isZh() {
  const LocaleSettingsController& locale = LocaleSettingsController::instance();
  return locale.isZh() || locale.isZhTW();
}
void HomeSubWindowServices::publishTeamChange() { VNEventBus::publish(TeamChangeEvent()); }
void HomeSubWindowServices::markTopBarUnread() {
  ProviderScope* scope = ProviderScope::current();
  if (scope == nullptr) return;
  try {
    QMetaObject::invokeMethod(&scope->readNamed(u"TopBarViewModel"_s), "markUnreadNotice");
  } catch (const std::exception& e) {
    VnLogger::warning(u"[home_sub_window_services] [markTopBarUnread] "_s + QString::fromUtf8(e.what()));
  }
}
QString HomeSubWindowServices::twoWayAudioRequestText() { return l10n().twoWayAudioRequest(); }

QCoro::Task<std::optional<UbwBadgeRiskLevelModel>> HomeSubWindowServices::getRiskLevelInfo(QString clientId) {
  co_return co_await UbwBadgeRequestMgr::getRiskLevelInfo(std::move(clientId));
}

QString HomeSubWindowServices::decrypt(const QString& text, const QString& factor) {
  return ExtensionEncryptOnString::decrypt(text, true, factor);
}
void HomeSubWindowServices::initEncryKey(const QString& mac, const QString& disk, const QString& cpuid) {
  try {
    VNCoreLinkBaseInterface().init_encry_key(mac, disk, cpuid);
  } catch (const std::exception& e) {
    VnLogger::error(u"[home_sub_window_services] [initEncryKey] "_s + QString::fromUtf8(e.what()));
  }
}
QString HomeSubWindowServices::get2faCode(const QString& seed, qint32 ttl, qint64 lastTime, qint64 nowTime) {
  try {
    return VNCoreLinkBaseInterface().get_2fa_code(seed, ttl, lastTime, nowTime);
  } catch (const std::exception& e) {
    VnLogger::error(u"[home_sub_window_services] [get2faCode] "_s + QString::fromUtf8(e.what()));
    return {};
  }
}
QString HomeSubWindowServices::getResolutions() {
  try {
    return VNCoreLinkBaseInterface().get_resolutions();
  } catch (const std::exception& e) {
    VnLogger::error(u"[home_sub_window_services] [getResolutions] "_s + QString::fromUtf8(e.what()));
    return {};
  }
}
void HomeSubWindowServices::updateViCode(const QString& code) {
  HomeViewModel* model = ProviderScope::maybeRead<HomeViewModel>();
  HomeFastCodeViewModel::updateViCode(model != nullptr ? *model : HomeViewModel::share(), code);
}
QString HomeSubWindowServices::textAtAddress(quint64 address) {
  if (address == 0) return {};
  return QString::fromUtf8(reinterpret_cast<const char*>(static_cast<quintptr>(address)));
}

QCoro::Task<bool> HomeSubWindowServices::restoreMinWindows() { co_return co_await ShellHelper::restoreMinWindows(); }
QCoro::Task<bool> HomeSubWindowServices::shellExecuteProcess(QString path, QString args) {
  co_return co_await ShellHelper::shellExecuteProcess(std::move(path), std::move(args));
}
QCoro::Task<bool> HomeSubWindowServices::hideCurrentShowWindows() {
  co_return co_await ShellHelper::hideCurrentShowWindows();
}
QString HomeSubWindowServices::applicationFilePath() { return QCoreApplication::applicationFilePath(); }
QString HomeSubWindowServices::programBaseName() { return PPathDefine::softName(); }
void HomeSubWindowServices::startDetached(const QString& program, const QStringList& arguments) {
  if (!QProcess::startDetached(program, arguments)) {
    VnLogger::error(u"[home_sub_window_view_model] [runPluginOnMainprocess] could not start "_s + program);
  }
}

std::shared_ptr<VNHost> HomeSubWindowServices::fastcodeHost(const QString& fastcode) {
  return VNHostMgr::share().fastcodeGroupGetHost(fastcode);
}
QCoro::Task<bool> HomeSubWindowServices::isConnectPlugin(QString remoteId) {
  co_return co_await PluginManagerHelper::isConnectPlugin(std::move(remoteId));
}
QCoro::Task<> HomeSubWindowServices::disconnectAndClosePluginConnect(QString remoteId, PluginType type) {
  co_await PluginManagerHelper::disconnectAndClosePluginConnect(std::move(remoteId), type);
}
QCoro::Task<> HomeSubWindowServices::disconnectWithPluginType() {
  co_await PluginManagerHelper::disconnectWithPluginType();
}
QCoro::Task<> HomeSubWindowServices::openPluginConnectPage(std::shared_ptr<VNHost> host, PluginType type,
                                                           QString visitCode, QString projectionName) {
  PluginOpenRequest request;
  request.visitCode = std::move(visitCode);
  request.projectionName = std::move(projectionName);
  // Named before the await: GCC 12 destroys a conditional's temporaries in a co_await expression
  // twice.
  const std::optional<QString> fastcode =
      host->fastcode().isEmpty() ? std::nullopt : std::optional<QString>(host->fastcode());
  co_await PluginManagerHelper::openPluginConnectPage(SessionHost::toClassOfMap(fastcode, host->toJsonMap()), type,
                                                      std::move(request));
}
void HomeSubWindowServices::setTrayConnectStart(bool desktopSeen, int count) {
  TrayWindowManager::instance().setConnectStart(desktopSeen, count);
}

QString HomeSubWindowServices::peerFastCode(const QCborMap& entry) {
  const QCborValue value = entry.value(u"fastcode"_s);
  return value.isString() ? value.toString() : QString();
}
bool HomeSubWindowServices::isChangeControl(const QCborMap& entry) {
  const QCborValue value = entry.value(u"is_change_control"_s);
  return value.isBool() ? value.toBool() : value.toInteger() != 0;
}
bool HomeSubWindowServices::isSupportChangeControl(const QCborMap& entry) {
  const QCborValue value = entry.value(u"is_support_change_control"_s);
  return value.isBool() ? value.toBool() : value.toInteger() != 0;
}
void HomeSubWindowServices::setExtendScreenShowPlugin(qint64 index, int messageId) {
  ExtendScreenModel::share().setExtendScreenShowPlugin(index, messageId);
}
void HomeSubWindowServices::handleRspChangeControl(const QVariantList& items, WindowCloser closer) {
  [](QVariantList body, WindowCloser close) -> QCoro::Task<> {
    try {
      co_await ChangeControlRpcHandler::handleRspChangeControl(QVariant(body), std::move(close));
    } catch (const std::exception& error) {
      VnLogger::error(u"[home_sub_window_services] [handleRspChangeControl] failed: "_s +
                      QString::fromUtf8(error.what()));
    }
  }(items, std::move(closer));
}
