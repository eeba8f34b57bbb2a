/*
 * Drives the second-tap menu, the action that closes menus on Escape, and the sliding popup panel
 * with simulated mouse and key events in a test window. The menu tests build their options in one
 * helper whose callbacks write into a list, so order and open state can be read afterwards. The
 * Escape test replaces the toolbar's menus with fake anchors that share one list of closings. The
 * popup tests step the animation with `advance` and count the close reports. Widgets that closed
 * are released later, so deletes are flushed before widgets are counted.
 */
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <memory>

#include "kit_test_support.h"
#include "overlay_test_support.h"
#include "overlay/kit_overlay.h"
#include "pop_menu/device_list_secondtap_menus_widget.h"
#include "pop_menu/dismiss_menu_action.h"
#include "pop_menu/pexa_second_tap_menus.h"
#include "popup/pexa_popup.h"

using namespace Qt::Literals::StringLiterals;

using vn::kit::test::flushDeletes;

namespace {

class SecondTapTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    root()->resize(800, 600);
    // The page covers the whole window: it is the context handed to the menus and also the place
    // for a press outside them.
    page = new QWidget(root());
    page->setGeometry(root()->rect());
    showRoot();
  }
  void TearDown() override {
    // The shared holder outlives the test, so a menu left open in it would still be there for the
    // next one. It is closed, and its widgets flushed, before the window is torn down.
    AppSecondTapMenusMgr::share().menus.dismiss();
    flushDeletes();
    KitTest::TearDown();
  }
  // Each callback records whether `menus` is still showing at the moment it runs, so "1 Pin
  // open=0" means that the menu had closed first. The flag refers to the fixture's own menu, even
  // when another holder shows these options.
  SecTapMenuOptions at(QPoint position) {
    return {.context = page,
            .items = {{.title = u"Delete"_s,
                       .callback = [this](int index, const PexaSecTapMenuItemModel& item) {
                         calls << u"%1 %2 open=%3"_s.arg(index).arg(item.title).arg(menus.isShowing());
                       }},
                      {.title = u"Pin"_s,
                       .callback = [this](int index, const PexaSecTapMenuItemModel& item) {
                         calls << u"%1 %2 open=%3"_s.arg(index).arg(item.title).arg(menus.isShowing());
                       }}},
            .position = position};
  }

  QWidget* page = nullptr;
  PexaSecondTapMenus menus;
  QStringList calls;
};

// The window is 800 by 600 and the menu 140 wide. A press at x 660 just fits, since 660 + 140 =
// 800, while one at 770 moves the menu to 770 - 140 = 630. The vertical rows place the turn
// upwards somewhere between 100 and 150 of room below.
TEST_F(SecondTapTest, OpensBesideThePressAndTurnsAwayFromTheEdges) {
  struct Row {
    const char* name;
    QPoint press;
    bool upwards;
    int left;
  } rows[] = {
      {"room below and right", {200, 100}, false, 200},
      {"100 above the bottom: upwards, bottom at the press", {200, 500}, true, 200},
      {"150 above the bottom: still downwards", {200, 450}, false, 200},
      {"30 from the right: 140 to the left", {770, 100}, false, 630},
      {"140 from the right: at the press", {660, 100}, false, 660},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Nothing is dismissed between rows, so every show replaces the menu before it and the widget
    // has to be fetched again.
    menus.showMenus(at(row.press));
    QWidget* menu = menus.menuWidget();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->x(), row.left);
    EXPECT_EQ(menu->width(), 140);
    if (row.upwards) {
      // QRect::bottom() is the last row inside the rectangle, 499 for a menu that ends at 500,
      // hence the added one.
      EXPECT_EQ(menu->geometry().bottom() + 1, row.press.y());
    } else {
      EXPECT_EQ(menu->y(), row.press.y());
    }
    EXPECT_GE(menu->findChild<DeviceListSecondtapMenusWidget*>()->row(0)->height(), 40);
  }
  // The menu is a child of the window root although the page was given as context.
  EXPECT_EQ(menus.menuWidget()->parentWidget(), root());
}

