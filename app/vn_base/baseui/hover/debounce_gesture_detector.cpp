/*
 * Stretches a child over the whole widget and gates taps with _ready, which the first tap clears
 * and a one-shot timer sets again.
 */
#include "debounce_gesture_detector.h"

#include "kit/kit_interaction.h"
#include "time_source.h"

DebounceGestureDetector::DebounceGestureDetector(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  if (_options.child != nullptr) {
    _options.child->setParent(this);
    _options.child->show();
  }
  auto* interaction = new vn::kit::KitInteraction(this, {.takesTaps = true});
  interaction->onTap = [this] { tapped(); };
}

DebounceGestureDetector::~DebounceGestureDetector() = default;

void DebounceGestureDetector::tapped() {
  if (!_ready) return;
  // Dropped taps do not restart the timer: with taps at 0, 200 and 300 ms, the first and the third
  // run.
  _ready = false;
  _timer = vn::toolkit::singleShot(kIntervalMs, [this] {
    _ready = true;
    _timer.reset();
  });
  // Last: the action may close the window this detector lives in.
  if (_options.onTap) {
    // A local copy keeps the function alive if the action destroys this detector.
    std::function<void()> tap = _options.onTap;
    tap();
  }
}

QSize DebounceGestureDetector::sizeHint() const {
  return _options.child != nullptr ? _options.child->sizeHint() : QSize(0, 0);
}

void DebounceGestureDetector::resizeEvent(QResizeEvent*) {
  if (_options.child != nullptr) _options.child->setGeometry(rect());
}
