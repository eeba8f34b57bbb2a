#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

#include "mouse_helper_native.h"

// The mouse helper side's test parts, attached to its native tap when this library is linked or
// the demo stack's module is loaded: every call in lines() and as one JSON line in
// "mouse-helper-calls.jsonl" in the runtime folder, and the answer of "isLocalMouse" as
// vn-mousehelper-ctl scripted it. Every engine is a process of its own and all of them must answer
// alike, so the script is the state file "mouse-helper-state.json" in the runtime folder, read at
// each call, rather than one process's socket.
namespace vn::plugins::mouse_helper {

void attach();

// The lines since the side was installed, oldest first.
QList<QJsonObject> lines();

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
