#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

#include "native_tap.h"
#include "shell_helper_native.h"

// The shell helper's test parts, attached to its native tap by attach() (done when this library is
// linked or the demo stack's module is loaded): every call is recorded in calls() and as one JSON
// line {"pid", "channel", "method", "arguments"} in "shell-helper-calls.jsonl" in the runtime folder
// (secrets as their digest); a hand-over the holder raised adds {"pid", "event": "raise",
// "channel", "method", "arguments", "outcome"}. A scripted answer (a value, nothing, or a failure)
// replaces what a method would do. Unscripted, "gameDriverInstall" and "remotePrintInstall"
// succeed and remember the driver as installed or removed in "shell-helper-drivers.json" there,
// which "isGameDriverInstall" and "isRemotePrintInstall" answer. With VN_SHELL_HELPER_TEST_SEAM=1 the side also serves
// "shell-helper-ctl.sock" there while installed, for vn-shellhelper-ctl.
namespace vn::plugins::shell_helper {

using ScriptedAnswer = vn::plugins::NativeAnswer;

// Attaches the test parts to the side's tap; the log opens at the side's next install().
void attach();

void setAnswer(const QString& channel, const QString& method, ScriptedAnswer answer);
void clearAnswer(const QString& channel, const QString& method);
void clearAnswers();
// "checkSign" answers `answer` (nothing for none) until clearAnswers().
void setCheckSignAnswer(std::optional<bool> answer);

// "method <arguments as JSON>" of each call received on `channel`, oldest first.
QStringList calls(const QString& channel = QString::fromUtf16(kShellHelperChannel));
void clearCalls();
QString callLogPath();
QString controlSocketPath();

}  // namespace vn::plugins::shell_helper
