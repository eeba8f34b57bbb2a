#include "vcamera_tool_sdk_impl.h"

#include "frame_channel_layout.h"
#include "win_base.h"
#include "win_clock.h"

#include <new>

using namespace vn::w32;

namespace {

constexpr VcameraMode kDefaultModes[] = {
    {1920, 1080, 333333}, {1280, 720, 333333}, {960, 540, 333333}, {640, 480, 333333}, {640, 360, 333333}};

bool ReadConsumerStatus(int index, VcameraFormat* format) {
  wchar_t name[260];
  std::swprintf(name, 260, L"%ls_%d", vcam::kStatusAreaName, index);
  HANDLE mapping = OpenFileMappingW(FILE_MAP_READ, FALSE, name);
  if (mapping == nullptr) return false;
  const auto* status = static_cast<const vcam::ConsumerStatus*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
  if (status == nullptr) {
    CloseHandle(mapping);
    return false;
  }
  const int32_t width = status->outputWidth;
  const int32_t height = status->outputHeight;
  const int64_t interval = status->outputInterval;
  UnmapViewOfFile(status);
  CloseHandle(mapping);
  if (width == 0 || height == 0) return false;
  format->width = static_cast<uint32_t>(width);
  format->height = static_cast<uint32_t>(height);
  if (interval < 10000) {
    format->fps = 0;
  } else {
    const int64_t fps = 10000000 / interval;
    format->fps = static_cast<uint32_t>(fps < 1 ? 1 : fps);
  }
  return true;
}

}  // namespace

bool IsValidVcameraFormat(const VcameraFormat& format) {
  return format.width != 0 && format.height != 0 && format.fps != 0 && format.width <= 4096 &&
         format.height <= 4096 && format.width % 2 == 0 && format.height % 2 == 0 && format.fps <= 120;
}

VcameraToolSdkImpl::VcameraToolSdkImpl(int index) : _index(index) {}

VcameraToolSdkImpl::~VcameraToolSdkImpl() {
  Stop();
  _savedModes.clear();
}

bool VcameraToolSdkImpl::IsStarted() const { return _writer != nullptr; }

bool VcameraToolSdkImpl::StartChannel(const VcameraFormat& format) {
  if (!IsValidVcameraFormat(format)) {
    VcameraToolSetLastResult(VCAMERA_TOOL_INVALID_ARGUMENT);
    return false;
  }
  auto writer = FrameChannelWriter::CreateFrameChannel(format.width, format.height, 10000000 / format.fps, _index);
  if (!writer) {
    VcameraToolSetLastResult(FrameChannelWriter::FrameChannelExists(_index) ? VCAMERA_TOOL_ALREADY_IN_USE
                                                                            : VCAMERA_TOOL_FAILED);
    return false;
  }
  _format = format;
  _writer = std::move(writer);
  _stop.store(0);
  _keepAlive = std::thread([this] { KeepAliveLoop(); });
  VcameraToolSetLastResult(VCAMERA_TOOL_OK);
  return true;
}

void VcameraToolSdkImpl::KeepAliveLoop() {
  while (_stop.load() == 0) {
    _writer->TouchWriterHeartbeat();
    Sleep(100);
  }
}

void VcameraToolSdkImpl::StopKeepAlive() {
  _stop.exchange(1);
  if (_keepAlive.joinable()) _keepAlive.join();
}

bool VcameraToolSdkImpl::Stop() {
  StopKeepAlive();
  _writer.reset();
  _format = VcameraFormat{0, 0, 0};
  VcameraToolSetLastResult(VCAMERA_TOOL_OK);
  return true;
}

bool VcameraToolSdkImpl::GetSourceFormat(VcameraFormat* format) {
  if (!_writer) {
    VcameraToolSetLastResult(VCAMERA_TOOL_NOT_INITIALIZED);
    return false;
  }
  if (format == nullptr) {
    VcameraToolSetLastResult(VCAMERA_TOOL_INVALID_ARGUMENT);
    return false;
  }
  *format = _format;
  VcameraToolSetLastResult(VCAMERA_TOOL_OK);
  return true;
}

