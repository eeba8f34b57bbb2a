#pragma once

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

#include "plug_records.h"

namespace vn::toolkit {
class Timer;
}

// Whether an outlet countdown is in effect and how far it has run. Times are wall-clock
// milliseconds of the toolkit time seam.
class CountdownProgressHelper final {
 public:
  CountdownProgressHelper() = delete;

  // In effect: shown by screens, whatever is left.
  static bool isRunning(const std::optional<PlugCntDown>& record);
  // Running with at least a second left: worth a ticker.
  static bool isValid(const std::optional<PlugCntDown>& record);
  static std::optional<qint64> buildEndAt(const std::optional<PlugCntDown>& record,
                                          std::optional<qint64> nowMs = std::nullopt);
  // Whole seconds to the end (never below 0), or `fallback` without an end.
  static qint64 liveRemainSeconds(std::optional<qint64> endAtMs, qint64 fallback);
  // The share still to run for a switch-off countdown, the share run for any other; none when
  // nothing is left or the record is not running.
  static std::optional<double> progress(const std::optional<PlugCntDown>& record, qint64 liveRemainSeconds);
  // "running|count|remain|action": equal signatures are the same countdown.
  static std::optional<QString> signature(const std::optional<PlugCntDown>& record);
};

// A one-second ticker for one outlet's countdown, running only while it is tickable.
class SingleCountdownTicker final {
 public:
  SingleCountdownTicker(std::function<void()> onTick, std::function<void()> onExpired);
  ~SingleCountdownTicker();

  // Cheap on every rebuild: an unchanged countdown neither restarts nor re-anchors.
  void update(const std::optional<PlugCntDown>& record);
  qint64 liveRemainSeconds(qint64 fallback) const;
  std::optional<double> progress(const std::optional<PlugCntDown>& record, qint64 fallback) const;
  bool isTicking() const { return _timer != nullptr; }
  std::optional<qint64> endAtMs() const { return _endAtMs; }
  void dispose();

 private:
  void tick();

  std::function<void()> _onTick;
  std::function<void()> _onExpired;
  std::unique_ptr<vn::toolkit::Timer> _timer;
  std::optional<qint64> _endAtMs;
  std::optional<QString> _signature;

  Q_DISABLE_COPY_MOVE(SingleCountdownTicker)
};
