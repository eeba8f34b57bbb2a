#pragma once

// The stack pages' shared frame. Not for use outside stack_page/.

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

namespace vn::kit {

class KitAnimationController;

// The main page at full size and, above it, a stacked page in a full-size box on the page
// background whose left edge sits at width x (1 - v): beyond the right edge at v = 0, covering
// the main page at v = 1. v is the controller's value through ease-out while it runs forward and
// ease-in while it runs backward. Relaid on every tick.
class StackFrame final : public QWidget {
  Q_OBJECT

 public:
  StackFrame(QWidget* child, KitAnimationController* controller, QWidget* parent);

  // The page in the sliding box (none: only the main page).
  void setStacked(QWidget* page);
  QWidget* stacked() const { return _stacked; }
  QWidget* stackBox() const { return _box; }
  QWidget* child() const { return _child; }
  double curvedValue() const;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void place();

  QPointer<QWidget> _child;
  QPointer<KitAnimationController> _controller;
  QWidget* _box = nullptr;
  QPointer<QWidget> _stacked;

  Q_DISABLE_COPY_MOVE(StackFrame)
};

}  // namespace vn::kit
