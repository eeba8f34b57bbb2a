#include "frame_converter.h"

#include <libyuv/convert.h>
#include <libyuv/scale.h>
#include <libyuv/scale_uv.h>

#include <cstring>
#include <vector>

namespace {
// Source index of each destination index: i * source / destination, truncated.
std::vector<int> IndexMap(int count, int64_t source, int64_t destination) {
  std::vector<int> map(static_cast<size_t>(count > 0 ? count : 0));
  for (int i = 0; i < count; ++i) map[static_cast<size_t>(i)] = static_cast<int>(i * source / destination);
  return map;
}
}  // namespace

void FrameConverter::Init(int mode, int dstWidth, int dstHeight, int srcWidth, int srcHeight) {
  _mode = mode;
  _dstWidth = dstWidth;
  _dstHeight = dstHeight;
  _srcWidth = srcWidth;
  _srcHeight = srcHeight;
  _fillY = 235;
  _fillU = 128;
  _fillV = 128;
}

void FrameConverter::SetFillColour(uint8_t y, uint8_t u, uint8_t v) {
  _fillY = y;
  _fillU = u;
  _fillV = v;
}

size_t FrameConverter::OutputSize(int mode, int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  return mode == kYuy2 ? pixels * 2 : pixels * 3 / 2;
}

