#include "remote_device_mgr.h"

#include "vn_web_socket_mgr.h"

RemoteDeviceMgr& RemoteDeviceMgr::share() {
  static RemoteDeviceMgr instance;
  return instance;
}

void RemoteDeviceMgr::attachHostStatus(HostStatusChangeListenerImpl::OnRemoteNotification onRemoteNotification,
                                       HostStatusChangeListenerImpl::OnRemoteState onRemoteState,
                                       HostStatusChangeListenerImpl::OnFastcodeRecord onFastcodeRecord) {
  VNWebSocketMgr::share().setHostStatusChangeListener(std::make_shared<HostStatusChangeListenerImpl>(
      std::move(onRemoteNotification), std::move(onRemoteState), std::move(onFastcodeRecord)));
}

void RemoteDeviceMgr::detachHostStatus() { VNWebSocketMgr::share().setHostStatusChangeListener(nullptr); }

void RemoteDeviceMgr::attachRemoteManagerChange(RemoteManagerChangeImpl::OnMessage onSwitch,
                                                RemoteManagerChangeImpl::OnMessage onGrantChange) {
  VNWebSocketMgr::share().setRemoteManagerStatusChangeListener(
      std::make_shared<RemoteManagerChangeImpl>(std::move(onSwitch), std::move(onGrantChange)));
}

void RemoteDeviceMgr::attachUpgradeService(std::function<void()> first, std::function<void()> second) {
  VNWebSocketMgr::share().setUpgradeServiceListener(
      std::make_shared<UpgradeServiceListenerImpl>(std::move(first), std::move(second)));
}

void RemoteDeviceMgr::detachUpgradeService() { VNWebSocketMgr::share().setUpgradeServiceListener(nullptr); }

void RemoteDeviceMgr::attachControlStatusChange(std::shared_ptr<IControlStatusChangeListener> homeViewModel) {
  VNWebSocketMgr::share().setControlStatusChangeListener(std::move(homeViewModel));
}

void RemoteDeviceMgr::detachControlStatusChange() { VNWebSocketMgr::share().setControlStatusChangeListener(nullptr); }
