#include "plugin_connect_services.h"

#include "pexa_router.h"
#include "remote_desktop_pre_set_config.h"

#include <QtCore/QCborValue>

#include "vn_rc_config.h"
#include "vn_rc_config_keys.h"
#include "app_sub_window_manger.h"
#include "app_window_create_manager.h"
#include "app_window_manager.h"
#include "app_window_remote_model.h"
#include "extension_express_on_vn_host.h"
#include "extension_kv_mac_address_on_vn_host.h"
#include "global.h"
#include "hardware_ops.h"
#include "hardware_record_updates.h"
#include "multi_window.h"
#include "camera_vm.h"
#include "pending.h"
#include "toast/pexa_toast.h"
#include "plugin_connect_detector.h"
#include "plugin_manager_helper.h"
#include "track_log.h"
#include "upload_log_event_manager.h"
#include "desktop_upload_event_handler.h"
#include "upload_log_files_utils.h"
#include "vn_hardware_mgr.h"
#include "vn_host.h"
#include "vn_logger.h"
#include "vn_plugin_connector.h"
#include "vn_plugin_mgr.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::shared_ptr<PluginConnectServices>& installed() {
  static std::shared_ptr<PluginConnectServices> services;
  return services;
}

// Free coroutines, not lambdas: GCC 12 mishandles captures of coroutine lambdas.
QCoro::Task<> sendToOwnWindow(QString method, QCborMap payload) {
  try {
    QCoro::Task<QCborValue> sending = AppWindowManager::share().sendMessageToSub(method, ownWindowIdText(), payload);
    co_await std::move(sending);
  } catch (...) {
    VnLogger::warning(u"[plugin_connect_services] [closeOwnTab] "_s + method + u" failed: "_s +
                      windowErrorText(std::current_exception()));
  }
}

QCoro::Task<> uploadLogFiles(int days, QCborMap params) {
  QCoro::Task<std::optional<QCborMap>> upload = UploadLogFilesUtils::handleAppWindowUploadLogFile(days, params);
  co_await std::move(upload);
}

QCoro::Task<> recordRecent(bool isFastCode, QString id) {
  try {
    QCoro::Task<bool> adding = ExtensionExpressOnVNHost::addRecent(isFastCode, id);
    co_await std::move(adding);
  } catch (const std::exception& error) {
    VnLogger::warning(u"[plugin_connect_services] [addRecent] failed: "_s + QString::fromUtf8(error.what()));
  }
}

QCoro::Task<> reportStart(std::shared_ptr<DesktopUploadEventHandler> handler, QString wireName, int result) {
  QCoro::Task<> reporting = handler->onStartRemote(wireName, QString::number(result));
  co_await std::move(reporting);
}

QCoro::Task<> closeFeatureWindow(QString remoteId, PluginType type) {
  QCoro::Task<> closing = PluginManagerHelper::disconnectAndClosePluginConnect(remoteId, type);
  co_await std::move(closing);
}

QCoro::Task<> operateOwnWindow(bool isTitle, QString title) {
  vn::toolkit::MultiWindow* windows = vn::toolkit::MultiWindow::instance();
  if (windows == nullptr) co_return;
  try {
    vn::toolkit::WindowController controller(*windows, parseWindowId(ownWindowIdText()));
    if (isTitle) {
      QCoro::Task<> naming = controller.setTitle(title);
      co_await std::move(naming);
    } else {
      QCoro::Task<> hiding = controller.hide();
      co_await std::move(hiding);
    }
  } catch (...) {
    VnLogger::warning(u"[plugin_connect_services] [operateOwnWindow] failed: "_s +
                      windowErrorText(std::current_exception()));
  }
}

}  // namespace

PluginConnectServices& PluginConnectServices::instance() {
  if (!installed()) installed() = std::make_shared<PluginConnectServices>();
  return *installed();
}

void PluginConnectServices::install(std::shared_ptr<PluginConnectServices> services) {
  installed() = std::move(services);
}

PluginState PluginConnectServices::state(std::optional<PluginType> type, const QString& remoteId) {
  return VNPluginMgr::share().state(type, remoteId);
}

std::optional<PluginError> PluginConnectServices::error(std::optional<PluginType> type, const QString& remoteId) {
  return VNPluginMgr::share().error(type, remoteId);
}

