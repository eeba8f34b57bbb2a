#include "media_types.h"

#include "frame_channel_layout.h"

#include <cstring>

namespace DShow {

namespace {

struct FormatRow {
  int code;
  GUID subtype;
  uint32_t fourcc;
  int bpp;
  int planes;
};

const FormatRow kFormats[] = {
    {100, MEDIASUBTYPE_ARGB32, MakeFourCC('A', 'R', 'G', 'B'), 32, 1},
    {101, MEDIASUBTYPE_RGB32, MakeFourCC('R', 'G', 'B', '4'), 32, 1},
    {200, MEDIASUBTYPE_I420, MakeFourCC('I', '4', '2', '0'), 12, 3},
    {201, MEDIASUBTYPE_NV12, MakeFourCC('N', 'V', '1', '2'), 12, 2},
    {202, MEDIASUBTYPE_YV12, MakeFourCC('Y', 'V', '1', '2'), 12, 2},
    {203, MEDIASUBTYPE_Y800, MakeFourCC('Y', '8', '0', '0'), 8, 1},
    {204, MEDIASUBTYPE_P010, MakeFourCC('P', '0', '1', '0'), 0, 0},
    {300, MEDIASUBTYPE_YVYU, MakeFourCC('Y', 'V', 'Y', 'U'), 16, 1},
    {301, MEDIASUBTYPE_YUY2, MakeFourCC('Y', 'U', 'Y', '2'), 16, 1},
    {302, MEDIASUBTYPE_UYVY, MakeFourCC('U', 'Y', 'V', 'Y'), 16, 1},
    {303, GUID_NULL, MakeFourCC('H', 'D', 'Y', 'C'), 0, 0},
    {400, MEDIASUBTYPE_MJPG, MakeFourCC('M', 'J', 'P', 'G'), 0, 0},
    {401, MEDIASUBTYPE_H264, MakeFourCC('H', '2', '6', '4'), 0, 0},
};

const FormatRow* rowOf(int code) {
  for (const FormatRow& row : kFormats) {
    if (row.code == code) return &row;
  }
  return nullptr;
}

std::optional<int> fromFourCC(uint32_t fourcc) {
  if (fourcc == MakeFourCC('R', 'G', 'B', '2')) return 101;
  if (fourcc == MakeFourCC('I', 'Y', 'U', 'V')) return 200;
  for (const FormatRow& row : kFormats) {
    if (row.fourcc == fourcc) return row.code;
  }
  return std::nullopt;
}

}  // namespace

int BitsPerPixel(int code) {
  const FormatRow* row = rowOf(code);
  return row == nullptr ? 0 : row->bpp;
}

int PlaneCount(int code) {
  const FormatRow* row = rowOf(code);
  return row == nullptr ? 0 : row->planes;
}

int64_t ImageSize(int code, int64_t width, int64_t height) {
  if (width < 1 || height < 1 || width > vcam::kMaxFrameSide || height > vcam::kMaxFrameSide) return 0;
  return BitsPerPixel(code) * width * height / 8;
}

REFERENCE_TIME SaneInterval(REFERENCE_TIME interval) { return interval > 0 ? interval : vcam::kDefaultInterval; }

bool BuildMediaType(AM_MEDIA_TYPE& type, int code, LONG width, LONG height, REFERENCE_TIME interval) {
  interval = SaneInterval(interval);
  const FormatRow* row = rowOf(code);
  const int64_t size = ImageSize(code, width, height);
  type = AM_MEDIA_TYPE{};
  type.majortype = MEDIATYPE_Video;
  type.subtype = row == nullptr ? GUID_NULL : row->subtype;
  type.bFixedSizeSamples = TRUE;
  type.bTemporalCompression = FALSE;
  type.lSampleSize = static_cast<ULONG>(size);
  type.formattype = FORMAT_VideoInfo;
  auto* info = static_cast<VIDEOINFOHEADER*>(CoTaskMemAlloc(sizeof(VIDEOINFOHEADER)));
  if (info == nullptr) return false;
  *info = VIDEOINFOHEADER{};
  info->rcSource = {0, 0, width, height};
  info->rcTarget = info->rcSource;
  info->dwBitRate = static_cast<DWORD>(static_cast<uint64_t>(size) * 10000000ULL / static_cast<uint64_t>(interval) * 8ULL);
  info->AvgTimePerFrame = interval;
  info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info->bmiHeader.biWidth = width;
  info->bmiHeader.biHeight = height;
  info->bmiHeader.biPlanes = static_cast<WORD>(row == nullptr ? 0 : row->planes);
  info->bmiHeader.biBitCount = static_cast<WORD>(row == nullptr ? 0 : row->bpp);
  info->bmiHeader.biCompression = row == nullptr ? 0 : row->fourcc;
  info->bmiHeader.biSizeImage = static_cast<DWORD>(size);
  type.cbFormat = sizeof(VIDEOINFOHEADER);
  type.pbFormat = reinterpret_cast<BYTE*>(info);
  return true;
}

std::optional<int> FormatFromMediaType(const AM_MEDIA_TYPE& type) {
  if (!(type.majortype == MEDIATYPE_Video)) return std::nullopt;
  if (type.subtype == MEDIASUBTYPE_RGB24) return 101;
  if (type.subtype == MEDIASUBTYPE_IYUV) return 200;
  for (const FormatRow& row : kFormats) {
    if (!(row.subtype == GUID_NULL) && type.subtype == row.subtype) return row.code;
  }
  if (type.pbFormat == nullptr) return std::nullopt;
  if (type.formattype == FORMAT_VideoInfo && type.cbFormat >= sizeof(VIDEOINFOHEADER)) {
    return fromFourCC(reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat)->bmiHeader.biCompression);
  }
  if (type.formattype == FORMAT_VideoInfo2 && type.cbFormat >= sizeof(VIDEOINFOHEADER2)) {
    return fromFourCC(reinterpret_cast<const VIDEOINFOHEADER2*>(type.pbFormat)->bmiHeader.biCompression);
  }
  return std::nullopt;
}

HRESULT CopyMediaType(AM_MEDIA_TYPE& target, const AM_MEDIA_TYPE& source) {
  target = source;
  target.pbFormat = nullptr;
  target.cbFormat = 0;
  if (target.pUnk != nullptr) target.pUnk->AddRef();
  if (source.cbFormat != 0 && source.pbFormat != nullptr) {
    target.pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(source.cbFormat));
    if (target.pbFormat == nullptr) return E_OUTOFMEMORY;
    std::memcpy(target.pbFormat, source.pbFormat, source.cbFormat);
    target.cbFormat = source.cbFormat;
  }
  return S_OK;
}

AM_MEDIA_TYPE* CreateMediaTypeCopy(const AM_MEDIA_TYPE& source) {
  auto* copy = static_cast<AM_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE)));
  if (copy == nullptr) return nullptr;
  *copy = AM_MEDIA_TYPE{};
  if (FAILED(CopyMediaType(*copy, source))) {
    FreeMediaType(*copy);
    CoTaskMemFree(copy);
    return nullptr;
  }
  return copy;
}

const VIDEOINFOHEADER* VideoInfoOf(const AM_MEDIA_TYPE& type) {
  if (!(type.formattype == FORMAT_VideoInfo) || type.cbFormat < sizeof(VIDEOINFOHEADER) || type.pbFormat == nullptr) {
    return nullptr;
  }
  return reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat);
}

}  // namespace DShow
