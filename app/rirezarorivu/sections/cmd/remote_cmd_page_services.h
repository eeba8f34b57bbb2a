#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "plugin_type.h"

class QWidget;

// The calls the console window makes into other subsystems. The default reaches the real owners:
// the feature manager, the session-window page closer, the kit's dialog router and the command
// store. Tests replace single members.
struct RemoteCmdPageServices {
  std::function<void(PluginType type, const QString& remoteId)> disconnect;
  // Closes the page in its window under `targetId`; in the main window runs `callback`.
  std::function<void(const QString& targetId, std::function<void()> callback)> closePage;
  // Shows the quit question over `context`; `onConfirm` runs when the user confirms.
  std::function<void(QWidget* context, std::function<void()> onConfirm)> showQuitDialog;
  std::function<void(const QString& command)> addHistoryCommand;

  static std::shared_ptr<RemoteCmdPageServices> standard();
  static std::shared_ptr<RemoteCmdPageServices> installed();
  // nullptr puts the standard services back.
  static void install(std::shared_ptr<RemoteCmdPageServices> services);
};