void PluginConnectServices::clearError(PluginType type, const QString& remoteId) {
  VNPluginMgr::share().setError(type, remoteId);
}

QCoro::Task<int> PluginConnectServices::connect(std::shared_ptr<VNHost> host, PluginType type,
                                                PluginConnectOptions options) {
  QCoro::Task<int> connecting = VNPluginMgr::share().connect(std::move(host), type, std::move(options));
  const int result = co_await std::move(connecting);
  co_return result;
}

void PluginConnectServices::cancelRequest(PluginType type, const QString& remoteId) {
  VNPluginMgr::share().cancelRequest(type, remoteId);
}

void PluginConnectServices::disconnect(PluginType type, const QString& remoteId, bool closeTab) {
  PluginDisconnectOptions options;
  options.closeTab = closeTab;
  VNPluginMgr::share().disconnect(type, remoteId, options);
}

void PluginConnectServices::setVirtualState(PluginType type, const QString& remoteId, PluginState state) {
  VNPluginMgr::share().setVirtualState(type, remoteId, state);
}

void PluginConnectServices::addStateListener(const std::shared_ptr<IPluginMgrStateListener>& listener,
                                             PluginType type, const QString& remoteId) {
  VNPluginMgr::share().addWeakListener(listener, type, remoteId);
}

void PluginConnectServices::removeStateListener(const std::shared_ptr<IPluginMgrStateListener>& listener,
                                                PluginType type, const QString& remoteId) {
  VNPluginMgr::share().removeWeakListener(listener, type, remoteId);
}

void PluginConnectServices::addCreditListener(const std::shared_ptr<IPluginMgrCreditListener>& listener) {
  VNPluginMgr::share().addWeakCreditListener(listener);
}

void PluginConnectServices::removeCreditListener(const std::shared_ptr<IPluginMgrCreditListener>& listener) {
  VNPluginMgr::share().removeWeakCreditListener(listener);
}

void PluginConnectServices::setAuxiliaryChannelMode(const QString& remoteId, bool enable) {
  VNPluginMgr::share().setAuxiliaryChannelMode(remoteId, enable);
}

void PluginConnectServices::startSplitScreen(std::shared_ptr<VNHost> host, qint64 pluginId, PluginType type) {
  VNPluginMgr::share().startSpliScreen(std::move(host), pluginId, type);
}

QString PluginConnectServices::sessionId(PluginType type, const QString& remoteId) {
  const std::shared_ptr<VNPluginConnector> connector = VNPluginMgr::share()._getConnector(type, remoteId);
  return connector ? connector->sid : QString();
}

std::shared_ptr<CameraVM> PluginConnectServices::createCameraVM(const QString& remoteId) {
  return CameraVM::create(remoteId);
}

QCoro::Task<qint64> PluginConnectServices::visitType(std::shared_ptr<const VNHost> host) {
  QCoro::Task<qint64> reading = PluginConnectDetector::getVisitType(std::move(host));
  const qint64 type = co_await std::move(reading);
  co_return type;
}

QCoro::Task<bool> PluginConnectServices::canAutoLogin(std::shared_ptr<const VNHost> host) {
  QCoro::Task<bool> reading = PluginConnectDetector::canAutoLogin(std::move(host));
  const bool can = co_await std::move(reading);
  co_return can;
}

bool PluginConnectServices::isSupportLoginType(const VNHost& host, HostLoginType type) {
  return PluginConnectDetector::isSupportLoginType(host, type);
}

std::shared_ptr<AppWindowRemoteModel> PluginConnectServices::registryEntry(const QString& keyCode) {
  return std::dynamic_pointer_cast<AppWindowRemoteModel>(AppSubWindowManger::share().entry(keyCode));
}

bool PluginConnectServices::isSubWindow() { return AppWindowManager::share().isSubWindow(); }

bool PluginConnectServices::isUsbIpHelperMode() { return Global::isRemotePlugin(); }

void PluginConnectServices::closeOwnTab(QCborMap payload) {
  sendToOwnWindow(u"InnerClosePlugin"_s, std::move(payload));
}

void PluginConnectServices::popRoute(QWidget* context) { PexaRouter::pop(context); }

void PluginConnectServices::setWindowTitle(const QString& title) { operateOwnWindow(true, title); }

void PluginConnectServices::hideWindow() { operateOwnWindow(false, QString()); }

