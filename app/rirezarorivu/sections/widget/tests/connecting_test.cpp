// The connecting animation, the timed percentage and the spinner, with time on the seam.

#include <QtCore/QCoreApplication>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include <cmath>

#include "connecting/connecting_animation_widget.h"
#include "connecting/connecting_progress_percent_widget.h"
#include "connecting/custom_progress_bar.h"
#include "kit/kit_theme.h"
#include "kit_test_support.h"

using namespace Qt::Literals::StringLiterals;
using vn::kit::test::near;
using vn::kit::test::over;

namespace {

// Moves the clock with advance() and then compares the widgets' state, recorded times and drawn
// pixels. This fixture names the asset directory, which is set before the base set-up and removed
// after the base tear-down. The percentage tests build on it with a recorder: start() notes the
// clock, and callbacks given to the widget write down when a number was built and when the count
// completed. Recorded times therefore count from start(), not from the clock's own zero.
class ConnectingTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
    KitTest::SetUp();
  }
  void TearDown() override {
    KitTest::TearDown();
    qunsetenv("VN_ASSETS_DIR");
  }
};

// A percentage whose every step is recorded with the time it happened, through the builder that
// each step calls.
class PercentTest : public ConnectingTest {
 protected:
  ConnectingProgressPercentWidget* start(qint64 durationMs, bool capAt99, bool withComplete = true) {
    // Taken before the widget exists, so that a builder call made during construction is also
    // measured from this start.
    origin = time->monotonicMs();
    ConnectingProgressPercentWidget::Options options{.durationMs = durationMs, .capAt99 = capAt99};
    if (withComplete) options.onComplete = [this] { completions.append(time->monotonicMs() - origin); };
    options.builder = [this](QWidget* parent, int percent) {
      steps[percent] = time->monotonicMs() - origin;
      return new QLabel(QString::number(percent), parent);
    };
    return new ConnectingProgressPercentWidget(std::move(options), root());
  }

  qint64 origin = 0;
  std::map<int, qint64> steps;  // percent -> when it was reached
  QList<qint64> completions;
};

// Without the cap the times fit 120 shares: 80 steps of one share and 20 of two. For 25 s a share
// is 25000 / 120 = 208 ms, so 80 comes at 80 * 208 = 16640, 100 at 16640 + 20 * 416 = 24960, and
// completion one more 416 ms period later, at 25376.
TEST_F(PercentTest, WorkedTimingsOfTheThreeUses) {
  struct Case {
    const char* name;
    qint64 duration;
    bool cap;
    std::vector<std::pair<int, qint64>> reached;
    qint64 complete;
  };
  // With the cap, 80 is reached at 20 s and the rest is split into 1 + 2 + ... + 19 = 190 shares.
  // For 60 s a share is 40000 / 190 = 210.5 ms: 81 comes after 210 ms and 82 after another 421.
  // Dropped fractions bring 99 at 59991, and completion waits 19 shares more, 4000 ms, so it falls
  // after the nominal duration.
  const Case cases[] = {
      {"smart device connecting, 25 s", 25000, false, {{1, 208}, {80, 16640}, {81, 17056}, {100, 24960}}, 25376},
      {"scan-code binding, 60 s with cap", 60000, true, {{1, 250}, {80, 20000}, {81, 20210}, {82, 20631}, {99, 59991}},
       63991},
      {"cellular binding, 120 s with cap", 120000, true, {{80, 20000}, {81, 20526}, {82, 21578}, {99, 119991}}, 129991},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    steps.clear();
    completions.clear();
    ConnectingProgressPercentWidget* view = start(c.duration, c.cap);
    // Stops one millisecond short, so the checks on either side of the next advance pin completion
    // to its exact time. The number already stands at its final value during that last period.
    advance(c.complete - 1);
    EXPECT_TRUE(completions.isEmpty());
    EXPECT_EQ(view->percent(), c.cap ? 99 : 100);
    advance(1);
    EXPECT_EQ(completions, QList<qint64>{c.complete});
    // A percentage that was never built reads as 0, because the map's index operator inserts a
    // zero, and so it fails the comparison.
    for (const auto& [percent, at] : c.reached) EXPECT_EQ(steps[percent], at) << "percent " << percent;
    EXPECT_FALSE(view->isCounting());
    advance(60000);
    EXPECT_EQ(completions.size(), 1) << "the count ends once";
    EXPECT_EQ(view->percent(), c.cap ? 99 : 100);
    delete view;
  }
}

