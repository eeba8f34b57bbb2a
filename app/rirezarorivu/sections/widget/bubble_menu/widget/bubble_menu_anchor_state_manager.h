#pragma once

#include <functional>
#include <memory>

class PexaTimer;

// The engine's one delay between the pointer leaving a menu panel and the submenus below it
// closing. Entering any panel of any cascade cancels a pending close; each exit restarts the
// 300 ms and replaces the callback, so only the panel left last decides.
class BubbleMenuAnchorStateManager final {
 public:
  using MenuStateCallback = std::function<void(bool isOpen)>;
  static constexpr int kCloseDelayMs = 300;

  static BubbleMenuAnchorStateManager& _instance();

  void setIsOpen(bool isOpen, MenuStateCallback menuStateCallback = {});
  bool isOpen() const { return _isOpen; }
  // Whether a close is waiting for the timer.
  bool isPending() const;

  ~BubbleMenuAnchorStateManager();
  BubbleMenuAnchorStateManager(const BubbleMenuAnchorStateManager&) = delete;
  BubbleMenuAnchorStateManager& operator=(const BubbleMenuAnchorStateManager&) = delete;

 private:
  BubbleMenuAnchorStateManager();
  std::unique_ptr<PexaTimer> _defaultTimer();
  void _handleTimerCallback(PexaTimer& timer);

  std::unique_ptr<PexaTimer> _timer;
  bool _isOpen = true;
  MenuStateCallback _menuStateCallback;
};