TEST_F(SecondTapTest, NewShowOnTheSameObjectReplacesOthersStayOpen) {
  menus.showMenus(at({100, 100}));
  QPointer<QWidget> first = menus.menuWidget();
  menus.showMenus(at({300, 100}));
  // The replaced menu may be destroyed already or only hidden; either will do.
  EXPECT_FALSE(first && first->isVisible());
  EXPECT_EQ(menus.menuWidget()->x(), 300);
  PexaSecondTapMenus other;
  other.showMenus(at({500, 100}));
  EXPECT_TRUE(menus.isShowing());
  EXPECT_TRUE(other.isShowing());
  other.dismiss();
  menus.dismiss();
  // Dismissing a menu that is already closed must change nothing.
  menus.dismiss();
  flushDeletes();
  EXPECT_EQ(vn::kit::KitOverlay::rootOf(root())->widgetCount(), 0);
}

TEST_F(SecondTapTest, RowPressClosesThenRunsTheRowsCallback) {
  menus.showMenus(at({100, 100}));
  auto* list = menus.menuWidget()->findChild<DeviceListSecondtapMenusWidget*>();
  click(list->row(1));
  EXPECT_EQ(calls, QStringList{u"1 Pin open=0"_s});
  EXPECT_FALSE(menus.isShowing());

  menus.showMenus(at({100, 100}));
  // This point is on the page, well clear of the menu: the press closes it and runs no row, so the
  // count stays at 1.
  QTest::mouseClick(page, Qt::LeftButton, {}, {600, 500});
  EXPECT_FALSE(menus.isShowing());
  EXPECT_EQ(calls.size(), 1);
}

TEST_F(SecondTapTest, SharedHolderIsOneMenuForAllCallers) {
  AppSecondTapMenusMgr::share().menus.showMenus(at({100, 100}));
  AppSecondTapMenusMgr::share().menus.showMenus(at({400, 100}));
  EXPECT_EQ(&AppSecondTapMenusMgr::share(), &AppSecondTapMenusMgr::share());
  // The replaced menu's widgets have to be gone before the count, or they would be added to it.
  flushDeletes();
  EXPECT_EQ(vn::kit::KitOverlay::rootOf(root())->widgetCount(), 2);  // one menu and its shadow
}

// A cascade of bubble menus as the toolbar keeps it: closing an anchor closes its children first.
class FakeAnchor final : public BubbleMenuAnchorHandle {
 public:
  // The child enters itself in its parent's list, and the list of closings is held by reference,
  // so that list must be declared before the anchors.
  FakeAnchor(QString name, FakeAnchor* parent, QStringList& closed) : _name(std::move(name)), _parent(parent), _closed(closed) {
    if (parent != nullptr) parent->_children.append(this);
  }
  BubbleMenuAnchorHandle* parentAnchor() const override { return _parent; }
  bool isMenuOpen() const override { return open; }
  // Children close before the anchor writes its own name, and an anchor already closed writes
  // nothing, so a name can appear only once.
  void closeMenu() override {
    if (!open) return;
    for (FakeAnchor* child : _children) child->closeMenu();
    open = false;
    _closed << _name;
  }
  bool open = true;

 private:
  QString _name;
  FakeAnchor* _parent;
  QStringList& _closed;
  QList<FakeAnchor*> _children;
};

class FakeController final : public BubbleMenuControllerHandle {
 public:
  explicit FakeController(BubbleMenuAnchorHandle* anchor) : _anchor(anchor) {}
  BubbleMenuAnchorHandle* anchorState() const override { return _anchor; }

 private:
  BubbleMenuAnchorHandle* _anchor;
};

class DismissMenuActionTest : public vn::kit::test::KitTest {};

