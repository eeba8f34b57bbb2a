/*
 * Runs BubbleMenuToMobile in a 1280 x 800 window and checks where its root menu and submenus open,
 * what closes them and which callbacks fire. A test first lists its buttons in
 * data.controlMobileBottonList, then calls make(), which hands that data to a new control, and
 * works it through the control's controller or its rows. Results are read back from the anchor's
 * panel and from the counters and tap list the callbacks fill. Each change needs a settle() before
 * widgets or geometry are read. The last test has the installed services build a whole panel of
 * controls instead.
 */
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLayout>
#include <QtWidgets/QWidget>

#include <memory>

#include "bubble_menu_anchor.h"
#include "bubble_menu_anchor_state_manager.h"
#include "bubble_menu_buttons.h"
#include "bubble_menu_fixture.h"
#include "bubble_menu_panel_p.h"
#include "bubble_menu_to_mobile.h"
#include "item/bubble_menu_item.h"
#include "manual_time_source.h"
#include "overlay/kit_overlay.h"
#include "overlay_test_support.h"
#include "time_source.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using Item = BubbleMenuItemModel;

std::shared_ptr<Item> leaf(const QString& title) { return std::make_shared<Item>(Item{.title = title}); }

// A window with one control button for a mobile host, 200 x 40 at (100, 300).
class ToMobileTest : public ::testing::Test {
 protected:
  // The services go in before any control is built. The window is made active because Qt gives
  // keyboard focus to widgets of the active window, which the keyboard test relies on.
  void SetUp() override {
    BubbleMenuServices::install(services);
    window.resize(1280, 800);
    window.show();
    QApplication::setActiveWindow(&window);
    data.tapHandler = [this](const std::shared_ptr<Item>& item) { taps.push_back(item); };
  }
  // The order matters: the control goes first, while the services and the window still exist, then
  // its pending deletions are run, and the services are removed last. The state manager is one
  // shared instance, so it is set back to open for the next test.
  void TearDown() override {
    delete menu;
    vn::kit::test::flushDeletes();
    BubbleMenuAnchorStateManager::_instance().setIsOpen(true);
    BubbleMenuServices::install(nullptr);
  }
  // Replaces the control of an earlier call, so a reference from that call is dead afterwards. The
  // model is copied into the fixture before the parameter is moved from; the other way round the
  // fixture would keep a null pointer.
  BubbleMenuToMobile& make(std::shared_ptr<Item> model, QPointF bubbleOffset = {}) {
    delete menu;
    this->model = model;
    menu = new BubbleMenuToMobile({.builder =
                                       [](const std::shared_ptr<BubbleMenuToMobileController>&, QWidget* parent) {
                                         auto* button = new QWidget(parent);
                                         button->setFixedSize(200, 40);
                                         return button;
                                       },
                                   .onOpen = [this] { ++opens; },
                                   .onClose = [this] { ++closes; },
                                   .closeRootMenu = [this] { ++rootCloses; },
                                   .menuData = data,
                                   .bubbleOffset = bubbleOffset,
                                   .model = std::move(model)},
                                  &window);
    // The button's bottom edge is at y = 300 + 40 = 340, the base of the expected menu tops in the
    // offset test.
    menu->setGeometry(100, 300, 200, 40);
    menu->show();
    settle();
    return *menu;
  }
  // Handling one event can post another, such as a layout request after a show, so a single pass
  // may stop too early.
  void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }
  static BubbleMenuPanel* panelOf(BubbleMenuAnchor* anchor) { return anchor ? anchor->_menuScopeNode() : nullptr; }
  QRect inWindow(QWidget* w) const { return QRect(w->mapTo(&window, QPoint()), w->size()); }
  // An empty list means either no panel or a panel without focusable rows, so a test for an empty
  // menu has to check isOpen() as well.
  static QList<QWidget*> entries(BubbleMenuAnchor* anchor) {
    return panelOf(anchor) ? panelOf(anchor)->focusableEntries() : QList<QWidget*>();
  }

  // Members are built in this order and destroyed in reverse: the clock exists before the guard
  // that installs it, and the window is gone before the guard ends.
  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource clockGuard{clock};
  std::shared_ptr<RecordingBubbleServices> services = std::make_shared<RecordingBubbleServices>();
  QWidget window;
  BubbleMenuData data;
  std::shared_ptr<Item> model;
  // Owned by the fixture although the window is its parent; deleting a child by hand takes it off
  // the parent's list, so it is not freed twice.
  BubbleMenuToMobile* menu = nullptr;
  std::vector<std::shared_ptr<Item>> taps;
  // The counters run on across several make() calls in one test.
  int opens = 0;
  int closes = 0;
  int rootCloses = 0;
};

