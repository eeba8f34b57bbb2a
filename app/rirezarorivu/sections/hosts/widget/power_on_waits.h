#pragma once

#include <QtCore/QPointer>

#include <memory>
#include <vector>

class PoweronIconWidget;
class VNHost;

// The waits for hosts that were powered on. A wait belongs to the engine, not to the control that
// started it: every 10 seconds it reloads the host's details while the host is offline, and it
// ends when the host is online or after its 13th tick, whether or not its control still exists.
// The control hears the end (its waking flag, a toast) only while it exists.
class PowerOnWaits final {
 public:
  static constexpr qint64 kTickMs = 10'000;
  static constexpr int kLastTick = 13;

  static PowerOnWaits& share();

  void start(std::shared_ptr<VNHost> host, QPointer<PoweronIconWidget> control);
  // Waits still running (tests).
  int running() const;
  // A tick's details reload is out (tests).
  bool isReloading() const;
  // Ends every wait without a word (tests).
  void clear();

 struct Wait;

 private:
  void tick(const std::shared_ptr<Wait>& wait);
  void stop(const std::shared_ptr<Wait>& wait);

  std::vector<std::shared_ptr<Wait>> _waits;
};
