// Cloud recording of a session: the service's allowance, the remembered choice and the closing
// notice. The recording itself and its segments are the session menu's.
#include "rd_cloud_ai_manager.h"
#include "remote_desktop_vm.h"
#include "remote_desktop_vm_services.h"
#include "vn_host.h"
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

void RemoteDesktopVM::closeAiAndCloudRecord() {
  RdCloudAiManager::share().closeAiAndCloudRecord(propertyData.enableAiReport, isRecording,
                                                  propertyData.activeRecordVideoEnum);
}
