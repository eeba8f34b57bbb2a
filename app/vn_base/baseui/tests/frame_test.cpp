// Screen classes and the responsive builder, the aspect-ratio box, page routes with and without
// transitions, the page header, stack pages, the empty state, the Beta badge and the keep-alive
// wrapper.

#include <QtTest/QTest>
#include <QtGui/QPainter>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include "kit/kit_animation_controller.h"
#include "kit/kit_text.h"
#include "kit/kit_theme.h"
#include "layout/aspect_ratio_max_width.h"
#include "layout/device_screen_type.h"
#include "layout/keep_alive_wrapper.h"
#include "layout/page_route.h"
#include "layout/pexa_screen_layout.h"
#include "layout/responsive_builder.h"
#include "routed_kit_test.h"
#include "stack_page/beta_tips.h"
#include "stack_page/pexa_empty_widget.h"
#include "stack_page/pexa_multi_stack_page.h"
#include "stack_page/pexa_page_header.h"
#include "stack_page/pexa_stack_page.h"

#include <limits>

using namespace Qt::Literals::StringLiterals;
using vn::kit::test::RoutedKitTest;

namespace {

// The expected classes follow the window's shorter side: up to 600 is mobile, 601 to 950 is tablet
// and 951 up is desktop, so 1200x950 and 1200x951 differ by one pixel and by class. Landscape is
// not just wider than tall: 800x600, a mobile window, is expected not to be landscape, and neither
// is the square 601x601.
TEST(LayoutTable, DeviceTypeAndOrientationOfAWindow) {
  struct Case {
    QSize window;
    DeviceScreenType type;
    bool landscape;
  };
  const Case cases[] = {
      {{1280, 720}, DeviceScreenType::tablet, true},   {{1920, 1080}, DeviceScreenType::desktop, true},
      {{800, 600}, DeviceScreenType::mobile, false},   {{600, 1000}, DeviceScreenType::mobile, false},
      {{1200, 950}, DeviceScreenType::tablet, true},   {{1200, 951}, DeviceScreenType::desktop, true},
      {{900, 601}, DeviceScreenType::tablet, true},    {{601, 601}, DeviceScreenType::tablet, false},
  };
  for (const Case& c : cases) {
    // Packs both sides into one number for the failure message: 1280x720 shows as 12800720.
    SCOPED_TRACE(c.window.width() * 10000 + c.window.height());
    EXPECT_EQ(getDeviceType(c.window), c.type);
    const SizingInformation sizing = SizingInformation::of(c.window, QSizeF(300, 200));
    EXPECT_EQ(sizing.isLandscape(), c.landscape);
    EXPECT_EQ(sizing.deviceScreenType, c.type);
  }
  EXPECT_EQ(SizingInformation::of({1280, 720}, QSizeF(300, 200)).toString(),
            u"SizingInformation{orientation: Orientation.landscape, deviceScreenType: DeviceScreenType.tablet, "
            u"screenSize: Size(1280.0, 720.0), localWidgetSize: Size(300.0, 200.0)}"_s);
}

// The width is the slot's until it reaches 224, and the height is width over ratio: 224 / 1.842...
// = 121.6. An endless slot gives the full 224, an empty one an empty box.
TEST(LayoutTable, AspectRatioBoxFollowsTheSlotUpToItsWidth) {
  const double ratio = 1.8421052631578947;
  struct Case {
    double slot;
    double width;
    double height;
  };
  for (const Case c : {Case{500, 224, 121.6}, Case{100, 100, 54.2857}, Case{std::numeric_limits<double>::infinity(), 224, 121.6},
                       Case{0, 0, 0}}) {
    const QSizeF box = AspectRatioMaxWidth::boxSize(ratio, 224, c.slot);
    EXPECT_NEAR(box.width(), c.width, 1e-9) << c.slot;
    // The table's heights are rounded, as 100 / 1.842... = 54.2857 is, so they get a wider
    // tolerance than the widths.
    EXPECT_NEAR(box.height(), c.height, 1e-3) << c.slot;
  }
}

// Gives its tests the root, the router and the clock of RoutedKitTest; the LayoutTable tests call
// static functions and need none of them.
class FrameTest : public RoutedKitTest {};

TEST_F(FrameTest, AspectRatioBoxPlacesItsChildAtTheLeftOfTheSlot) {
  showAt({800, 600});
  auto* child = new QWidget;
  AspectRatioMaxWidth box({.aspectRatio = 1.8421052631578947, .maxWidth = 224, .child = child}, root());
  box.setGeometry(0, 0, 500, 200);
  box.show();
  // The slot is wider than the limit, so the child gets 224 by 121.6 and stays at the left edge.
  // The spare height is split, (200 - 121.6) / 2 = 39.2, and whole pixels give a top of 39 and a
  // height of 122.
  EXPECT_EQ(child->geometry(), QRect(0, 39, 224, 122));
  EXPECT_EQ(box.heightForWidth(100), 55);
}

TEST_F(FrameTest, ResponsiveBuilderBuildsAgainWhenTheSizingChanges) {
  showAt({1280, 720});
  QList<SizingInformation> seen;
  auto* kept = new QWidget;
  auto* builder = new ResponsiveBuilder(
      [&](QWidget*, const SizingInformation& sizing) {
        seen.append(sizing);
        return kept;
      },
      root());
  builder->setGeometry(0, 0, 300, 200);
  builder->show();
  ASSERT_FALSE(seen.isEmpty());
  EXPECT_EQ(seen.last().deviceScreenType, DeviceScreenType::tablet);
  EXPECT_EQ(seen.last().localWidgetSize, QSizeF(300, 200));
  // The builder's own geometry is not touched here: going from 1280x720 to 800x600 changes the
  // window's class from tablet to mobile, and that alone must cause a new build.
  root()->resize(800, 600);
  QCoreApplication::processEvents();
  EXPECT_EQ(seen.last().deviceScreenType, DeviceScreenType::mobile);
  EXPECT_FALSE(seen.last().isLandscape());
  EXPECT_EQ(builder->content(), kept) << "the same widget back is kept as it is";
  const qsizetype builds = seen.size();
  root()->resize(800, 600);
  QCoreApplication::processEvents();
  EXPECT_EQ(seen.size(), builds) << "an unchanged sizing builds nothing";

  auto* page = new QLineEdit(u"typed"_s);
  PexaScreenLayout layout(page, root());
  layout.resize(400, 300);
  layout.show();
  // From 800x600 to 1920x1080 the class goes from mobile to desktop, and the layout must still
  // hold the same page. A page built anew would lose the typed text.
  root()->resize(1920, 1080);
  QCoreApplication::processEvents();
  EXPECT_EQ(layout.builder()->content(), page);
  EXPECT_EQ(page->text(), u"typed"_s);
}

TEST_F(FrameTest, NormalPagesComeAndGoAtOnceCustomPagesRunTheirTransitions) {
  showAt({800, 600});
  QWidget* normal = nullptr;
  router->push(vn::kit::createNormalPageRoute({.child = [&](QWidget* parent) { return normal = new QWidget(parent); }}),
               u"/normal"_s);
  ASSERT_NE(normal, nullptr);
  EXPECT_TRUE(normal->isVisible()) << "shown at once";
  router->popTop();
  EXPECT_EQ(router->events().last(), u"removed /normal"_s) << "removed at once";

  QList<double> painted;
  vn::kit::PageTransitionsBuilder transitions = [&painted](QPainter& painter, const QRect& area, const QPixmap& page,
                                                           double animation) {
    painted.append(animation);
    painter.drawPixmap(area, page);
  };
  QWidget* custom = nullptr;
  auto route = vn::kit::createCustomPageRoute({.child = [&](QWidget* parent) { return custom = new QWidget(parent); }},
                                              transitions);
  // The raw pointer has to be taken before the move, which leaves route empty. It is not used
  // after popTop, when the router lets go of the page.
  auto* page = static_cast<vn::kit::PageRoute*>(route.get());
  router->push(std::move(route), u"/custom"_s);
  EXPECT_TRUE(page->isTransitioning());
  EXPECT_FALSE(custom->isVisible()) << "a snapshot stands in while it moves";
  advance(150);
  // Taking a picture makes the root paint, and with it the transition at its current value: 150 of
  // 300 ms is 0.5.
  picture(root());
  ASSERT_FALSE(painted.isEmpty());
  EXPECT_NEAR(painted.last(), 0.5, 0.06);
  advance(150);
  EXPECT_FALSE(page->isTransitioning());
  EXPECT_TRUE(custom->isVisible());
  router->popTop();
  // One millisecond short of 300 the route must still be there. After the last one the removal is
  // waited for, since it may need some event turns once the clock has run out.
  advance(299);
  QCoreApplication::processEvents();
  EXPECT_NE(router->events().last(), u"removed /custom"_s) << "leaving takes 300 ms";
  advance(1);
  ASSERT_TRUE(vn::test::waitUntil([&] { return router->events().last() == u"removed /custom"_s; }, 1000));
}

TEST_F(FrameTest, PageHeaderLaysItsButtonsAndTitleOutByLayout) {
  showAt({800, 600});
  struct Case {
    bool isHandset;
    bool showBack;
    bool back;
    bool close;
    double titleSize;
  };
  // With showBack a handset gets a back button and the other layout a close button. Without it
  // there is neither, and no title is passed, but the title's widget must still exist and be
  // centred.
  for (const Case c : {Case{true, true, true, false, 16}, Case{false, true, false, true, 20},
                       Case{true, false, false, false, 16}, Case{false, false, false, false, 20}}) {
    SCOPED_TRACE(c.isHandset * 2 + c.showBack);
    int backs = 0;
    PexaPageHeader header({.title = c.showBack ? std::optional<QString>(u"Settings"_s) : std::nullopt,
                           .isHandset = c.isHandset, .showBack = c.showBack, .onBack = [&backs] { ++backs; }},
                          root());
    header.resize(600, header.sizeHint().height());
    header.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(header.height(), PexaPageHeader::kHeight);
    EXPECT_EQ(header.leftPart()->width(), PexaPageHeader::kSideWidth);
    EXPECT_EQ(header.rightPart()->width(), PexaPageHeader::kSideWidth);
    EXPECT_EQ(header.titleText()->geometry().center().x(), header.rect().center().x()) << "centred";
    EXPECT_EQ(header.titleText()->options().style.size, c.titleSize);
    EXPECT_EQ(header.backButton() != nullptr, c.back);
    EXPECT_EQ(header.closeButton() != nullptr, c.close);
    // Null in the two cases without showBack, where there is nothing to click. Both kinds of
    // button report through onBack, so one counter, new for each case, serves them.
    QWidget* button = header.backButton() != nullptr ? header.backButton() : header.closeButton();
    if (button != nullptr) {
      EXPECT_EQ(button->size(), QSize(32, 32));
      hover(button);
      EXPECT_TRUE(shows(button, vn::kit::test::over(vn::kit::theme(button).primaryLight), 3)) << "hover fill";
      click(button);
      EXPECT_EQ(backs, 1);
    }
  }
}

TEST_F(FrameTest, MultiStackPageShowsAPageOnlyForAnIndexInTheList) {
  showAt({800, 600});
  // Declared before the stack that points to it, so that it is destroyed after it.
  vn::kit::KitAnimationController controller(300);
  controller.setValue(1.0);
  QList<QWidget*> pages{new QWidget, new QWidget};
  PexaMultiStackPage stack({.child = new QWidget, .stackWidgets = pages, .currentPageIndex = -1,
                            .controller = &controller},
                           root());
  stack.setGeometry(0, 0, 400, 300);
  stack.show();
  // With two pages, 2 is the first index past the end and 5 lies further out; both must act like
  // -1. The controller is at 1, so a hidden page is due to the index and not to the slide.
  for (const int index : {-1, 2, 5}) {
    stack.setCurrentPageIndex(index);
    EXPECT_EQ(stack.currentStacked(), nullptr) << index;
    EXPECT_FALSE(pages[0]->isVisible());
    EXPECT_FALSE(pages[1]->isVisible());
  }
  stack.setCurrentPageIndex(1);
  EXPECT_EQ(stack.currentStacked(), pages[1]);
  EXPECT_EQ(stack.stackedGeometry(), QRect(0, 0, 400, 300)) << "at 1 it covers the page exactly";
  controller.setValue(0.0);
  EXPECT_EQ(stack.stackedGeometry().left(), 400) << "at 0 it lies beyond the right edge";
}

TEST_F(FrameTest, MultiStackPageBuildsOnlyTheShownPageAndDeletesItWhenLeft) {
  showAt({800, 600});
  vn::kit::KitAnimationController controller(300);
  controller.setValue(1.0);
  int builds[3] = {0, 0, 0};
  QList<std::function<QWidget*()>> builders;
  for (int i = 0; i < 3; ++i) {
    // The index is captured by value because the builders run after the loop has ended, the
    // counters by reference so that the calls are counted in the test's own array.
    builders.append([&builds, i] {
      ++builds[i];
      auto* page = new QWidget;
      page->setObjectName(QString::number(i));
      return page;
    });
  }
  // A builder may return null: the entry still counts, which makes pageCount 4, but index 3 shows
  // nothing.
  builders.append([] { return static_cast<QWidget*>(nullptr); });
  PexaMultiStackPage stack({.child = new QWidget, .stackPageBuilders = builders, .currentPageIndex = -1,
                            .controller = &controller},
                           root());
  stack.setGeometry(0, 0, 400, 300);
  stack.show();
  EXPECT_EQ(builds[0] + builds[1] + builds[2], 0) << "nothing is built while no page is shown";
  EXPECT_EQ(stack.pageCount(), 4);

  stack.setCurrentPageIndex(1);
  // A QPointer turns null when its widget is deleted, so the test can see the deletion without
  // touching a dead widget.
  QPointer<QWidget> first = stack.currentStacked();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->objectName(), u"1"_s) << "the index is that of the builder";
  EXPECT_EQ(stack.stackedGeometry(), QRect(0, 0, 400, 300));
  stack.setCurrentPageIndex(1);
  EXPECT_EQ(builds[1], 1) << "the shown page is kept, not rebuilt";

