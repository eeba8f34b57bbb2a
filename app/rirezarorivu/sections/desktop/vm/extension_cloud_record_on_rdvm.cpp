// Cloud recording of a session: the service's allowance, the remembered choice and the closing
// notice. The recording itself and its segments are the session menu's.
#include "rd_cloud_ai_manager.h"
#include "rd_reconnect_manager.h"
#include "remote_desktop_vm.h"
#include "remote_desktop_vm_services.h"
#include "vn_host.h"
#include "vn_plugin_connector.h"
#include "vn_plugin_mgr.h"

using namespace Qt::Literals::StringLiterals;

QCoro::Task<> RemoteDesktopVM::_loadCloudRecordStatus() {
  std::shared_ptr<RemoteDesktopVM> keep = shared_from_this();
  const auto record = host();
  const QString hostId = record ? record->remoteId() : QString();
  QCoro::Task<bool> checking = RdCloudAiManager::share().isFeaturesCloudRecordVideo(hostId);
  isCloudRecordOn = co_await std::move(checking);
  if (!isDisposed) RemoteDesktopVMServices::instance().buildRdMenuList(*this);
}

QCoro::Task<> RemoteDesktopVM::_applyCloudRecordRememberSwitch() {
  if (cloudRecordSwitchApplied || VNPluginMgr::share().connectorIsReconnect(pluginType, remoteId)) co_return;
  if (!propertyData.cloudRecordRememberSwitch || !isCloudRecordOn) co_return;
  std::shared_ptr<RemoteDesktopVM> keep = shared_from_this();
  cloudRecordSwitchApplied = true;
  propertyData.recordVideoModeEnum = RecordVideoEnum::cloudRecord;
  QCoro::Task<QVariant> starting = RemoteDesktopVMServices::instance().menuAction(*this, u"startRecord"_s, {});
  co_await std::move(starting);
}

bool RemoteDesktopVM::_connectorReconnecting() const {
  // A connector that reconnected once and is up again, or gave up, is no longer reconnecting.
  const auto connector = VNPluginMgr::share()._getConnector(pluginType, remoteId);
  if (!connector) return false;
  const PluginState state = connector->state();
  return state == PluginState::reConnect || state == PluginState::reConnecting;
}

bool RemoteDesktopVM::_connectionEnded() const {
  const auto connector = VNPluginMgr::share()._getConnector(pluginType, remoteId);
  if (!connector) return true;
  const PluginState state = connector->state();
  const bool lost = state == PluginState::disconnect || state == PluginState::captureAuthDenied ||
                    state == PluginState::captureStopped;
  return lost && !connector->getShouldReconnect();
}

QCoro::Task<> RemoteDesktopVM::closeAiAndCloudRecord() {
  // While the connector reconnects the snapshot is what carries the recording over.
  if (_connectorReconnecting()) co_return;
  std::shared_ptr<RemoteDesktopVM> keep = shared_from_this();
  // A session that ends drops the snapshot a reconnect left behind, so nothing of it is restored
  // into a later session.
  _reconnectManager->resetSnapshotProperties();
  propertyData.clearReconnectSnapshot();
  RdCloudAiManager::share().closeAiAndCloudRecord(propertyData.enableAiReport, isRecording,
                                                  propertyData.activeRecordVideoEnum);
  co_await saveUserPart();
}
