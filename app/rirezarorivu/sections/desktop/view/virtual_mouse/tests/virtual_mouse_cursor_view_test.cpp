// The virtual mouse cursor driven through its own widget with a recording delegate on the manual
// clock: the parts a touch hits, drags with a button held, the wheel mode, the middle-button latch,
// the fold and unfold timers, the automatic sleep, the double tap and the fold button.
#include <QtCore/QCoreApplication>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "manual_time_source.h"
#include "virtual_mouse_cursor_view.h"
#include "virtual_mouse_cursor_wheel_view.h"

using namespace Qt::Literals::StringLiterals;
using State = VirtualMouseCursorAnimationState;
using Touch = VirtualMouseCursorTouchState;

namespace {

// Writes down what the cursor reports, keeps the view where a 1000 x 600 overlay would (at its
// own size, 160 awake) and follows its drags as the overlay does.
class Recorder final : public VirtualMouseCursorControlDelegate, public VirtualMouseCursorDisplayDelegate {
 public:
  // The log is in call order and the tests compare its text, so the wording of these strings is
  // part of the expectations.
  QStringList calls;
  QList<State> states;
  std::optional<VirtualMouseDragBounds> bounds;
  VirtualMouseCursorView* view = nullptr;
  QPointF at{300, 200};

  // Needs view to be set. Only sleep and willAwake get the 50 box: an unfolding cursor is boxed at
  // 160 once it reports awake, and a folding one keeps 160 until it reports sleep.
  void place() {
    const State state = view->animationState();
    const double side = state == State::sleep || state == State::willAwake ? 50 : 160;
    view->setPosition(at);
    view->placeInBox(at, side);
  }
  // The button calls alone.
  QStringList buttons() const {
    // Besides clicks, the wheel entries wheelWillRoll and roll stay in the result, so the wheel
    // test can read its rolls here without the position reports.
    QStringList result;
    for (const QString& call : calls) {
      if (!call.startsWith(u"dragEnded"_s) && !call.startsWith(u"move"_s)) result << call;
    }
    return result;
  }
  void cursorMovedToPoint(QPointF point, QPointF dragDelta, bool forward, std::optional<QPointF> previous) override {
    // A full entry reads "move 330,200 by 10,0 pan from 320,200"; the pan and from parts are left
    // out when the flag is false or there is no previous point.
    calls << u"move %1,%2 by %3,%4%5%6"_s.arg(point.x()).arg(point.y()).arg(dragDelta.x()).arg(dragDelta.y())
                 .arg(forward ? u" pan"_s : QString())
                 .arg(previous ? u" from %1,%2"_s.arg(previous->x()).arg(previous->y()) : QString());
    // The new position is stored before place() reads it. The widget then really moves under the
    // finger, which is why drag() maps each point afresh.
    at = point;
    place();
  }
  void cursorLeftButtonDown(QPointF) override { calls << u"leftDown"_s; }
  void cursorLeftButtonUp(QPointF) override { calls << u"leftUp"_s; }
  void cursorRightButtonDown(QPointF) override { calls << u"rightDown"_s; }
  void cursorRightButtonUp(QPointF) override { calls << u"rightUp"_s; }
  void cursorMidBtnDown(QPointF) override { calls << u"midDown"_s; }
  void cursorMidBtnUp(QPointF) override { calls << u"midUp"_s; }
  void cursorWheelButtonWillRoll(QPointF) override { calls << u"wheelWillRoll"_s; }
  void cursorWheelButtonDidRoll(QPointF, int steps) override { calls << u"roll %1"_s.arg(steps); }
  QPointF cursorLimitInDesktop(QPointF point) override {
    // The limits are the overlay less the awake side: 1000 - 160 = 840 across and 600 - 160 = 440
    // down.
    return {std::clamp(point.x(), 0.0, 840.0), std::clamp(point.y(), 0.0, 440.0)};
  }
  // Empty unless a test sets it, which leaves the drag without bounds.
  std::optional<VirtualMouseDragBounds> virtualMouseDragBounds(QSizeF) override { return bounds; }
  void onVirtualMouseAwakeDragEnded(QPointF position, std::optional<QPointF>) override {
    calls << u"dragEnded %1,%2"_s.arg(position.x()).arg(position.y());
  }
  void cursorViewAnimationStateChanged(State state) override {
    states << state;
    // Placing again on a state change is what resizes the widget between 50 and 160, so later
    // touches land on the right parts.
    place();
  }
};

class CursorViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    overlay.resize(1000, 600);
    view = new VirtualMouseCursorView(&recorder, &recorder, &overlay);
    // Must come before recorder.place() below, which dereferences the pointer.
    recorder.view = view;
    // Only counts the requests to glide; nothing moves the cursor in response here.
    view->onAnimateToIconPosition = [this] { ++glides; };
    recorder.place();
    overlay.show();
  }

  // Mouse events at points of the view's own coordinates, as a finger would send them.
  void send(QEvent::Type type, QPointF viewPoint, Qt::MouseButtons held) {
    const QPointF local = view->toWidget(viewPoint);
    // Qt names no button for a move and passes the buttons held after the event, hence an empty
    // set on release.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, view->mapToGlobal(local), button, held, {});
    QCoreApplication::sendEvent(view, &event);
  }
  void press(QPointF p) { send(QEvent::MouseButtonPress, p, Qt::LeftButton); }
  // Qt delivers the second press of a double click as this event type, so a double tap is written
  // as tap, doublePress, release.
  void doublePress(QPointF p) { send(QEvent::MouseButtonDblClick, p, Qt::LeftButton); }
  void release(QPointF p) { send(QEvent::MouseButtonRelease, p, Qt::NoButton); }
  // The manual clock does not advance between the two events, so the press has no duration.
  void tap(QPointF p) {
    press(p);
    release(p);
  }
  // A drag in view units from `from` by `by`, in `steps` moves; the view may move under it.
  void drag(QPointF from, QPointF by, int steps) {
    press(from);
    // The start is kept in global coordinates because they stay fixed while the view follows the
    // drag; local ones would shift with each move.
    const QPointF global = view->mapToGlobal(view->toWidget(from));
    for (int i = 1; i <= steps; ++i) {
      // displayFactor() turns view units into pixels. At factor 1 a drag by 30 in 3 steps visits
      // 10, 20 and 30 from the start.
      const QPointF g = global + by * view->displayFactor() * i / steps;
      const QPointF local = view->mapFromGlobal(g);
      QMouseEvent move(QEvent::MouseMove, local, g, Qt::NoButton, Qt::LeftButton, {});
      QCoreApplication::sendEvent(view, &move);
    }
    // The release is at the same global point as the last move, so it adds no travel of its own.
    const QPointF g = global + by * view->displayFactor();
    QMouseEvent up(QEvent::MouseButtonRelease, view->mapFromGlobal(g), g, Qt::LeftButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(view, &up);
  }
  void unfold() {
    tap({25, 25});
    // Seven ticks of 33 ms make 231, the first multiple past the 200 ms animation; six would stop
    // at 198.
    clock->advance(231);
    // A failed ASSERT leaves only this helper, so the calling test would still go on.
    ASSERT_EQ(view->animationState(), State::awake);
    // Clearing here lets a test that unfolds several times check each round alone. The recorded
    // states are kept.
    recorder.calls.clear();
  }
  // Does not clear the calls, so clicks sent by the fold itself remain for the test to compare.
  void foldWithButton() {
    tap(VirtualMouseCursorView::foldButtonRect().center());
    clock->advance(231);
  }

  // The clock must precede scoped, which is initialised from it. Both precede overlay, so they are
  // destroyed after it and the manual time source is still installed while the widgets go.
  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scoped{clock};
  QWidget overlay;
  Recorder recorder;
  VirtualMouseCursorView* view = nullptr;
  int glides = 0;
};

