/*
 * Shows a page as a route and animates its entrance and exit over a picture of it. createWidget
 * builds a frame with the page inside and must come first; didPush and didRemove then call run
 * with opposite directions. run hides the page, lets KitAnimation drive a TransitionSnapshot laid
 * over the frame, and at the end brings the page back and reports completion. The factory
 * functions differ in the durations, the painter and whether the route is forced to be opaque.
 */
#include "layout/page_route.h"

#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QLayout>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include <algorithm>

#include "kit/kit_animation.h"

namespace vn::kit {

namespace {

constexpr qint64 kTransitionMs = 300;

// Paints the snapshot through the route's builder at the animation's value.
class TransitionSnapshot final : public QWidget {
 public:
  TransitionSnapshot(QWidget* parent, QPixmap page, PageTransitionsBuilder transitions)
      : QWidget(parent), _page(std::move(page)), _transitions(std::move(transitions)) {
    // The picture is only for show, so the mouse is not caught by it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  void setValue(double value) {
    _value = value;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // Without a builder the picture is drawn unchanged for the whole duration.
    if (_transitions) {
      _transitions(painter, rect(), _page, _value);
    } else {
      painter.drawPixmap(rect(), _page);
    }
  }

 private:
  QPixmap _page;
  PageTransitionsBuilder _transitions;
  double _value = 0;
};

}  // namespace

PageRoute::PageRoute(PageRouteValues values, qint64 enterMs, qint64 exitMs, PageTransitionsBuilder transitions)
    : _values(std::move(values)), _enterMs(enterMs), _exitMs(exitMs), _transitions(std::move(transitions)) {}

PageRoute::~PageRoute() = default;

bool PageRoute::isTransitioning() const { return _snapshot != nullptr; }

QWidget* PageRoute::createWidget(QWidget* navigator) {
  auto* frame = new QWidget(navigator);
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(0, 0, 0, 0);
  _frame = frame;
  // Without a child function the frame stays empty, and run then finishes at once instead of
  // animating.
  _page = _values.child ? _values.child(frame) : nullptr;
  if (_page) layout->addWidget(_page);
  return frame;
}

void PageRoute::run(double from, double to, qint64 durationMs, std::function<void()> finished) {
  // `finished` must be called here too: on removal the router waits for it before it deletes the
  // widget and the route.
  if (!_frame || !_page || durationMs <= 0) {
    if (finished) finished();
    return;
  }
  // The page as it looks now, painted by the transition instead of the page itself.
  if (_frame->layout() != nullptr) _frame->layout()->activate();
  const QPixmap page = _page->grab();
  // A removal during the entrance starts a second run while the first picture is still up; it is
  // replaced, not stacked.
  delete _snapshot.data();
  auto* snapshot = new TransitionSnapshot(_frame, page, _transitions);
  snapshot->setGeometry(_frame->rect());
  snapshot->setValue(from);
  snapshot->show();
  snapshot->raise();
  _snapshot = snapshot;
  // Hidden only after the grab, so that the live page does not show through a faded or scaled
  // picture.
  _page->hide();
  // The callback reads _animation, so the member is assigned before setValue and animateTo are
  // called. The route owns the animation, which keeps the captured `this` within the route's
  // lifetime.
  _animation = std::make_unique<KitAnimation>(durationMs, QEasingCurve(QEasingCurve::Linear), [this, to, finished] {
    const double value = _animation->value();
    if (_snapshot) static_cast<TransitionSnapshot*>(_snapshot.data())->setValue(value);
    // The clean-up waits for the exact end value, 1 on entering and 0 on leaving. Deleting the
    // picture clears the QPointer, and isTransitioning turns false.
    if (value != to) return;
    delete _snapshot.data();
    if (_page) _page->show();
    // The router may delete this route when told; not from inside the animation's own tick.
    if (finished) QTimer::singleShot(0, finished);
  });
  _animation->setValue(from);
  _animation->animateTo(to);
}

void PageRoute::didPush() { run(0.0, 1.0, _enterMs, {}); }

void PageRoute::didRemove(std::function<void()> done) { run(1.0, 0.0, _exitMs, std::move(done)); }

std::unique_ptr<KitRoute> createNormalPageRoute(PageRouteValues values) {
  // Zero durations take run's early exit, so the missing builder is never called, and `opaque`
  // stays as the caller set it.
  return std::make_unique<PageRoute>(std::move(values), 0, 0, PageTransitionsBuilder{});
}

std::unique_ptr<KitRoute> createMaterialPageRoute(PageRouteValues values) {
  values.opaque = true;
  return std::make_unique<PageRoute>(std::move(values), kTransitionMs, kTransitionMs, &paintMaterialTransition);
}

std::unique_ptr<KitRoute> createCustomPageRoute(PageRouteValues values, PageTransitionsBuilder transitions) {
  values.opaque = true;
  return std::make_unique<PageRoute>(std::move(values), kTransitionMs, kTransitionMs, std::move(transitions));
}

void paintMaterialTransition(QPainter& painter, const QRect& area, const QPixmap& page, double animation) {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(0.4, 0.0), QPointF(0.2, 1.0), QPointF(1.0, 1.0));
  const double eased = curve.valueForProgress(std::clamp(animation, 0.0, 1.0));
  // Halfway along the eased curve the scale is 0.925, so a 400 x 200 area gets a 370 x 185 picture
  // at half opacity. On exit the value runs from 1 to 0 and the same curve is followed backwards.
  const double scale = 0.85 + 0.15 * eased;
  const QSizeF size(area.width() * scale, area.height() * scale);
  const QRectF target(QPointF(area.center()) - QPointF(size.width() / 2, size.height() / 2), size);
  painter.setOpacity(eased);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawPixmap(target, page, QRectF(page.rect()));
}

}  // namespace vn::kit
