#include "upload_log_event_manager.h"

#include "desktop_upload_event_handler.h"
#include "desktop_upload_log.h"
#include "plugin_upload_log.h"

UploadLogEventManager& UploadLogEventManager::instance() {
  static UploadLogEventManager manager;
  return manager;
}

std::shared_ptr<DesktopUploadEventHandler> UploadLogEventManager::createEventHandler(const QString& id) {
  if (id.isEmpty()) return nullptr;
  auto handler = std::make_shared<DesktopUploadEventHandler>(id);
  _handlers.insert(id, handler);
  return handler;
}

std::shared_ptr<DesktopUploadEventHandler> UploadLogEventManager::getEventHandler(const QString& id) const {
  if (id.isEmpty()) return nullptr;
  return _handlers.value(id);
}

void UploadLogEventManager::removeEventHandler(const QString& id) {
  if (!id.isEmpty()) _handlers.remove(id);
}

std::shared_ptr<DesktopUploadLog> UploadLogEventManager::createDesktopInstance(
    const QString& id, const std::shared_ptr<IUploadLogDesktopSession>& session) {
  if (id.isEmpty()) return nullptr;
  auto reporter = std::make_shared<DesktopUploadLog>(session);
  _desktops.insert(id, reporter);
  return reporter;
}

std::shared_ptr<DesktopUploadLog> UploadLogEventManager::getDesktopInstance(const QString& id) const {
  if (id.isEmpty()) return nullptr;
  return _desktops.value(id);
}

void UploadLogEventManager::setPluginInstance(const QString& id, std::shared_ptr<PluginUploadLog> log) {
  if (id.isEmpty()) return;
  _plugins.insert(id, std::move(log));
}

std::shared_ptr<PluginUploadLog> UploadLogEventManager::getPluginInstance(const QString& id) const {
  if (id.isEmpty()) return nullptr;
  return _plugins.value(id);
}

void UploadLogEventManager::removePluginInstance(const QString& id) {
  const std::shared_ptr<PluginUploadLog> log = _plugins.take(id);
  if (log) log->dispose();
}

void UploadLogEventManager::clear() {
  _handlers.clear();
  _desktops.clear();
  _plugins.clear();
}
