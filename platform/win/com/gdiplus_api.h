#pragma once
// Picture decoding (PNG through libpng) into 24-bit rows, memory streams and module resources.

#include "com_base.h"

#include <memory>
#include <vector>

namespace vn::w32 {

// A read-only stream over bytes (SHCreateMemStream copies them).
class IStream : public IUnknown {
 public:
  virtual const std::vector<BYTE>& Bytes() const = 0;

 protected:
  ~IStream() = default;
};
IStream* SHCreateMemStream(const BYTE* data, DWORD size);

// Resources: a module's resource script registers its entries when the module loads.
constexpr int RT_RCDATA = 10;
using HRSRC = const void*;
using HGLOBAL = const void*;
void RegisterModuleResource(HMODULE module, int id, int type, const void* data, DWORD size);
HRSRC FindResourceW(HMODULE module, int id, int type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
DWORD SizeofResource(HMODULE module, HRSRC resource);
const void* LockResource(HGLOBAL loaded);

namespace Gdiplus {

enum Status { Ok = 0, GenericError = 1, InvalidParameter = 2, OutOfMemory = 3, FileNotFound = 10, UnknownImageFormat = 13 };
using PixelFormat = int;
constexpr PixelFormat PixelFormat24bppRGB = 0x21808;
constexpr unsigned ImageLockModeRead = 1;

struct GdiplusStartupInput {};
Status GdiplusStartup(uintptr_t* token, const GdiplusStartupInput* input, void* output);
void GdiplusShutdown(uintptr_t token);

struct Rect {
  int X = 0, Y = 0, Width = 0, Height = 0;
};
struct BitmapData {
  unsigned Width = 0;
  unsigned Height = 0;
  int Stride = 0;
  PixelFormat Format = 0;
  void* Scan0 = nullptr;
};

class Bitmap final {
 public:
  static Bitmap* FromFile(LPCWSTR path);
  static Bitmap* FromStream(IStream* stream);
  ~Bitmap();
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  Status GetLastStatus() const { return _status; }
  unsigned GetWidth() const { return _width; }
  unsigned GetHeight() const { return _height; }
  // Rows of B, G, R bytes.
  Status LockBits(const Rect* rect, unsigned flags, PixelFormat format, BitmapData* data);
  Status UnlockBits(BitmapData* data);

 private:
  Bitmap() = default;
  void decode(const BYTE* bytes, size_t size);

  Status _status = GenericError;
  unsigned _width = 0;
  unsigned _height = 0;
  std::vector<BYTE> _bgr;
};

}  // namespace Gdiplus
}  // namespace vn::w32
