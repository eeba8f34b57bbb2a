#pragma once

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// What MaxFps forwards to; the default calls "getMaxFps" on the channel "max_fps".
class MaxFpsPlatform {
 public:
  virtual ~MaxFpsPlatform();

  static MaxFpsPlatform& instance();
  // nullptr goes back to the channel.
  static void setInstance(std::shared_ptr<MaxFpsPlatform> platform);

  virtual QCoro::Task<std::optional<int>> getMaxFps() = 0;
};

class MethodChannelMaxFps final : public MaxFpsPlatform {
 public:
  QCoro::Task<std::optional<int>> getMaxFps() override;
};

// The highest refresh rate of the local display, as the frame-rate plug-in reports it: an int
// answer as it is, a text answer read as a whole number; none for anything else.
class MaxFps final {
 public:
  MaxFps() = delete;
  static QCoro::Task<std::optional<int>> getMaxFps() { return MaxFpsPlatform::instance().getMaxFps(); }
};
