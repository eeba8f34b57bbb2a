#pragma once
// Pixel format codes and the media types built from them.

#include "dshow_api.h"

#include <optional>

namespace DShow {

using namespace vn::w32;

enum class PixelFormat : int {
  ARGB32 = 100, RGB32 = 101,
  I420 = 200, NV12 = 201, YV12 = 202, Y800 = 203, P010 = 204,
  YVYU = 300, YUY2 = 301, UYVY = 302, HDYC = 303,
  MJPG = 400, H264 = 401,
};
constexpr int kNoFormat = 1;

int BitsPerPixel(int code);
int PlaneCount(int code);
// bpp × width × height / 8 in 64 bits; 0 for an unknown code or a size outside 1..8192.
int64_t ImageSize(int code, int64_t width, int64_t height);

// A frame interval of 0 or below becomes 333333 (30 frames per second).
REFERENCE_TIME SaneInterval(REFERENCE_TIME interval);

// Fills type (owning a new format block) for the code, size and interval; false without memory.
bool BuildMediaType(AM_MEDIA_TYPE& type, int code, LONG width, LONG height, REFERENCE_TIME interval);
std::optional<int> FormatFromMediaType(const AM_MEDIA_TYPE& type);
HRESULT CopyMediaType(AM_MEDIA_TYPE& target, const AM_MEDIA_TYPE& source);
AM_MEDIA_TYPE* CreateMediaTypeCopy(const AM_MEDIA_TYPE& source);
// The VIDEOINFOHEADER of a type, or null when the block is not one.
const VIDEOINFOHEADER* VideoInfoOf(const AM_MEDIA_TYPE& type);

}  // namespace DShow
