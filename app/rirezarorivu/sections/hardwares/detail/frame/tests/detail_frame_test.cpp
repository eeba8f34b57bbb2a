// The detail page frame: stacked sub-pages and their slides, the sub-page road of each layout,
// the entry loading rule, and the bars, lists, overlay and tips through their real widgets.

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QVBoxLayout>

#include "detail_frame_widgets.h"
#include "detail_stack_page_mixin.h"
#include "hardware_runtime_cache.h"
#include "kit/kit_text.h"
#include "kit_test_support.h"
#include "l10n.h"
#include "localization_scope.h"
#include "l10n_locale.h"
#include "notice/pexa_notice.h"
#include "pexa_material_page.h"
#include "pexa_router.h"
#include "pexa_router_delegate.h"
#include "pexa_router_view.h"
#include "tooltip/pexa_smart_tooltip_text.h"
#include "wait_until.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::waitUntil;

namespace {

// Tests the frame in two halves: first the stacked sub-pages, through a small page built on
// DetailStackPageMixin, then the navigation bar, operation list, loading overlay and tips as real
// widgets. The slide cases move time on with advance and look at the stacked geometry, the shown
// value and a counter raised by the hide callback. The layout case runs a router of its own,
// because one road pushes a route and the other must not. DetailFrameTest gives each case a
// visible 296 x 600 root and English texts.
enum class SubPage { settings, timing, countdown, unbuilt };

// A page with three stacked sub-pages in builder order and one value without a builder.
class StackedPage final : public QWidget, public DetailStackPageMixin<SubPage> {
 public:
  explicit StackedPage(QWidget* parent) : QWidget(parent) {
    // The controller is set up before the stack is built around the main content and is disposed
    // in the destructor, also when a slide is still running.
    initStackPageController(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    main = new QWidget;
    main->setObjectName(u"main"_s);
    layout->addWidget(buildMultiStackPage(main, this));
  }
  ~StackedPage() override { disposeStackPageController(); }

  PexaMultiStackPage* stack() const { return multiStackPage(); }
  // Gives an empty name while no sub-page is on the stack.
  QString shownName() const {
    QWidget* page = stack()->currentStacked();
    return page ? page->objectName() : QString();
  }

  QWidget* main = nullptr;
  // Counts builder runs, which shows that opening the page alone builds no sub-page.
  int builds = 0;

 protected:
  // The order of this list is what currentPageIndex reports: settings 0, timing 1, countdown 2.
  // The value left out gives -1.
  Builders stackPageBuilders() const override {
    auto build = [this](const QString& name) {
      // The returned builder is called after this method has ended, so it keeps its own copy of
      // the name. The cast is needed because the method is const while the counter has to change.
      return [this, name] {
        ++const_cast<StackedPage*>(this)->builds;
        auto* page = new QWidget;
        page->setObjectName(name);
        return page;
      };
    };
    return {{SubPage::settings, build(u"settings"_s)},
            {SubPage::timing, build(u"timing"_s)},
            {SubPage::countdown, build(u"countdown"_s)}};
  }
};

class DetailFrameTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    root()->resize(296, 600);
    // The root is shown before a case starts, so isVisible and the layouts give real answers.
    // Children added later need a show() of their own.
    showRoot();
  }
  StackedPage* openPage() {
    auto* page = new StackedPage(root());
    page->setGeometry(0, 0, 296, 600);
    page->show();
    return page;
  }
  LocalizationScope english{vn::l10n::Locale(u"en")};
};

TEST_F(DetailFrameTest, AStackedPageSlidesInOverThreeHundredMsAndOutAgain) {
  StackedPage* page = openPage();
  EXPECT_EQ(page->currentPageIndex(), -1);
  EXPECT_EQ(page->stack()->currentStacked(), nullptr) << "only the main content";
  EXPECT_EQ(page->builds, 0);

  page->showStackPage(SubPage::timing);
  EXPECT_EQ(page->currentPageIndex(), 1);
  EXPECT_EQ(page->shownName(), u"timing"_s);
  // 296 is the panel's full width, so the new page starts just outside the right edge.
  EXPECT_EQ(page->stack()->stackedGeometry().left(), 296) << "starts beyond the right edge";
  // At half of the 300 ms the page has to be on its way. The exact place is left open, as it
  // depends on the easing curve.
  advance(150);
  EXPECT_GT(page->stack()->stackedGeometry().left(), 0);
  EXPECT_LT(page->stack()->stackedGeometry().left(), 296);
  advance(150);
  EXPECT_EQ(page->stack()->stackedGeometry(), QRect(0, 0, 296, 600));

  int hidden = 0;
  // The QPointer turns null when the widget is destroyed, so it can be asked afterwards whether
  // the sub-page is gone.
  QPointer<QWidget> timing = page->stack()->currentStacked();
  page->hideStackPage([&hidden] { ++hidden; });
  advance(150);
  // The value is dropped only at the end of the slide; dropping it at once would empty the panel
  // while it is still moving out.
  EXPECT_EQ(page->shownStackPage(), SubPage::timing) << "kept while sliding out";
  EXPECT_EQ(hidden, 0);
  advance(150);
  EXPECT_EQ(page->shownStackPage(), std::nullopt);
  EXPECT_EQ(page->currentPageIndex(), -1);
  EXPECT_EQ(hidden, 1);
  // A widget given to deleteLater goes only when its deferred delete event is handled, so the
  // event is delivered by hand here.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(timing.isNull()) << "the sub-page goes once it has slid out";
}

