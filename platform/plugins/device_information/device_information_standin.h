#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "device_information_native.h"

// The device-information side's test parts, attached to its native tap when this library is
// linked or the demo stack's module is loaded: each query is recorded in calls() and can be
// scripted to answer nothing or to fail, in the process (script()) or from the side's install()
// through VN_DEVICE_INFORMATION_SCRIPT, "query=nothing|failure" items separated by commas.
namespace vn::plugins::device_information {

enum class Behaviour { answer, nothing, failure };

void attach();

// Until the next install() or reset; false for a name that is no query.
bool script(const QString& query, Behaviour behaviour);
void resetScript();

// The queries received since the last install(), oldest first.
QStringList calls();

}  // namespace vn::plugins::device_information