TEST_F(ToMobileTest, TheRootMenuOpensByTheButtonsOffsetOr20AboveIt) {
  struct Case {
    double offsetY;
    int top;
  };
  // Only a positive offset is used as given: 12 puts the top at 340 + 12 = 352. Both 0 and -5 fall
  // back to -20, so the top is 320, measured from the button's bottom edge and thus still level
  // with the button.
  for (const Case& c : std::vector<Case>{{12, 340 + 12}, {0, 340 - 20}, {-5, 340 - 20}}) {
    SCOPED_TRACE(c.offsetY);
    auto button = std::make_shared<Item>(Item{.title = u"Keys"_s, .subList = {leaf(u"Esc"_s)}, .alignmentOffsetY = c.offsetY});
    data.controlMobileBottonList = {button};
    make(button);
    EXPECT_EQ(menu->rootOffset(), QPointF(0, c.offsetY > 0 ? c.offsetY : -20));
    menu->controller()->open();
    settle();
    ASSERT_TRUE(menu->controller()->isOpen());
    BubbleMenuPanel* panel = panelOf(menu->anchor());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(inWindow(panel).top(), c.top);
    EXPECT_EQ(inWindow(panel).left(), 100);
    // The PC menu's open root is not this one.
    EXPECT_EQ(BubbleMenuAnchor::_openedRootAnchor(), nullptr);
    menu->controller()->close();
  }
  EXPECT_EQ(opens, 3);
  // No events are processed after the last close(), so this also requires onClose to run within
  // close() itself.
  EXPECT_EQ(closes, 3);
}

TEST_F(ToMobileTest, AButtonNoLongerListedOpensAnEmptyMenuAndTheRightHalfOpensRightToLeft) {
  auto listed = std::make_shared<Item>(Item{.title = u"Keys"_s, .subList = {leaf(u"Esc"_s), leaf(u"Tab"_s)}});
  data.controlMobileBottonList = {listed};
  make(listed);
  menu->controller()->open();
  settle();
  EXPECT_EQ(entries(menu->anchor()).size(), 2);
  EXPECT_EQ(menu->direction(), Qt::LeftToRight);
  // A copy with the same fields is not the listed model.
  auto copy = std::make_shared<Item>(*listed);
  // 700 is right of the window's middle, 1280 / 2 = 640, while the control still stands at x =
  // 100: the direction follows bubbleOffset, not the control's own place.
  make(copy, QPointF(700, 0));
  EXPECT_EQ(menu->direction(), Qt::RightToLeft);
  menu->controller()->open();
  settle();
  ASSERT_TRUE(menu->controller()->isOpen());
  EXPECT_TRUE(entries(menu->anchor()).isEmpty());
}