TEST_F(DismissMenuActionTest, EscapeInASubMenuClosesTheWholeCascade) {
  QStringList closed;
  FakeAnchor rootMenu(u"root"_s, nullptr, closed);
  FakeAnchor display(u"display"_s, &rootMenu, closed);
  FakeAnchor resolution(u"resolution"_s, &display, closed);
  FakeAnchor sibling(u"sibling"_s, &rootMenu, closed);
  // The controller sits at the innermost menu. For `sibling` to close as well, the action has to
  // climb through the parents and close from the root.
  FakeController controller(&resolution);
  DismissMenuAction action(controller);
  auto* panel = new QWidget(root());
  auto* field = new QLineEdit(panel);
  // The action is attached to the panel while the keys go to the field inside it, so it has to
  // notice keys meant for a descendant.
  action.attach(panel);
  showRoot();
  field->setFocus();

  EXPECT_TRUE(action.isEnabled());
  QTest::keyClick(field, Qt::Key_A);
  EXPECT_TRUE(closed.isEmpty());
  QTest::keyClick(field, Qt::Key_Escape);
  // Closing starts at the root and goes down its first branch, display and then resolution, which
  // is written first. The sibling follows, and the root comes last.
  EXPECT_EQ(closed, (QStringList{u"resolution"_s, u"display"_s, u"sibling"_s, u"root"_s}));
  EXPECT_FALSE(action.isEnabled());
  // Closed: Escape goes on as any other key.
  QTest::keyClick(field, Qt::Key_Escape);
  EXPECT_EQ(closed.size(), 4);
}

class PexaPopupTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    root()->resize(800, 600);
  }
  // The content's real width and the width told to the popup are separate arguments, so that a
  // test can make them disagree. The content and body are created without a parent and handed over
  // in the options.
  std::unique_ptr<PexaPopup> popupOf(int panelWidth, double width) {
    auto* content = new QWidget();
    content->setFixedWidth(panelWidth);
    body = new QWidget();
    auto popup = std::make_unique<PexaPopup>(
        PexaPopup::Options{.body = body, .popup = content, .width = width, .onClose = [this] { ++closes; }}, root());
    popup->setGeometry(root()->rect());
    return popup;
  }
  QWidget* body = nullptr;
  int closes = 0;
};

TEST_F(PexaPopupTest, BarrierTapClosesOnceAndGoesAtOnceWhileThePanelSlidesOut) {
  auto popup = popupOf(320, 320);
  showRoot();
  EXPECT_EQ(popup->barrier(), nullptr);
  EXPECT_EQ(popup->panel()->x(), -320);
  popup->setShow(true);
  ASSERT_NE(popup->barrier(), nullptr);
  // The slide from -320 to 0 takes 350 ms, so 175 ms should be near -160.
  advance(175);
  // Halfway, give or take a frame.
  EXPECT_NEAR(popup->panel()->x(), -160, 15);
  advance(175);
  // The panel is one pixel wider than its 320 of content.
  EXPECT_EQ(popup->panel()->geometry(), QRect(0, 0, 321, 600));

  QTest::mouseClick(popup->panel(), Qt::LeftButton, {}, {100, 100});
  EXPECT_EQ(closes, 0);
  // x 600 lies to the right of the panel, where the barrier covers the body.
  EXPECT_EQ(root()->childAt(600, 300), popup->barrier());
  QTest::mouseClick(popup->barrier(), Qt::LeftButton, {}, {600, 300});
  EXPECT_EQ(closes, 1);

  // The tap only has to be reported through onClose; here the test plays the owner and asks for
  // the hiding itself.
  popup->setShow(false);
  EXPECT_EQ(popup->barrier(), nullptr);
  // With the barrier gone the body can be reached again while the panel is still on its way out.
  EXPECT_EQ(root()->childAt(600, 300), body);
  advance(100);
  EXPECT_LT(popup->panel()->x(), 0);
  EXPECT_GT(popup->panel()->x(), -320);
  advance(250);
  EXPECT_EQ(popup->panel()->x(), -320);
}

TEST_F(PexaPopupTest, NarrowWidthLeavesPartOfTheHiddenPanelInView) {
  auto popup = popupOf(400, 320);
  showRoot();
  EXPECT_EQ(popup->panel()->x(), -320);
  // The panel is hidden by the stated 320, not by its real 401 (400 of content and one more), so
  // 401 - 320 = 81 pixels stay in view.
  EXPECT_EQ(popup->panel()->geometry().right() + 1, 81);
}

}  // namespace
