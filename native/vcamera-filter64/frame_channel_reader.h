#pragma once
// The filter's view of a writer's frame channel.

#include "frame_channel_layout.h"
#include "frame_converter.h"
#include "win_base.h"

#include <cstdint>
#include <memory>

struct FormatEntry {
  int32_t width;
  int32_t height;
  int64_t interval;
};

class FrameChannelReader {
 public:
  enum class ReadResult { kShown, kFailed, kTorn };

  // The channel of the instance when it exists and is large enough, not yet attached.
  static std::unique_ptr<FrameChannelReader> Open(int index);
  ~FrameChannelReader();
  FrameChannelReader(const FrameChannelReader&) = delete;
  FrameChannelReader& operator=(const FrameChannelReader&) = delete;

  uint32_t FormatGeneration() const;
  uint32_t FormatCount() const;
  FormatEntry FormatAt(uint32_t index) const;
  void Letterbox(uint8_t& y, uint8_t& u, uint8_t& v) const;
  void TouchReaderHeartbeat();
  uint32_t RawState() const;
  // The channel state; attaches on the first state 2 (0 while the attach fails).
  uint32_t ChannelState();
  bool IsAttached() const { return _attached; }
  int Width() const { return _width; }
  int Height() const { return _height; }
  int64_t Interval() const { return _interval; }
  // Converts the newest frame published after the attach into dst.
  ReadResult ReadChannelFrame(const FrameConverter& converter, uint8_t* dst);
  bool WriterStale(uint64_t ms) const;

 private:
  FrameChannelReader() = default;
  bool AttachChannel();

  vn::w32::HANDLE _mapping = nullptr;
  uint8_t* _view = nullptr;
  size_t _regionSize = 0;
  bool _attached = false;
  uint32_t _attachBase = 0;
  uint32_t _lastShown = 0;
  uint32_t _repeatCount = 0;
  const uint8_t* _pictures[3] = {};
  int _width = 0;
  int _height = 0;
  int64_t _interval = 0;
  uint64_t _frameSize = 0;
};