void PluginConnectServices::keepAwake() { PluginManagerHelper::handleNoSleepIfNeeded(); }

void PluginConnectServices::toast(QWidget* context, const QString& text) {
  PexaToastOptions options;
  options.position = ToastPosition::center;
  PexaToast::showToast(context, text, options);
}

void PluginConnectServices::track(const QString& clientPage, const QString& action, const QString& value) {
  TrackLog::Event event;
  event.clientPage = clientPage;
  event.action = action;
  event.value = value;
  TrackLog::sendDataAnalysisEvent(event);
}

bool PluginConnectServices::isInternational() { return Global::isInternational(); }

void PluginConnectServices::prepareDesktop(bool isSeamless, bool isSplitScreen, PluginType type,
                                           const QString& remoteId) {
  // Runs on while the connection goes on: the core takes the values before the first frame.
  QCoro::Task<> preparing = [](bool seamless, bool split, PluginType feature, QString id) -> QCoro::Task<> {
    try {
      QCoro::Task<> setting = RemoteDesktopPreSetConfig::initData(seamless, split, feature, std::move(id));
      co_await std::move(setting);
    } catch (const std::exception& error) {
      VnLogger::error(u"[plugin_connect_services] [prepareDesktop] "_s + QString::fromUtf8(error.what()));
    }
  }(isSeamless, isSplitScreen, type, remoteId);
}

QCoro::Task<bool> PluginConnectServices::powerAction(std::shared_ptr<VNHost> host, QString wireName) {
  QCoro::Task<bool> acting = ExtensionExpressOnVNHost::loadPowerAction(std::move(host), wireName);
  const bool done = co_await std::move(acting);
  co_return done;
}

QCoro::Task<bool> PluginConnectServices::kvmSupportWakeUp(QString remoteId) {
  QCoro::Task<bool> asking = ExtensionKvMacAddressOnVNHost::handleKvmSupportWakeUpApi(std::move(remoteId));
  const bool supported = co_await std::move(asking);
  co_return supported;
}

QCoro::Task<bool> PluginConnectServices::kvmMacAddress(std::shared_ptr<VNHost> host, QString mac, OperateMethod method) {
  QCoro::Task<bool> calling = ExtensionKvMacAddressOnVNHost::handleMacAddressApi(std::move(host), std::move(mac), method);
  const bool done = co_await std::move(calling);
  co_return done;
}

QCoro::Task<> PluginConnectServices::applySocketCountDownAfterShutdown(std::shared_ptr<VNHost> host) {
  if (!host) co_return;
  VNHardwareMgr& hardware = VNHardwareMgr::share();
  if (!hardware.remoteIdDevices) {
    QCoro::Task<bool> loading = hardware.loadWakeupDevices();
    co_await std::move(loading);
  }
  const std::optional<WakeupDeviceOfRemoteid> binding = hardware.bindingOf(host->remoteId());
  if (!binding || !binding->device || binding->device->sn.isEmpty()) co_return;
  const qint64 outlet = binding->index.value_or(-1);
  if (outlet < 0) co_return;
  const qint64 delay = HardwareRecordUpdates::shutdownDelaySecondsForOutlet(*binding->device, outlet);
  if (delay < 1) co_return;
  // The outlet switches off once the host had the delay to shut down.
  QCoro::Task<void> counting =
      ExtensionDetailPlugOpsOnWakeupDeviceItem::addPlugCntDown(0, delay, outlet, binding->device->sn);
  co_await std::move(counting);
}

void PluginConnectServices::disconnectAndClosePluginConnect(const QString& remoteId, PluginType type) {
  closeFeatureWindow(remoteId, type);
}

void PluginConnectServices::uploadLog(int days, QCborMap uploadParams) { uploadLogFiles(days, uploadParams); }

void PluginConnectServices::addRecent(bool isFastCode, const QString& id) { recordRecent(isFastCode, id); }

void PluginConnectServices::firstLogStartRemote(const QString& eventId, const QString& wireName, int result) {
  std::shared_ptr<DesktopUploadEventHandler> handler = UploadLogEventManager::instance().createEventHandler(eventId);
  if (handler) reportStart(std::move(handler), wireName, result);
}

bool PluginConnectServices::mobileNetworkRemind() {
  return VNRcConfig::share()->boolField(VNRcConfigKeys::mobileNetworkRemind).value_or(false);
}
