#pragma once

#include <QtCore/QString>

#include <functional>
#include <memory>

#include "plugin_type.h"

class QWidget;

// The calls the SSH window makes into other subsystems and the choices of its installation. The
// default reaches the real owners: the feature manager, the session-window page closer and the
// kit's dialog router. Tests replace single members.
struct RemoteSshPageServices {
  std::function<void(PluginType type, const QString& remoteId)> disconnect;
  // Closes the page in its window under `targetId`; in the main window runs `callback`.
  std::function<void(const QString& targetId, std::function<void()> callback)> closePage;
  // Shows the quit question over `context`; `onConfirm` runs when the user confirms.
  std::function<void(QWidget* context, std::function<void()> onConfirm)> showQuitDialog;
  // The known-hosts file of this user.
  QString knownHostsPath;
  // The on-screen key row; the Windows desktop client has none.
  bool showsKeyRow = true;

  static std::shared_ptr<RemoteSshPageServices> standard();
  static std::shared_ptr<RemoteSshPageServices> installed();
  // nullptr puts the standard services back.
  static void install(std::shared_ptr<RemoteSshPageServices> services);
};
