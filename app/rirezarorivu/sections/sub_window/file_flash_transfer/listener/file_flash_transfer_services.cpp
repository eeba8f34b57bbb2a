#include "file_flash_transfer_services.h"

#include <QtCore/QObject>

#include "app_main_windows_listener_manager.h"
#include "app_window_create_manager.h"
#include "app_window_manager.h"
#include "event_channel.h"
#include "extension_detail_on_vn_host.h"
#include "locale_settings_controller.h"
#include "multi_window.h"
#include "plugin_connect_detector.h"
#include "plugin_manager_helper.h"
#include "provider_scope.h"
#include "rpcclient_events.h"
#include "session_host.h"
#include "single_point_mgr_model.h"
#include "track_log.h"
#include "vn_account_mgr.h"
#include "vn_host.h"
#include "vn_host_mgr.h"
#include "vn_host_view_model_extension.h"
#include "vn_logger.h"
#include "window_management.h"
#include "window_message_sender.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kFileDragChannelName = u"com.pexa.file_drag_event_channel"_s;

std::shared_ptr<FileFlashTransferServices>& installedFlashServices() {
  static std::shared_ptr<FileFlashTransferServices> services = std::make_shared<FileFlashTransferServices>();
  return services;
}

std::unique_ptr<vn::toolkit::EventSubscription>& fileDragSubscription() {
  static std::unique_ptr<vn::toolkit::EventSubscription> subscription;
  return subscription;
}

vn::toolkit::WindowController flashWindowController(qint64 windowId) {
  vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance();
  if (host == nullptr) throw vn::toolkit::MultiWindowError(u"no window host"_s);
  return vn::toolkit::WindowController(*host, windowId);
}

}  // namespace

FileFlashTransferServices& FileFlashTransferServices::instance() { return *installedFlashServices(); }

void FileFlashTransferServices::install(std::shared_ptr<FileFlashTransferServices> services) {
  installedFlashServices() = services ? std::move(services) : std::make_shared<FileFlashTransferServices>();
}

std::optional<QString> FileFlashTransferServices::flashRemoteId() {
  return VNAccountMgr::share().getFileFlashTransferRemoteId();
}

QCoro::Task<> FileFlashTransferServices::setFlashRemoteId(std::optional<QString> remoteId) {
  co_await VNAccountMgr::share().setFileFlashTransferRemoteId(std::move(remoteId));
}

bool FileFlashTransferServices::flashEnabled() { return VNAccountMgr::share().getFileFlashTransferEnable(); }

QCoro::Task<> FileFlashTransferServices::setFlashEnabled(bool enabled) {
  co_await VNAccountMgr::share().setFileFlashTransferEnable(enabled);
}

QList<std::shared_ptr<VNHost>> FileFlashTransferServices::remoteHosts() { return VNHostMgr::share().remoteHosts(); }

std::shared_ptr<VNHost> FileFlashTransferServices::hostOf(const QString& remoteId) {
  return VNHostMgr::share().hostGroupGetHost(remoteId);
}

QCoro::Task<QList<bool>> FileFlashTransferServices::loadDetail(std::shared_ptr<VNHost> host) {
  co_return co_await ExtensionDetailOnVNHost::loadDetail(std::move(host));
}

bool FileFlashTransferServices::canSetFileFlash(const VNHost& host) { return VNHostViewModelExtension::canSetFileFlash(host); }

void FileFlashTransferServices::addHostListener(const std::shared_ptr<IHostMgrListener>& listener) {
  VNHostMgr::share().addWeakListener(listener);
}

void FileFlashTransferServices::addServiceStateListener(const std::shared_ptr<IVNRPCStateListener>& listener) {
  vnAddStatusListener(listener);
}

QCoro::Task<QStringList> FileFlashTransferServices::fileWindowIds(QString remoteId) {
  co_return co_await PluginManagerHelper::findWindowIdListWithRemoteId(std::move(remoteId), PluginType::file);
}

QCoro::Task<PluginState> FileFlashTransferServices::fileFeatureState(QString remoteId, QString windowId) {
  co_return co_await PluginManagerHelper::pluginState(PluginType::file, std::move(remoteId), std::move(windowId));
}

QCoro::Task<bool> FileFlashTransferServices::canAutoLogin(std::shared_ptr<const VNHost> host) {
  co_return co_await PluginConnectDetector::canAutoLogin(std::move(host));
}

bool FileFlashTransferServices::singlePointShowingDialog() {
  const auto* model = ProviderScope::maybeRead<SinglePointMgrModel>();
  return model != nullptr && model->isShowingDialog();
}

QCoro::Task<bool> FileFlashTransferServices::singlePointCheck() {
  auto* model = ProviderScope::maybeRead<SinglePointMgrModel>();
  if (model == nullptr) co_return true;
  QCoro::Task<bool> checking = model->singleStatusConnectCheck(vn::toolkit::WindowManagement::instance().window());
  co_return co_await std::move(checking);
}

