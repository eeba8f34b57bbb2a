// The theme cover over a new web view, on a clock the test moves.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtWidgets/QWidget>

#include <memory>

#include "manual_time_source.h"
#include "rire_dedodir_theme_cover.h"
#include "rire_dedodir_webview.h"
#include "notice/loading_widget.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Stands in for the page's own handler, behind the cover's. It keeps the event types in order of
// arrival, which shows that the cover passes events on.
class CountingHandler final : public IWebviewEventHandler {
 public:
  void onWebviewEvent(const WebviewEvent& event) override { types.append(int(event.type)); }
  QList<int> types;
};

// Plays the web view's part without making one: created_() reports the controller, event() feeds
// the handler that the cover wrapped, and the manual clock decides when timers fire.
class ThemeCoverTest : public ::testing::Test {
 protected:
  // The order matters: the page's callbacks are set before the cover attaches, so that it can wrap
  // them, and the handler is fetched afterwards, so that events pass through the cover.
  // WhenTheCoverLifts also calls this by hand to get a fresh option and cover.
  void SetUp() override {
    RireDedodirThemeCover::enabled = true;
    RireDedodirThemeCover::revealDelayMs = 0;
    option = std::make_shared<WebViewOption>();
    inner = std::make_shared<CountingHandler>();
    option->eventHandler = [this](const std::shared_ptr<RireDedOdir2Controller>&) {
      return std::shared_ptr<IWebviewEventHandler>(inner);
    };
    option->onControllerCreated = [this](std::shared_ptr<RireDedOdir2Controller>) { ++created; };
    RireDedodirThemeCover::attachThemeLoadingCover(option);
    cover = RireDedodirThemeCover::coverForOption(option);
    ASSERT_TRUE(cover);
    handler = (*option->eventHandler)(nullptr);
  }
  // These switches are static and would otherwise leak into later tests.
  void TearDown() override {
    RireDedodirThemeCover::enabled = true;
    RireDedodirThemeCover::revealDelayMs = 0;
  }

  void event(WebviewEventType type) { handler->onWebviewEvent(WebviewEvent{type, {}}); }
  // The view's controller was made: the cover starts holding.
  void created_() { option->onControllerCreated(nullptr); }

  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  // Declared after the clock it uses and before the cover, so the cover is released while this
  // time source is still in place.
  vn::toolkit::ScopedTimeSource scoped{clock};
  std::shared_ptr<WebViewOption> option;
  std::shared_ptr<CountingHandler> inner;
  std::shared_ptr<ThemeLoadingCoverController> cover;
  std::shared_ptr<IWebviewEventHandler> handler;
  int created = 0;
};

// With a reveal delay of 0 the finish lifts the cover within the event itself, with no further
// clock step.
TEST_F(ThemeCoverTest, ALightPageFinishingAfterASecondShowsTheSpinnerFrom200msAndLiftsAtTheFinish) {
  EXPECT_FALSE(cover->isLifted()) << "covered from the start, also while the view is made";
  created_();
  EXPECT_EQ(created, 1) << "the page's own callback still runs";
  clock->advance(199);
  EXPECT_FALSE(cover->isSpinnerShown());
  clock->advance(1);
  EXPECT_TRUE(cover->isSpinnerShown());
  event(WebviewEventType::start);
  clock->advance(800);
  EXPECT_FALSE(cover->isLifted());
  event(WebviewEventType::finish);
  EXPECT_TRUE(cover->isLifted());
  EXPECT_FALSE(cover->isSpinnerShown());
  // Every event reached the page's own handler.
  EXPECT_EQ(inner->types, (QList<int>{int(WebviewEventType::start), int(WebviewEventType::finish)}));
}