TEST_F(DetailFrameTest, ASecondPageSwapsAtOnceAndSlidesAgainOnlyWhenAsked) {
  StackedPage* page = openPage();
  page->showStackPage(SubPage::settings);
  // The first slide has to be over, because the swap without a slide applies to a panel that is
  // fully open.
  advance(300);
  page->showStackPage(SubPage::countdown);
  EXPECT_EQ(page->shownName(), u"countdown"_s);
  EXPECT_EQ(page->stack()->stackedGeometry().left(), 0) << "swapped without a slide";
  // The position alone could also be that of a slide just ending; the idle controller shows that
  // none was started.
  EXPECT_FALSE(page->stackPageController()->isRunning());

  // With the flag the slide starts over from 296 even though the panel is already open.
  page->showStackPage(SubPage::timing, /*animateWhenExpanded=*/true);
  EXPECT_EQ(page->shownName(), u"timing"_s);
  EXPECT_EQ(page->stack()->stackedGeometry().left(), 296) << "slides in from the right edge again";
  advance(300);
  EXPECT_EQ(page->stack()->stackedGeometry().left(), 0);
}

TEST_F(DetailFrameTest, AShowDuringAHideKeepsTheNewPage) {
  StackedPage* page = openPage();
  page->showStackPage(SubPage::settings);
  advance(300);
  int hidden = 0;
  page->hideStackPage([&hidden] { ++hidden; });
  // The hide is stopped after 100 of its 300 ms, so the panel stands part of the way out when the
  // new page is asked for.
  advance(100);
  page->showStackPage(SubPage::timing);
  // 400 ms is longer than a whole slide, so the late end of the old hide would show up here if it
  // were still pending.
  advance(400);
  EXPECT_EQ(hidden, 0) << "the interrupted hide does not finish";
  EXPECT_EQ(page->shownName(), u"timing"_s);
  EXPECT_EQ(page->stack()->stackedGeometry().left(), 0) << "slid back in";
}

TEST_F(DetailFrameTest, LeavingThePageDuringAHideRunsNoCallback) {
  QPointer<StackedPage> page = openPage();
  page->showStackPage(SubPage::settings);
  advance(300);
  int hidden = 0;
  page->hideStackPage([&hidden] { ++hidden; });
  advance(100);
  // The page is destroyed in mid-slide. Its destructor disposes the controller, and the callback
  // must not run later on behalf of a page that is gone.
  delete page.data();
  advance(400);
  EXPECT_EQ(hidden, 0);
}

TEST_F(DetailFrameTest, AValueWithoutABuilderShowsTheMainContentOnly) {
  StackedPage* page = openPage();
  // A value without a builder is accepted as a request and must leave the main content in view,
  // not an empty panel over it.
  page->showStackPage(SubPage::unbuilt);
  advance(300);
  EXPECT_EQ(page->currentPageIndex(), -1);
  EXPECT_EQ(page->stack()->currentStacked(), nullptr);
  EXPECT_TRUE(page->main->isVisible());
}

TEST_F(DetailFrameTest, StackWidgetsBuildsEverySubPageInOrder) {
  StackedPage* page = openPage();
  // stackWidgets builds new widgets without showing them, and they belong to the caller, which is
  // why the loop at the end deletes them.
  std::vector<QWidget*> all = page->stackWidgets();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0]->objectName(), u"settings"_s);
  EXPECT_EQ(all[2]->objectName(), u"countdown"_s);
  for (QWidget* widget : all) delete widget;
}