TEST_F(PercentTest, TenSecondsWithTheCapClimbInTenthsThenSlowsDownStepByStep) {
  ConnectingProgressPercentWidget* view = start(10000, true, false);
  advance(8000);
  EXPECT_EQ(view->percent(), 80);
  EXPECT_EQ(steps[40], 4000);
  QList<qint64> periods;
  advance(4000);
  for (int percent = 81; percent <= 99; ++percent) periods << steps[percent] - steps[percent - 1];
  EXPECT_EQ(periods.first(), 10);
  EXPECT_EQ(periods[1], 21);
  EXPECT_EQ(periods.last(), 200);
  EXPECT_TRUE(std::is_sorted(periods.begin(), periods.end()));
  EXPECT_FALSE(view->isCounting()) << "ended without a callback to call";
  delete view;
}

TEST_F(PercentTest, PeriodsAtTheEdgesOfTheRules) {
  struct Case {
    qint64 duration;
    bool cap;
    int percent;
    qint64 period;
  };
  // Periods are rounded down: 15999 / 80 gives 199 and 119 / 120 gives 0. The capped rows show a
  // floor of 1 ms, which the uncapped one does not have. At 80 the slower phase already applies,
  // 416 ms against 208 at 79.
  const Case cases[] = {
      {19999, true, 0, 199},  // phase 0 is 15999 ms below 20 s
      {20000, true, 0, 250},
      {20000, true, 80, 1},   // nothing left after phase 0: still 1 ms a step
      {1, true, 90, 1},
      {119, false, 0, 0},     // no cap and under 120 ms: as fast as the loop goes
      {25000, false, 79, 208},
      {25000, false, 80, 416},
  };
  for (const Case& c : cases) {
    ConnectingProgressPercentWidget view({.durationMs = c.duration, .capAt99 = c.cap});
    EXPECT_EQ(view.calculateDelay(c.percent), c.period) << c.duration << " " << c.percent;
  }
}

TEST_F(PercentTest, RemovedEarlyItNeverCompletes) {
  ConnectingProgressPercentWidget* view = start(25000, false);
  advance(10000);
  delete view;
  advance(60000);
  EXPECT_TRUE(completions.isEmpty());
  EXPECT_EQ(time->pendingTimerCount(), 0);
}

TEST_F(PercentTest, TheDefaultDisplayReadsTheNumberAndPercentSign) {
  ConnectingProgressPercentWidget view({.durationMs = 25000});
  EXPECT_EQ(view.text(), u"0%"_s);
  // Seven uncapped periods make 1456 ms; at the capped pace of 250 ms a step the display would
  // only read 5%.
  advance(7 * 208);
  EXPECT_EQ(view.percent(), 7);
  EXPECT_EQ(view.text(), u"7%"_s);
  view.resize(view.sizeHint());
  EXPECT_TRUE(shows(&view, vn::kit::theme(&view).text1.rgb(), 40));
}

