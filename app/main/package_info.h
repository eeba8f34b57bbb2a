#pragma once

#include "log_head_info.h"

namespace vn::app {

// This build's package facts for the head of every log file: appName, buildNumber, packageName,
// version (set by the build).
LogHeadInfo::Entries packageInfo();

}  // namespace vn::app
