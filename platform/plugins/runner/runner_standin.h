#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "runner_native.h"

// The runner side's test parts, attached to its native tap by attach() (done when this library is
// linked or the demo stack's module is loaded): every call and raise is one JSON line in
// "runner-calls.jsonl" in the runtime folder ({"pid", "channel", "method", "arguments"} for a call
// received, plus "event": "raise" and "outcome" for a raise); with VN_RUNNER_TEST_SEAM=1 the side
// also serves "runner-ctl.sock" there while installed, for vn-runner-ctl ("raise", "fail", "clear").
namespace vn::plugins::runner {

void attach();

// "channel method <arguments as JSON>" of each call the app made, oldest first.
QStringList calls();
void clearCalls();
// The method answers an error until clearFailures().
void failMethod(const QString& method);
void clearFailures();
QString callLogPath();
QString controlSocketPath();

}  // namespace vn::plugins::runner
