#include "nv12_file_reader.h"

#include <string>

using namespace vn::w32;

bool Nv12FileReader::Open(uint32_t width, uint32_t height, const char* path) {
  Close();
  if (width < 1 || height < 1 || width % 2 != 0 || height % 2 != 0 || path == nullptr || *path == 0) return false;
  const uint64_t frameSize = static_cast<uint64_t>(width) * height * 3 / 2;
  const std::wstring widePath = Utf8ToWide(path);
  if (widePath.size() >= MAX_PATH) return false;
  _file = CreateFileW(widePath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                      nullptr);
  int64_t size = 0;
  if (_file == INVALID_HANDLE_VALUE || !GetFileSizeEx(_file, &size) || size <= 0 ||
      static_cast<uint64_t>(size) < frameSize || static_cast<uint64_t>(size) % frameSize != 0 ||
      static_cast<uint64_t>(size) / frameSize > 2147483647u) {
    Close();
    return false;
  }
  _mapping = CreateFileMappingW(_file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  _view = _mapping == nullptr ? nullptr : static_cast<const uint8_t*>(MapViewOfFile(_mapping, FILE_MAP_READ, 0, 0, 0));
  if (_view == nullptr) {
    Close();
    return false;
  }
  _width = width;
  _height = height;
  _frameSize = frameSize;
  _frameCount = static_cast<uint64_t>(size) / frameSize;
  _next = 0;
  return true;
}

const uint8_t* Nv12FileReader::NextFrame() {
  if (_view == nullptr) return nullptr;
  const uint8_t* frame = _view + _next * _frameSize;
  _next = (_next + 1) % _frameCount;
  return frame;
}

void Nv12FileReader::Close() {
  if (_view != nullptr) UnmapViewOfFile(_view);
  _view = nullptr;
  if (_mapping != nullptr) CloseHandle(_mapping);
  _mapping = nullptr;
  if (_file != INVALID_HANDLE_VALUE) CloseHandle(_file);
  _file = INVALID_HANDLE_VALUE;
  _frameCount = 0;
  _frameSize = 0;
}
