#include "user_client_config_change_listener_impl.h"

#include "vn_user_config_mgr.h"

void UserClientConfigChangeListenerImpl::onClientConfigModified(
    const entity::ClientConfigModified& message) {
  QStringList modules;
  for (const std::string& module : message.modules()) modules << QString::fromStdString(module);
  _manager._clientConfigChange(QString::fromStdString(message.type()), std::move(modules));
}
