#pragma once
// The frame channel a writer shares with the camera filter, the consumer status area the filter
// publishes, and the names of both. Every writer (the camera tool, the remote-control core) and the
// filter follow this layout.

#include <cstddef>
#include <cstdint>

namespace vcam {

constexpr const wchar_t* kFrameChannelName = L"PexaVirtualCamera";
constexpr const wchar_t* kStatusAreaName = L"Local\\PexaVirtualCameraFilter";
constexpr const wchar_t* kInUseEventName = L"Local\\PexaVirtualCameraFilterEvent";

constexpr uint32_t kChannelCreated = 1;
constexpr uint32_t kChannelStreaming = 2;
constexpr uint32_t kChannelClosed = 3;

constexpr size_t kHeaderSize = 4208;
constexpr size_t kMaxFormats = 256;
constexpr size_t kSlotHeaderSize = 32;
constexpr int kMaxFrameSide = 8192;
constexpr int64_t kDefaultInterval = 333333;

// Field offsets of the header.
constexpr size_t kWriteCounter = 0;
constexpr size_t kPublishedFrame = 4;
constexpr size_t kChannelState = 8;
constexpr size_t kReaderHeartbeat = 16;
constexpr size_t kWriterHeartbeat = 24;
constexpr size_t kFormatCount = 32;
constexpr size_t kFormatGeneration = 36;
constexpr size_t kFormatTable = 40;
constexpr size_t kFormatEntrySize = 16;
constexpr size_t kLetterboxY = 4136;
constexpr size_t kSlotOffsets = 4140;
constexpr size_t kFrameWidth = 4156;
constexpr size_t kFrameHeight = 4160;
constexpr size_t kFrameInterval = 4168;

struct ConsumerStatus {
  int32_t outputWidth;
  int32_t outputHeight;
  int64_t outputInterval;
  uint32_t changeCounter;
  uint32_t reserved;
};
static_assert(sizeof(ConsumerStatus) == 24);

// The tool's layout of three NV12 frames of frameSize bytes.
struct ChannelLayout {
  uint32_t slot[3];
  uint64_t mappingSize;
};
constexpr ChannelLayout ToolChannelLayout(uint64_t frameSize) {
  const uint64_t slot0 = 4224;
  const uint64_t slot1 = (frameSize + 4287) / 32 * 32;
  const uint64_t slot2 = (slot1 + frameSize + 63) / 32 * 32;
  return {{static_cast<uint32_t>(slot0), static_cast<uint32_t>(slot1), static_cast<uint32_t>(slot2)},
          (slot2 + frameSize + 63) / 32 * 32};
}

// Plain field access on a mapped channel; the shared counters go through atomics.
template <typename T>
inline T* Field(void* base, size_t offset) {
  return reinterpret_cast<T*>(static_cast<uint8_t*>(base) + offset);
}
inline uint32_t LoadAcquire(void* base, size_t offset) {
  return __atomic_load_n(Field<uint32_t>(base, offset), __ATOMIC_ACQUIRE);
}
inline void StoreRelease(void* base, size_t offset, uint32_t value) {
  __atomic_store_n(Field<uint32_t>(base, offset), value, __ATOMIC_RELEASE);
}
inline uint64_t Load64(void* base, size_t offset) {
  return __atomic_load_n(Field<uint64_t>(base, offset), __ATOMIC_RELAXED);
}
inline void Store64(void* base, size_t offset, uint64_t value) {
  __atomic_store_n(Field<uint64_t>(base, offset), value, __ATOMIC_RELAXED);
}

}  // namespace vcam