  stack.setCurrentPageIndex(2);
  EXPECT_EQ(stack.currentStacked()->objectName(), u"2"_s);
  // A deletion put off with deleteLater waits for an event loop that this test does not run, so
  // the pending ones are carried out here.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull()) << "the page left is deleted";

  QPointer<QWidget> second = stack.currentStacked();
  // No page, the builder that returns null and an index past the end all leave nothing shown. Page
  // 2 must go, and the counters below show that no other page was built on the way.
  for (const int index : {-1, 3, 7}) {
    stack.setCurrentPageIndex(index);
    EXPECT_EQ(stack.currentStacked(), nullptr) << index;
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(second.isNull());
  EXPECT_EQ(builds[0], 0);
  EXPECT_EQ(builds[2], 1);
}

TEST_F(FrameTest, StackPageSlidesInFastFirstAndOutOnTheOwnersController) {
  showAt({800, 600});
  vn::kit::KitAnimationController controller(300);
  PexaStackPage stack({.child = new QWidget, .stackChild = new QWidget, .controller = &controller}, root());
  stack.setGeometry(0, 0, 400, 300);
  stack.show();
  EXPECT_EQ(stack.stackedGeometry().left(), 400);
  EXPECT_TRUE(stack.stackChild()->isVisibleTo(&stack)) << "kept in place while off-screen";
  controller.forward();
  advance(150);
  const int halfway = stack.stackedGeometry().left();
  EXPECT_LT(halfway, 200) << "ease-out: more than half the way at half the time";
  advance(150);
  EXPECT_EQ(stack.stackedGeometry().left(), 0);
  controller.reverse();
  advance(150);
  // A steady slide would be at 200 halfway in either direction. The controller is at the same 0.5
  // as halfway in, yet the page is now on the other side of 200, so its place depends on the
  // direction as well as on the value.
  EXPECT_GT(stack.stackedGeometry().left(), 200) << "ease-in on the way back: it leaves fast and slows at the edge";
  advance(150);
  EXPECT_EQ(stack.stackedGeometry().left(), 400);
}

TEST_F(FrameTest, EmptyStateShowsItsButtonOnlyForOperation) {
  showAt({800, 600});
  int taps = 0;
  // Both widgets get a button text and a handler and differ in type alone, so the missing button
  // is due to the type.
  PexaEmptyWidget plain({.type = PexaEmptyType::plain, .text = u"No devices"_s, .buttonText = u"Add"_s,
                         .onTap = [&taps] { ++taps; }},
                        root());
  EXPECT_EQ(plain.button(), nullptr);
  PexaEmptyWidget operation({.type = PexaEmptyType::operation, .text = u"No devices"_s, .buttonText = u"Add"_s,
                             .onTap = [&taps] { ++taps; }},
                            root());
  operation.resize(300, 300);
  operation.show();
  ASSERT_NE(operation.button(), nullptr);
  click(operation.button());
  EXPECT_EQ(taps, 1);
  EXPECT_TRUE(shows(operation.message(), 0xFF8B8C92u, 30));
}

TEST_F(FrameTest, BetaBadgeReadsBetaOnTheDangerColour) {
  showAt({800, 600});
  BetaTips badge(root());
  badge.resize(badge.sizeHint());
  badge.show();
  EXPECT_EQ(BetaTips::text(), u"Beta"_s);
  EXPECT_EQ(badge.height(), 14);
  // Two pixels in, at half the height, is meant to hit the fill beside the text and not a letter.
  EXPECT_RGB(pixel(&badge, QPoint(2, badge.height() / 2)), vn::kit::theme(&badge).danger.rgb());
  EXPECT_TRUE(shows(&badge, 0xFFFFFFFFu, 30)) << "white text";
}

TEST_F(FrameTest, AHiddenTabKeepsItsWidgetAndItsState) {
  showAt({800, 600});
  QTabWidget tabs(root());
  auto* field = new QLineEdit;
  auto* wrapper = new KeepAliveWrapper(field);
  tabs.addTab(wrapper, u"one"_s);
  tabs.addTab(new QWidget, u"two"_s);
  tabs.show();
  field->setText(u"kept"_s);
  // Had the tab switch deleted the editor, this pointer would be null and the assertion below
  // would end the test before the raw pointer is read.
  const QPointer<QLineEdit> alive(field);
  tabs.setCurrentIndex(1);
  tabs.setCurrentIndex(0);
  ASSERT_TRUE(alive);
  EXPECT_EQ(wrapper->child(), field);
  EXPECT_EQ(field->text(), u"kept"_s);
}

}  // namespace
