#pragma once

#include <QtWidgets/QLabel>

#include <functional>
#include <memory>

namespace vn::toolkit {
class Timer;
}

// The "get code" link beside a code field with its resend countdown: a tap while idle starts a
// countdown from 60 that ticks each second on the time seam; the link shows the seconds left in
// the disabled colour and takes taps again on the tick after 0, 61 seconds after the tap.
class GetCodeControl final : public QLabel {
  Q_OBJECT

 public:
  static constexpr int kCountdownSeconds = 60;
  static constexpr QRgb kAccent = 0xFF3773F5;

  // `onStart` runs once per accepted tap, after the countdown started.
  explicit GetCodeControl(std::function<void()> onStart, QWidget* parent = nullptr);
  ~GetCodeControl() override;

  bool isCounting() const { return _isCounting; }
  int countdown() const { return _countdown; }
  // What a tap does while idle.
  void startCountdown();

 protected:
  // QWidget
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void tick();
  void applyLook();

  std::function<void()> _onStart;
  bool _isCounting = false;
  int _countdown = kCountdownSeconds;
  std::unique_ptr<vn::toolkit::Timer> _timer;

  Q_DISABLE_COPY_MOVE(GetCodeControl)
};