TEST_F(DetailFrameTest, EachLayoutTakesItsOwnSubPageRoad) {
  auto* home = new QWidget;
  // The router starts with one page, so a page count of 1 below means that nothing was pushed and
  // 2 that the sub-page got its route.
  auto* delegate = new PexaRouterDelegate({std::make_shared<PexaMaterialPage>(home, u"/home"_s)}, u"detailTest"_s,
                                          root());
  auto* layout = new QVBoxLayout(root());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(delegate->build(root()));
  ASSERT_TRUE(waitUntil([&] { return home->isVisible(); }));

  int landscape = 0;
  bool landscapeDone = false;
  QPointer<QWidget> unused = new QWidget;
  [&]() -> QCoro::Task<> {
    // On the landscape road the call runs the action and finishes without waiting, so the flag
    // after it is set by the time the lambda returns.
    co_await DetailSubPageOpenMixin::openDetailSubPage(home, unused, false, u"/timing"_s, [&] { ++landscape; });
    landscapeDone = true;
  }();
  EXPECT_EQ(landscape, 1);
  EXPECT_TRUE(landscapeDone) << "completes at once";
  EXPECT_EQ(delegate->getPages().size(), 1) << "no route in the landscape layout";
  // The landscape road does not use the page it was given and disposes of it by a deferred delete,
  // so the caller must not keep using that widget.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(unused.isNull());

  auto* sub = new QWidget;
  std::optional<QVariant> popped;
  [&]() -> QCoro::Task<> {
    popped = co_await DetailSubPageOpenMixin::openDetailSubPage(home, sub, true, u"/timing"_s, [&] { ++landscape; });
  }();
  ASSERT_TRUE(waitUntil([&] { return delegate->getPages().size() == 2 && sub->isVisible(); }));
  EXPECT_EQ(landscape, 1) << "the portrait road never runs the landscape action";
  // The value handed to pop comes back as the result of the awaited call on the other side.
  PexaRouter::pop(sub, false, u"done"_s);
  ASSERT_TRUE(waitUntil([&] { return popped.has_value(); }));
  EXPECT_EQ(popped->toString(), u"done"_s);

  // A back action whose page has gone pops nothing.
  auto* gone = new QWidget(home);
  // The action is made while the page exists and called after its deletion, so it has to notice by
  // itself that the page is gone.
  std::function<void()> back = PortraitRoutePopMixin::portraitBackAction(gone);
  delete gone;
  back();
  EXPECT_EQ(delegate->getPages().size(), 1);
}

TEST_F(DetailFrameTest, EntryLoadingOnlyForAnEnabledDeviceOfUnknownState) {
  struct Case {
    bool enabled;
    // An empty value means that the device's state is not known yet, which differs from a known
    // offline state: only the first calls for loading, and only on an enabled device.
    std::optional<bool> cachedOnline;
    bool loading;
  };
  const Case cases[] = {{true, std::nullopt, true}, {true, true, false}, {true, false, false},
                        {false, std::nullopt, false}};
  for (const Case& c : cases) {
    auto device = std::make_shared<WakeupDeviceItem>();
    device->isEnable = c.enabled;
    device->sn = u"SN-entry"_s;
    // Written anew in every round, also with the empty value, because all rows use the same serial
    // number and none may depend on what an earlier one left.
    HardwareRuntimeCache::of(device)->online = c.cachedOnline;
    StackedPage* page = openPage();
    page->initEntryLoading(device);
    EXPECT_EQ(page->entryLoading(), c.loading) << c.enabled << " " << c.cachedOnline.value_or(false);
    delete page;
  }
}

TEST_F(DetailFrameTest, NavBarTitleSubtitleAndBack) {
  int backs = 0;
  auto* nav = new DetailNavWidget({.title = u"书房插座 Study socket with a very long name that is cut"_s,
                                   .onBack = [&backs] { ++backs; },
                                   .rightView = nullptr,
                                   .subtitle = new QWidget},
                                  root());
  nav->setGeometry(0, 0, 296, 80);
  nav->show();
  EXPECT_TRUE(nav->hadSubtitle());
  // Whether the title is cut is known only once it has been laid out at its final width, so the
  // test waits for it.
  ASSERT_TRUE(waitUntil([&] { return nav->titleText()->isCutOff(); }));
  click(nav->backButton());
  EXPECT_EQ(backs, 1);
  auto* plain = new DetailNavWidget({.title = u"Plug"_s, .onBack = {}, .rightView = nullptr, .subtitle = nullptr},
                                    root());
  EXPECT_FALSE(plain->hadSubtitle());
}