TEST_F(CursorViewTest, ATapUnfoldsInTwoHundredMillisecondsAndTheFirstTicksGrowThePad) {
  EXPECT_EQ(view->animationState(), State::sleep);
  EXPECT_EQ(view->ownSide(), 50);
  tap({25, 25});
  EXPECT_EQ(view->animationState(), State::willAwake);
  EXPECT_EQ(view->ownSide(), 160);
  clock->advance(99);
  EXPECT_NEAR(view->animationProgress(), 0.495, 1e-9);  // three 33 ms ticks
  clock->advance(99);
  EXPECT_EQ(view->animationState(), State::willAwake);  // 198 ms
  clock->advance(33);
  EXPECT_EQ(view->animationState(), State::awake);
  // The seventh tick stands at 231 of 200 ms, and progress is held at 1 instead of running past
  // it.
  EXPECT_EQ(view->animationProgress(), 1);
  EXPECT_TRUE(view->isAutoSleepScheduled());
  EXPECT_EQ(recorder.states, QList<State>({State::willAwake, State::awake}));
  // While unfolding nothing but the fold button answers.
  EXPECT_TRUE(recorder.calls.isEmpty());
}

TEST_F(CursorViewTest, TouchesHitThePadTheButtonsAndTheWheelByTheirDistances) {
  unfold();
  // The pad has its centre at (80, 80) and the middle button at (80, 141). The first case is also
  // only 20 from the top button's centre, nearer than the 24 that starts the wheel below, so it
  // shows that the pad is tested first.
  const struct {
    QPointF at;
    Touch touch;
    QString sent;
  } cases[] = {
      {{80, 39}, Touch::center, {}},                 // 41 from the centre: the pad
      {{121.5, 80}, Touch::right, u"rightDown"_s},    // 41.5 goes on to the other tests
      {{80, 160}, Touch::bottom, u"midDown"_s},      // 19 below the middle button
      {{80, 161}, Touch::right, u"rightDown"_s},     // 20 below: x = 80 is the right half
      {{30, 80}, Touch::left, u"leftDown"_s},
  };
  for (const auto& c : cases) {
    recorder.calls.clear();
    press(c.at);
    EXPECT_EQ(view->touchState(), c.touch) << c.at.x() << "," << c.at.y();
    // value(0) gives a default string for an empty list, where indexing would be invalid, so the
    // pad, which sends no button, passes through the same comparison.
    EXPECT_EQ(recorder.calls.value(0), c.sent) << c.at.x() << "," << c.at.y();
    release(c.at);
    EXPECT_EQ(view->touchState(), Touch::none);
  }

  // 24 from the top button's centre (80, 19): the wheel mode, started at (0, touch y - 80).
  recorder.calls.clear();
  press({104, 19});
  EXPECT_TRUE(view->isWheelMode());
  EXPECT_EQ(view->wheelStartOffset(), QPointF(0, -61));
  EXPECT_EQ(recorder.calls, QStringList({u"wheelWillRoll"_s}));
  ASSERT_NE(view->wheel(), nullptr);
  EXPECT_FALSE(view->isFoldButtonShown());
  // A quarter turn clockwise around the centre, in small steps: rolls of at least 40, the view stays.
  const QPointF centre(80, 80);
  for (int degrees = 1; degrees <= 90; ++degrees) {
    const double a = degrees * std::numbers::pi / 180;
    // The radius 61 is the top button's distance from the centre, 80 - 19. With y growing
    // downwards, sine and negative cosine start at twelve o'clock and run clockwise.
    const QPointF p = centre + QPointF(61 * std::sin(a), -61 * std::cos(a));
    QMouseEvent move(QEvent::MouseMove, view->toWidget(p), view->mapToGlobal(view->toWidget(p)), Qt::NoButton,
                     Qt::LeftButton, {});
    QCoreApplication::sendEvent(view, &move);
  }
  release({141, 80});
  // mid(1) skips wheelWillRoll. A turn counts about 2 per degree, negative when clockwise: 90
  // degrees make 180, so four rolls of 40 go out and the last 20 or so are never sent.
  EXPECT_EQ(recorder.buttons().mid(1), QStringList({u"roll -40"_s, u"roll -40"_s, u"roll -40"_s, u"roll -40"_s}));
  EXPECT_EQ(recorder.at, QPointF(300, 200));
  EXPECT_FALSE(view->isWheelMode());
  EXPECT_EQ(view->wheel(), nullptr);
  // After the release the touch offset rests at twelve o'clock again, 80 above the centre.
  EXPECT_EQ(view->wheelTouchOffset(), QPointF(0, -80));
}

