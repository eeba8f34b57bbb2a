#include "frame_channel_writer.h"

#include "frame_channel_layout.h"
#include "win_clock.h"

#include <cstring>

using namespace vn::w32;

namespace {
void ChannelName(int index, wchar_t (&name)[260]) { std::swprintf(name, 260, L"%ls_%d", vcam::kFrameChannelName, index); }
}  // namespace

bool FrameChannelWriter::FrameChannelExists(int index) {
  wchar_t name[260];
  ChannelName(index, name);
  HANDLE mapping = OpenFileMappingW(FILE_MAP_READ, FALSE, name);
  if (mapping == nullptr) return false;
  CloseHandle(mapping);
  return true;
}

std::unique_ptr<FrameChannelWriter> FrameChannelWriter::CreateFrameChannel(uint32_t width, uint32_t height,
                                                                           int64_t interval, int index) {
  if (width == 0 || height == 0 || FrameChannelExists(index)) return nullptr;
  const uint64_t frameSize = static_cast<uint64_t>(width) * height * 3 / 2;
  const vcam::ChannelLayout layout = vcam::ToolChannelLayout(frameSize);
  wchar_t name[260];
  ChannelName(index, name);
  HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE,
                                      static_cast<DWORD>(layout.mappingSize >> 32),
                                      static_cast<DWORD>(layout.mappingSize & 0xFFFFFFFFu), name);
  if (mapping == nullptr) return nullptr;
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    // A reader still holds the previous channel: it is waited for, not reused.
    CloseHandle(mapping);
    return nullptr;
  }
  void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
  if (view == nullptr) {
    CloseHandle(mapping);
    return nullptr;
  }
  std::unique_ptr<FrameChannelWriter> writer(new FrameChannelWriter);
  writer->_mapping = mapping;
  writer->_view = static_cast<uint8_t*>(view);
  writer->_owner = true;
  uint8_t* base = writer->_view;
  std::memset(base, 0, vcam::kHeaderSize);
  *vcam::Field<uint32_t>(base, vcam::kChannelState) = vcam::kChannelCreated;
  base[vcam::kLetterboxY] = 235;
  base[vcam::kLetterboxY + 1] = 128;
  base[vcam::kLetterboxY + 2] = 128;
  for (int i = 0; i < 3; ++i) {
    *vcam::Field<uint32_t>(base, vcam::kSlotOffsets + 4 * static_cast<size_t>(i)) = layout.slot[i];
    writer->_slotHeaders[i] = base + layout.slot[i];
    writer->_pictures[i] = base + layout.slot[i] + vcam::kSlotHeaderSize;
    std::memset(writer->_pictures[i], 16, static_cast<size_t>(width) * height);
    std::memset(writer->_pictures[i] + static_cast<size_t>(width) * height, 128, static_cast<size_t>(frameSize - static_cast<uint64_t>(width) * height));
  }
  *vcam::Field<uint32_t>(base, vcam::kFrameWidth) = width;
  *vcam::Field<uint32_t>(base, vcam::kFrameHeight) = height;
  *vcam::Field<int64_t>(base, vcam::kFrameInterval) = interval;
  return writer;
}

FrameChannelWriter::~FrameChannelWriter() {
  if (_view != nullptr) {
    if (_owner) vcam::StoreRelease(_view, vcam::kChannelState, vcam::kChannelClosed);
    UnmapViewOfFile(_view);
  }
  if (_mapping != nullptr) CloseHandle(_mapping);
}

bool FrameChannelWriter::WriteNv12Frame(const uint8_t* const planes[2], const uint32_t strides[2], int64_t frameTime) {
  const uint32_t width = *vcam::Field<uint32_t>(_view, vcam::kFrameWidth);
  const uint32_t height = *vcam::Field<uint32_t>(_view, vcam::kFrameHeight);
  if (width == 0 || height == 0 || strides[0] < width || strides[1] < width) return false;
  // The counter moves before the slot is written, so a reader can tell a slot rewritten under it.
  const uint32_t frame = __atomic_add_fetch(vcam::Field<uint32_t>(_view, vcam::kWriteCounter), 1, __ATOMIC_SEQ_CST);
  const uint32_t slot = frame % 3;
  std::memcpy(_slotHeaders[slot], &frameTime, sizeof frameTime);
  uint8_t* out = _pictures[slot];
  for (uint32_t row = 0; row < height; ++row) {
    std::memcpy(out + static_cast<size_t>(row) * width, planes[0] + static_cast<size_t>(row) * strides[0], width);
  }
  out += static_cast<size_t>(width) * height;
  for (uint32_t row = 0; row < height / 2; ++row) {
    std::memcpy(out + static_cast<size_t>(row) * width, planes[1] + static_cast<size_t>(row) * strides[1], width);
  }
  vcam::StoreRelease(_view, vcam::kPublishedFrame, frame);
  vcam::StoreRelease(_view, vcam::kChannelState, vcam::kChannelStreaming);
  return true;
}

void FrameChannelWriter::PublishFormats(const VcameraMode* modes, uint32_t count) {
  if (count > vcam::kMaxFormats) count = vcam::kMaxFormats;
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t* entry = _view + vcam::kFormatTable + vcam::kFormatEntrySize * i;
    const int32_t width = static_cast<int32_t>(modes[i].width);
    const int32_t height = static_cast<int32_t>(modes[i].height);
    std::memcpy(entry, &width, 4);
    std::memcpy(entry + 4, &height, 4);
    std::memcpy(entry + 8, &modes[i].interval, 8);
  }
  *vcam::Field<uint32_t>(_view, vcam::kFormatCount) = count;
  __atomic_thread_fence(__ATOMIC_SEQ_CST);
  __atomic_add_fetch(vcam::Field<uint32_t>(_view, vcam::kFormatGeneration), 1, __ATOMIC_SEQ_CST);
}

void FrameChannelWriter::SetLetterboxYuv(uint8_t y, uint8_t u, uint8_t v) {
  _view[vcam::kLetterboxY] = y;
  _view[vcam::kLetterboxY + 1] = u;
  _view[vcam::kLetterboxY + 2] = v;
}

void FrameChannelWriter::TouchWriterHeartbeat() { vcam::Store64(_view, vcam::kWriterHeartbeat, GetTickCount64()); }

bool FrameChannelWriter::IsReaderAlive(uint64_t limitMs) const {
  const uint64_t heartbeat = vcam::Load64(_view, vcam::kReaderHeartbeat);
  const uint64_t now = GetTickCount64();
  return heartbeat != 0 && heartbeat <= now && now - heartbeat <= limitMs;
}
