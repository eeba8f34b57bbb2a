#include "texture_picture.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <dlfcn.h>

#include <vector>

#include "core_poster.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::core_standin {

void paintBoundView(uint32_t pluginId, const char* viewId, bool desktop) {
  using WriteFn = int32_t (*)(int64_t, const uint8_t*, int32_t, int32_t, int32_t);
  auto write = reinterpret_cast<WriteFn>(::dlsym(RTLD_DEFAULT, "vn_texture_registry_write"));
  bool ok = false;
  const qint64 texture = viewId == nullptr ? 0 : QByteArray(viewId).toLongLong(&ok);
  if (write == nullptr || !ok) {
    return;
  }
  constexpr int kWidth = 64;
  constexpr int kHeight = 36;
  std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
  for (int i = 0; i < kWidth * kHeight; ++i) {
    const bool left = (i % kWidth) < kWidth / 2;
    pixels[size_t(i) * 4 + 0] = left ? 0 : 255;
    pixels[size_t(i) * 4 + 2] = left ? 255 : 0;
    pixels[size_t(i) * 4 + 3] = 255;
  }
  if (write(texture, pixels.data(), kWidth, kHeight, kWidth * 4) != 0 || !desktop) {
    return;
  }
  CorePoster::instance().queue({QJsonObject{
      {u"cmd"_s, u"post"_s},
      {u"header"_s, QJsonObject{{u"scope"_s, 2}, {u"type"_s, 1}, {u"id"_s, qint64(pluginId)}, {u"reserved"_s, 0},
                                {u"args"_s, QJsonArray{}}}}}});
}

}  // namespace vn::core_standin
