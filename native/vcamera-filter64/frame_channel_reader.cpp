#include "frame_channel_reader.h"

#include "vcam_module.h"
#include "win_clock.h"

#include <cstring>

using namespace vn::w32;

std::unique_ptr<FrameChannelReader> FrameChannelReader::Open(int index) {
  wchar_t name[260];
  vcam::InstanceObjectName(vcam::kFrameChannelName, index, name);
  HANDLE mapping = OpenFileMappingW(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, name);
  if (mapping == nullptr) return nullptr;
  void* view = MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 0);
  MEMORY_BASIC_INFORMATION info;
  if (view == nullptr || VirtualQuery(view, &info, sizeof info) == 0 || info.RegionSize < vcam::kHeaderSize) {
    if (view != nullptr) UnmapViewOfFile(view);
    CloseHandle(mapping);
    return nullptr;
  }
  std::unique_ptr<FrameChannelReader> reader(new FrameChannelReader);
  reader->_mapping = mapping;
  reader->_view = static_cast<uint8_t*>(view);
  reader->_regionSize = info.RegionSize;
  return reader;
}

FrameChannelReader::~FrameChannelReader() {
  if (_view != nullptr) UnmapViewOfFile(_view);
  if (_mapping != nullptr) CloseHandle(_mapping);
}

uint32_t FrameChannelReader::FormatGeneration() const { return vcam::LoadAcquire(_view, vcam::kFormatGeneration); }
uint32_t FrameChannelReader::FormatCount() const { return vcam::LoadAcquire(_view, vcam::kFormatCount); }

FormatEntry FrameChannelReader::FormatAt(uint32_t index) const {
  FormatEntry entry{};
  if (index >= vcam::kMaxFormats) return entry;
  std::memcpy(&entry, _view + vcam::kFormatTable + vcam::kFormatEntrySize * index, sizeof entry);
  return entry;
}

void FrameChannelReader::Letterbox(uint8_t& y, uint8_t& u, uint8_t& v) const {
  y = _view[vcam::kLetterboxY];
  u = _view[vcam::kLetterboxY + 1];
  v = _view[vcam::kLetterboxY + 2];
}

void FrameChannelReader::TouchReaderHeartbeat() { vcam::Store64(_view, vcam::kReaderHeartbeat, GetTickCount64()); }

uint32_t FrameChannelReader::RawState() const { return vcam::LoadAcquire(_view, vcam::kChannelState); }

uint32_t FrameChannelReader::ChannelState() {
  const uint32_t state = RawState();
  if (!_attached && state == vcam::kChannelStreaming) {
    if (!AttachChannel()) return 0;
  }
  return state;
}

bool FrameChannelReader::AttachChannel() {
  const auto width = static_cast<int64_t>(*vcam::Field<uint32_t>(_view, vcam::kFrameWidth));
  const auto height = static_cast<int64_t>(*vcam::Field<uint32_t>(_view, vcam::kFrameHeight));
  const int64_t interval = *vcam::Field<int64_t>(_view, vcam::kFrameInterval);
  // NV12 needs even sides; anything else would read past the picture.
  if (width < 1 || width > vcam::kMaxFrameSide || height < 1 || height > vcam::kMaxFrameSide || width % 2 != 0 ||
      height % 2 != 0) {
    return false;
  }
  const uint64_t frameSize = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 3 / 2;
  for (int i = 0; i < 3; ++i) {
    const uint64_t offset = *vcam::Field<uint32_t>(_view, vcam::kSlotOffsets + 4 * static_cast<size_t>(i));
    if (offset < vcam::kHeaderSize || offset + vcam::kSlotHeaderSize + frameSize > _regionSize) return false;
    _pictures[i] = _view + offset + vcam::kSlotHeaderSize;
  }
  _width = static_cast<int>(width);
  _height = static_cast<int>(height);
  _interval = interval > 0 ? interval : vcam::kDefaultInterval;
  _frameSize = frameSize;
  _attachBase = vcam::LoadAcquire(_view, vcam::kWriteCounter);
  _lastShown = 0;
  _repeatCount = 0;
  _attached = true;
  return true;
}

FrameChannelReader::ReadResult FrameChannelReader::ReadChannelFrame(const FrameConverter& converter, uint8_t* dst) {
  if (!_attached || RawState() == vcam::kChannelClosed) return ReadResult::kFailed;
  const uint32_t frame = vcam::LoadAcquire(_view, vcam::kPublishedFrame);
  if (static_cast<int32_t>(frame - _attachBase) <= 0) return ReadResult::kFailed;
  if (frame == _lastShown) {
    if (++_repeatCount >= 30) return ReadResult::kFailed;
  } else {
    _repeatCount = 0;
    _lastShown = frame;
  }
  converter.Convert(dst, _pictures[frame % 3]);
  // The writer moves the counter before it writes a slot: three frames on, this slot was rewritten
  // while it was being read.
  __atomic_thread_fence(__ATOMIC_ACQUIRE);
  const uint32_t written = vcam::LoadAcquire(_view, vcam::kWriteCounter);
  if (written - frame >= 3) return ReadResult::kTorn;
  return ReadResult::kShown;
}

bool FrameChannelReader::WriterStale(uint64_t ms) const {
  const uint64_t heartbeat = vcam::Load64(_view, vcam::kWriterHeartbeat);
  const uint64_t now = GetTickCount64();
  return heartbeat != 0 && now >= heartbeat && now - heartbeat > ms;
}
