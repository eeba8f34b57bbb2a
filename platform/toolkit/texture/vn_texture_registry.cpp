#include "vn_texture_registry.h"

#include <QtCore/QHash>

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

}  // namespace

int64_t vn_texture_registry_create(void) {
  const std::lock_guard lock(textureMutex);
  const int64_t id = nextTextureId++;
  textures.insert(id, RegistryTexture{});
  return id;
}

int32_t vn_texture_registry_write(int64_t textureId, const uint8_t* pixels, int32_t width, int32_t height,
                                  int32_t stride) {
  if (pixels == nullptr || width <= 0 || height <= 0 || stride < width * 4) {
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
      frame = QImage(width, height, QImage::Format_ARGB32);
    }
    for (int32_t row = 0; row < height; ++row) {
      std::memcpy(frame.scanLine(row), pixels + qsizetype(row) * stride, size_t(width) * 4);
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