TEST_F(CursorViewTest, ALeftDragHoldsTheButtonWhileThePointerMovesAndLetsGoAtTheEnd) {
  unfold();
  drag({30, 80}, {30, 0}, 3);
  // One press, three moves, the button release and the end of the drag, in that order; the remote
  // button must go up before the drag is reported ended.
  ASSERT_EQ(recorder.calls.size(), 6) << recorder.calls.join(u"; "_s).toStdString();
  EXPECT_EQ(recorder.calls.first(), u"leftDown"_s);
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(recorder.calls[i].startsWith(u"move "_s)) << recorder.calls[i].toStdString();
  // The second space-separated field of a move entry is its position: 300 + 30 after the last
  // step.
  EXPECT_EQ(recorder.calls[3].section(u' ', 1, 1), u"330,200"_s);
  EXPECT_EQ(recorder.calls[4], u"leftUp"_s);
  EXPECT_EQ(recorder.calls[5], u"dragEnded 330,200"_s);
  EXPECT_EQ(recorder.at, QPointF(330, 200));
  // Without bounds every step is offered for edge panning; with bounds only a blocked one.
  EXPECT_TRUE(recorder.calls[1].contains(u" pan"_s));

  // The first step ends exactly on 340, which does not count as blocked. A drag on the pad presses
  // no button, so only two moves and the end are logged.
  recorder.bounds = VirtualMouseDragBounds{0, 340, 0, 440};
  recorder.calls.clear();
  drag({80, 80}, {20, 0}, 2);  // from 330: the second step runs 10 into the bound
  ASSERT_EQ(recorder.calls.size(), 3) << recorder.calls.join(u"; "_s).toStdString();
  EXPECT_FALSE(recorder.calls[0].contains(u" pan"_s)) << recorder.calls[0].toStdString();
  EXPECT_TRUE(recorder.calls[1].contains(u" pan"_s)) << recorder.calls[1].toStdString();
  EXPECT_TRUE(recorder.calls[2].startsWith(u"dragEnded"_s));
}

