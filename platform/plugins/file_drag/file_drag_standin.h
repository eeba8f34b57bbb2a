#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QList>

#include "file_drag_native.h"

// The desktop-drag side's test parts, attached to its native tap when this library is linked or
// the demo stack's module is loaded: every call and posted event in lines() and as one JSON line
// in "file-drag-calls.jsonl" in the runtime folder, and the control socket "file-drag-ctl.sock"
// there, through which vn-filedrag-ctl reports a drag start ("start" {"scale"}) or end ("end").
namespace vn::plugins::file_drag {

void attach();

// The lines since the last install(), oldest first.
QList<QJsonObject> lines();

inline QString controlSocketName() { return QStringLiteral("file-drag-ctl.sock"); }

}  // namespace vn::plugins::file_drag
