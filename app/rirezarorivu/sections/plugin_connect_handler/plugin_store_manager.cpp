#include "plugin_store_manager.h"

#include "app_main_windows_listener_manager.h"

void PluginStoreManager::addHostStoreManagerListener(AppMainWindowsListenerManager& listeners) {
  Q_UNUSED(listeners);
}
