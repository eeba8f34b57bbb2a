#pragma once

#include "ws_receivers.h"

class VNUserConfigMgr;

// The push channel's receiver of "config/ClientConfigModified": hands each message to the user
// configuration manager, which reloads what changed (not awaited: the dispatcher goes on).
class UserClientConfigChangeListenerImpl final : public IUserClientConfigListener {
 public:
  explicit UserClientConfigChangeListenerImpl(VNUserConfigMgr& manager) : _manager(manager) {}

  void onClientConfigModified(const entity::ClientConfigModified& message) override;

 private:
  VNUserConfigMgr& _manager;
};
