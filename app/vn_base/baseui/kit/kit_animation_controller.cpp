#include "kit_animation_controller.h"

#include "kit_animation.h"

namespace vn::kit {

KitAnimationController::KitAnimationController(qint64 durationMs, QObject* parent)
    : QObject(parent),
      _animation(std::make_unique<KitAnimation>(durationMs, QEasingCurve(QEasingCurve::Linear),
                                                [this] { Q_EMIT ticked(); })) {}

KitAnimationController::~KitAnimationController() = default;

double KitAnimationController::value() const { return _animation->value(); }
bool KitAnimationController::isRunning() const { return _animation->isRunning(); }

void KitAnimationController::forward() {
  _forward = true;
  _animation->forward();
}

void KitAnimationController::reverse() {
  _forward = false;
  _animation->reverse();
}

void KitAnimationController::setValue(double value) { _animation->setValue(value); }

}  // namespace vn::kit
