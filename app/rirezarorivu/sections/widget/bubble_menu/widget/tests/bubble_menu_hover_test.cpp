/*
 * Drives hover reporting and the delayed closing of menu anchors on a manual clock, so that delays
 * can be checked to the millisecond without waiting. Each test installs its clock first, feeds in
 * enters and leaves, advances the time and compares the recorded callbacks with what is due. An
 * enter has to last 300 ms and a leave 100 ms before DelayedHoverWidget reports it, unless it is
 * told to report at once. The anchor manager is one shared instance, so its fixture resets it
 * after each test.
 */
#include <gtest/gtest.h>

#include <QtGui/QEnterEvent>
#include <QtWidgets/QLabel>

#include <memory>
#include <vector>

#include "bubble_menu_anchor_state_manager.h"
#include "delayed_hover_widget.h"
#include "manual_time_source.h"
#include "time_source.h"

namespace {

// Times count from the start of the case, not from the step before, and have to rise from step to
// step because the clock is advanced by their difference.
struct HoverStep {
  int atMs;
  bool hovering;
};

struct HoverCase {
  const char* name;
  std::vector<HoverStep> steps;
  // (time, value) of every report.
  std::vector<std::pair<int, bool>> reports;
};

class DelayedHoverTest : public ::testing::TestWithParam<HoverCase> {
 protected:
  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource guard{clock};
};

TEST_P(DelayedHoverTest, ReportsOnlyTheChangesThatLastTheirDelay) {
  const HoverCase& c = GetParam();
  std::vector<std::pair<int, bool>> reports;
  int now = 0;
  DelayedHoverWidget widget(new QLabel(QStringLiteral("row")),
                            {.onHover = [&](bool h) { reports.emplace_back(int(clock->monotonicMs()), h); }});
  for (const HoverStep& step : c.steps) {
    clock->advance(step.atMs - now);
    now = step.atMs;
    widget._handleHover(step.hovering);
  }
  // Outlasts both delays, so a report that should have been dropped would still turn up in the
  // list.
  clock->advance(1000);
  EXPECT_EQ(reports, c.reports) << c.name;
}

// A new change cancels the one still waiting and starts its own delay. In the last case the
// changes at 0, 10 and 20 are each overtaken within 10 ms, and the leave at 30 is reported at 30 +
// 100 = 130. In the first case the leave is reported although its enter never was.
INSTANTIATE_TEST_SUITE_P(
    Delays, DelayedHoverTest,
    ::testing::Values(HoverCase{"enter then leave within 300 ms", {{0, true}, {200, false}}, {{300, false}}},
                      HoverCase{"leave then enter within 100 ms", {{0, false}, {50, true}}, {{350, true}}},
                      HoverCase{"enter stays", {{0, true}}, {{300, true}}},
                      HoverCase{"flicker ends outside", {{0, true}, {10, false}, {20, true}, {30, false}}, {{130, false}}}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(DelayedHoverImmediateTest, ReportsEveryChangeAtOnceAndInOrder) {
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource guard(clock);
  std::vector<bool> reports;
  DelayedHoverWidget widget(new QLabel, {.onHover = [&](bool h) { reports.push_back(h); }, .immediate = true});
  widget._handleHover(true);
  widget._handleHover(false);
  EXPECT_EQ(reports, (std::vector<bool>{true, false}));
  // Immediate reports go straight through: no timer is left that could repeat them later.
  EXPECT_EQ(clock->pendingTimerCount(), 0);
}

TEST(DelayedHoverLifetimeTest, DestroyedWidgetReportsNothingAndDisabledShowsForbiddenCursor) {
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource guard(clock);
  int reports = 0;
  auto widget = std::make_unique<DelayedHoverWidget>(new QLabel, DelayedHoverWidget::Options{
                                                                     .onHover = [&](bool) { ++reports; }, .disabled = true});
  EXPECT_EQ(widget->cursor().shape(), Qt::ForbiddenCursor);
  widget->_handleHover(true);
  widget.reset();
  clock->advance(1000);
  EXPECT_EQ(reports, 0);
}

TEST(BubbleHoverTextTest, TakesTheHoverColourWhileThePointerIsOver) {
  BubbleHoverText text(QStringLiteral("Apply"), QColor::fromRgba(0xFF3773F5), QColor::fromRgba(0xFF5991F7));
  EXPECT_EQ(text.currentColor(), QColor::fromRgba(0xFF3773F5));
  QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  // sendEvent delivers before it returns, so the colour can be read on the next line without
  // running the event loop.
  QCoreApplication::sendEvent(&text, &enter);
  EXPECT_EQ(text.currentColor(), QColor::fromRgba(0xFF5991F7));
  EXPECT_EQ(text.height(), 24);
  EXPECT_EQ(text.cursor().shape(), Qt::PointingHandCursor);
}

class AnchorStateManagerTest : public ::testing::Test {
 protected:
  // Opening cancels a close that is still waiting. Its callback refers to locals of the finished
  // test, so it must not run later.
  void TearDown() override { BubbleMenuAnchorStateManager::_instance().setIsOpen(true); }
  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource guard{clock};
};

TEST_F(AnchorStateManagerTest, AnExitClosesOnce300msLaterUnlessAPanelIsEnteredMeanwhile) {
  auto& manager = BubbleMenuAnchorStateManager::_instance();
  std::vector<std::pair<int, bool>> calls;
  manager.setIsOpen(false, [&](bool open) { calls.emplace_back(int(clock->monotonicMs()), open); });
  // 299 ms and then 1 ms more pin the delay to exactly 300.
  clock->advance(299);
  EXPECT_TRUE(calls.empty());
  clock->advance(1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], std::make_pair(300, false));
  // One-shot: nothing more however long it waits.
  clock->advance(1000);
  EXPECT_EQ(calls.size(), 1u);

  calls.clear();
  manager.setIsOpen(false, [&](bool open) { calls.emplace_back(1, open); });
  clock->advance(200);
  // Stands for a panel entered 200 ms after the exit, with 100 ms of the delay left.
  manager.setIsOpen(true);
  clock->advance(1000);
  EXPECT_TRUE(calls.empty());

  // A second exit replaces the callback and restarts the 300 ms.
  manager.setIsOpen(false, [&](bool open) { calls.emplace_back(1, open); });
  clock->advance(200);
  manager.setIsOpen(false, [&](bool open) { calls.emplace_back(2, open); });
  // This is 499 ms after the first exit and 299 after the second, so the first callback would have
  // run by now had it not been replaced.
  clock->advance(299);
  EXPECT_TRUE(calls.empty());
  clock->advance(1);
  EXPECT_EQ(calls, (std::vector<std::pair<int, bool>>{{2, false}}));
}

}  // namespace
