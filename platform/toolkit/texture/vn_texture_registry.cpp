#include "vn_texture_registry.h"

#include <QtCore/QHash>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

struct RegistryTexture {
  QImage frame;
  quint64 count = 0;
  std::function<void()> listener;
};

std::mutex textureMutex;
QHash<int64_t, RegistryTexture> textures;
int64_t nextTextureId = 1;

// The fourth byte of each pixel as a 32-bit word.
constexpr uint32_t kOpaque = std::endian::native == std::endian::little ? 0xff000000u : 0x000000ffu;
// Where a frame starts: a cache line into a page. Vector stores never straddle two lines, and the
// painter's row copies into the window's buffer (a page-aligned shared segment, or a malloc'd block
// 16 bytes into a page) never have their target just above the source modulo a page, which makes
// glibc's copy of each row many times slower.
constexpr size_t kPage = 4096;
constexpr size_t kFrameOffset = 64;

// A pixel read from wherever the writer's buffer puts it: no alignment assumed.
using UnalignedPixel [[gnu::aligned(1), gnu::may_alias]] = uint32_t;

// Copies `count` pixels and makes each opaque, in one pass. Fixed-size blocks, because GCC's
// vectoriser at -O2 only takes loops whose trip count it knows.
void copyOpaque(uint32_t* __restrict target, const uint8_t* __restrict bytes, size_t count) {
  const auto* source = reinterpret_cast<const UnalignedPixel*>(bytes);
  constexpr size_t kBlock = 64;
  size_t i = 0;
  for (; i + kBlock <= count; i += kBlock) {
    for (size_t k = 0; k < kBlock; ++k) target[i + k] = source[i + k] | kOpaque;
  }
  for (; i < count; ++i) target[i] = source[i] | kOpaque;
}

// A frame buffer of its own, rows packed (a frame is one run of pixels) and placed as above; a null
// image when the memory is not there.
QImage newFrame(int32_t width, int32_t height) {
  const size_t bytes = kFrameOffset + size_t(width) * size_t(height) * 4;
  const size_t rounded = (bytes + kPage - 1) / kPage * kPage;
  auto* block = static_cast<uchar*>(std::aligned_alloc(kPage, rounded));
  if (block == nullptr) {
    return {};
  }
  // Every pixel is opaque (the write sets it so): painting needs no per-pixel blending.
  QImage frame(block + kFrameOffset, width, height, qsizetype(width) * 4, QImage::Format_RGB32,
               [](void* buffer) { std::free(buffer); }, block);
  if (frame.isNull()) {
    std::free(block);
  }
  return frame;
}

}  // namespace

int64_t vn_texture_registry_create(void) {
  const std::lock_guard lock(textureMutex);
  const int64_t id = nextTextureId++;
  textures.insert(id, RegistryTexture{});
  return id;
}

int32_t vn_texture_registry_write(int64_t textureId, const uint8_t* pixels, int32_t width, int32_t height,
                                  int32_t stride) {
  if (pixels == nullptr || width <= 0 || height <= 0 || int64_t(stride) < int64_t(width) * 4) {
    return -1;
  }
  std::function<void()> listener;
  {
    const std::lock_guard lock(textureMutex);
    auto found = textures.find(textureId);
    if (found == textures.end()) {
      return -1;
    }
    QImage& frame = found->frame;
    // Reuse the buffer when no reader holds the previous frame.
    if (frame.width() != width || frame.height() != height || frame.isDetached() == false) {
      QImage made = newFrame(width, height);
      if (made.isNull()) {
        return -1;
      }
      frame = std::move(made);
    }
    // The buffer is detached and not read-only: bits() does not copy it.
    auto* target = reinterpret_cast<uint32_t*>(frame.bits());
    if (stride == width * 4) {
      copyOpaque(target, pixels, size_t(width) * size_t(height));
    } else {
      for (int32_t row = 0; row < height; ++row) {
        copyOpaque(target + size_t(row) * size_t(width), pixels + size_t(row) * size_t(stride), size_t(width));
      }
    }
    ++found->count;
    listener = found->listener;
  }
  if (listener) {
    listener();
  }
  return 0;
}

void vn_texture_registry_release(int64_t textureId) {
  const std::lock_guard lock(textureMutex);
  textures.remove(textureId);
}

namespace vn::toolkit {

QImage TextureRegistry::frame(int64_t textureId) {
  const std::lock_guard lock(textureMutex);
  return textures.value(textureId).frame;
}

quint64 TextureRegistry::frameCount(int64_t textureId) {
  const std::lock_guard lock(textureMutex);
  return textures.value(textureId).count;
}

void TextureRegistry::setFrameListener(int64_t textureId, std::function<void()> listener) {
  const std::lock_guard lock(textureMutex);
  auto found = textures.find(textureId);
  if (found != textures.end()) {
    found->listener = std::move(listener);
  }
}

}  // namespace vn::toolkit
