// Where the toolbar goes: its first placement from a saved anchor, docking and folding by the
// distance to an edge, its orientation, the window's metric changes and a window too small for it.

#include <QtGui/QEnterEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>

#include "bubble_menu_fixture.h"

namespace {

class PlacementTest : public BubbleMenuTest {
 protected:
  // A real drag of the bubble by `delta` with the mouse, from the middle of what it shows.
  void drag(QPointF delta) {
    const QPointF local(menu->width() / 2.0, menu->height() / 2.0);
    const QPointF global = menu->mapToGlobal(local);
    auto send = [this](QEvent::Type type, QPointF at, QPointF globalAt, Qt::MouseButtons buttons) {
      QMouseEvent event(type, at, globalAt, Qt::LeftButton, buttons, Qt::NoModifier);
      QApplication::sendEvent(menu.get(), &event);
    };
    send(QEvent::MouseButtonPress, local, global, Qt::LeftButton);
    for (int step = 1; step <= 4; ++step) {
      const QPointF moved = delta * (step / 4.0);
      send(QEvent::MouseMove, local + moved, global + moved, Qt::LeftButton);
    }
    send(QEvent::MouseButtonRelease, local + delta, global + delta, Qt::NoButton);
    settle();
  }
  // Drags the bubble so that its corner lands on `corner`.
  void dropAt(QPointF corner) { drag(corner - menu->corner()); }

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

TEST_F(PlacementTest, FirstPlacementComesFromTheSavedAnchor) {
  struct Case {
    const char* name;
    std::optional<BubbleAnchorPointScale> anchor;
    QPointF corner;
  };
  const Case cases[] = {
      // No anchor: centred 16 below the top of the body.
      {"none", std::nullopt, {623, 16}},
      // An unreadable stored anchor reads (0, 0): centred at the top, 10 down.
      {"unreadable", BubbleAnchorPointScale{0, 0}, {623, 10}},
      {"valid", BubbleAnchorPointScale{0.25, 0.5}, {320, 384}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    anchors.clear();
    PexaBubbleMenu& bubble = make(icons(1), c.anchor);
    EXPECT_TRUE(bubble.isShownYet());
    EXPECT_EQ(bubble.edge(), Edge::none);
    EXPECT_EQ(bubble.corner(), c.corner);
    EXPECT_TRUE(bubble.isVisible());
    EXPECT_EQ(bubble.geometry(), QRect(c.corner.toPoint(), QSize(34, 34)));
    ASSERT_FALSE(anchors.empty());
    EXPECT_DOUBLE_EQ(anchors.back().xPointScale, c.corner.x() / 1280);
    EXPECT_DOUBLE_EQ(anchors.back().yPointScale, c.corner.y() / 768);
  }
  // The session learnt the window at start.
  ASSERT_FALSE(reported.empty());
  EXPECT_EQ(reported.front().screenWidth, 1280);
  EXPECT_EQ(reported.front().screenHeight, 800);
  EXPECT_FALSE(reported.front().screenPortrait);
}

TEST_F(PlacementTest, DroppedNearASideItDocksAsATabAndAwayItStaysOpen) {
  make(icons(1));
  dropAt({10, 300});
  EXPECT_EQ(menu->edge(), Edge::none) << "10 px away";
  EXPECT_EQ(menu->geometry().x(), 10);

  dropAt({600, 300});
  anchors.clear();
  dropAt({3, 300});
  ASSERT_FALSE(anchors.empty());
  EXPECT_EQ(anchors.back().xPointScale, 0);
  // The bar flashes in from outside the window, then the tab replaces it.
  EXPECT_EQ(menu->edge(), Edge::none);
  EXPECT_EQ(menu->geometry().x(), -34);
  flash();
  EXPECT_EQ(menu->edge(), Edge::left);
  EXPECT_EQ(menu->geometry(), QRect(0, 300, 24, 32));
  ASSERT_NE(menu->foldTab(), nullptr);

  // The other edges, each with its tab.
  const struct {
    QPointF drop;
    Edge edge;
    QRect tab;
  } edges[] = {
      {{1280 - 34 - 2, 300}, Edge::right, {1280 - 24, 300, 24, 32}},
      {{600, 3}, Edge::top, {600, 0, 32, 24}},
      {{600, 768 - 34 - 2}, Edge::bottom, {600, 768 - 24, 32, 24}},
  };
  for (const auto& e : edges) {
    // Dragging a tab opens it again; park it in the middle first.
    dropAt({600, 300});
    ASSERT_EQ(menu->edge(), Edge::none);
    dropAt(e.drop);
    flash();
    EXPECT_EQ(menu->edge(), e.edge);
    EXPECT_EQ(menu->geometry(), e.tab);
  }
}

TEST_F(PlacementTest, ATabDockedByADragOpensOnlyOnTheSecondHover) {
  make(icons(3));
  dropAt({2, 300});
  flash();
  ASSERT_EQ(menu->edge(), Edge::left);
  enter(menu.get());
  EXPECT_EQ(menu->edge(), Edge::left) << "the pointer is still the one that dropped it";
  leave(menu.get());
  enter(menu.get());
  EXPECT_EQ(menu->edge(), Edge::none);
  EXPECT_TRUE(menu->unfoldedByHover());
  EXPECT_EQ(menu->corner().x(), 0);

  // Leaving the bar it opened folds it back.
  enter(menu.get());
  leave(menu.get());
  settle();
  EXPECT_EQ(menu->edge(), Edge::left);
  EXPECT_EQ(menu->geometry().size(), QSize(24, 32));
}

TEST_F(PlacementTest, ATabDockedFromTheSavedAnchorOpensOnTheFirstHover) {
  make(icons(3), BubbleAnchorPointScale{0, 0.5});
  flash();
  ASSERT_EQ(menu->edge(), Edge::left);
  enter(menu.get());
  EXPECT_EQ(menu->edge(), Edge::none);
}

TEST_F(PlacementTest, ATapOnABottomTabOpensTheBarAboveTheBottomInset) {
  make(icons(1));
  dropAt({600, 768 - 34 - 2});
  flash();
  ASSERT_EQ(menu->edge(), Edge::bottom);
  QWidget* tab = menu->foldTab();
  const QPointF inside(tab->width() / 2.0, tab->height() / 2.0);
  QMouseEvent press(QEvent::MouseButtonPress, inside, menu->mapToGlobal(inside), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(menu.get(), &press);
  QMouseEvent release(QEvent::MouseButtonRelease, inside, menu->mapToGlobal(inside), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(menu.get(), &release);
  settle();
  EXPECT_EQ(menu->edge(), Edge::none);
  // H - 32 - height - 4 - bottom inset (none here).
  EXPECT_EQ(menu->corner().y(), 800 - 32 - 34 - 4);
}

TEST_F(PlacementTest, ARowNearASideTurnsIntoAColumnOnlyWithin150Pixels) {
  make(icons(5));
  ASSERT_TRUE(menu->isForceRow());
  EXPECT_EQ(menu->geometry().size(), QSize(183, 34));
  dropAt({200, 400});
  EXPECT_TRUE(menu->isForceRow()) << "200 px from the side";
  dropAt({100, 400});
  EXPECT_TRUE(menu->isForceCol());
  EXPECT_EQ(menu->geometry().size(), QSize(34, 183));
  // Back near the top it is a row again.
  dropAt({600, 40});
  EXPECT_TRUE(menu->isForceRow());
}

// A window made hidden and shown later at another size (the capture box's video window, shown
// full screen): the toolbar is placed once the window shows and its resizes stop, centred at the
// top of the size shown, and no corner of the hidden size is reported to be stored.
TEST_F(PlacementTest, AToolbarOfAHiddenWindowIsPlacedWhenTheWindowShowsAtItsFinalSize) {
  window.hide();
  window.resize(200, 96);
  body->setGeometry(0, 32, 200, 64);
  make(icons(2));
  clock->advance(100);
  settle();
  EXPECT_FALSE(menu->isShownYet()) << "placed while its window was hidden";
  EXPECT_TRUE(anchors.empty());

  window.show();
  settle();
  clock->advance(50);
  window.resize(1600, 1000);
  body->setGeometry(0, 32, 1600, 968);
  settle();
  clock->advance(50);
  settle();
  EXPECT_FALSE(menu->isShownYet()) << "placed before the resize after the show settled";
  clock->advance(100);
  settle();
  ASSERT_TRUE(menu->isShownYet());
  // Centred as the two icons measure before the bar turns into a row: 71 wide.
  const double width = 45 + 24 + 2;
  EXPECT_EQ(menu->corner(), QPointF((1600 - width) / 2, 16));
  ASSERT_EQ(anchors.size(), 1u);
  EXPECT_DOUBLE_EQ(anchors.back().xPointScale, (1600 - width) / 2 / 1600);
  ASSERT_FALSE(reported.empty());
  EXPECT_EQ(reported.back().screenWidth, 1600);
}

TEST_F(PlacementTest, AResizeMovesTheCornerByTheAnchorOnceAfterTheBurst) {
  make(icons(1), BubbleAnchorPointScale{0.5, 0.25});
  ASSERT_EQ(menu->corner(), QPointF(640, 192));
  const size_t before = reported.size();
  services->monitor = {{QStringLiteral("deviceWidth"), 2560}, {QStringLiteral("deviceHeight"), 1440}};
  for (const QSize size : {QSize(1500, 900), QSize(1700, 1000), QSize(1920, 1080)}) {
    window.resize(size);
    body->resize(size.width(), size.height() - 32);
    settle();
    clock->advance(50);
  }
  EXPECT_EQ(menu->corner(), QPointF(640, 192)) << "still inside the debounce";
  clock->advance(100);
  settle();
  EXPECT_EQ(menu->corner(), QPointF(960, 262));
  ASSERT_EQ(screenSizes.size(), 1u);
  EXPECT_EQ(screenSizes[0], QSizeF(2560, 1440));
  ASSERT_EQ(reported.size(), before + 1);
  EXPECT_EQ(reported.back().screenWidth, 1920);
  EXPECT_EQ(reported.back().screenHeight, 1080);

  // The same monitor again: no new report of its size.
  window.resize(1600, 1000);
  settle();
  clock->advance(100);
  settle();
  EXPECT_EQ(screenSizes.size(), 1u);
}

TEST_F(PlacementTest, AWindowSmallerThanTheBarPutsItAtTheOrigin) {
  window.resize(120, 60);
  body->setGeometry(0, 32, 120, 28);
  make(icons(5));
  ASSERT_TRUE(menu->isShownYet());
  dropAt({50, 10});
  flash();
  // No room to either side or below: the bar sits at 0 and, touching the top, folds there.
  EXPECT_EQ(menu->corner().x(), 0);
  EXPECT_EQ(menu->edge(), Edge::top);
  EXPECT_EQ(menu->geometry(), QRect(0, 0, 32, 24));
}

}  // namespace
