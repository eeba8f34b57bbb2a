#include "placeholder.h"

#include "gdiplus_api.h"
#include "vcam_module.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

using namespace vn::w32;

namespace {

std::mutex placeholderMutex;
std::unique_ptr<PlaceholderPicture> loadedPlaceholder;
std::atomic<const PlaceholderPicture*> publishedPlaceholder{nullptr};

bool decodeBitmap(Gdiplus::Bitmap* bitmap, PlaceholderPicture& out) {
  if (bitmap == nullptr || bitmap->GetLastStatus() != Gdiplus::Ok) return false;
  const int width = static_cast<int>(bitmap->GetWidth());
  const int height = static_cast<int>(bitmap->GetHeight());
  Gdiplus::Rect rect{0, 0, width, height};
  Gdiplus::BitmapData data;
  if (bitmap->LockBits(&rect, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat24bppRGB, &data) != Gdiplus::Ok) {
    return false;
  }
  const bool ok = RgbToNv12(static_cast<const uint8_t*>(data.Scan0), data.Stride, width, height, out);
  bitmap->UnlockBits(&data);
  return ok;
}

bool loadFromFile(PlaceholderPicture& out) {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(vcam::ModuleHandle(), path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return false;
  std::wstring file(path, length);
  const size_t slash = file.rfind(L'/');
  if (slash == std::wstring::npos) return false;
  file = file.substr(0, slash + 1) + L"placeholder.png";
  if (file.size() >= MAX_PATH) return false;
  const DWORD attributes = GetFileAttributesW(file.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return false;
  std::unique_ptr<Gdiplus::Bitmap> bitmap(Gdiplus::Bitmap::FromFile(file.c_str()));
  return decodeBitmap(bitmap.get(), out);
}

bool loadFromResource(PlaceholderPicture& out) {
  const HMODULE module = vcam::ModuleHandle();
  HRSRC resource = FindResourceW(module, kPlaceholderResourceId, RT_RCDATA);
  if (resource == nullptr) return false;
  HGLOBAL loaded = LoadResource(module, resource);
  const void* bytes = LockResource(loaded);
  const DWORD size = SizeofResource(module, resource);
  if (bytes == nullptr || size == 0) return false;
  IStream* stream = SHCreateMemStream(static_cast<const BYTE*>(bytes), size);
  if (stream == nullptr) return false;
  std::unique_ptr<Gdiplus::Bitmap> bitmap(Gdiplus::Bitmap::FromStream(stream));
  stream->Release();
  return decodeBitmap(bitmap.get(), out);
}

}  // namespace

bool RgbToNv12(const uint8_t* rows, int stride, int width, int height, PlaceholderPicture& out) {
  const int w = width & ~1;
  const int h = height & ~1;
  if (rows == nullptr || w <= 0 || h <= 0 || stride < width * 3) return false;
  std::vector<uint8_t> yuv(static_cast<size_t>(w) * h * 3);
  for (int i = 0; i < h; ++i) {
    const uint8_t* row = rows + static_cast<size_t>(i) * stride;
    for (int j = 0; j < w; ++j) {
      const int b = row[3 * j], g = row[3 * j + 1], r = row[3 * j + 2];
      uint8_t* px = &yuv[(static_cast<size_t>(i) * w + j) * 3];
      px[0] = static_cast<uint8_t>(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
      px[1] = static_cast<uint8_t>(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128);
      px[2] = static_cast<uint8_t>(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128);
    }
  }
  out.width = w;
  out.height = h;
  out.nv12.assign(static_cast<size_t>(w) * h * 3 / 2, 0);
  for (size_t k = 0; k < static_cast<size_t>(w) * h; ++k) out.nv12[k] = yuv[k * 3];
  uint8_t* chroma = out.nv12.data() + static_cast<size_t>(w) * h;
  for (int i = 0; i < h / 2; ++i) {
    for (int j = 0; j < w / 2; ++j) {
      int u = 0, v = 0;
      for (int di = 0; di < 2; ++di) {
        for (int dj = 0; dj < 2; ++dj) {
          const uint8_t* px = &yuv[(static_cast<size_t>(2 * i + di) * w + 2 * j + dj) * 3];
          u += px[1];
          v += px[2];
        }
      }
      chroma[static_cast<size_t>(i) * w + 2 * j] = static_cast<uint8_t>(u >> 2);
      chroma[static_cast<size_t>(i) * w + 2 * j + 1] = static_cast<uint8_t>(v >> 2);
    }
  }
  return true;
}

bool LoadPlaceholder() {
  if (publishedPlaceholder.load(std::memory_order_acquire) != nullptr) return true;
  // Two workers starting together load it once; a failure is tried again at the next start.
  std::lock_guard lock(placeholderMutex);
  if (loadedPlaceholder) return true;
  uintptr_t token = 0;
  Gdiplus::GdiplusStartupInput input;
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  auto picture = std::make_unique<PlaceholderPicture>();
  const bool ok = loadFromFile(*picture) || loadFromResource(*picture);
  Gdiplus::GdiplusShutdown(token);
  if (!ok) return false;
  loadedPlaceholder = std::move(picture);
  publishedPlaceholder.store(loadedPlaceholder.get(), std::memory_order_release);
  return true;
}

const PlaceholderPicture* Placeholder() { return publishedPlaceholder.load(std::memory_order_acquire); }
