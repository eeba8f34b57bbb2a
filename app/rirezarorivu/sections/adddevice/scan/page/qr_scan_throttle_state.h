#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

// One code of a detection, as the scanner reports it.
struct ScannedBarcode {
  std::optional<QString> rawValue;
  std::optional<QString> displayValue;
  friend bool operator==(const ScannedBarcode&, const ScannedBarcode&) = default;
};

// The scanner page's two guards: a handler is busy with a code (later codes that need a handler
// are dropped), and a sheet or dialog of the gate is open (no second one opens).
struct QrScanThrottleState {
  bool handling = false;
  bool dialog = false;
};

// The 500 ms between two detections the page takes; a held code is not handled again and again.
class QrDetectionThrottle final {
 public:
  static constexpr qint64 kIntervalMs = 500;

  // True, and remembered as the last one taken, when no detection was taken yet or at least
  // 500 ms passed since the last one taken.
  bool take(qint64 nowMs) {
    if (_last && nowMs - *_last < kIntervalMs) return false;
    _last = nowMs;
    return true;
  }

 private:
  std::optional<qint64> _last;
};

// What the dispatch reaches of the page that made it.
struct QrScanDispatchBindings {
  std::shared_ptr<QrScanThrottleState> state;
  // Runs a change and redraws the page.
  std::function<void(const std::function<void()>&)> rebuild;
  // Starts the camera again and restarts the scan line.
  std::function<void()> resetControl;

  void reset() const {
    if (resetControl) resetControl();
  }
  void set(const std::function<void()>& change) const {
    if (rebuild) {
      rebuild(change);
    } else {
      change();
    }
  }
};
