#pragma once

#include <QtCore/QObject>

#include <functional>
#include <memory>

namespace vn::toolkit {
class Timer;
}

// Keeps frames coming while the window sits still: after more than 120 frames without user
// activity it enters idle mode, in which a 500 ms heartbeat asks for one frame per tick; any
// pointer input or change of a window's size or screen leaves idle mode. While the application
// is inactive or suspended it is paused (no heartbeat, activity ignored) until it is active again.
//
// States: active -> idle (121st quiet frame) -> active (activity); any -> paused (inactive or
// suspended); paused -> active (active again, count 0). The heartbeat exists only while idle.
// Runs on the UI thread; its timer goes through the time seam.
class AutoIdleFrameManager final : public QObject {
  Q_OBJECT

 public:
  enum class Lifecycle { resumed, inactive, paused, hidden, detached };

  static constexpr int kIdleFrameThreshold = 120;
  static constexpr int kHeartbeatMs = 500;

  static AutoIdleFrameManager& instance();

  // Watches the application's windows and state (once; later calls do nothing).
  void init();

  // What the event watching reports, public so that the rules can be driven directly.
  void onFrame();
  void onActivity();
  void onLifecycle(Lifecycle state);

  bool isIdle() const { return _idle; }
  bool isPaused() const { return _paused; }
  int frameCount() const { return _frameCount; }
  bool hasHeartbeat() const { return _timer != nullptr; }

  // How a frame is asked for; by default every shown top-level widget is repainted.
  void setFrameRequester(std::function<void()> requester) { _requestFrame = std::move(requester); }
  // Back to the start state, the watching left as it is (tests).
  void resetForTest();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  AutoIdleFrameManager();
  ~AutoIdleFrameManager() override;
  void enterIdle();
  void leaveIdle();
  void requestFrame();

  bool _installed = false;
  bool _idle = false;
  bool _paused = false;
  int _frameCount = 0;
  std::unique_ptr<vn::toolkit::Timer> _timer;
  std::function<void()> _requestFrame;

  Q_DISABLE_COPY_MOVE(AutoIdleFrameManager)
};
