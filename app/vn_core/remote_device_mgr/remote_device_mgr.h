#pragma once

#include <memory>

#include "remote_device_receivers.h"

// Attaches and detaches the receivers of the account's device messages on the push channel. The
// channel keeps one receiver per kind: a later attach replaces the earlier one, a detach leaves
// none. Engine-wide; UI thread only.
class RemoteDeviceMgr final {
 public:
  static RemoteDeviceMgr& share();

  // The index page's three handlers, while it lives.
  void attachHostStatus(HostStatusChangeListenerImpl::OnRemoteNotification onRemoteNotification,
                        HostStatusChangeListenerImpl::OnRemoteState onRemoteState,
                        HostStatusChangeListenerImpl::OnFastcodeRecord onFastcodeRecord);
  void detachHostStatus();
  // The single-point view model's switch and grant handlers; attached once, never detached.
  void attachRemoteManagerChange(RemoteManagerChangeImpl::OnMessage onSwitch,
                                 RemoteManagerChangeImpl::OnMessage onGrantChange);
  void attachUpgradeService(std::function<void()> first, std::function<void()> second);
  void detachUpgradeService();
  // The home view model receives "remote-channel/connect-status" itself.
  void attachControlStatusChange(std::shared_ptr<IControlStatusChangeListener> homeViewModel);
  void detachControlStatusChange();

 private:
  RemoteDeviceMgr() = default;
};
