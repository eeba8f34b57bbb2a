// The narrow main frame with the layout flag forced to portrait (the desktop never shows it).

#include <QtTest/QTest>
#include <QtWidgets/QVBoxLayout>

#include "build_portrait_space.h"
#include "global.h"
#include "index_page.h"
#include "index_page_services.h"
#include "localization_scope.h"
#include "pexa_bottom_navigation.h"
#include "pexa_router_delegate.h"
#include "pexa_theme.h"
#include "rail_fixture.h"
#include "shell_events.h"
#include "theme_utils.h"

using namespace Qt::StringLiterals;
using T = DestinationHandlerType;

namespace {

// Builds the portrait frame inside an IndexPage and checks its bottom bar, pages, header gradient
// and exception view. SetUp resets the static hooks and installs the portrait builder; showFrame
// then opens the window and waits for the page to produce its frame. tapTab clicks the bar by
// position, and the bar's callbacks write into aboutPanel and hostNotices for the tests to
// compare. showFrame has to run before tapTab, because it sets the frame pointer that tapTab
// reads.
class BuildPortraitSpaceTest : public RailFixture {
 protected:
  void SetUp() override {
    RailFixture::SetUp();
    // Static state outlives a single test in the same process, so it is cleared before the builder
    // is installed and anything is shown.
    PexaRouterDelegate::clearEngineCallbacks();
    IndexPage::clearBuildersForTest();
    IndexPageServices::reset();
    Global::setLandscapeForTest(false);
    BuildPortraitSpace::install();
    // Both lambdas capture this fixture, so TearDown replaces them once the window is gone and
    // before the fixture itself is destroyed.
    PexaBottomNavigation::services() = {.setAboutPanel = [this](bool shown) { aboutPanel.append(shown); },
                                        .notifyHostManager = [this] { ++hostNotices; }};
  }
  void TearDown() override {
    frameWindow.reset();
    PexaBottomNavigation::services() = {};
    IndexPage::clearBuildersForTest();
    IndexPageServices::reset();
    Global::resetForTest();
    RailFixture::TearDown();
  }
  BuildPortraitSpace* showFrame() {
    frameWindow = std::make_unique<QWidget>();
    frameWindow->resize(420, 800);
    new PexaTheme(frameWindow.get(), ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true);
    auto* layout = new QVBoxLayout(frameWindow.get());
    layout->setContentsMargins(0, 0, 0, 0);
    page = new IndexPage(frameWindow.get());
    layout->addWidget(page);
    frameWindow->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(frameWindow.get()));
    // An exposed window does not mean the frame exists yet, hence the poll. The cast also proves
    // that the page chose the portrait frame.
    EXPECT_TRUE(vn::test::waitUntil([&] { return qobject_cast<BuildPortraitSpace*>(page->frame()) != nullptr; }, 5000));
    frame = qobject_cast<BuildPortraitSpace*>(page->frame());
    settle();
    return frame;
  }
  static std::optional<QString> storedStart() {
    return vn::test::awaitTask(NavigationRecord::_instance().getInitialNavigationType());
  }
  void tapTab(int index) {
    PexaBottomNavigation* bar = frame->bottomBar();
    // Aims at the middle of a quarter of the bar. At width 420, index 3 gives 315 + 52 = 367,
    // inside the last quarter, which starts at 315.
    const int x = bar->width() * index / 4 + bar->width() / 8;
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(x, bar->height() / 2));
    settle();
  }

  // The tab labels are compared as English text. Being declared before the window, the scope is
  // also destroyed after it.
  const LocalizationScope english{vn::l10n::Locale(u"en")};
  std::unique_ptr<QWidget> frameWindow;
  IndexPage* page = nullptr;
  BuildPortraitSpace* frame = nullptr;
  QList<bool> aboutPanel;
  int hostNotices = 0;
};

TEST_F(BuildPortraitSpaceTest, TheBarShowsTheFourTabsUnderThePages) {
  ASSERT_NE(showFrame(), nullptr);
  PexaBottomNavigation* bar = frame->bottomBar();
  EXPECT_EQ((QStringList{bar->label(0), bar->label(1), bar->label(2), bar->label(3)}),
            (QStringList{u"Assist"_s, u"Device"_s, u"Hardware"_s, u"My Page"_s}));
  // QRect::bottom() is the last row inside the rectangle, so a frame 800 high expects 799.
  EXPECT_EQ(bar->geometry().bottom(), frame->height() - 1);
  EXPECT_EQ(bar->width(), frame->width());
  EXPECT_LE(frame->pages()->mapTo(frame, QPoint(0, frame->pages()->height())).y(), bar->y());
  // Nothing stored: the device tab opens.
  EXPECT_EQ(notifier().handlerType(), T::device);
  EXPECT_EQ(bar->currentIndex(), 1);
}

