#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>

#include <memory>

class DesktopUploadEventHandler;
class DesktopUploadLog;
class IUploadLogDesktopSession;
class PluginUploadLog;

// The engine's reporters of its sessions by first-log event id: the connector handlers, the
// desktop reporters and the feature start logs. Used on the engine's event loop.
class UploadLogEventManager final {
 public:
  static UploadLogEventManager& instance();

  // A new handler under `id`, replacing any; none for an empty id.
  std::shared_ptr<DesktopUploadEventHandler> createEventHandler(const QString& id);
  // None for a null or empty id, or when none is registered.
  std::shared_ptr<DesktopUploadEventHandler> getEventHandler(const QString& id) const;
  void removeEventHandler(const QString& id);

  // A new desktop reporter of `session` under `id`, replacing any; none for an empty id.
  std::shared_ptr<DesktopUploadLog> createDesktopInstance(
      const QString& id, const std::shared_ptr<IUploadLogDesktopSession>& session);
  std::shared_ptr<DesktopUploadLog> getDesktopInstance(const QString& id) const;

  void setPluginInstance(const QString& id, std::shared_ptr<PluginUploadLog> log);
  std::shared_ptr<PluginUploadLog> getPluginInstance(const QString& id) const;
  // Disposes the start log, then drops it.
  void removePluginInstance(const QString& id);

  // Drops everything (tests; the registries otherwise live as long as the engine).
  void clear();

 private:
  QHash<QString, std::shared_ptr<DesktopUploadEventHandler>> _handlers;
  QHash<QString, std::shared_ptr<DesktopUploadLog>> _desktops;
  QHash<QString, std::shared_ptr<PluginUploadLog>> _plugins;
};
