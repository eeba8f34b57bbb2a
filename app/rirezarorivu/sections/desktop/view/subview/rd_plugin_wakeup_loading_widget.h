#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include "plugin_enums.h"

class QVariantAnimation;

namespace vn::toolkit {
class Timer;
}

// The waiting view after a wake-up or power-on command: a spinner turning once a second and the
// texts of the command sent. It gives up once, 59 seconds after it was first built.
class PluginWakeupLoadingWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kStartSeconds = 60;
  static constexpr int kSpinnerSize = 88;

  PluginWakeupLoadingWidget(std::function<void()> onTimeout, PluginWakeUpType wakeUpType, QWidget* parent = nullptr);
  ~PluginWakeupLoadingWidget() override;

  int remainingSeconds() const { return _remainingSeconds; }
  // The spinner's turn, 0 to 1.
  double spinnerTurn() const { return _turn; }

 private:
  class Spinner;
  // Starts the countdown once; later calls do nothing.
  void _startTime();
  void openPowerOnGuide();

  std::function<void()> _onTimeout;
  PluginWakeUpType _wakeUpType;
  QVariantAnimation* _animation = nullptr;
  double _turn = 0;
  int _remainingSeconds = kStartSeconds;
  bool _isTimerStarted = false;
  std::unique_ptr<vn::toolkit::Timer> _countdownTimer;

  Q_DISABLE_COPY_MOVE(PluginWakeupLoadingWidget)
};
