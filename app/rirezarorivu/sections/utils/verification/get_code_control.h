#pragma once

#include <QtWidgets/QLabel>

#include "input/pexa_input.h"

struct PexaThemeExtension;

#include <functional>
#include <memory>

namespace vn::toolkit {
class Timer;
}

// The look above `widget`, else the engine's: these widgets are built before they have a parent.
const PexaThemeExtension& verificationTheme(const QWidget* widget);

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

// A code field 360 by 36 with the get-code control on its right: the field's text stops 110
// short of the right edge, the control ends 8 inside it.
class VerificationCodeRow final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 360;
  static constexpr int kHeight = 36;
  static constexpr int kControlRoom = 110;
  static constexpr int kControlMargin = 8;
  static constexpr int kRing = 2;

  // `fieldOptions` gets the size, the insets and the hint; the rest is the caller's.
  VerificationCodeRow(PexaInput::Options fieldOptions, std::function<void()> onStart, QWidget* parent = nullptr);
  ~VerificationCodeRow() override;

  PexaInput* field() const { return _field; }
  GetCodeControl* control() const { return _control; }

 private:
  PexaInput* _field = nullptr;
  GetCodeControl* _control = nullptr;

  Q_DISABLE_COPY_MOVE(VerificationCodeRow)
};
