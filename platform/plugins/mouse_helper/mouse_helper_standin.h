#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QList>

#include "mouse_helper_native.h"

// The mouse helper side's test parts, attached to its native tap when this library is linked or
// the demo stack's module is loaded: each call in calls() and as one JSON line {"pid", "channel",
// "method", "arguments"} in "mouse-helper-calls.jsonl" in the runtime folder, opened at each
// install(); answers set with setAnswer() replace the side's own.
namespace vn::plugins::mouse_helper {

void attach();

// The calls received until the next uninstall(), oldest first ({"channel", "method", "arguments"}).
QList<QJsonObject> calls();
// The answer of `method` on `channel` from now on; an invalid value puts the side's own back.
void setAnswer(const QString& channel, const QString& method, const QVariant& value);

}  // namespace vn::plugins::mouse_helper
