#include "gdiplus_api.h"

#include <png.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>

namespace vn::w32 {

namespace {

class MemStream final : public IStream {
 public:
  explicit MemStream(std::vector<BYTE> bytes) : _bytes(std::move(bytes)) {}
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    if (riid == IID_IUnknown) {
      *ppv = static_cast<IUnknown*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++_refs; }
  ULONG Release() override {
    const ULONG left = --_refs;
    if (left == 0) delete this;
    return left;
  }
  const std::vector<BYTE>& Bytes() const override { return _bytes; }

 private:
  virtual ~MemStream() = default;
  std::atomic<ULONG> _refs{1};
  std::vector<BYTE> _bytes;
};

struct ResourceEntry {
  HMODULE module;
  int id;
  int type;
  const void* data;
  DWORD size;
};
std::mutex resourceMutex;
std::vector<ResourceEntry>& resources() {
  static std::vector<ResourceEntry> entries;
  return entries;
}

}  // namespace

IStream* SHCreateMemStream(const BYTE* data, DWORD size) {
  if (data == nullptr && size != 0) return nullptr;
  return new MemStream(std::vector<BYTE>(data, data + size));
}

void RegisterModuleResource(HMODULE module, int id, int type, const void* data, DWORD size) {
  std::lock_guard lock(resourceMutex);
  resources().push_back({module, id, type, data, size});
}

HRSRC FindResourceW(HMODULE module, int id, int type) {
  std::lock_guard lock(resourceMutex);
  for (const ResourceEntry& entry : resources()) {
    if (entry.module == module && entry.id == id && entry.type == type) return &entry;
  }
  SetLastError(1814);  // resource name not found
  return nullptr;
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) { return resource; }

DWORD SizeofResource(HMODULE, HRSRC resource) {
  return resource == nullptr ? 0 : static_cast<const ResourceEntry*>(resource)->size;
}

const void* LockResource(HGLOBAL loaded) {
  return loaded == nullptr ? nullptr : static_cast<const ResourceEntry*>(loaded)->data;
}

namespace Gdiplus {

Status GdiplusStartup(uintptr_t* token, const GdiplusStartupInput*, void*) {
  if (token == nullptr) return InvalidParameter;
  *token = 1;
  return Ok;
}

void GdiplusShutdown(uintptr_t) {}

Bitmap* Bitmap::FromFile(LPCWSTR path) {
  auto* bitmap = new Bitmap;
  std::ifstream in(NativePath(path), std::ios::binary);
  if (!in) {
    bitmap->_status = FileNotFound;
    return bitmap;
  }
  const std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  bitmap->decode(bytes.data(), bytes.size());
  return bitmap;
}

Bitmap* Bitmap::FromStream(IStream* stream) {
  auto* bitmap = new Bitmap;
  if (stream == nullptr) {
    bitmap->_status = InvalidParameter;
    return bitmap;
  }
  bitmap->decode(stream->Bytes().data(), stream->Bytes().size());
  return bitmap;
}

Bitmap::~Bitmap() = default;

void Bitmap::decode(const BYTE* bytes, size_t size) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (size == 0 || png_image_begin_read_from_memory(&image, bytes, size) == 0) {
    _status = UnknownImageFormat;
    return;
  }
  image.format = PNG_FORMAT_BGR;
  // Pictures above 16384 pixels a side are not what this decoder is for.
  if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
    png_image_free(&image);
    _status = UnknownImageFormat;
    return;
  }
  _bgr.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, _bgr.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    _bgr.clear();
    _status = UnknownImageFormat;
    return;
  }
  _width = image.width;
  _height = image.height;
  _status = Ok;
}

Status Bitmap::LockBits(const Rect* rect, unsigned, PixelFormat format, BitmapData* data) {
  if (_status != Ok || data == nullptr || format != PixelFormat24bppRGB) return InvalidParameter;
  if (rect != nullptr && (rect->X != 0 || rect->Y != 0 || rect->Width != static_cast<int>(_width) ||
                          rect->Height != static_cast<int>(_height))) {
    return InvalidParameter;
  }
  data->Width = _width;
  data->Height = _height;
  data->Stride = static_cast<int>(_width * 3);
  data->Format = format;
  data->Scan0 = _bgr.data();
  return Ok;
}

Status Bitmap::UnlockBits(BitmapData* data) { return data == nullptr ? InvalidParameter : Ok; }

}  // namespace Gdiplus
}  // namespace vn::w32
