/*
 * Drives the touch-style menu sheet in a real window through its controller, with synthetic clicks
 * and resizes. The fixture builds a window with a bubble in it, hands three entries to the menu,
 * and records taps and open or close calls in lists that the tests compare. After an open or a
 * resize, settle() must run before geometry is read.
 */
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QWidget>

#include <memory>

#include "bubble_menu_mobile.h"
#include "bubble_sub_menu_mobile_desktop.h"
#include "item/bubble_menu_item.h"
#include "layout/my_custom_scroll_behavior.h"
#include "overlay/kit_overlay.h"
#include "overlay_test_support.h"

namespace {

class MobileSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(1280, 800);
    bubble = new QWidget(&window);
    bubble->setGeometry(20, 20, 48, 48);
    window.show();
    settle();
    data.menuList = {std::make_shared<BubbleMenuItemModel>(BubbleMenuItemModel{.title = QStringLiteral("Keyboard")}),
                     std::make_shared<BubbleMenuItemModel>(BubbleMenuItemModel{.title = QStringLiteral("Hidden"),
                                                                               .isShow = false}),
                     std::make_shared<BubbleMenuItemModel>(BubbleMenuItemModel{
                         .title = QStringLiteral("Sound"), .type = BubbleMenuType::switches})};
    data.tapHandler = [this](const std::shared_ptr<BubbleMenuItemModel>& m) { taps.push_back(m); };
    menu = std::make_unique<BubbleMenuMobile>(bubble, data, BubbleMenuServices::MenuHandlers{
                                                                 .onOpen = [this] { calls.append(QStringLiteral("open")); },
                                                                 .onClose = [this] { calls.append(QStringLiteral("close")); }});
  }
  // The menu goes first, while the window, the bubble and the lists its handlers write to still
  // exist. Left to the member destructors it would outlive taps and calls, which are declared
  // after it.
  void TearDown() override {
    menu.reset();
    vn::kit::test::flushDeletes();
  }
  // One pass may post further layout or show events, so a few passes run rather than one.
  void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }
  QRect sheetRect() const { return menu->sheet() ? menu->sheet()->geometry() : QRect(); }

  QWidget window;
  QWidget* bubble = nullptr;
  BubbleMenuData data;
  std::unique_ptr<BubbleMenuMobile> menu;
  std::vector<std::shared_ptr<BubbleMenuItemModel>> taps;
  QStringList calls;
};

TEST_F(MobileSheetTest, ADesktopWindowShowsTheSheetFullHeightAtTheRight) {
  menu->controller()->open();
  settle();
  ASSERT_TRUE(menu->controller()->isOpen());
  // 1280 - 320 = 960, so the sheet touches the right edge.
  EXPECT_EQ(sheetRect(), QRect(960, 0, 320, 800));
  EXPECT_FALSE(menu->sheet()->isColumn());
  EXPECT_TRUE(MyCustomScrollBehavior::isApplied(menu->sheet()->scrollArea()));
  // The hidden item leaves no row and no gap; a row offered 288 draws 272 wide.
  const QList<BubbleMenuItem*> items = menu->sheet()->items();
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0]->width(), 272);
  EXPECT_EQ(items[1]->y() - items[0]->y(), items[0]->height() + 8);
}

TEST_F(MobileSheetTest, AnUprightPhoneShowsItAtTheBottomAndTurningMovesIt) {
  window.resize(400, 800);
  settle();
  menu->controller()->open();
  settle();
  // Upright, the sheet takes the full width of 400 and sits on the bottom edge: its top is at 800
  // - 422 = 378. Turned, it moves to 800 - 320 = 480.
  EXPECT_EQ(sheetRect(), QRect(0, 800 - 422, 400, 422));
  ASSERT_TRUE(menu->sheet()->isColumn());
  EXPECT_EQ(menu->sheet()->items().value(0)->width(), 400 - 32 - 16);

  window.resize(800, 400);
  settle();
  EXPECT_EQ(sheetRect(), QRect(480, 0, 320, 400));
  window.resize(400, 800);
  settle();
  EXPECT_EQ(sheetRect(), QRect(0, 800 - 422, 400, 422));
  // Turning moves the sheet that is already open: no close and no second open are reported.
  EXPECT_EQ(calls, QStringList{QStringLiteral("open")});
}

TEST_F(MobileSheetTest, OpenWhileShownReplacesTheSheetAndCloseWithNothingShownStillReports) {
  menu->controller()->close();
  EXPECT_EQ(calls, QStringList{QStringLiteral("close")});
  menu->controller()->open();
  menu->controller()->open();
  // The second open first closes the sheet shown, so its close comes between the two opens. All of
  // this is reported synchronously, without settle().
  EXPECT_EQ(calls, (QStringList{QStringLiteral("close"), QStringLiteral("open"), QStringLiteral("close"),
                                QStringLiteral("open")}));
  vn::kit::test::flushDeletes();
  EXPECT_EQ(vn::kit::KitOverlay::rootOf(&window)->widgetCount(), 1);
}

TEST_F(MobileSheetTest, APressOutsideTheSheetRemovesItAndADetachedControllerDoesNothing) {
  menu->controller()->open();
  settle();
  // This point is in the sheet's own coordinates and so lies inside it; the next click is in
  // window coordinates, at x 100, left of the sheet's edge at 960.
  QTest::mouseClick(menu->sheet(), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_TRUE(menu->controller()->isOpen());
  QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(100, 400));
  EXPECT_FALSE(menu->controller()->isOpen());

  const std::shared_ptr<BubbleMenuMobileController> controller = menu->controller();
  menu.reset();
  // Drops what was recorded up to here, so that the final check speaks of the detached controller
  // alone.
  calls.clear();
  controller->open();
  controller->close();
  EXPECT_FALSE(controller->isOpen());
  EXPECT_TRUE(calls.isEmpty());
}

TEST_F(MobileSheetTest, AChoiceThatClosesTheMenuRemovesTheSheet) {
  menu->controller()->open();
  settle();
  // value(0) yields null for an empty list, which the assertion below reports instead of an index
  // failure.
  BubbleMenuItem* keyboard = menu->sheet()->items().value(0);
  ASSERT_NE(keyboard, nullptr);
  keyboard->tap();
  ASSERT_EQ(taps.size(), 1u);
  EXPECT_FALSE(menu->controller()->isOpen());
}

}  // namespace
