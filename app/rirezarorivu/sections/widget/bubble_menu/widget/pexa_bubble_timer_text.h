#pragma once

#include <QtWidgets/QWidget>

#include <memory>

namespace vn::toolkit {
class Timer;
}

// For how long an action of the session has run, as hours:minutes:seconds (each part at least two
// digits, hours unbounded), counting on by itself once a second.
class PexaBubbleTimerText final : public QWidget {
  Q_OBJECT

 public:
  // `startTime`: the action's start in whole seconds since the epoch.
  explicit PexaBubbleTimerText(qint64 startTime, QWidget* parent = nullptr);
  ~PexaBubbleTimerText() override;

  qint64 startTime() const { return _startTime; }
  // Taken at the next tick.
  void setStartTime(qint64 startTime) { _startTime = startTime; }
  // The text shown now.
  QString text() const;

  // "hh:mm:ss" of an elapsed time; a start in the future reads "00:00:00".
  static QString constructTime(qint64 seconds);
  // Two digits at least.
  static QString formatTime(qint64 n);

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  void startTicking();
  QFont textFont() const;

  qint64 _startTime = 0;
  qint64 _nowSeconds = 0;
  std::unique_ptr<vn::toolkit::Timer> _timer;

  Q_DISABLE_COPY_MOVE(PexaBubbleTimerText)
};