QCoro::Task<> FileFlashTransferServices::openFileSession(std::shared_ptr<VNHost> host, bool isShowAtOnce) {
  if (!host) co_return;
  PluginOpenRequest request;
  // "1": the file session is opened for flash transfer.
  request.args = QCborMap{{u"pluginConnectSourceType"_s, u"1"_s}};
  request.isShowAtOnce = isShowAtOnce;
  std::optional<SessionHost> session = SessionHost::toClassOfMap(std::nullopt, host->toJsonMap());
  QCoro::Task<> opening = PluginManagerHelper::openPluginConnectPage(std::move(session), PluginType::file,
                                                                     std::move(request));
  co_await std::move(opening);
}

void FileFlashTransferServices::showDeviceList() {
  AppMainWindowsListenerManager& table = AppMainWindowsListenerManager::share();
  [](AppMainWindowsListenerManager& main) -> QCoro::Task<> {
    try {
      QCoro::Task<QCborValue> showing = main.dispatchMessage(u"mainWindowShow"_s, QCborMap(), notConfigTarget());
      co_await std::move(showing);
      QCoro::Task<QCborValue> jumping = main.dispatchMessage(u"jumptoDevices"_s, QCborMap(), notConfigTarget());
      co_await std::move(jumping);
    } catch (const std::exception& error) {
      VnLogger::warning(u"[file_flash_transfer_services] [showDeviceList] "_s + QString::fromUtf8(error.what()));
    }
  }(table);
}

QCoro::Task<QCborValue> FileFlashTransferServices::sendToWindow(QString method, QString windowId, QCborMap payload) {
  co_return co_await AppWindowManager::share().sendMessageToSub(std::move(method), std::move(windowId),
                                                                std::move(payload));
}

void FileFlashTransferServices::addHandler(const QString& method, WindowMethod handler) {
  AppMainWindowsListenerManager::share().addMethodListener(method, std::move(handler));
}

qint64 FileFlashTransferServices::currentSender() { return currentWindowMessageSender(); }

void FileFlashTransferServices::track(const QString& page, const QString& action) {
  TrackLog::Event event;
  event.clientPage = page;
  event.action = action;
  TrackLog::sendDataAnalysisEvent(event);
}

void FileFlashTransferServices::listenFileDrags(std::function<void(const QVariant& event)> onEvent) {
  std::unique_ptr<vn::toolkit::EventSubscription> subscription = vn::toolkit::EventChannel(kFileDragChannelName).listen();
  QObject::connect(subscription.get(), &vn::toolkit::EventSubscription::eventReceived, subscription.get(),
                   [onEvent](const QVariant& event) { onEvent(event); });
  QObject::connect(subscription.get(), &vn::toolkit::EventSubscription::errorReceived, subscription.get(),
                   [](const QString& code, const QString& message, const QVariant&) {
                     VnLogger::info(u"[file_flash_transfer_services] [listenFileDrags] "_s + code + u" "_s + message);
                   });
  fileDragSubscription() = std::move(subscription);
}

QString FileFlashTransferServices::currentLocale() { return LocaleSettingsController::instance().currentLocaleString(); }

QCoro::Task<> FileFlashTransferServices::createOrShowWindow(QString keyCode, QString rootType, QString startData,
                                                            std::function<void(QString windowId)> created) {
  SubWindowCreateOptions options;
  options.monitorShowType = vn::toolkit::MonitorPlacement::mouse;
  options.isShowAtOnce = true;
  QCoro::Task<> creating = AppWindowCreateManager::share().createOrShowSubWindow(
      QRectF(), std::move(keyCode), std::move(startData), std::move(rootType), std::move(created), options);
  co_await std::move(creating);
}

QCoro::Task<> FileFlashTransferServices::closeWindow(QString windowId) {
  AppWindowCreateManager& windows = AppWindowCreateManager::share();
  co_await windows.closeWindow(windowId);
  co_await windows.closeWindowRemoveData(windowId);
}

QCoro::Task<> FileFlashTransferServices::hideTitleBar(qint64 windowId) {
  QCoro::Task<> hiding = flashWindowController(windowId).setTitleBarHidden(true);
  co_await std::move(hiding);
}

QCoro::Task<> FileFlashTransferServices::hideAtOnce(qint64 windowId) {
  QCoro::Task<> hiding = flashWindowController(windowId).hideAtOnce();
  co_await std::move(hiding);
}

QCoro::Task<> FileFlashTransferServices::placeWindow(qint64 windowId, int width, int height,
                                                     FlashWindowAlignment alignment, int verticalMargin,
                                                     int horizontalMargin, bool onMouseMonitor) {
  QCoro::Task<> placing = flashWindowController(windowId).setAlignmentPosition(
      width, height, vn::toolkit::WindowAlignment(int(alignment)), verticalMargin, horizontalMargin,
      onMouseMonitor ? vn::toolkit::MonitorPlacement::mouse : vn::toolkit::MonitorPlacement::current);
  co_await std::move(placing);
}
