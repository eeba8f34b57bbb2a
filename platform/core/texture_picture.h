#pragma once

#include <cstdint>

namespace vn::core_standin {

// When the process has the texture registry, writes the test picture (left half red, right half
// blue, 64 x 36) into the texture whose id is the decimal `viewId`; for a desktop plug-in then
// posts its frame message (scope 2, type 1) from the core thread.
void paintBoundView(uint32_t pluginId, const char* viewId, bool desktop);

}  // namespace vn::core_standin