void FrameConverter::Convert(uint8_t* dst, const uint8_t* src) const {
  const int sw = _srcWidth, sh = _srcHeight, dw = _dstWidth, dh = _dstHeight;
  if (dst == nullptr || src == nullptr || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  if (_mode == kNv12 && sw == dw && sh == dh) {
    std::memcpy(dst, src, static_cast<size_t>(sw) * static_cast<size_t>(sh) * 3 / 2);
    return;
  }
  int64_t fh = static_cast<int64_t>(dw) * sh / sw;
  int64_t fw = dw;
  if (fh > dh) {
    fh = dh;
    fw = static_cast<int64_t>(dh) * sw / sh;
  }
  fw &= ~int64_t{1};
  fh &= ~int64_t{1};
  const int x = static_cast<int>((dw - fw) / 2) & ~1;
  const int y = static_cast<int>((dh - fh) / 2) & ~1;
  if (fw == dw && fh == dh) {
    scaleWhole(dst, src);
    return;
  }
  fillBars(dst, x, y, static_cast<int>(fw), static_cast<int>(fh));
  if (fw > 0 && fw <= dw && fh > 0 && fh <= dh) drawInner(dst, src, x, y, static_cast<int>(fw), static_cast<int>(fh));
}

void FrameConverter::scaleWhole(uint8_t* dst, const uint8_t* src) const {
  const int sw = _srcWidth, sh = _srcHeight, dw = _dstWidth, dh = _dstHeight;
  const uint8_t* srcUv = src + static_cast<size_t>(sw) * sh;
  const size_t lumaSize = static_cast<size_t>(dw) * dh;
  if (_mode == kI420) {
    uint8_t* u = dst + lumaSize;
    uint8_t* v = u + lumaSize / 4;
    if (sw == dw && sh == dh) {
      libyuv::NV12ToI420(src, sw, srcUv, sw, dst, dw, u, dw / 2, v, dw / 2, dw, dh);
      return;
    }
    const std::vector<int> cols = IndexMap(dw, sw, dw);
    for (int i = 0; i < dh; ++i) {
      const uint8_t* row = src + static_cast<size_t>(i * static_cast<int64_t>(sh) / dh) * sw;
      uint8_t* out = dst + static_cast<size_t>(i) * dw;
      for (int j = 0; j < dw; ++j) out[j] = row[cols[static_cast<size_t>(j)]];
    }
    for (int i = 0; i < dh / 2; ++i) {
      const uint8_t* row = srcUv + static_cast<size_t>(i * static_cast<int64_t>(sh) / dh) * sw;
      uint8_t* outU = u + static_cast<size_t>(i) * (dw / 2);
      uint8_t* outV = v + static_cast<size_t>(i) * (dw / 2);
      for (int j = 0; j < dw / 2; ++j) {
        const uint8_t* pair = row + 2 * cols[static_cast<size_t>(j)];
        outU[j] = pair[0];
        outV[j] = pair[1];
      }
    }
    return;
  }
  if (_mode == kYuy2) {
    const std::vector<int> cols = IndexMap(dw, sw, dw);
    const std::vector<int> pairs = IndexMap(dw / 2, sw / 2, dw / 2);
    for (int i = 0; i < dh; ++i) {
      const uint8_t* row = src + static_cast<size_t>(i * static_cast<int64_t>(sh) / dh) * sw;
      const uint8_t* uvRow = srcUv + static_cast<size_t>((sh / 2) * static_cast<int64_t>(i / 2) / (dh / 2)) * sw;
      uint8_t* out = dst + static_cast<size_t>(i) * dw * 2;
      for (int j = 0; j + 1 < dw; j += 2) {
        const uint8_t* pair = uvRow + 2 * pairs[static_cast<size_t>(j / 2)];
        out[2 * j] = row[cols[static_cast<size_t>(j)]];
        out[2 * j + 1] = pair[0];
        out[2 * j + 2] = row[cols[static_cast<size_t>(j + 1)]];
        out[2 * j + 3] = pair[1];
      }
    }
    return;
  }
  libyuv::NV12Scale(src, sw, srcUv, sw, sw, sh, dst, dw, dst + lumaSize, dw, dw, dh, libyuv::kFilterNone);
}

void FrameConverter::fillBars(uint8_t* dst, int x, int y, int fw, int fh) const {
  const int dw = _dstWidth, dh = _dstHeight;
  const auto inside = [&](int row, int col) { return row >= y && row < y + fh && col >= x && col < x + fw; };
  if (_mode == kYuy2) {
    const auto fillPixels = [this](uint8_t* out, int from, int to) {
      for (int j = from; j < to; ++j) {
        out[2 * j] = _fillY;
        out[2 * j + 1] = (j % 2 == 0) ? _fillU : _fillV;
      }
    };
    for (int i = 0; i < dh; ++i) {
      uint8_t* out = dst + static_cast<size_t>(i) * dw * 2;
      if (i < y || i >= y + fh) {
        fillPixels(out, 0, dw);
      } else {
        fillPixels(out, 0, x);
        fillPixels(out, x + fw, dw);
      }
    }
    return;
  }
  for (int i = 0; i < dh; ++i) {
    uint8_t* row = dst + static_cast<size_t>(i) * dw;
    if (i < y || i >= y + fh) {
      std::memset(row, _fillY, static_cast<size_t>(dw));
    } else {
      std::memset(row, _fillY, static_cast<size_t>(x));
      std::memset(row + x + fw, _fillY, static_cast<size_t>(dw - x - fw));
    }
  }
  uint8_t* chroma = dst + static_cast<size_t>(dw) * dh;
  for (int i = 0; i < dh / 2; ++i) {
    for (int j = 0; j < dw / 2; ++j) {
      if (inside(2 * i, 2 * j)) continue;
      if (_mode == kNv12) {
        chroma[static_cast<size_t>(i) * dw + 2 * j] = _fillU;
        chroma[static_cast<size_t>(i) * dw + 2 * j + 1] = _fillV;
      } else {
        const size_t quarter = static_cast<size_t>(dw / 2) * (dh / 2);
        chroma[static_cast<size_t>(i) * (dw / 2) + j] = _fillU;
        chroma[quarter + static_cast<size_t>(i) * (dw / 2) + j] = _fillV;
      }
    }
  }
}

void FrameConverter::drawInner(uint8_t* dst, const uint8_t* src, int x, int y, int fw, int fh) const {
  const int sw = _srcWidth, sh = _srcHeight, dw = _dstWidth, dh = _dstHeight;
  const uint8_t* srcUv = src + static_cast<size_t>(sw) * sh;
  if (_mode == kYuy2) {
    const std::vector<int> cols = IndexMap(fw, sw, fw);
    const std::vector<int> pairs = IndexMap(fw / 2, sw / 2, fw / 2);
    for (int i = 0; i < fh; ++i) {
      const uint8_t* row = src + static_cast<size_t>(i * static_cast<int64_t>(sh) / fh) * sw;
      const uint8_t* uvRow = srcUv + static_cast<size_t>((sh / 2) * static_cast<int64_t>(i / 2) / (fh / 2)) * sw;
      uint8_t* out = dst + (static_cast<size_t>(y + i) * dw + x) * 2;
      for (int j = 0; j + 1 < fw; j += 2) {
        const uint8_t* pair = uvRow + 2 * pairs[static_cast<size_t>(j / 2)];
        out[2 * j] = row[cols[static_cast<size_t>(j)]];
        out[2 * j + 1] = pair[0];
        out[2 * j + 2] = row[cols[static_cast<size_t>(j + 1)]];
        out[2 * j + 3] = pair[1];
      }
    }
    return;
  }
  libyuv::ScalePlane(src, sw, sw, sh, dst + static_cast<size_t>(y) * dw + x, dw, fw, fh, libyuv::kFilterNone);
  uint8_t* chroma = dst + static_cast<size_t>(dw) * dh;
  if (_mode == kNv12) {
    libyuv::UVScale(srcUv, sw, sw / 2, sh / 2, chroma + static_cast<size_t>(y / 2) * dw + (x / 2) * 2, dw, fw / 2,
                    fh / 2, libyuv::kFilterNone);
    return;
  }
  const size_t quarter = static_cast<size_t>(dw / 2) * (dh / 2);
  const std::vector<int> cols = IndexMap(fw / 2, sw, fw);
  for (int r = 0; r < fh / 2; ++r) {
    const uint8_t* row = srcUv + static_cast<size_t>(r * static_cast<int64_t>(sh) / fh) * sw;
    for (int c = 0; c < fw / 2; ++c) {
      const uint8_t* pair = row + 2 * cols[static_cast<size_t>(c)];
      const size_t at = static_cast<size_t>(y / 2 + r) * (dw / 2) + (x / 2 + c);
      chroma[at] = pair[0];
      chroma[quarter + at] = pair[1];
    }
  }
}
