#pragma once
// The writer side of a camera's frame channel, by the channel's writer rules.

#include "vcamera_tool_sdk.h"
#include "win_base.h"

#include <memory>

class FrameChannelWriter {
 public:
  static bool FrameChannelExists(int index);
  // None when a channel of that index still exists or cannot be made.
  static std::unique_ptr<FrameChannelWriter> CreateFrameChannel(uint32_t width, uint32_t height, int64_t interval,
                                                                int index);
  ~FrameChannelWriter();  // CloseFrameChannelWriter
  FrameChannelWriter(const FrameChannelWriter&) = delete;
  FrameChannelWriter& operator=(const FrameChannelWriter&) = delete;

  bool WriteNv12Frame(const uint8_t* const planes[2], const uint32_t strides[2], int64_t frameTime);
  void PublishFormats(const VcameraMode* modes, uint32_t count);
  void SetLetterboxYuv(uint8_t y, uint8_t u, uint8_t v);
  void TouchWriterHeartbeat();
  bool IsReaderAlive(uint64_t limitMs) const;

 private:
  FrameChannelWriter() = default;

  vn::w32::HANDLE _mapping = nullptr;
  uint8_t* _view = nullptr;
  uint8_t* _slotHeaders[3] = {};
  uint8_t* _pictures[3] = {};
  bool _owner = false;
};