bool VcameraToolSdkImpl::GetOutputFormat(VcameraFormat* format) {
  if (!_writer) {
    VcameraToolSetLastResult(VCAMERA_TOOL_NOT_INITIALIZED);
    return false;
  }
  return VcameraToolGetOutputInfo(_index, format);
}

bool VcameraToolSdkImpl::SetSupportedModes(const VcameraFormat* modes, uint32_t count) {
  if (!_writer) {
    VcameraToolSetLastResult(VCAMERA_TOOL_NOT_INITIALIZED);
    return false;
  }
  if (modes == nullptr || count < 1 || count > 256) {
    VcameraToolSetLastResult(VCAMERA_TOOL_INVALID_ARGUMENT);
    return false;
  }
  std::vector<VcameraMode> kept;
  for (uint32_t i = 0; i < count; ++i) {
    bool seen = false;
    for (const VcameraMode& mode : kept) seen = seen || (mode.width == modes[i].width && mode.height == modes[i].height);
    if (!seen) kept.push_back({modes[i].width, modes[i].height, 333333});
  }
  _savedModes = kept;
  _writer->PublishFormats(_savedModes.data(), static_cast<uint32_t>(_savedModes.size()));
  VcameraToolSetLastResult(VCAMERA_TOOL_OK);
  return true;
}

bool VcameraToolSdkImpl::GetLetterboxColor(uint8_t* r, uint8_t* g, uint8_t* b) {
  if (r != nullptr) *r = _letterbox[0];
  if (g != nullptr) *g = _letterbox[1];
  if (b != nullptr) *b = _letterbox[2];
  VcameraToolSetLastResult(VCAMERA_TOOL_OK);
  return true;
}

