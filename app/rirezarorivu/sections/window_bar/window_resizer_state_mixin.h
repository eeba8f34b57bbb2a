#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>
#include <memory>
#include <optional>

class QWidget;
class QScreen;

namespace vn::toolkit {
class Timer;
}

// Tells a page when its window moves to a screen of another scale, or the scale changes: after
// the page's first frame the ratio is stored, and every later change of the screen metrics that
// gives another ratio calls `onDpiChanged` once with the new one. The first value never counts.
class WindowResizerStateMixin final : public QObject {
  Q_OBJECT

 public:
  struct Options {
    std::function<void(double ratio)> onDpiChanged;
    // The ratio in effect; none: the page's device pixel ratio.
    std::function<double()> currentRatio;
  };

  // Watches `page` (the mixin is its child object).
  WindowResizerStateMixin(QWidget* page, Options options);
  ~WindowResizerStateMixin() override;

  std::optional<double> storedRatio() const { return _stored; }
  // The dependency-change step: compares and reports. Runs on the screen notices; owners with
  // other inherited values call it too.
  void didChangeDependencies();

 protected:
  // QObject
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  double ratio() const;
  void watchWindow();
  void watchScreen(QScreen* screen);

  QPointer<QWidget> _page;
  Options _options;
  std::optional<double> _stored;
  std::unique_ptr<vn::toolkit::Timer> _firstFrame;
  QMetaObject::Connection _windowScreen;
  QMetaObject::Connection _screenDpi;

  Q_DISABLE_COPY_MOVE(WindowResizerStateMixin)
};