TEST_F(ThemeCoverTest, WhenTheCoverLifts) {
  struct Case {
    const char* name;
    qint64 revealDelay;
    // (time, event) in order; -1 as the event: the controller was made.
    QList<std::pair<qint64, int>> steps;
    // The last millisecond at which the cover must still hold; liftedAt is one later, which pins
    // the exact moment.
    qint64 stillCoveredAt;
    qint64 liftedAt;
  };
  const int made = -1, start = int(WebviewEventType::start), finish = int(WebviewEventType::finish),
            error = int(WebviewEventType::httpError);
  // The deadline runs from the first hold: a second start at 2000 still lifts at 3000, not 5000.
  // In the last case the finish at 1000 would reveal at 1300, the start at 1100 cancels that, and
  // the finish at 1500 reveals at 1800.
  for (const Case& c : {
           Case{"dark: 300 ms after the finish", 300, {{0, made}, {0, start}, {1000, finish}}, 1299, 1300},
           Case{"an error lifts it like a finish", 300, {{0, made}, {500, error}}, 799, 800},
           Case{"no finish: at 3 s", 0, {{0, made}, {10, start}}, 2999, 3000},
           Case{"a second start at 2 s keeps the first deadline", 0, {{0, made}, {0, start}, {2000, start}}, 2999, 3000},
           Case{"a reveal overtaken by a start is dropped", 300,
                {{0, made}, {0, start}, {1000, finish}, {1100, start}, {1500, finish}}, 1799, 1800},
       }) {
    SCOPED_TRACE(c.name);
    // Resets the reveal delay to 0, so the case's own delay has to be set after it.
    SetUp();
    RireDedodirThemeCover::revealDelayMs = c.revealDelay;
    const qint64 base = clock->monotonicMs();
    // Moves to a time counted from the case's start, as the clock runs on from case to case. Steps
    // must be in ascending order, or the advance would be negative.
    auto at = [&](qint64 t) { clock->advance(base + t - clock->monotonicMs()); };
    for (const auto& [time, what] : c.steps) {
      at(time);
      if (what == made) {
        created_();
      } else {
        event(WebviewEventType(what));
      }
    }
    at(c.stillCoveredAt);
    EXPECT_FALSE(cover->isLifted());
    at(c.liftedAt);
    EXPECT_TRUE(cover->isLifted());
    // Drops the cover's timers so that none fires during the next case on the shared clock.
    cover->dispose();
  }
}

TEST_F(ThemeCoverTest, ALiftedCoverCoversAgainOnTheNextStartAndADisposedOneIgnoresEverything) {
  created_();
  event(WebviewEventType::finish);
  ASSERT_TRUE(cover->isLifted());
  event(WebviewEventType::start);
  EXPECT_FALSE(cover->isLifted());
  // Disposed while covering, it stays frozen in that state: neither the finish nor 5000 ms, well
  // past the 3 s deadline, lifts it, and no timer is left pending.
  cover->dispose();
  event(WebviewEventType::finish);
  clock->advance(5000);
  EXPECT_FALSE(cover->isLifted());
  EXPECT_FALSE(cover->isSpinnerShown());
  EXPECT_EQ(clock->pendingTimerCount(), 0);
}

TEST_F(ThemeCoverTest, ADisabledCoverAttachesNothingAndTheViewComesPlain) {
  RireDedodirThemeCover::enabled = false;
  auto plain = std::make_shared<WebViewOption>();
  RireDedodirThemeCover::attachThemeLoadingCover(plain);
  EXPECT_FALSE(RireDedodirThemeCover::coverForOption(plain));
  EXPECT_FALSE(plain->eventHandler.has_value());
  std::unique_ptr<IWebviewPlatform> view(RireDedodir::createWebview(plain));
  EXPECT_NE(qobject_cast<RireDedodirWebView*>(view.get()), nullptr);
  RireDedodirThemeCover::enabled = true;
  // This option never went through attachThemeLoadingCover here; createWebview alone yields the
  // covered view.
  std::unique_ptr<IWebviewPlatform> covered(RireDedodir::createWebview(std::make_shared<WebViewOption>()));
  EXPECT_NE(qobject_cast<ThemeCoverWebview*>(covered.get()), nullptr);
}

TEST_F(ThemeCoverTest, WhileCoveredThePanelTakesThePointerAndOnceLiftedTheViewDoes) {
  auto pageOption = std::make_shared<WebViewOption>();
  pageOption->base.backgroundColor = QColor(0x17, 0x17, 0x1A);
  std::unique_ptr<IWebviewPlatform> view(RireDedodir::createWebview(pageOption));
  auto* covered = qobject_cast<ThemeCoverWebview*>(view.get());
  ASSERT_NE(covered, nullptr);
  view->resize(400, 300);
  view->show();
  const QPoint middle(200, 150);
  // The panel is on top before hold() is called, so the page can't be clicked while the view is
  // being made.
  EXPECT_EQ(view->childAt(middle), covered->panel());
  const std::shared_ptr<ThemeLoadingCoverController> pageCover = RireDedodirThemeCover::coverForOption(pageOption);
  pageCover->hold();
  clock->advance(200);
  EXPECT_TRUE(covered->spinner()->isVisible());
  EXPECT_EQ(covered->spinner()->size(), QSize(36, 36));
  EXPECT_EQ(covered->spinner()->geometry().center(), covered->panel()->rect().center());
  // The reveal delay is 0, so the panel is hidden at once, without moving the clock.
  pageCover->scheduleReveal();
  EXPECT_FALSE(covered->panel()->isVisible());
  // childAt skips hidden widgets, so the same point now falls through to what lies below the
  // panel.
  EXPECT_NE(view->childAt(middle), covered->panel());
  view->webview_dispose();
}

}  // namespace
