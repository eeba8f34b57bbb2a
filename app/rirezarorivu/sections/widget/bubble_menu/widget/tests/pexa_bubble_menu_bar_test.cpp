// The expanded bar: its icons and what a tap on one does, the tooltips and their dragging rule,
// the menu tool's PC menu, and the bar's look.

#include <QtGui/QEnterEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include "bubble_menu_bar_p.h"
#include "bubble_menu_fixture.h"
#include "icon/pexa_icon_fonts.h"
#include "pexa_bubble_timer_text.h"

namespace {

class BarTest : public BubbleMenuTest {
 protected:
  void click(QWidget* target) {
    ASSERT_NE(target, nullptr);
    const QPointF at = menu->mapFromGlobal(target->mapToGlobal(QPointF(target->width() / 2.0, target->height() / 2.0)));
    QMouseEvent press(QEvent::MouseButtonPress, at, menu->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(menu.get(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, menu->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(menu.get(), &release);
    settle();
  }
  void dragBy(QPointF delta, const std::function<void()>& during = {}) {
    const QPointF local(menu->width() / 2.0, menu->height() / 2.0);
    const QPointF global = menu->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(menu.get(), &press);
    QMouseEvent move(QEvent::MouseMove, local + delta, global + delta, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(menu.get(), &move);
    if (during) during();
    QMouseEvent release(QEvent::MouseButtonRelease, local + delta, global + delta, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(menu.get(), &release);
    settle();
  }
  static void enter(QWidget* widget) {
    ASSERT_NE(widget, nullptr);
    QEnterEvent event(QPointF(1, 1), QPointF(1, 1), widget->mapToGlobal(QPointF(1, 1)));
    QApplication::sendEvent(widget, &event);
  }
  static void leave(QWidget* widget) {
    ASSERT_NE(widget, nullptr);
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
  }
};

TEST_F(BarTest, AnEmptyIconListOffersOneQuitIcon) {
  make({});
  clock->advance(100);
  settle();
  ASSERT_TRUE(menu->isShownYet());
  ASSERT_NE(menu->iconCell(0), nullptr);
  EXPECT_EQ(menu->iconCell(1), nullptr);
  click(menu->iconCell(0));
  ASSERT_EQ(taps.size(), 1u);
  EXPECT_EQ(taps[0]->tapType, BubbleMenuTapType::quit);
}

TEST_F(BarTest, IndicatorTapsReachTheSessionOnceWithTheirUsageEvent) {
  BubbleMenuItemList list = icons(3);
  list[1]->tapType = BubbleMenuTapType::menuRecording;
  list[1]->isMenuIng = true;
  list[2]->tapType = BubbleMenuTapType::menuVoicing;
  make(list);
  click(menu->iconCell(1));
  ASSERT_EQ(taps.size(), 1u);
  EXPECT_EQ(taps[0], list[1]);
  EXPECT_EQ(services->events, QStringList{QStringLiteral("录像/关闭")});
  click(menu->iconCell(2));
  ASSERT_EQ(taps.size(), 2u);
  EXPECT_EQ(services->events.last(), QStringLiteral("语音/挂断"));
}

TEST_F(BarTest, TheMenuToolOpensThePcMenuToTheLeftOnlyForAColumnRightOfTheMiddle) {
  struct Case {
    const char* name;
    QPointF drop;
    bool column;
    MenuOutTpye side;
  };
  const Case cases[] = {
      {"row", {600, 300}, false, MenuOutTpye::none},
      {"column at the left", {100, 400}, true, MenuOutTpye::none},
      {"column at the right", {1000, 400}, true, MenuOutTpye::left},
  };
  make(icons(5));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dragBy(c.drop - menu->corner());
    ASSERT_EQ(menu->isForceCol(), c.column);
    services->pc->opened.clear();
    services->events.clear();
    click(menu->iconCell(0));
    ASSERT_EQ(services->pc->opened.size(), 1u);
    EXPECT_EQ(services->pc->opened[0].menuOutType, c.side);
    EXPECT_TRUE(services->pc->opened[0].rootPCMenu);
    EXPECT_EQ(services->events, QStringList{QStringLiteral("展开菜单/")});
    EXPECT_TRUE(taps.empty()) << "the menu tool is the toolbar's own";
    // A second tap closes it.
    click(menu->iconCell(0));
    EXPECT_FALSE(services->pc->isOpen());
  }
  EXPECT_EQ(menuOpens, 3);
}

TEST_F(BarTest, ADragSendsItsEventAndNoTooltipShowsWhileItRuns) {
  make(icons(3));
  TooltipController& tooltip = TooltipController::instance();
  enter(menu->iconCell(1));
  ASSERT_TRUE(tooltip.isPending());
  services->events.clear();
  dragBy({200, 100}, [&] {
    EXPECT_FALSE(tooltip.isPending()) << "the drag cancelled the waiting tooltip";
    enter(menu->iconCell(2));
    clock->advance(1500);
    EXPECT_FALSE(tooltip.isShown());
  });
  EXPECT_EQ(services->events, QStringList{QStringLiteral("拖拽/")});
  EXPECT_FALSE(tooltip.isDragging());
  // After the drag tooltips work again.
  enter(menu->iconCell(1));
  clock->advance(1000);
  EXPECT_TRUE(tooltip.isShown());
}

TEST_F(BarTest, AClickOnAHoverOpenedBarKeepsItOpen) {
  make(icons(3), BubbleAnchorPointScale{0, 0.5});
  flash();
  ASSERT_EQ(menu->edge(), Edge::left);
  enter(menu.get());
  ASSERT_TRUE(menu->unfoldedByHover());
  click(menu->iconCell(1));
  EXPECT_EQ(taps.size(), 1u);
  leave(menu.get());
  settle();
  EXPECT_EQ(menu->edge(), Edge::none);
  EXPECT_EQ(menu->dockedEdge(), Edge::none);
}

TEST_F(BarTest, HoveringARecordingShowsItsNameRunningTimeAndAction) {
  BubbleMenuItemList list = icons(2);
  list[1]->title = QStringLiteral("Recording");
  list[1]->tapType = BubbleMenuTapType::menuRecording;
  list[1]->showIngWidget = true;
  list[1]->isMenuIng = true;
  list[1]->value = clock->nowMs() / 1000 - 3661;
  list[1]->expandTipTextBuilder = [](const AppLocalizations&) {
    return std::optional<QString>(QStringLiteral("Click icon to stop recording"));
  };
  make(list);
  enter(menu->iconCell(1));
  clock->advance(1000);
  settle();
  QWidget* bubble = TooltipController::instance().bubble();
  ASSERT_NE(bubble, nullptr);
  QWidget* box = bubble->objectName() == QStringLiteral("bubbleIngTooltip")
                     ? bubble
                     : bubble->findChild<QWidget*>(QStringLiteral("bubbleIngTooltip"));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->size(), QSize(230, 24));
  EXPECT_EQ(box->findChild<QLabel*>(QStringLiteral("title"))->text(), QStringLiteral("Recording"));
  EXPECT_EQ(box->findChild<QLabel*>(QStringLiteral("action"))->text(), QStringLiteral("Click icon to stop recording"));
  auto* time = box->findChild<PexaBubbleTimerText*>();
  ASSERT_NE(time, nullptr);
  // One second went by while the tooltip waited.
  EXPECT_EQ(time->text(), QStringLiteral("01:01:02"));
  leave(menu->iconCell(1));
  EXPECT_FALSE(TooltipController::instance().isShown());
}

TEST_F(BarTest, TheBarPaintsItsFillBorderSeparatorAndGreenDot) {
  BubbleMenuItemList list = icons(3);
  list[1]->isMenuIng = true;
  make(list);
  window.setStyleSheet(QStringLiteral("background: white;"));
  body->setAutoFillBackground(true);
  QWidget* bar = menu->expandBar();
  ASSERT_NE(bar, nullptr);
  const QImage picture = menu->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(picture.size(), QSize(119, 34));
  auto count = [&](const std::function<bool(QRgb)>& match, QRect area = {}) {
    if (area.isNull()) area = picture.rect();
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) n += match(picture.pixel(x, y)) ? 1 : 0;
    }
    return n;
  };
  // The green dot only on the recording icon.
  const auto green = [](QRgb p) { return qAlpha(p) > 100 && qGreen(p) > 2 * qRed(p) + 40 && qGreen(p) > qBlue(p) + 40; };
  EXPECT_GT(count(green, menu->iconCell(1)->geometry()), 4);
  EXPECT_EQ(count(green, menu->iconCell(2)->geometry()), 0);
  EXPECT_EQ(count(green, menu->iconCell(0)->geometry()), 0);
  // Corners outside the radius stay clear; the middle is filled.
  EXPECT_LT(qAlpha(picture.pixel(0, 0)), 40);
  EXPECT_GT(qAlpha(picture.pixel(60, 2)), 40);

  // Icons and border brighten on hover.
  auto* shownBar = qobject_cast<BubbleExpandBar*>(bar);
  auto* cell = qobject_cast<BubbleIconCell*>(menu->iconCell(1));
  ASSERT_TRUE(shownBar && cell);
  EXPECT_DOUBLE_EQ(shownBar->borderOpacity(), 0.5);
  EXPECT_DOUBLE_EQ(cell->iconOpacity(), 0.7);
  EXPECT_EQ(shownBar->separator().size(), QSize(1, 12));
  enter(menu.get());
  EXPECT_DOUBLE_EQ(shownBar->borderOpacity(), 0.8);
  EXPECT_DOUBLE_EQ(cell->iconOpacity(), 1.0);
  leave(menu.get());
  settle();
  EXPECT_DOUBLE_EQ(shownBar->borderOpacity(), 0.5);
}

TEST_F(BarTest, APrivacyScreenIconWithASecondTextGetsTheRichTooltip) {
  BubbleMenuItemList list = icons(2);
  list[1]->tapType = BubbleMenuTapType::privacyScreen;
  list[1]->tipText = QStringLiteral("Privacy screen on");
  list[1]->expandTipTextBuilder = [](const AppLocalizations&) {
    return std::optional<QString>(QStringLiteral("click to turn off"));
  };
  make(list);
  enter(menu->iconCell(1));
  clock->advance(1000);
  QWidget* bubble = TooltipController::instance().bubble();
  ASSERT_NE(bubble, nullptr);
  auto* rich = qobject_cast<QLabel*>(bubble->objectName() == QStringLiteral("bubbleRichTooltip")
                                         ? bubble
                                         : bubble->findChild<QWidget*>(QStringLiteral("bubbleRichTooltip")));
  ASSERT_NE(rich, nullptr);
  EXPECT_EQ(rich->size(), QSize(230, 24));
  EXPECT_TRUE(rich->text().contains(QStringLiteral("Privacy screen on")));
  EXPECT_TRUE(rich->text().contains(QStringLiteral("click to turn off")));
  // Its tap sends its own usage event and still reaches the session.
  click(menu->iconCell(1));
  EXPECT_EQ(services->events.last(), QStringLiteral("隐私屏/关闭"));
  EXPECT_EQ(taps.size(), 1u);
}

TEST_F(BarTest, MoreIconsMoveTheBarBackInsideAndACloseRequestClosesTheOpenMenu) {
  make(icons(1));
  dragBy(QPointF(1280 - 34 - 20, 300) - menu->corner());
  ASSERT_EQ(menu->edge(), Edge::none);
  // The session adds icons and refreshes: the longer bar must not run off the window.
  BubbleMenuData data = menu->menuData();
  data.expandMenuIconList = icons(5);
  menu->setMenuData(data);
  menu->menuData().refreshMenu();
  settle();
  EXPECT_LE(menu->geometry().right(), 1279);
  EXPECT_GE(menu->geometry().left(), 0);

  // The one-shot close request of the data closes the open PC menu after the build.
  click(menu->iconCell(0));
  ASSERT_TRUE(services->pc->isOpen());
  BubbleMenuData closing = menu->menuData().copyWith({.shouldCloseMenu = true});
  menu->setMenuData(closing);
  settle();
  EXPECT_FALSE(services->pc->isOpen());
  EXPECT_GE(menuCloses, 1);
}

TEST_F(BarTest, InFullScreenThereIsNoTitleBarToKeepClearOf) {
  make(icons(1));
  EXPECT_EQ(menu->titleBarHeight(), 32);
  services->fullScreen.setIsFullScreen(true);
  EXPECT_EQ(menu->titleBarHeight(), 0);
  // The bottom snap now reaches the window's bottom: H - 0 - 34.
  dragBy(QPointF(600, 800 - 34 - 2) - menu->corner());
  flash();
  EXPECT_EQ(menu->edge(), Edge::bottom);
}

TEST_F(BarTest, TheTabArrowAndThePanelHideButtonHaveTheirGlyphs) {
  for (const int code : {59070, 60287}) {
    EXPECT_TRUE(PexaIconFonts::hasGlyph(PexaIconData(code))) << code;
  }
  make(icons(1));
  dragBy(QPointF(2, 300) - menu->corner());
  flash();
  ASSERT_NE(menu->foldTab(), nullptr);
  // The arrow is drawn: white ink inside the tab.
  window.setStyleSheet(QStringLiteral("background: black;"));
  const QImage tab = menu->foldTab()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  int ink = 0;
  for (int y = 0; y < tab.height(); ++y) {
    for (int x = 0; x < tab.width(); ++x) ink += qRed(tab.pixel(x, y)) > 180 && qAlpha(tab.pixel(x, y)) > 150 ? 1 : 0;
  }
  EXPECT_GT(ink, 10);
}

}  // namespace