TEST_F(CursorViewTest, TheMiddleButtonLatchClicksOnceMoreWhenTheMouseFoldsWithItSet) {
  unfold();
  tap({80, 141});
  tap({80, 141});
  // Each tap sends its own down and up and flips the latch, so two taps leave it clear and the
  // fold adds no click.
  EXPECT_FALSE(view->isBottomCirclePressedOnce());
  foldWithButton();
  EXPECT_EQ(view->animationState(), State::sleep);
  EXPECT_EQ(recorder.buttons(), QStringList({u"midDown"_s, u"midUp"_s, u"midDown"_s, u"midUp"_s}));

  unfold();
  tap({80, 141});
  EXPECT_TRUE(view->isBottomCirclePressedOnce());
  foldWithButton();
  // The same four entries as before from a single tap: the second down and up come from folding
  // with the latch set.
  EXPECT_EQ(recorder.buttons(), QStringList({u"midDown"_s, u"midUp"_s, u"midDown"_s, u"midUp"_s}));

  // A left press after one bottom press clears the latch without a click.
  unfold();
  tap({80, 141});
  tap({30, 80});
  EXPECT_FALSE(view->isBottomCirclePressedOnce());
  foldWithButton();
  EXPECT_EQ(recorder.buttons(), QStringList({u"midDown"_s, u"midUp"_s, u"leftDown"_s, u"leftUp"_s}));
}

