#pragma once

// Frame buffers that native code fills and the UI paints. Native writers use the C entries;
// the painting side reads the latest frame through TextureRegistry. Safe from any thread.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VN_TEXTURE_EXPORT __attribute__((visibility("default")))

// A new empty texture; its id (above 0).
VN_TEXTURE_EXPORT int64_t vn_texture_registry_create(void);
// Copies one frame of 32-bit pixels (B, G, R and a fourth byte in memory) into the texture. The
// frames are opaque: the fourth byte is not read as alpha, every pixel is kept with alpha 255 (a
// display at depth 24 leaves that byte undefined). `stride` is the byte length of one source row.
// 0 on success, -1 for an unknown texture, a bad size or no memory for the frame.
VN_TEXTURE_EXPORT int32_t vn_texture_registry_write(int64_t textureId, const uint8_t* pixels, int32_t width,
                                                    int32_t height, int32_t stride);
VN_TEXTURE_EXPORT void vn_texture_registry_release(int64_t textureId);

#ifdef __cplusplus
}  // extern "C"

#include <QtGui/QImage>

#include <functional>

namespace vn::toolkit {

class VN_TEXTURE_EXPORT TextureRegistry final {
 public:
  // The latest frame (a shared copy, opaque RGB32), null before the first write or for an unknown id.
  static QImage frame(int64_t textureId);
  // How many frames were written to the texture so far.
  static quint64 frameCount(int64_t textureId);
  // Called on the writer's thread after each write; one listener per texture.
  static void setFrameListener(int64_t textureId, std::function<void()> listener);
};

}  // namespace vn::toolkit
#endif
