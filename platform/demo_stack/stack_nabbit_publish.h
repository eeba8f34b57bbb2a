#pragma once

#include <QtCore/QString>

#include "demo_stack_paths.h"

namespace vn::demo_stack {

// The demo's companion agent: the stand-in agent's package beside the stack's programs, published
// through the back end as "VN_WINDOWS_NABBIT" (its MD5 digest and a ".sig" under the demo's update
// key), and the app's "nabbit_toolsvr.json" naming the demo's agent tool-server token, written only
// when the app has none. A build without the package publishes nothing.
bool publishNabbit(const DemoStackPaths& paths, const QString& backendControl, QString* error);

}  // namespace vn::demo_stack
