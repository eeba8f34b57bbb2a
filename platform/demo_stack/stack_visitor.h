#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QList>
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
  bool changeControl = false;  // connect: the controller can take a hand-over; request: a hand-over
  // request: what the controller asks for and who it is; connect takes client, session and login.
  QString kind;         // 0 desktop, 1 file transfer, 2 console, 3 SSH; empty: 0
  bool support = false; // the rights can be granted one by one
  QString winUser;      // a Windows user of this PC waits for the control
  QString client;
  QString session;
  QString loginType;    // how the controller reached this PC (0 to 5)
  QString blockRecord;  // the blocked-visitor record, as JSON text
  QString ip;           // the controller's address, which the service's IP filter judges
  bool refuseAnswers = false;  // the service refuses the local user's answers
  // file: the file status the service reports.
  QString name;
  QString done;
  QString total;
  bool down = false;
  QString type;  // 0, 1, 2 or 4; empty: 0
  QString tranId;
  // permission: the request's state (5 asked, 6 withdrawn, 4 refused; empty: 5).
  QString state;
  // handover: the inviter's verification code and the proposed permission setting; request: the
  // code the controller gives while this PC asks for two-factor verification.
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

// With refuseAnswers: the commands that make the service refuse the local user's answers.
QList<QJsonObject> visitorAnswerCommands(const VisitorOptions& options);

// Sends the command to the running stack's service and prints its answer ({"ok", "index", ...}).
int runVisitor(const DemoStackPaths& paths, const QStringList& arguments, const VisitorOptions& options);

}  // namespace vn::demo_stack