TEST_F(ConnectingTest, TheDevicePictureTurnsEveryTwoSecondsAndTheBadgesBob) {
  ConnectingAnimationWidget view({.animating = true});
  EXPECT_EQ(view.sizeHint(), QSize(160, 160)) << "the picture's own size";
  advance(500);
  EXPECT_DOUBLE_EQ(view.t(), 0.25);
  advance(1500);
  EXPECT_DOUBLE_EQ(view.t(), 0.0) << "a new turn";

  // Each badge bobs 4 px around its place, measured from the edge it is placed from.
  struct Case {
    int badge;
    double t;
    QRectF rect;
  };
  // Badges placed from the right or bottom are written as 160 less the offset and the size. Badge
  // 4 runs an eighth of a turn ahead: at t = 0 its bottom offset is 38 + 4 * sin(45 degrees) =
  // 40.83, which puts its top at 94.44.
  const Case cases[] = {
      {0, 0.0, {2, 84, 22.47, 22.47}},
      {0, 0.25, {2, 88, 22.47, 22.47}},
      {1, 0.0, {43, 46, 18.38, 18.38}},
      {2, 0.25, {49, 160 - 16 - 22.47, 22.47, 22.47}},
      {3, 0.5, {160 - 27 - 19.56, 32, 19.56, 19.56}},
      {4, 0.0, {160 - 1 - 24.73, 160 - (38 + 4 * std::sin(M_PI / 4)) - 24.73, 24.73, 24.73}},
  };
  for (const Case& c : cases) {
    const QRectF rect = view.badgeRect(c.badge, c.t);
    EXPECT_NEAR(rect.x(), c.rect.x(), 1e-9) << c.badge << " at " << c.t;
    EXPECT_NEAR(rect.y(), c.rect.y(), 1e-9) << c.badge << " at " << c.t;
    EXPECT_NEAR(rect.width(), c.rect.width(), 1e-9);
  }
}

TEST_F(ConnectingTest, StoppingRestsTheCycleAtItsStartAndStartingAgainRepeats) {
  ConnectingAnimationWidget view({.animating = false});
  advance(700);
  EXPECT_FALSE(view.isAnimating());
  EXPECT_EQ(view.t(), 0);
  view.setOptions({.animating = true});
  advance(700);
  // The cycle starts afresh, 700 / 2000 = 0.35, and the 700 ms spent stopped do not count.
  EXPECT_DOUBLE_EQ(view.t(), 0.35);
  view.setOptions({.animating = false});
  EXPECT_EQ(view.t(), 0);
  EXPECT_EQ(time->pendingTimerCount(), 0) << "no ticks while stopped";
}

TEST_F(ConnectingTest, BadgesAreTintedForTheLook) {
  // Somewhere in the first badge the glyph's ink shows the tint over the badge's light blue.
  auto inkShown = [this](QRgb expected) {
    ConnectingAnimationWidget view({});
    view.resize(160, 160);
    const QImage image = picture(&view);
    const QRect badge = view.badgeRect(0, 0).toAlignedRect().adjusted(5, 5, -5, -5);
    for (int y = badge.top(); y <= badge.bottom(); ++y) {
      for (int x = badge.left(); x <= badge.right(); ++x) {
        if (near(image.pixel(x, y), expected, 2)) return true;
      }
    }
    return false;
  };
  const QRgb fill = over(QColor::fromRgba(0x1C3773F5));
  EXPECT_TRUE(inkShown(over(QColor::fromRgba(0xF7F8FAFF), fill)));
  // The mode changes before this call, which builds a new widget. The expected dark ink still lies
  // over the same fill.
  setMode(PexaThemeMode::dark);
  EXPECT_TRUE(inkShown(over(QColor::fromRgba(0x66F7F8FA), fill)));
}

TEST_F(ConnectingTest, TheSpinnerTurnsOnceASecondFromCreation) {
  CustomProgressBar spinner({.size = 40});
  spinner.resize(spinner.sizeHint());
  EXPECT_EQ(spinner.sizeHint(), QSize(40, 40));
  const QImage atStart = picture(&spinner);
  advance(250);
  EXPECT_DOUBLE_EQ(spinner.value(), 0.25);
  EXPECT_NE(picture(&spinner), atStart);
  advance(750);
  EXPECT_EQ(picture(&spinner), atStart) << "a whole turn";
}

}  // namespace
