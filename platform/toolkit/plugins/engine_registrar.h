#pragma once

#include "plugin_registrar.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>

#include <memory>
#include <vector>

class QObject;
class QWidget;

namespace vn::toolkit::plugins {

// The registrar one plug-in library gets from its engine: the engine's channels (the toolkit's
// method and event channels, answered on the main thread), the engine's view and the plug-ins it
// keeps. Created and used on the main thread.
class EngineRegistrar final : public PluginRegistrar, public PluginMessenger, public PluginView {
 public:
  explicit EngineRegistrar(QWidget* view);
  ~EngineRegistrar() override;
  Q_DISABLE_COPY_MOVE(EngineRegistrar)

  VnPluginRegistrarRef ref() { return reinterpret_cast<VnPluginRegistrarRef>(static_cast<PluginRegistrar*>(this)); }

  // Removes the channel handlers first, so no call reaches a plug-in being destroyed, then
  // destroys the plug-ins, newest first. Safe to call twice.
  void shutdown();

  // PluginRegistrar
  PluginMessenger* messenger() override { return this; }
  PluginView* view() override;
  void addPlugin(std::unique_ptr<Plugin> plugin) override;

  // PluginMessenger
  void setMethodCallHandler(const QString& channel, PluginMethodCallHandler handler) override;
  void setStreamHandler(const QString& channel, PluginStreamHandler handler) override;

  // PluginView
  void* nativeWindow() override;

 private:
  QPointer<QWidget> _view;
  bool _hadView = false;
  // The handlers' context: destroying it removes every handler set through this registrar.
  std::unique_ptr<QObject> _channelContext;
  std::vector<std::unique_ptr<Plugin>> _plugins;
};

}  // namespace vn::toolkit::plugins
