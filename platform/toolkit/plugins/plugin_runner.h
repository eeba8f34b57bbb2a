#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <vector>

class QWidget;

namespace vn::toolkit::plugins {

class EngineRegistrar;

// Loads the native plug-in libraries of one engine and calls each one's registration export once,
// with a registrar of its own. The plug-ins live until shutdown() (or the runner's destruction),
// which runs on the main thread before the engine's view goes away.
//
// The libraries themselves stay mapped until the process ends: a plug-in may have handed one of its
// functions to an outside library whose threads can still call it, and unmapping the code under
// such a call would crash where dropping the call is the right outcome.
class PluginRunner final {
 public:
  // The plug-ins every engine of the app loads: library name (without "lib" and ".so") and export.
  struct Entry {
    QString library;
    QString exportName;
  };
  static std::vector<Entry> defaultPlugins();

  // `view` is the engine's top-level window; it may be null for an engine without one.
  explicit PluginRunner(QWidget* view);
  ~PluginRunner();
  PluginRunner(const PluginRunner&) = delete;
  PluginRunner& operator=(const PluginRunner&) = delete;

  // Loads the library at `path` and calls `exportName` once. A library already loaded by this
  // runner is not registered again (true). False when it cannot be loaded or lacks the export.
  bool load(const QString& path, const QString& exportName);
  // Loads defaultPlugins() from `folder` (the installation folder when empty); returns how many
  // are registered.
  int loadDefaultPlugins(const QString& folder = {});

  QStringList loadedLibraries() const { return _loaded; }

  // Destroys every plug-in, newest library first. Later calls do nothing.
  void shutdown();

 private:
  QWidget* _view = nullptr;
  QStringList _loaded;
  std::vector<std::unique_ptr<EngineRegistrar>> _registrars;
};

}  // namespace vn::toolkit::plugins
