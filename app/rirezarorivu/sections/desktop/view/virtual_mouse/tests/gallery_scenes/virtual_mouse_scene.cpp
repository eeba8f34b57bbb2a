// The virtual mouse cursor in its looks, each on a patch of remote picture: folded, unfolded, with
// the middle button latched, and in the wheel mode with its knob turned. Every cell's cursor is live
// and prints what it would send ("leftDown", "roll -40", "move 12,30") and its state changes.

#include <QtCore/QCoreApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "gallery_scene.h"
#include "virtual_mouse_cursor_view.h"

using namespace Qt::Literals::StringLiterals;
using State = VirtualMouseCursorAnimationState;

namespace {

// A cell of remote picture with one cursor that stays inside it and reports to the gallery's log.
class CursorCell final : public QWidget, public VirtualMouseCursorControlDelegate, public VirtualMouseCursorDisplayDelegate {
 public:
  CursorCell(GalleryContext& ctx, const QString& name, QRect at) : QWidget(ctx.stage()), _ctx(ctx) {
    setGeometry(at);
    view = new VirtualMouseCursorView(this, this, this);
    view->onIconPositionDelta = [this](QPointF delta) {
      _at += delta;
      place();
    };
    view->onSnapToEdge = [this] { _ctx.log(u"onSnapToEdge"_s); };
    view->onAnimateToIconPosition = [this] { _ctx.log(u"onAnimateToIconPosition"_s); };
    place();
    ctx.name(view, name);
  }

  // Pointer events at points of the cursor's own coordinates.
  void press(QPointF p) { send(QEvent::MouseButtonPress, p, Qt::LeftButton); }
  void moveTo(QPointF p) { send(QEvent::MouseMove, p, Qt::LeftButton); }
  void release(QPointF p) { send(QEvent::MouseButtonRelease, p, Qt::NoButton); }

  void cursorMovedToPoint(QPointF point, QPointF, bool, std::optional<QPointF>) override {
    _at = point;
    place();
    _ctx.log(u"move %1,%2"_s.arg(point.x()).arg(point.y()));
  }
  void cursorLeftButtonDown(QPointF) override { _ctx.log(u"leftDown"_s); }
  void cursorLeftButtonUp(QPointF) override { _ctx.log(u"leftUp"_s); }
  void cursorRightButtonDown(QPointF) override { _ctx.log(u"rightDown"_s); }
  void cursorRightButtonUp(QPointF) override { _ctx.log(u"rightUp"_s); }
  void cursorMidBtnDown(QPointF) override { _ctx.log(u"midDown"_s); }
  void cursorMidBtnUp(QPointF) override { _ctx.log(u"midUp"_s); }
  void cursorWheelButtonWillRoll(QPointF) override { _ctx.log(u"wheelWillRoll"_s); }
  void cursorWheelButtonDidRoll(QPointF, int steps) override { _ctx.log(u"roll %1"_s.arg(steps)); }
  QPointF cursorLimitInDesktop(QPointF point) override {
    const double side = view->ownSide();
    return {std::clamp(point.x(), 0.0, std::max(0.0, width() - side)),
            std::clamp(point.y(), 0.0, std::max(0.0, height() - side))};
  }
  std::optional<VirtualMouseDragBounds> virtualMouseDragBounds(QSizeF) override { return std::nullopt; }
  void onVirtualMouseAwakeDragEnded(QPointF, std::optional<QPointF>) override {}
  void cursorViewAnimationStateChanged(State state) override {
    static const char* const names[] = {"sleep", "willAwake", "awake", "willSleep"};
    _ctx.log(u"state "_s + QString::fromLatin1(names[int(state)]));
    place();
  }

  VirtualMouseCursorView* view = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(0x30, 0x60, 0x30));
    p.fillRect(QRect(0, 0, width() / 2, height()), QColor(0x60, 0x30, 0x30));
  }

 private:
  void place() {
    // Folded it sits at its place; unfolded it is 160 around the same corner.
    view->setPosition(_at);
    view->placeInBox(_at, view->animationState() == State::sleep || view->animationState() == State::willAwake
                              ? VirtualMouseCursorView::kSleepSide
                              : VirtualMouseCursorView::kAwakeSide);
  }
  void send(QEvent::Type type, QPointF viewPoint, Qt::MouseButtons held) {
    const QPointF local = view->toWidget(viewPoint);
    QMouseEvent event(type, local, view->mapToGlobal(local), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      held, {});
    QCoreApplication::sendEvent(view, &event);
  }

  GalleryContext& _ctx;
  QPointF _at{20, 20};
};

}  // namespace

VN_GALLERY_SCENE(virtual_mouse, "the virtual mouse cursor: folded, unfolded, latched, wheel mode (820x240)") {
  auto* asleep = new CursorCell(ctx, u"cursor-asleep"_s, QRect(10, 10, 190, 200));
  static_cast<void>(asleep);
  auto* awake = new CursorCell(ctx, u"cursor-awake"_s, QRect(210, 10, 190, 200));
  awake->view->_animationBecomeNextState();
  awake->view->_animationBecomeNextState();
  auto* latched = new CursorCell(ctx, u"cursor-latched"_s, QRect(410, 10, 190, 200));
  latched->view->_animationBecomeNextState();
  latched->view->_animationBecomeNextState();
  latched->press({80, 141});
  latched->release({80, 141});
  auto* wheel = new CursorCell(ctx, u"cursor-wheel"_s, QRect(610, 10, 190, 200));
  wheel->view->_animationBecomeNextState();
  wheel->view->_animationBecomeNextState();
  // Held on the top button and turned a sixth of the way round.
  wheel->press({80, 19});
  for (int degrees = 5; degrees <= 60; degrees += 5) {
    const double a = degrees * std::numbers::pi / 180;
    wheel->moveTo(QPointF(80 + 61 * std::sin(a), 80 - 61 * std::cos(a)));
  }
}
