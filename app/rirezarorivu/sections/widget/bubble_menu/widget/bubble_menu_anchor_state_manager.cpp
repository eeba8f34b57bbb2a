#include "bubble_menu_anchor_state_manager.h"

#include "pexa_timer.h"

BubbleMenuAnchorStateManager::BubbleMenuAnchorStateManager() = default;

BubbleMenuAnchorStateManager::~BubbleMenuAnchorStateManager() = default;

BubbleMenuAnchorStateManager& BubbleMenuAnchorStateManager::_instance() {
  static BubbleMenuAnchorStateManager manager;
  return manager;
}

void BubbleMenuAnchorStateManager::setIsOpen(bool isOpen, MenuStateCallback menuStateCallback) {
  _menuStateCallback = std::move(menuStateCallback);
  _isOpen = isOpen;
  if (isOpen) {
    if (_timer) _timer->cancel();
    return;
  }
  if (!_timer) _timer = _defaultTimer();
  _timer->reset();
}

bool BubbleMenuAnchorStateManager::isPending() const { return _timer && _timer->isActive(); }

std::unique_ptr<PexaTimer> BubbleMenuAnchorStateManager::_defaultTimer() {
  return std::make_unique<PexaTimer>(kCloseDelayMs, [this](PexaTimer& timer) { _handleTimerCallback(timer); });
}

void BubbleMenuAnchorStateManager::_handleTimerCallback(PexaTimer& timer) {
  // The timer is periodic by nature; one tick is all a close needs.
  timer.cancel();
  // The callback may close panels whose exits set a new callback: call a copy.
  const MenuStateCallback callback = _menuStateCallback;
  if (callback) callback(_isOpen);
}
