#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

#include "demo_stack_paths.h"

// The phone side of the demo's remote-access authorisation: what the owner's phone and the back
// end push to the signed-in app when a controller asks for access, the owner forbids or closes
// it, keys are issued for hosts, or the back end asks the owner to open the authorisation.
namespace vn::demo_stack {

struct PhoneOptions {
  QString userId;    // the account the push is meant for
  QString remoteId;  // the host it is about (decimal)
  QString status;    // prohibit and close: the credit status; empty: "prohibit", "close"
  QString key;       // keys: the key issued for the host
  QString hostName;  // the host's name as the phone shows it
  QString phoneName;  // scan: the phone's name; empty: "Demo Phone"
  bool blanks = false;  // apply-open: its Base64 "+" written as blanks, as a form decoder leaves them
  qint64 serial = 0;    // makes each request's id (and each apply-open notice) its own
};

// The phone actions, in the order the help lists them.
QStringList phoneActions();

// The push stand-in's control command for `action`; none (with `error`) for an unknown action or
// a remote id that is not a number.
std::optional<QJsonObject> phonePushCommand(const QString& action, const PhoneOptions& options, QString* error);

// What the service does when the owner's phone approved password-free access: the switch on in
// its configuration (Security/useappauthorization "1"), then its notice 1257 to the app with the
// items [header, 1, 0] (switched on, not a refresh). The commands for vn-service-ctl, in order.
QList<QJsonObject> phoneApproveServiceCommands();

// `vn-demo-stack phone <action> [remote id]`: sends the push through vn-push-ctl to the app that
// the running stack's push server serves. Options left empty take the demo's defaults: the
// stack's signed-in account and this PC's host; the key a random one, printed.
int runPhone(const DemoStackPaths& paths, const QString& action, PhoneOptions options);

}  // namespace vn::demo_stack