TEST_F(CursorViewTest, ADoubleTapNearTheCentreFoldsAFarOneDoesNot) {
  unfold();
  // 33 from the centre is still on the pad, which reaches 41, so what refuses the fold is the
  // double tap's own smaller distance.
  tap({80 + 33, 80});
  doublePress({80 + 33, 80});
  release({80 + 33, 80});
  // Longer than the 100 ms an accepted double tap takes to start folding, so a late fold would
  // show.
  clock->advance(150);
  EXPECT_EQ(view->animationState(), State::awake);

  tap({80 + 20, 80});
  doublePress({80 + 20, 80});
  release({80 + 20, 80});
  clock->advance(99);
  EXPECT_EQ(view->animationState(), State::awake);
  clock->advance(1);
  EXPECT_EQ(view->animationState(), State::willSleep);
  clock->advance(231);
  EXPECT_EQ(view->animationState(), State::sleep);
  EXPECT_EQ(glides, 0) << "only the fold button glides back";
}

TEST_F(CursorViewTest, AfterAnAutomaticFoldTheNextUnfoldWaitsForATouchBeforeTimingOut) {
  unfold();
  // The unfold ends on the last millisecond unfold() advances, so the ten seconds run from here:
  // awake at 9999, folding at 10000.
  clock->advance(9999);
  EXPECT_EQ(view->animationState(), State::awake);
  clock->advance(1);
  EXPECT_EQ(view->animationState(), State::willSleep);
  clock->advance(231);
  EXPECT_EQ(view->animationState(), State::sleep);

  unfold();
  clock->advance(60000);
  EXPECT_EQ(view->animationState(), State::awake) << "no timer without a touch";
  press({80, 80});
  clock->advance(20000);
  EXPECT_EQ(view->animationState(), State::awake) << "a held touch keeps it awake";
  // The ten seconds count from the release, not from the press 20 seconds earlier.
  release({80, 80});
  clock->advance(9999);
  EXPECT_EQ(view->animationState(), State::awake);
  clock->advance(1);
  EXPECT_EQ(view->animationState(), State::willSleep);
}

TEST_F(CursorViewTest, TheFoldButtonEndsAnUnfoldAtOnceAndAsksForTheGlideBack) {
  tap({25, 25});
  // Two ticks, 66 of 200 ms, so the unfold is well under way but not finished.
  clock->advance(66);
  ASSERT_EQ(view->animationState(), State::willAwake);
  // A touch on the drawing does nothing between the states.
  tap({30, 80});
  EXPECT_TRUE(recorder.calls.isEmpty());
  tap(VirtualMouseCursorView::foldButtonRect().center());
  EXPECT_EQ(view->animationState(), State::awake);

  tap(VirtualMouseCursorView::foldButtonRect().center());
  EXPECT_EQ(view->animationState(), State::willSleep);
  EXPECT_FALSE(view->isAutoSleepScheduled());
  QCoreApplication::processEvents();
  // One request for each tap on the fold button, the one that cut the unfold short included. The
  // event loop is run first so that requests posted to it are counted.
  EXPECT_EQ(glides, 2);
  clock->advance(231);
  EXPECT_EQ(view->animationState(), State::sleep);
  // A forgotten animation or automatic sleep timer would still be pending here.
  EXPECT_EQ(clock->pendingTimerCount(), 0);
}

TEST_F(CursorViewTest, TheSleepingIconMovesByTheDragAndSnapsWhenLetGo) {
  QList<QPointF> deltas;
  int snaps = 0;
  view->onIconPositionDelta = [&deltas](QPointF d) { deltas << d; };
  view->onSnapToEdge = [&snaps] { ++snaps; };
  // Each step is (10, 2.5). The callback only notes it, so the icon itself stays put during the
  // drag.
  drag({25, 25}, {40, 10}, 4);
  QPointF sum;
  for (const QPointF& d : deltas) sum += d;
  EXPECT_EQ(sum, QPointF(40, 10));
  EXPECT_EQ(snaps, 1);
  EXPECT_EQ(view->animationState(), State::sleep) << "a drag is no tap";
}

}  // namespace