TEST_F(BuildPortraitSpaceTest, IndicesOutsideTheTabsShowAndSelectTheFirst) {
  for (int index : {4, 998, -1, 999, 0}) EXPECT_EQ(PexaBottomNavigation::tabOf(index), 0) << index;
  for (int index : {1, 2, 3}) EXPECT_EQ(PexaBottomNavigation::tabOf(index), index);
  ASSERT_NE(showFrame(), nullptr);
  notifier()._changeTab(T::toolkit);  // selectedIndex 998
  // The notifier keeps the raw 998; it is the bar and the frame that fall back to 0.
  ASSERT_EQ(notifier().selectedIndex(), 998);
  settle();
  EXPECT_EQ(frame->bottomBar()->currentIndex(), 0);
  EXPECT_EQ(frame->tabIndex(), 0);
  EXPECT_TRUE(frame->headerGradient()->isVisible());
}

TEST_F(BuildPortraitSpaceTest, TabsSwitchDestinationsAndRecordTheStartPage) {
  ASSERT_NE(showFrame(), nullptr);
  int accountLoads = 0;
  IndexPageServices::hooks().loadAccountInfo = [&]() -> QCoro::Task<> {
    ++accountLoads;
    co_return;
  };
  struct Row {
    int tab;
    T type;
    QString stored;
    bool about;
    bool gradient;
  };
  // The order matters. The device tab is open at first, so every row is a real change, and
  // hardware follows home so that the stored value has to go from "home" back to "device".
  const QList<Row> rows{{3, T::profile, u"device"_s, true, false},
                        {0, T::home, u"home"_s, false, true},
                        {2, T::hardware, u"device"_s, false, false},
                        {1, T::device, u"device"_s, false, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tab);
    aboutPanel.clear();
    tapTab(row.tab);
    EXPECT_EQ(notifier().handlerType(), row.type);
    EXPECT_EQ(aboutPanel, QList<bool>{row.about});
    // The start page is stored asynchronously, so the record is polled instead of being read once
    // after the tap.
    EXPECT_TRUE(vn::test::waitUntil([&] { return storedStart() == std::optional<QString>(row.stored); }, 3000));
    EXPECT_EQ(frame->headerGradient()->isVisible(), row.gradient);
  }
  EXPECT_EQ(notifier().selectedIndex(), 1);
  // The counter is not cleared after the frame opens, so the four taps have to account for the
  // whole total.
  EXPECT_EQ(hostNotices, 4);
  EXPECT_EQ(accountLoads, 1) << "only the profile tab reloads the account data";
  // The header gradient: 88 high across the frame, fading blue.
  EXPECT_EQ(frame->headerGradient()->height(), BuildPortraitSpace::kHeaderGradientHeight);
  // Both ends share the colour 3773F5 and only the alpha falls, from 4C (76 of 255, about 30
  // percent) to 0.
  EXPECT_EQ(BuildPortraitSpace::kHeaderTop, 0x4C3773F5u);
  EXPECT_EQ(BuildPortraitSpace::kHeaderBottom, 0x003773F5u);
}

TEST_F(BuildPortraitSpaceTest, AnyOtherIndexRaisesTheAboutPanelOnly) {
  ASSERT_NE(showFrame(), nullptr);
  const T before = notifier().handlerType();
  // Called directly, since a click on the bar can only reach indices 0 to 3.
  frame->bottomBar()->tap(7);
  EXPECT_EQ(aboutPanel, QList<bool>{true});
  EXPECT_EQ(notifier().handlerType(), before);
}

TEST_F(BuildPortraitSpaceTest, ANetworkExceptionReplacesThePagesButTheBarStays) {
  ASSERT_NE(showFrame(), nullptr);
  page->updateExceptionEvent(ExceptionEvent(ExceptionEventType::networkFailure));
  settle();
  ASSERT_NE(frame->exceptionView(), nullptr);
  EXPECT_TRUE(frame->exceptionView()->isVisible());
  EXPECT_FALSE(frame->pages()->isVisible());
  EXPECT_FALSE(frame->searchRow()->isVisible());
  EXPECT_TRUE(frame->bottomBar()->isVisible());
  page->updateExceptionEvent(ExceptionEvent(ExceptionEventType::none, ExceptionDesc::networkNormal));
  settle();
  // The view is expected to be gone, not merely hidden, so a pointer taken before the recovery
  // must not be used after it.
  EXPECT_EQ(frame->exceptionView(), nullptr);
  EXPECT_TRUE(frame->pages()->isVisible());
}

TEST_F(BuildPortraitSpaceTest, TheStoredStartPageOpensAndHardwareIsKept) {
  // Stored before the frame is built, because the frame looks the value up while it opens.
  vn::test::awaitTask(NavigationRecord::_instance().setInitialNavigationType(u"home"_s));
  ASSERT_NE(showFrame(), nullptr);
  EXPECT_TRUE(vn::test::waitUntil([&] { return notifier().handlerType() == T::home; }, 3000));
  // A frame built while the hardware page shows keeps it, whatever is stored.
  notifier()._changeTab(T::hardware);
  BuildPortraitSpace second(*page);
  // Waiting for initialise() to finish makes the check below see its final choice, not the state
  // before it ran.
  vn::test::awaitTask(second.initialise());
  EXPECT_EQ(notifier().handlerType(), T::hardware);
}

}  // namespace