TEST_F(DetailFrameTest, OperationCellsAreEqualAndOnlyActionCellsRespond) {
  int taps = 0;
  auto* list = new DetailOperateListWidget(
      {{PexaIconData(59006), u"count down"_s, std::nullopt, [&taps] { ++taps; }},
       {PexaIconData(59006), u"timing"_s, u"2 on"_s, {}},
       {PexaIconData(59006), u"electric"_s, std::nullopt, [&taps] { taps += 10; }}},
      root());
  list->setGeometry(0, 0, 300, 64);
  list->show();
  // Lets the pending layout run first, as the cells have no final widths before it. At 300 wide,
  // three equal cells are 100 each.
  QCoreApplication::processEvents();
  EXPECT_EQ(list->cell(0)->width(), list->cell(1)->width());
  EXPECT_EQ(list->cell(1)->width(), list->cell(2)->width());
  click(list->cell(0), QPoint(2, 2));
  EXPECT_EQ(taps, 1) << "an empty corner of the cell is tappable";
  click(list->cell(1));
  EXPECT_EQ(taps, 1) << "no action, nothing runs";
  click(list->cell(2));
  EXPECT_EQ(taps, 11);
}

TEST_F(DetailFrameTest, LoadingOverlayCoversThePageAndSwallowsTaps) {
  auto* page = new QWidget(root());
  page->setGeometry(0, 0, 296, 400);
  int taps = 0;
  // The button stands under the overlay's area and serves as the target that the first click must
  // not reach.
  auto* below = new FigmaRefreshButton([&taps] { ++taps; }, page);
  below->move(100, 180);
  page->show();
  auto* overlay = new DetailLoadingOverlay(QString(), page);
  overlay->show();
  EXPECT_EQ(overlay->geometry(), page->rect());
  EXPECT_EQ(overlay->messageText(), nullptr) << "the spinner alone";
  EXPECT_EQ(overlay->spinner()->size(), QSize(36, 36));
  // The click goes to the window and not to the button, so Qt delivers it to the topmost widget at
  // that point. Sent straight to the button it would pass by the overlay.
  QTest::mouseClick(page->window()->windowHandle(), Qt::LeftButton, {},
                    below->mapTo(page->window(), below->rect().center()));
  EXPECT_EQ(taps, 0);
  page->resize(296, 500);
  EXPECT_EQ(overlay->geometry(), QRect(0, 0, 296, 500)) << "follows the page";
  delete overlay;
  // The same click with the overlay gone does reach the button, which proves that the point was
  // right and that the overlay stopped the first one.
  QTest::mouseClick(page->window()->windowHandle(), Qt::LeftButton, {},
                    below->mapTo(page->window(), below->rect().center()));
  EXPECT_EQ(taps, 1);

  auto* withText = new DetailLoadingOverlay(u"Loading"_s, page);
  ASSERT_NE(withText->messageText(), nullptr);
  EXPECT_EQ(withText->messageText()->options().maxLines, 2);
}

TEST_F(DetailFrameTest, TipsInRedWithTheRefreshPillOnlyWhenAsked) {
  int refreshes = 0;
  auto* tips = new DetailTipsWidget(u"Device Offline"_s, [&refreshes] { ++refreshes; }, root());
  tips->show();
  EXPECT_EQ(tips->tipText()->options().style.color, DetailTipsWidget::tipColor());
  ASSERT_NE(tips->refreshButton(), nullptr);
  // The widget is larger than its pill: 14 of shadow room on each side makes 86 x 32 into 114 x
  // 60. pillRect gives the inner part.
  EXPECT_EQ(tips->refreshButton()->pillRect().size(), QSize(86, 32));
  EXPECT_EQ(tips->refreshButton()->label()->options().text, u"Refresh"_s);
  click(tips->refreshButton());
  EXPECT_EQ(refreshes, 1);
  // An empty callback leaves the pill out altogether, so callers have to expect a null
  // refreshButton().
  EXPECT_EQ((new DetailTipsWidget(u"x"_s, {}, root()))->refreshButton(), nullptr);

  auto* offline = new HardwareOfflineNoticeWidget(root());
  // A missing content text means that the message is carried by the first line alone.
  EXPECT_EQ(offline->notice()->contentText(), nullptr) << "one line";
  EXPECT_EQ(offline->notice()->firstLine()->options().text,
            u"Please check if the socket is powered and the network is available"_s);
  EXPECT_EQ(offline->notice()->closeButton(), nullptr);
}

}  // namespace
