#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

#include "demo_stack_paths.h"

// Controllers of this PC in the demo: `visitor connect` makes one connect a feature, `visitor
// leave <index>` ends that connection, and `visitor file|browse|delete|rename|voice <index> ...`
// report what the controller does through it, and `visitor chat|chat-echo|permission|handover` what
// it says and asks, through the stand-in service's visitor commands.
namespace vn::demo_stack {

struct VisitorOptions {
  QString peer;    // the controller's name; empty: the service's default
  QString plugin;  // the feature's wire name; empty: "desktop"
  QString os;      // the controller's platform; empty: "windows"
  QString fastcode;            // connect: the controller's own device ID
  bool changeControl = false;  // connect: the controller can take a hand-over
  // file: the file status the service reports.
  QString name;
  QString done;
  QString total;
  bool down = false;
  QString type;  // 0, 1, 2 or 4; empty: 0
  QString tranId;
  // permission: the request's state (5 asked, 6 withdrawn, 4 refused; empty: 5).
  QString state;
  // handover: the inviter's verification code and the proposed permission setting.
  QString code;
  QString permission;

  static VisitorOptions of(QString peer, QString plugin, QString os) {
    VisitorOptions options;
    options.peer = std::move(peer);
    options.plugin = std::move(plugin);
    options.os = std::move(os);
    return options;
  }
};

// The service's control command for `arguments` (after "visitor"); none with `error` set for a
// wrong form.
std::optional<QJsonObject> visitorServiceCommand(const QStringList& arguments, const VisitorOptions& options,
                                                 QString* error);

// Sends the command to the running stack's service and prints its answer ({"ok", "index", ...}).
int runVisitor(const DemoStackPaths& paths, const QStringList& arguments, const VisitorOptions& options);

}  // namespace vn::demo_stack
