#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

namespace vn::toolkit {
class Timer;
}

// Runs onTap for the first tap and drops further taps for 250 ms (cards whose action opens a
// window, so a double click opens one). Its whole area takes taps, empty parts included.
class DebounceGestureDetector final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kIntervalMs = 250;

  struct Options {
    // Taken over by the detector; it fills the detector.
    QWidget* child = nullptr;
    std::function<void()> onTap;
  };

  explicit DebounceGestureDetector(Options options, QWidget* parent = nullptr);
  ~DebounceGestureDetector() override;

  bool isReady() const { return _ready; }

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;

 private:
  void tapped();

  Options _options;
  bool _ready = true;
  std::unique_ptr<vn::toolkit::Timer> _timer;

  Q_DISABLE_COPY_MOVE(DebounceGestureDetector)
};
