#pragma once

#include <cstddef>
#include <cstdint>

namespace vn::core_standin {

// Sets the fourth byte of each 32-bit pixel to 0xff: the server leaves it undefined at depth 24,
// the texture takes it as alpha. Built optimized in every build: it runs over each whole frame.
void makeOpaque(uint32_t* pixels, size_t count);

}  // namespace vn::core_standin
