#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

namespace vn::toolkit {
class Timer;
}

// A percentage that climbs on a timer over a planned duration, whatever the real progress: to 80
// in the first part of the time, then on to 100 (or to 99 with the cap, slowing down after 80),
// and `onComplete` once on the first tick after the end. Removing the component stops it; nothing
// restarts it. Without a builder it shows the number at 36 px followed by "%" at 24 px in `text1`.
class ConnectingProgressPercentWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    std::function<void()> onComplete;
    // The planned total time; 25, 60 and 120 seconds are in use.
    qint64 durationMs = 25000;
    bool capAt99 = false;
    // Builds the display for a percentage, as a child of `parent`; none is the default display.
    std::function<QWidget*(QWidget* parent, int percent)> builder;
  };

  explicit ConnectingProgressPercentWidget(Options options, QWidget* parent = nullptr);
  ~ConnectingProgressPercentWidget() override;

  // New parameters; nothing restarts, but every later restart of the timer reads them.
  void setOptions(Options options);

  int percent() const { return _percent; }
  bool isCounting() const { return _timer != nullptr; }
  // The default display's text ("7%").
  QString text() const;
  // The period of the step from `percent`, in milliseconds, for the current parameters.
  qint64 calculateDelay(int percent) const;

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  int maximum() const { return _options.capAt99 ? 99 : 100; }
  bool shouldRestartTimerAt(int percent) const;
  qint64 capAt99Delay(int percent) const;
  void startTimer(qint64 periodMs);
  void tick();
  void rebuildDisplay();

  Options _options;
  int _percent = 0;
  std::unique_ptr<vn::toolkit::Timer> _timer;
  QWidget* _display = nullptr;

  Q_DISABLE_COPY_MOVE(ConnectingProgressPercentWidget)
};
