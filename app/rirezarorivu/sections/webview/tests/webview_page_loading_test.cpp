// A page's loading state and the cover over its web view, on a clock the test moves.
#include <gtest/gtest.h>

#include <QtWidgets/QWidget>

#include "manual_time_source.h"
#include "notice/loading_widget.h"
#include "webview_page_loading.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Joins the mixin to a real loading stack: a rebuild request copies isWebviewLoading() into the
// stack, so the cover checked below follows from the loading state alone.
class LoadingPage final : public WebviewPageLoadingMixin {
 public:
  LoadingPage() : stack(true, new QWidget()) { stack.resize(400, 300); }
  WebviewLoadingStack stack;
  int rebuilds = 0;

 protected:
  void loadingRebuild() override {
    ++rebuilds;
    stack.setLoading(isWebviewLoading());
  }
};

class WebviewPageLoadingTest : public ::testing::Test {
 protected:
  // Declared before `scoped`, which is built from it; members are initialised in this order.
  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scoped{clock};
};

TEST_F(WebviewPageLoadingTest, TheCoverStaysUntil100msAfterTheLastFinish) {
  struct Case {
    const char* name;
    // (time, 's' start, 'f' finish, 'e' error)
    QList<std::pair<qint64, char>> steps;
    qint64 coveredAt;
    std::optional<qint64> uncoveredAt;
  };
  // In the second case the finish at 500 would lift the cover at 600, but the start at 550 cancels
  // that, so the finish at 900 decides: covered at 999, free at 1000.
  for (const Case& c : {Case{"one navigation", {{0, 's'}, {500, 'f'}}, 599, 600},
                        Case{"a second start within 100 ms of the finish", {{0, 's'}, {500, 'f'}, {550, 's'}, {900, 'f'}}, 999, 1000},
                        Case{"two finishes within 100 ms: the later one counts", {{0, 's'}, {500, 'f'}, {560, 'f'}}, 659, 660},
                        Case{"an error alone ends nothing", {{0, 's'}, {500, 'e'}}, 5000, std::nullopt}}) {
    SCOPED_TRACE(c.name);
    LoadingPage page;
    page.stack.show();
    const qint64 base = clock->monotonicMs();
    // Case times count from `base`, because the cases share one clock that only moves forward.
    const auto at = [&](qint64 t) { clock->advance(base + t - clock->monotonicMs()); };
    for (const auto& [time, what] : c.steps) {
      at(time);
      if (what == 's') page.handleWebviewLoadingEvent({WebviewEventType::start, {}});
      if (what == 'e') page.handleWebviewLoadingEvent({WebviewEventType::httpError, {}});
      if (what == 'f') page.scheduleWebviewPageLoaded();
    }
    at(c.coveredAt);
    EXPECT_TRUE(page.isWebviewLoading());
    EXPECT_TRUE(page.stack.cover()->isVisible());
    // childAt() skips hidden widgets, so the same point shows whether the cover or the web view
    // would get a click.
    EXPECT_EQ(page.stack.childAt(200, 150), page.stack.cover());
    EXPECT_TRUE(page.stack.spinner()->isVisible());
    if (c.uncoveredAt) {
      at(*c.uncoveredAt);
      EXPECT_FALSE(page.isWebviewLoading());
      EXPECT_FALSE(page.stack.cover()->isVisible());
      EXPECT_EQ(page.stack.childAt(200, 150), page.stack.webview());
    }
  }
}

TEST_F(WebviewPageLoadingTest, TheSpinnerIsTheKitsRingInTheMiddle) {
  LoadingPage page;
  page.stack.show();
  EXPECT_EQ(page.stack.spinner()->size(), QSize(36, 36));
  // By QRect's integer rule the centre of 400 x 300 is (199, 149) and the ring's own is (17, 17),
  // so the ring must start at (182, 132).
  EXPECT_EQ(page.stack.spinner()->mapTo(&page.stack, page.stack.spinner()->rect().center()), page.stack.rect().center());
  EXPECT_TRUE(page.stack.webview()->isVisible()) << "the view keeps loading under the cover";
}

}  // namespace
