#pragma once
// Fits an NV12 picture into the output format and size, keeping the aspect ratio, with bars in the
// fill colour. Nearest neighbour only.

#include <cstddef>
#include <cstdint>

class FrameConverter {
 public:
  enum Mode { kNv12 = 0, kI420 = 1, kYuy2 = 2 };

  void Init(int mode, int dstWidth, int dstHeight, int srcWidth, int srcHeight);
  void SetFillColour(uint8_t y, uint8_t u, uint8_t v);
  // dst holds OutputSize() bytes; src is a whole NV12 picture of the source size.
  void Convert(uint8_t* dst, const uint8_t* src) const;

  int mode() const { return _mode; }
  size_t OutputSize() const { return OutputSize(_mode, _dstWidth, _dstHeight); }
  static size_t OutputSize(int mode, int width, int height);

 private:
  void fillBars(uint8_t* dst, int x, int y, int fw, int fh) const;
  void drawInner(uint8_t* dst, const uint8_t* src, int x, int y, int fw, int fh) const;
  void scaleWhole(uint8_t* dst, const uint8_t* src) const;

  int _mode = kNv12;
  int _srcWidth = 0, _srcHeight = 0;
  int _dstWidth = 0, _dstHeight = 0;
  uint8_t _fillY = 235, _fillU = 128, _fillV = 128;
};
