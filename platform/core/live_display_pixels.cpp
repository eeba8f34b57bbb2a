#include "live_display_pixels.h"

namespace vn::core_standin {

void makeOpaque(uint32_t* pixels, size_t count) {
  for (size_t i = 0; i < count; ++i) pixels[i] |= 0xff000000u;
}

}  // namespace vn::core_standin
