#pragma once
// A read-only mapped view of a raw NV12 file, played frame by frame in a loop.

#include "win_base.h"

#include <cstdint>

class Nv12FileReader {
 public:
  Nv12FileReader() = default;
  ~Nv12FileReader() { Close(); }
  Nv12FileReader(const Nv12FileReader&) = delete;
  Nv12FileReader& operator=(const Nv12FileReader&) = delete;

  bool Open(uint32_t width, uint32_t height, const char* path);
  // The current frame; the next call gives the one after (wrapping to the first). Null when closed.
  const uint8_t* NextFrame();
  void Close();
  uint64_t FrameCount() const { return _frameCount; }
  uint64_t FrameSize() const { return _frameSize; }

 private:
  uint32_t _width = 0;
  uint32_t _height = 0;
  uint64_t _frameSize = 0;
  uint64_t _frameCount = 0;
  uint64_t _next = 0;
  vn::w32::HANDLE _file = vn::w32::INVALID_HANDLE_VALUE;
  vn::w32::HANDLE _mapping = nullptr;
  const uint8_t* _view = nullptr;
};
