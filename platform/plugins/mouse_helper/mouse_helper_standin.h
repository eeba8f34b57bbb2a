#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <optional>

#include "mouse_helper_native.h"

// The mouse helper side's test parts, attached to its native tap when this library is linked or
// the demo stack's module is loaded: each call in calls() and as one JSON line {"pid", "channel",
// "method", "arguments"} in "mouse-helper-calls.jsonl" in the runtime folder, opened at each
// install(). Answers set with setAnswer() replace the side's own in this process. The answer of
// "isLocalMouse" is also what vn-mousehelper-ctl scripted: every engine is a process of its own and
// all of them must answer alike, so that script is the state file "mouse-helper-state.json" in the
// runtime folder, read at each call, rather than one process's socket.
namespace vn::plugins::mouse_helper {

void attach();

// The calls received since the side was installed, oldest first.
QList<QJsonObject> calls();
// The answer of `method` on `channel` from now on; an invalid value puts the side's own back.
void setAnswer(const QString& channel, const QString& method, const QVariant& value);

// What "isLocalMouse" answers: "true" (also when nothing is scripted), "false", "none" (an answer
// without a value) or "error" (the call fails).
enum class LocalAnswer { local, remote, none, error };
std::optional<LocalAnswer> localAnswerNamed(const QString& name);
QString nameOf(LocalAnswer answer);

inline QString stateFileName() { return QStringLiteral("mouse-helper-state.json"); }
// Writes the script for every engine of this runtime folder; false with `error` set when it cannot.
bool writeLocalAnswer(const QString& runtimeFolder, LocalAnswer answer, QString* error);
LocalAnswer readLocalAnswer(const QString& runtimeFolder);

}  // namespace vn::plugins::mouse_helper