TEST_F(ToMobileTest, WideSubmenusKeep16InsideAndEntriesOpenByTheirMenusWidth) {
  // The width given is that of the menu holding the entry. From 288 on the submenu stands 18 away,
  // below that or with no width 10; the vertical part is the entry's own alignmentOffsetY.
  EXPECT_EQ(BubbleMenuToMobile::submenuOffset(288, Item{.alignmentOffsetY = 4}), QPointF(18, 4));
  EXPECT_EQ(BubbleMenuToMobile::submenuOffset(287, Item{}), QPointF(10, 0));
  EXPECT_EQ(BubbleMenuToMobile::submenuOffset(std::nullopt, Item{}), QPointF(10, 0));
  auto wide = std::make_shared<Item>(Item{.title = u"Wide"_s, .subWidth = 288, .subList = {leaf(u"a"_s)}});
  auto narrow = std::make_shared<Item>(Item{.title = u"Narrow"_s, .subWidth = 200, .subList = {leaf(u"b"_s)}});
  auto button = std::make_shared<Item>(Item{.title = u"Keys"_s, .subWidth = 300, .subList = {wide, narrow}});
  data.controlMobileBottonList = {button};
  make(button);
  menu->controller()->open();
  settle();
  const QList<QWidget*> rows = entries(menu->anchor());
  ASSERT_EQ(rows.size(), 2);
  auto* wideButton = qobject_cast<BubbleToMobileSubmenuButton*>(rows[0]);
  auto* narrowButton = qobject_cast<BubbleToMobileSubmenuButton*>(rows[1]);
  ASSERT_NE(wideButton, nullptr);
  ASSERT_NE(narrowButton, nullptr);
  // The root menu keeps the margin of 8 although its width of 300 is past the limit that gives a
  // submenu 16.
  EXPECT_EQ(panelOf(menu->anchor())->column()->layout()->contentsMargins().left(), 8);
  wideButton->toggleShowMenu();
  settle();
  BubbleMenuAnchor* wideAnchor = wideButton->submenuAnchor();
  ASSERT_TRUE(wideAnchor->isOpen());
  EXPECT_TRUE(wideAnchor->isToMobile());
  EXPECT_EQ(wideAnchor->_parentAnchor(), menu->anchor());
  EXPECT_EQ(panelOf(wideAnchor)->column()->layout()->contentsMargins(), QMargins(16, 16, 16, 16));
  // Beside its entry, 18 further on: the menu holding it is 300 wide.
  EXPECT_EQ(inWindow(panelOf(wideAnchor)).left(), inWindow(wideButton).right() + 1 + 18);
  narrowButton->toggleShowMenu();
  settle();
  // Opening one entry's submenu closes its sibling's.
  EXPECT_FALSE(wideAnchor->isOpen());
  ASSERT_TRUE(narrowButton->submenuAnchor()->isOpen());
  EXPECT_EQ(panelOf(narrowButton->submenuAnchor())->column()->layout()->contentsMargins().left(), 8);
}

TEST_F(ToMobileTest, AResizeOrTurnOfTheWindowClosesTheOpenCascade) {
  auto sub = std::make_shared<Item>(Item{.title = u"More"_s, .subList = {leaf(u"x"_s)}});
  auto button = std::make_shared<Item>(Item{.title = u"Keys"_s, .subList = {sub}});
  data.controlMobileBottonList = {button};
  make(button);
  menu->controller()->open();
  settle();
  auto* more = qobject_cast<BubbleToMobileSubmenuButton*>(entries(menu->anchor()).value(0));
  ASSERT_NE(more, nullptr);
  more->toggleShowMenu();
  settle();
  ASSERT_TRUE(more->submenuAnchor()->isOpen());
  window.resize(800, 1280);
  settle();
  EXPECT_FALSE(menu->controller()->isOpen());
  // The anchor may be null once the cascade has closed, so it is tested before isOpen().
  EXPECT_FALSE(more->submenuAnchor() && more->submenuAnchor()->isOpen());
  // Two menus were open, yet onClose runs once for the whole cascade.
  EXPECT_EQ(closes, 1);
  // Open again at the new size: it stays until the size changes once more.
  menu->controller()->open();
  settle();
  // This is the size the window already has, so Qt sends no resize event and the menu stays.
  window.resize(800, 1280);
  settle();
  EXPECT_TRUE(menu->controller()->isOpen());
}