bool VcameraToolSdkImpl::SetLetterboxColor(uint8_t r, uint8_t g, uint8_t b) {
  if (!_writer) {
    VcameraToolSetLastResult(VCAMERA_TOOL_NOT_INITIALIZED);
    return false;
  }
  _letterbox[0] = r;
  _letterbox[1] = g;
  _letterbox[2] = b;
  const int y = ((66 * r + 129 * g + 25 * b + 128) >> 8) + 16;
  const int u = ((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128;
  const int v = ((112 * r - 94 * g - 18 * b + 128) >> 8) + 128;
  _writer->SetLetterboxYuv(static_cast<uint8_t>(y), static_cast<uint8_t>(u), static_cast<uint8_t>(v));
  VcameraToolSetLastResult(VCAMERA_TOOL_OK);
  return true;
}

bool VcameraToolSdkImpl::IsReaderActive() {
  if (!_writer) {
    VcameraToolSetLastResult(VCAMERA_TOOL_NOT_INITIALIZED);
    return false;
  }
  uint64_t limit = 3 * (10000000 / _format.fps / 10000);
  if (limit < 250) limit = 250;
  const bool alive = _writer->IsReaderAlive(limit);
  VcameraToolSetLastResult(VCAMERA_TOOL_OK);
  return alive;
}

void VcameraToolSdkImpl::ReapplySettings() {
  if (!_savedModes.empty()) _writer->PublishFormats(_savedModes.data(), static_cast<uint32_t>(_savedModes.size()));
  SetLetterboxColor(_letterbox[0], _letterbox[1], _letterbox[2]);
}

bool VcameraToolSdkImpl::Reconfigure(const VcameraFormat& format) {
  if (!IsValidVcameraFormat(format)) {
    VcameraToolSetLastResult(VCAMERA_TOOL_INVALID_ARGUMENT);
    return false;
  }
  if (_writer && format.width == _format.width && format.height == _format.height && format.fps == _format.fps) {
    VcameraToolSetLastResult(VCAMERA_TOOL_OK);
    return true;
  }
  StopKeepAlive();
  _writer.reset();
  _format = VcameraFormat{0, 0, 0};
  for (int attempt = 0; attempt < 20; ++attempt) {
    if (attempt > 0) Sleep(50);
    if (StartChannel(format)) {
      ReapplySettings();
      VcameraToolSetLastResult(VCAMERA_TOOL_OK);
      return true;
    }
    if (VcameraToolGetLastResult() == VCAMERA_TOOL_INVALID_ARGUMENT) break;
  }
  return false;
}

bool VcameraToolSdkImpl::WriteFrame(const uint8_t* const planes[2], const uint32_t strides[2], int64_t frameTime) {
  if (!_writer) {
    VcameraToolSetLastResult(VCAMERA_TOOL_NOT_INITIALIZED);
    return false;
  }
  if (planes == nullptr || strides == nullptr || planes[0] == nullptr || planes[1] == nullptr ||
      strides[0] < _format.width || strides[1] < _format.width) {
    VcameraToolSetLastResult(VCAMERA_TOOL_INVALID_ARGUMENT);
    return false;
  }
  const bool ok = _writer->WriteNv12Frame(planes, strides, frameTime);
  VcameraToolSetLastResult(ok ? VCAMERA_TOOL_OK : VCAMERA_TOOL_FAILED);
  return ok;
}

VcameraToolSdk* VcameraToolCreate(int index, const VcameraFormat& format) {
  const int installed = VcameraToolGetInstalledCount();
  if (installed == 0) {
    VcameraToolSetLastResult(VCAMERA_TOOL_NOT_INSTALLED);
    return nullptr;
  }
  if (index < 0 || index >= installed || index > 1) {
    VcameraToolSetLastResult(VCAMERA_TOOL_INVALID_ARGUMENT);
    return nullptr;
  }
  auto* instance = new (std::nothrow) VcameraToolSdkImpl(index);
  if (instance == nullptr) {
    VcameraToolSetLastResult(VCAMERA_TOOL_FAILED);
    return nullptr;
  }
  if (!instance->StartChannel(format)) {
    const VcameraToolResult result = VcameraToolGetLastResult();
    delete instance;
    VcameraToolSetLastResult(result);
    return nullptr;
  }
  return instance;
}

void VcameraToolDestroy(VcameraToolSdk* instance) {
  delete instance;
  VcameraToolSetLastResult(VCAMERA_TOOL_OK);
}

int VcameraToolGetDefaultModes(VcameraFormat* buffer, int* count) {
  if (count == nullptr) {
    VcameraToolSetLastResult(VCAMERA_TOOL_INVALID_ARGUMENT);
    return 0;
  }
  if (buffer == nullptr || *count < 5) {
    *count = 5;
    VcameraToolSetLastResult(VCAMERA_TOOL_INVALID_ARGUMENT);
    return 0;
  }
  for (int i = 0; i < 5; ++i) {
    buffer[i] = {kDefaultModes[i].width, kDefaultModes[i].height, static_cast<uint32_t>(10000000 / kDefaultModes[i].interval)};
  }
  *count = 5;
  VcameraToolSetLastResult(VCAMERA_TOOL_OK);
  return 5;
}

bool VcameraToolGetOutputInfo(int index, VcameraFormat* format) {
  if (format == nullptr) {
    VcameraToolSetLastResult(VCAMERA_TOOL_INVALID_ARGUMENT);
    return false;
  }
  const bool ok = ReadConsumerStatus(index, format);
  VcameraToolSetLastResult(ok ? VCAMERA_TOOL_OK : VCAMERA_TOOL_NOT_FOUND);
  return ok;
}

bool VcameraToolIsStreaming(int index) {
  wchar_t name[260];
  std::swprintf(name, 260, L"%ls_%d", vcam::kInUseEventName, index);
  HANDLE event = OpenEventW(SYNCHRONIZE, FALSE, name);
  bool streaming = false;
  if (event != nullptr) {
    streaming = WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
    CloseHandle(event);
  }
  VcameraToolSetLastResult(VCAMERA_TOOL_OK);
  return streaming;
}

int VcameraToolGetMaxModes() {
  VcameraToolSetLastResult(VCAMERA_TOOL_OK);
  return 256;
}
