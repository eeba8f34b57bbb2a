#pragma once

#include <QtCore/QStringList>

#include "input_method_native.h"

// The input-method side's test parts, attached to its native tap when this library is linked or
// the demo stack's module is loaded: each call in calls() and as one JSON line {"pid", "method"}
// in "input-method-calls.jsonl" in the runtime folder, opened at each install().
namespace vn::plugins::input_method {

void attach();

// The methods received until the next uninstall(), oldest first.
QStringList calls();

}  // namespace vn::plugins::input_method