TEST_F(ToMobileTest, AFocusedLeafActivatedFromTheKeyboardClosesNoMenuOnlyTheRootCloseRuns) {
  auto esc = std::make_shared<Item>(Item{.title = u"Esc"_s});
  auto disabledKind = std::make_shared<Item>(Item{.title = u"Label"_s, .type = BubbleMenuType::label});
  auto button = std::make_shared<Item>(Item{.title = u"Keys"_s, .subList = {esc, disabledKind}});
  data.controlMobileBottonList = {button};
  make(button);
  EXPECT_TRUE(BubbleMenuToMobile::leafEnabled(*esc));
  EXPECT_FALSE(BubbleMenuToMobile::leafEnabled(*disabledKind));
  menu->controller()->open();
  settle();
  // value(0) yields null for an empty list, so a missing row fails the assertion below instead of
  // indexing out of range.
  auto* row = qobject_cast<BubbleMenuItemButton*>(entries(menu->anchor()).value(0));
  ASSERT_NE(row, nullptr);
  row->setFocus(Qt::TabFocusReason);
  settle();
  QTest::keyClick(row, Qt::Key_Return);
  settle();
  ASSERT_EQ(taps.size(), 1u);
  // Compares pointers: the handler must receive the listed model itself, not an equal copy.
  EXPECT_EQ(taps[0], esc);
  EXPECT_EQ(rootCloses, 1);
  EXPECT_TRUE(menu->controller()->isOpen());
  // Its focus leaving closes nothing either.
  row->clearFocus();
  settle();
  EXPECT_TRUE(menu->controller()->isOpen());
}

TEST_F(ToMobileTest, ADetachedControllerDoesNothingAndAnswersClosed) {
  auto button = std::make_shared<Item>(Item{.title = u"Keys"_s, .subList = {leaf(u"Esc"_s)}});
  data.controlMobileBottonList = {button};
  make(button);
  // This shared pointer keeps the controller alive after its control is deleted, and every call on
  // it must then be harmless.
  const std::shared_ptr<BubbleMenuToMobileController> controller = menu->controller();
  delete menu;
  // Cleared so that TearDown() does not delete the control a second time.
  menu = nullptr;
  vn::kit::test::flushDeletes();
  controller->open();
  EXPECT_FALSE(controller->isOpen());
  controller->close();
  EXPECT_EQ(controller->anchor(), nullptr);
}

TEST_F(ToMobileTest, ThePanelHasAControlForEachShownButtonAndItsRowOpensTheCascade) {
  auto keys = std::make_shared<Item>(Item{.title = u"Keys"_s, .subList = {leaf(u"Esc"_s)}});
  auto hidden = std::make_shared<Item>(Item{.title = u"Hidden"_s, .isShow = false, .subList = {leaf(u"x"_s)}});
  auto shots = std::make_shared<Item>(Item{.title = u"Shots"_s, .type = BubbleMenuType::buttons,
                                           .subList = {leaf(u"Take"_s)}});
  data.controlMobileBottonList = {keys, hidden, shots};
  QWidget* panel = BubbleMenuServices::instance().mobileHostPanel(
      &window, data, [this] { ++rootCloses; }, {.onOpen = [this] { ++opens; }, .onClose = [this] { ++closes; }},
      QPointF(900, 0));
  panel->setGeometry(900, 0, 380, 800);
  panel->show();
  settle();
  const QList<BubbleMenuToMobile*> controls = panel->findChildren<BubbleMenuToMobile*>();
  // Three buttons are listed, but the one with isShow false gets no control.
  ASSERT_EQ(controls.size(), 2);
  EXPECT_TRUE(shots->background.has_value());
  auto* row = controls[0]->findChild<BubbleMenuItem*>(u"bubbleToMobileControl"_s);
  ASSERT_NE(row, nullptr);
  // The toolbar's corner right of the middle: the menus open right to left.
  EXPECT_EQ(controls[0]->direction(), Qt::RightToLeft);
  row->tap();
  settle();
  EXPECT_TRUE(controls[0]->controller()->isOpen());
  // The same row toggles: a second tap closes what the first opened.
  row->tap();
  settle();
  EXPECT_FALSE(controls[0]->controller()->isOpen());
  EXPECT_EQ(opens, 1);
  EXPECT_EQ(closes, 1);
  // make() was not used here, so TearDown() has no control to delete; the panel goes now, while
  // the services are still installed.
  delete panel;
}

}  // namespace
