#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

#include "demo_stack_paths.h"

// The demo's smart devices acting on their own: an outlet switched at the device, which the back
// end's device simulator logs and pushes to the signed-in app as a switch by the app is pushed; the
// indicator light turned off or on; the device's next answer to a switch held back or refused.
namespace vn::demo_stack {

// The back end's control command for `hardware switch <sn> <outlet> on|off` (outlets count from
// 0), `hardware led <sn> on|off`, `hardware answer <sn> <delay ms> [result code [device api]]` and
// `hardware clock <seconds>` and `hardware reply <sn> <device api> <body> [times]`, for the
// devices of the account `userId`; none (with `error`) for other arguments.
std::optional<QJsonObject> hardwareBackendCommand(const QStringList& arguments, const QString& userId, QString* error);

// `vn-demo-stack hardware switch|led|answer ...`: the command sent to the running stack's back
// end, for the stack's account.
int runHardware(const DemoStackPaths& paths, const QStringList& arguments);

}  // namespace vn::demo_stack
