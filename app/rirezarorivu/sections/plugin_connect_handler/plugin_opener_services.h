#pragma once

#include <QtCore/QString>

#include <memory>
#include <optional>

#include "plugin_type.h"

// What the session-window opener uses of the account, the partner-ID connection store, the
// connect screens and the feature manager; the defaults answer as an engine where nobody is
// signed in, and the program installs the real ones at start-up.
class PluginOpenerServices {
 public:
  virtual ~PluginOpenerServices() = default;

  static PluginOpenerServices& instance();
  // nullptr puts the defaults back.
  static void install(std::shared_ptr<PluginOpenerServices> services);

  // The code kept locally for a partner ID (typed at the last connection).
  virtual std::optional<QString> localCheckCode(const QString& fastcode);
  // The signed-in account's name; none when nobody is signed in.
  virtual std::optional<QString> signedInAccountName();
  // This device's partner ID from the local service's sign-in information; none in a sub-window.
  virtual std::optional<QString> signedInLocalFastcode();
  // The window title of a feature for a host name.
  virtual QString pluginTitle(const QString& name, PluginType type);
  // Ends this engine's feature manager before its window closes.
  virtual void uninitPluginManager() {}
};
