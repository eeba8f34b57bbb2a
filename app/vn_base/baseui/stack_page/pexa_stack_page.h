#pragma once

#include <QtWidgets/QWidget>

namespace vn::kit {
class KitAnimationController;
class StackFrame;
}  // namespace vn::kit

// A main page with a second page that slides in from the right edge over it, inside the same
// panel and without a route change. The caller owns the controller: it runs it forward to slide
// the page in and backward to slide it out. The stacked page always stays in place, beyond the
// right edge while the controller is at 0.
class PexaStackPage final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    // Both taken over.
    QWidget* child = nullptr;
    QWidget* stackChild = nullptr;
    // Not owned; it must outlive the page.
    vn::kit::KitAnimationController* controller = nullptr;
  };

  explicit PexaStackPage(Options options, QWidget* parent = nullptr);
  ~PexaStackPage() override;

  // The box that carries the stacked page, in the page's coordinates.
  QRect stackedGeometry() const;
  QWidget* stackChild() const { return _options.stackChild; }

 private:
  Options _options;
  vn::kit::StackFrame* _frame = nullptr;

  Q_DISABLE_COPY_MOVE(PexaStackPage)
};
