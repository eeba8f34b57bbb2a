#include "remote_rdp_services.h"

#include <QtCore/QCborMap>

#include "app_sub_window_manger.h"
#include "app_sub_windows_listener_manager.h"
#include "app_window_create_manager.h"
#include "app_window_manager.h"
#include "multi_window.h"
#include "track_log.h"
#include "vn_host.h"
#include "vn_plugin_mgr.h"
#include "model/rdp/vn_plugin_rdp_control.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::shared_ptr<RemoteRDPServices>& installed() {
  static std::shared_ptr<RemoteRDPServices> services;
  return services;
}

std::optional<vn::toolkit::WindowController> controller() {
  vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance();
  if (host == nullptr) return std::nullopt;
  return vn::toolkit::WindowController(*host, RemoteRDPServices::sessionWindowId());
}

const QString kShowRdpWindow = u"showRDPWindow"_s;

}  // namespace

RemoteRDPServices& RemoteRDPServices::instance() {
  static RemoteRDPServices defaults;
  return installed() ? *installed() : defaults;
}

void RemoteRDPServices::install(std::shared_ptr<RemoteRDPServices> services) { installed() = std::move(services); }

qint64 RemoteRDPServices::sessionWindowId() {
  const std::optional<QString> id = AppSubWindowManger::share().windowId();
  if (!id) return -1;
  bool ok = false;
  const qint64 number = id->toLongLong(&ok);
  return ok ? number : 0;
}

QCoro::Task<> RemoteRDPServices::hideWindow() {
  auto window = controller();
  if (!window) co_return;
  co_await window->hide();
  co_await window->setSkipTaskbar(true);
}

QCoro::Task<> RemoteRDPServices::showWindow() {
  auto window = controller();
  if (!window) co_return;
  co_await window->setSkipTaskbar(false);
  co_await window->show();
}

QCoro::Task<> RemoteRDPServices::bringWindowForward() {
  auto window = controller();
  if (!window) co_return;
  const bool minimised = co_await window->isMinimized();
  co_await window->show(vn::toolkit::MonitorPlacement::current, minimised);
}

QCoro::Task<> RemoteRDPServices::closeSessionWindow() {
  auto closing = AppWindowCreateManager::share().closeWindow();
  co_await std::move(closing);
}

PluginState RemoteRDPServices::featureState(const QString& remoteId) {
  return VNPluginMgr::share().state(PluginType::rdp, remoteId);
}

void RemoteRDPServices::addStateListener(const std::shared_ptr<IPluginMgrStateListener>& listener,
                                         const QString& remoteId) {
  VNPluginMgr::share().addWeakListener(listener, PluginType::rdp, remoteId);
}

bool RemoteRDPServices::setRDPEventListener(const QString& remoteId,
                                            const std::shared_ptr<ControlRdpListener>& listener) {
  const std::shared_ptr<VNPluginRDPControl> connector = VNPluginMgr::share().rdpInterface(remoteId);
  return connector && connector->setRDPEventListener(listener);
}

QString RemoteRDPServices::hostName(const QString& remoteId) {
  const std::shared_ptr<VNPluginRDPControl> connector = VNPluginMgr::share().rdpInterface(remoteId);
  return connector && connector->host() ? connector->host()->name() : QString();
}

void RemoteRDPServices::disconnectFeature(const QString& remoteId) {
  VNPluginMgr::share().disconnect(PluginType::rdp, remoteId);
}

void RemoteRDPServices::sendChannelControlClose(const QString& remoteId) {
  QCoro::Task<QCborValue> sending = AppWindowManager::share().sendMessageToMain(
      u"methodChannelControlClose"_s, QCborMap{{u"pluginType"_s, int(PluginType::rdp)},
                                               {u"remoteId"_s, remoteId},
                                               {u"fastCode"_s, QString()},
                                               {u"isFastCode"_s, false}});
  Q_UNUSED(sending);
}

void RemoteRDPServices::track(const QString& clientPage, const QString& action) {
  TrackLog::Event event;
  event.clientPage = clientPage;
  event.action = action;
  TrackLog::sendDataAnalysisEvent(event);
}

void RemoteRDPServices::setShowRDPWindowHandler(std::function<void()> handler) {
  AppSubWindowsListenerManager& listeners = AppSubWindowsListenerManager::share();
  listeners.removeMethodListener(kShowRdpWindow);
  if (!handler) return;
  listeners.addMethodListener(kShowRdpWindow, syncWindowMethod([handler](const QCborMap&) {
                                handler();
                                return QCborValue(QCborValue::Null);
                              }));
}
