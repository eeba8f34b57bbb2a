#pragma once

#include <QtCore/QObject>

#include <memory>

namespace vn::kit {

class KitAnimation;

// An animation value from 0 to 1 that an owner creates, runs forward or backward and disposes,
// and that components watch (a page sliding in runs on its owner's controller). Ticks through the
// time seam.
class KitAnimationController final : public QObject {
  Q_OBJECT

 public:
  explicit KitAnimationController(qint64 durationMs, QObject* parent = nullptr);
  ~KitAnimationController() override;

  double value() const;
  // The direction of the last run: forward() until reverse() is called.
  bool isForward() const { return _forward; }
  bool isRunning() const;

  void forward();
  void reverse();
  // Jumps to `value` without running.
  void setValue(double value);

 Q_SIGNALS:
  // The value changed.
  void ticked();

 private:
  std::unique_ptr<KitAnimation> _animation;
  bool _forward = true;

  Q_DISABLE_COPY_MOVE(KitAnimationController)
};

}  // namespace vn::kit
