/*
 * Exercises the window helpers with synthetic events and compares what their callbacks recorded.
 * The close button tests run on a manual clock, so the hold time is stepped exactly; the ratio and
 * bus tests turn the real event loop instead, because their work is put off to a later turn.
 */
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include "close_icon_btn.h"
#include "dragable_divider.h"
#include "expand_notification.h"
#include "manual_time_source.h"
#include "time_source.h"
#include "window_exchange_event.h"
#include "window_resizer_state_mixin.h"

using namespace Qt::StringLiterals;

namespace {

class TimedTest : public ::testing::Test {
 protected:
  // Declared before the scope that takes it: members are built in this order and destroyed in
  // reverse, so the scope ends while the clock still exists.
  std::shared_ptr<vn::toolkit::ManualTimeSource> time = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scope{time};
};

using CloseIconBtnTest = TimedTest;

TEST_F(CloseIconBtnTest, PressedLookOutlivesTheReleaseBy300Ms) {
  int taps = 0;
  CloseIconBtn button({.onTap = [&] { ++taps; }, .backgroundColor = QColor(Qt::blue)});
  button.resize(button.sizeHint());
  // Icon size 12 plus padding 4 on both sides.
  EXPECT_EQ(button.sizeHint(), QSize(20, 20));
  EXPECT_EQ(button.cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(button.boxColor(), QColor(Qt::blue));

  QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(button.boxColor(), QColor::fromRgba(0x0C0C0C0C));
  QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(taps, 1);
  // The clock stands still between press and release, so 299 ms is still inside the hold and the
  // next millisecond ends it.
  time->advance(299);
  EXPECT_TRUE(button.isPressed());
  time->advance(1);
  EXPECT_FALSE(button.isPressed());
  EXPECT_EQ(button.boxColor(), QColor(Qt::blue));
}

TEST_F(CloseIconBtnTest, ACancelledTapClearsAtOnceAndAClosedPageIsNotTouched) {
  auto button = std::make_unique<CloseIconBtn>(CloseIconBtn::Options{});
  button->resize(20, 20);
  QTest::mousePress(button.get(), Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseRelease(button.get(), Qt::LeftButton, {}, QPoint(50, 50));  // outside: cancelled
  EXPECT_FALSE(button->isPressed());

  // The tap closes the page holding the button; its pending 300 ms go with it.
  bool tapped = false;
  // Left without an owner here, since the tap itself schedules the deletion.
  auto* page = new QWidget;
  auto* inPage = new CloseIconBtn({.onTap = [&] {
                                    tapped = true;
                                    page->deleteLater();
                                  }},
                                  page);
  inPage->resize(20, 20);
  QTest::mousePress(inPage, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseRelease(inPage, Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_TRUE(tapped);
  // No event loop runs in this test, so the deferred deletion has to be delivered by hand.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Zero pending timers shows that the hold was dropped together with the button, not just that it
  // would do no harm later.
  EXPECT_EQ(time->pendingTimerCount(), 0);
  time->advance(400);  // nothing fires into the deleted button
}

TEST(DragableDividerTest, HighlightsUnderThePointerAndPassesEveryMove) {
  QList<QPoint> moves;
  QList<QColor> built;
  DragableDivider divider({.builder =
                               [&](const QColor& highlight, QWidget* parent) -> QWidget* {
                                 // Recording the colour on each call lets the test count rebuilds
                                 // as well as check their order.
                                 built.append(highlight);
                                 return new QWidget(parent);
                               },
                           .onMove = [&](QMouseEvent* event) { moves.append(event->position().toPoint()); }});
  divider.resize(10, 300);
  EXPECT_EQ(divider.cursor().shape(), Qt::SplitHCursor);
  EXPECT_EQ(divider.highlight(), QColor(Qt::transparent));

  // The divider is not shown, so the pointer events are built and sent directly.
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(&divider, &enter);
  EXPECT_EQ(divider.highlight(), QColor::fromRgba(0xFF3773F5));
  // A move has no button that caused it, hence NoButton, while the held left button is given in
  // the button state.
  QMouseEvent move(QEvent::MouseMove, QPointF(3, 40), QPointF(3, 40), Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(&divider, &move);
  QMouseEvent move2(QEvent::MouseMove, QPointF(8, 41), QPointF(8, 41), Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(&divider, &move2);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&divider, &leave);

  EXPECT_EQ(moves, (QList<QPoint>{{3, 40}, {8, 41}}));
  EXPECT_EQ(divider.highlight(), QColor(Qt::transparent));
  // Three builds: the constructor, the enter and the leave. The two moves cause none.
  EXPECT_EQ(built, (QList<QColor>{Qt::transparent, QColor::fromRgba(0xFF3773F5), Qt::transparent}));
}

TEST(WindowResizerStateMixinTest, TheFirstRatioIsStoredSilentlyAndEachLaterChangeReportedOnce) {
  QWidget page;
  double ratio = 1.0;
  QList<double> reported;
  // The page is the parent and deletes the mixin.
  auto* mixin = new WindowResizerStateMixin(&page, {.onDpiChanged = [&](double r) { reported.append(r); },
                                                    .currentRatio = [&] { return ratio; }});
  // Before the first frame nothing is stored, so even a change is no news.
  ratio = 1.25;
  mixin->didChangeDependencies();
  EXPECT_FALSE(mixin->storedRatio().has_value());
  // Turns the loop so that the zero-delay timer can fire; the bounded wait below allows for a slow
  // turn.
  QTest::qWait(1);
  QCoreApplication::processEvents();
  ASSERT_TRUE(QTest::qWaitFor([&] { return mixin->storedRatio().has_value(); }, 1000));
  // The ratio is read when the timer fires, so it is 1.25 and not the 1.0 that held at
  // construction.
  EXPECT_EQ(*mixin->storedRatio(), 1.25);
  EXPECT_TRUE(reported.isEmpty());

  mixin->didChangeDependencies();  // same ratio: nothing
  ratio = 2.0;
  // The first call reports 2.0 and stores it, so the second finds no difference.
  mixin->didChangeDependencies();
  mixin->didChangeDependencies();
  ratio = 1.0;
  // This change arrives through the event filter on the page, without a direct call.
  QEvent screenChange(QEvent::ScreenChangeInternal);
  QApplication::sendEvent(&page, &screenChange);
  EXPECT_EQ(reported, (QList<double>{2.0, 1.0}));
}

TEST(WindowExBusTest, ListenersHearEventsInALaterTurnInOrder) {
  QObject context;
  QList<bool> heard;
  // The bus outlives the test, so the connection is tied to a local context that ends it on
  // return.
  windowExBus().listen(&context, [&](const WindowExchangeEvent& event) { heard.append(event.isLandscape); });
  windowExBus().publish({.isLandscape = true});
  windowExBus().publish({.isLandscape = false});
  EXPECT_TRUE(heard.isEmpty());  // never in the publisher's turn
  QCoreApplication::processEvents();
  EXPECT_EQ(heard, (QList<bool>{true, false}));

  {
    // This context is destroyed at the end of the block, before the next event is published.
    QObject gone;
    int calls = 0;
    windowExBus().listen(&gone, [&](const WindowExchangeEvent&) { ++calls; });
  }
  windowExBus().publish({});
  QCoreApplication::processEvents();  // a listener whose context went is not called
  // The first listener is still connected, so its third entry shows that the event was really
  // delivered.
  EXPECT_EQ(heard.size(), 3);
}

TEST(ExpandNotificationTest, ChangesNothingAndFinishes) {
  QCoro::Task<> task = ExpandNotification::handleWindowSize();
  // Ready straight after the call, with no turn of the loop in between.
  EXPECT_TRUE(task.isReady());
}

}  // namespace
