/*
 * Drives the cascading menu through real widgets: hover delays, closing rules, keyboard moves in
 * both directions, entries with controls and new data for an open menu. The fixture opens a root
 * menu on a bubble widget, and its helpers go from an open anchor to its panel and on to the
 * entries in it, so a submenu has to be open before its entries can be fetched. Delays run on a
 * manual clock that tests advance to the millisecond, while posted events need settle(). Taps,
 * opens and closes are collected in the fixture for the tests to check.
 */
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QEnterEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QWidget>

#include <memory>

#include "bubble_menu_anchor.h"
#include "bubble_menu_anchor_state_manager.h"
#include "bubble_menu_buttons.h"
#include "bubble_menu_fixture.h"
#include "bubble_menu_panel_p.h"
#include "bubble_menu_pc.h"
#include "delayed_hover_widget.h"
#include "item/bubble_menu_item.h"
#include "item/bubble_menu_item_screen_layout.h"
#include "item/bubble_menu_item_segment.h"
#include "switch/pexa_switch.h"
#include "layout/my_custom_scroll_behavior.h"
#include "manual_time_source.h"
#include "overlay/kit_overlay.h"
#include "overlay/overlay_entry.h"
#include "overlay_test_support.h"
#include "time_source.h"

namespace {

using Item = BubbleMenuItemModel;

std::shared_ptr<Item> leaf(const char* title, std::optional<int> id = std::nullopt) {
  return std::make_shared<Item>(Item{.id = id, .title = QString::fromUtf8(title)});
}

// The id is left unset for most entries; Display gets 100, which the usage event test depends on.
std::shared_ptr<Item> branch(const char* title, BubbleMenuItemList sub, std::optional<int> id = std::nullopt) {
  return std::make_shared<Item>(Item{.id = id, .title = QString::fromUtf8(title), .subList = std::move(sub)});
}

// A window with a bubble whose menu has three levels: Display > Quality > High/Low, and Audio.
class CascadeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Installed before any menu exists, so everything the menus report lands in the recording
    // services.
    BubbleMenuServices::install(services);
    window.resize(1280, 800);
    bubble = new QWidget(&window);
    // In the left half of the 1280 wide window, so the cascade opens left to right; the
    // right-to-left test moves the bubble before opening.
    bubble->setGeometry(100, 100, 60, 40);
    window.show();
    // The window is active before any menu opens, as a session window is: activation focuses
    // nothing in a menu then.
    QApplication::setActiveWindow(&window);
    settle();
    data.menuWidth = 160;
    data.menuList = {branch("Display", {leaf("Screen 1"), branch("Quality", {leaf("High"), leaf("Low")})}, 100),
                     branch("Audio", {leaf("On")}), leaf("Quit")};
    // Keeps the shared pointers, so a test can check which entry object was tapped and not just
    // its title.
    data.tapHandler = [this](const std::shared_ptr<Item>& item) { taps.push_back(item); };
    pc = std::make_unique<BubbleMenuPc>(bubble, data,
                                        BubbleMenuServices::MenuHandlers{.onOpen = [this] { ++opens; },
                                                                         .onClose = [this] { ++closes; }});
  }
  void TearDown() override {
    // The menu goes first, then its deferred deletions run while the services are still installed.
    // The state manager is one shared instance, so its flag is set back to true for the next test.
    pc.reset();
    vn::kit::test::flushDeletes();
    BubbleMenuAnchorStateManager::_instance().setIsOpen(true);
    BubbleMenuServices::install(nullptr);
  }

  void openRoot() {
    pc->open({.rootPCMenu = true});
    settle();
  }
  void settle() {
    // Several rounds, because handling one event can post another.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }
  BubbleMenuAnchor* root() const { return pc->rootAnchor(); }
  // The entries of an open anchor's panel.
  static QList<QWidget*> entries(BubbleMenuAnchor* anchor) {
    // A null or closed anchor gives an empty list, so the helpers can be called at any time.
    return anchor && anchor->_menuScopeNode() ? anchor->_menuScopeNode()->focusableEntries() : QList<QWidget*>();
  }
  static BubbleSubmenuButton* submenu(BubbleMenuAnchor* anchor, int index) {
    // Gives null for an index out of range and for a leaf entry, since value() returns null and
    // the cast fails; hence the null checks in the tests.
    return qobject_cast<BubbleSubmenuButton*>(entries(anchor).value(index));
  }
  // Calls the hover handler directly, without pointer events. Entering or leaving a panel is
  // therefore not implied, and tests report it with _onPanelEnter and _onPanelExit.
  static void hover(BubbleSubmenuButton* button, bool inside) { button->item()->hoverWidget()->_handleHover(inside); }
  // Counts overlay entries, one for each open panel, the root included.
  int panels() const { return vn::kit::KitOverlay::rootOf(&window)->entries().size(); }

  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  // Must follow the clock, which it takes in its initialiser; from here on delays pass only
  // through clock->advance.
  vn::toolkit::ScopedTimeSource clockGuard{clock};
  std::shared_ptr<RecordingBubbleServices> services = std::make_shared<RecordingBubbleServices>();
  QWidget window;
  QWidget* bubble = nullptr;
  BubbleMenuData data;
  std::unique_ptr<BubbleMenuPc> pc;
  std::vector<std::shared_ptr<Item>> taps;
  int opens = 0;
  int closes = 0;
};

TEST_F(CascadeTest, HoverOpensASubmenu300msAfterEntryAndLeavingElsewhereCloses100msLater) {
  openRoot();
  ASSERT_TRUE(pc->isOpen());
  EXPECT_EQ(opens, 1);
  BubbleSubmenuButton* display = submenu(root(), 0);
  ASSERT_NE(display, nullptr);
  hover(display, true);
  // One millisecond short of the delay, then the last one: this pins the limit at 300 and not
  // merely near it.
  clock->advance(299);
  EXPECT_FALSE(display->submenuAnchor()->isOpen());
  clock->advance(1);
  ASSERT_TRUE(display->submenuAnchor()->isOpen());
  EXPECT_TRUE(display->hasFocus());

  // Into the submenu: the leave report finds the pointer inside the panel.
  display->submenuAnchor()->_onPanelEnter();
  hover(display, false);
  clock->advance(100);
  EXPECT_TRUE(display->submenuAnchor()->isOpen());

  // Elsewhere: closed 100 ms after the leave.
  display->submenuAnchor()->_onPanelExit();
  // The pointer is back in the root panel, the one that holds the entry, so the submenu no longer
  // counts as hovered when the entry is left.
  root()->_onPanelEnter();
  hover(display, true);
  clock->advance(300);
  hover(display, false);
  clock->advance(99);
  EXPECT_TRUE(display->submenuAnchor()->isOpen());
  clock->advance(1);
  EXPECT_FALSE(display->submenuAnchor()->isOpen());
  EXPECT_TRUE(pc->isOpen());
}

TEST_F(CascadeTest, LeavingAPanelClosesOnlyTheSubmenusOpenedFromIt) {
  openRoot();
  BubbleSubmenuButton* display = submenu(root(), 0);
  // Opens without hover, so no hover delay is pending to disturb the timings below.
  display->toggleShowMenu();
  BubbleSubmenuButton* quality = submenu(display->submenuAnchor(), 1);
  ASSERT_NE(quality, nullptr);
  quality->toggleShowMenu();
  ASSERT_TRUE(quality->submenuAnchor()->isOpen());

  // Out of the Display panel and into another panel within 300 ms: nothing closes.
  display->submenuAnchor()->_onPanelExit();
  // The new panel is entered with 1 ms left. The further 600 ms go well past the limit, so a close
  // that was merely postponed would show up.
  clock->advance(299);
  quality->submenuAnchor()->_onPanelEnter();
  clock->advance(600);
  EXPECT_TRUE(quality->submenuAnchor()->isOpen());

  // 300 ms outside: the panel that was left stays, what it opened closes.
  display->submenuAnchor()->_onPanelExit();
  // This time no panel is entered, so the limit passes. Quality was opened from the panel that was
  // left and closes; Display's own panel and the root stay.
  clock->advance(300);
  EXPECT_FALSE(quality->submenuAnchor()->isOpen());
  EXPECT_TRUE(display->submenuAnchor()->isOpen());
  EXPECT_TRUE(pc->isOpen());
}

TEST_F(CascadeTest, OpeningASubmenuClosesTheOpenSiblingAndEverythingUnderIt) {
  openRoot();
  BubbleSubmenuButton* display = submenu(root(), 0);
  BubbleSubmenuButton* audio = submenu(root(), 1);
  display->toggleShowMenu();
  BubbleSubmenuButton* quality = submenu(display->submenuAnchor(), 1);
  quality->toggleShowMenu();
  // Root, Display and Quality. Opening Audio takes away the last two and adds its own, which
  // leaves 2.
  ASSERT_EQ(panels(), 3);
  BubbleMenuAnchor* qualityAnchor = quality->submenuAnchor();
  audio->toggleShowMenu();
  EXPECT_TRUE(audio->submenuAnchor()->isOpen());
  EXPECT_FALSE(display->submenuAnchor()->isOpen());
  EXPECT_FALSE(qualityAnchor && qualityAnchor->isOpen());
  EXPECT_EQ(panels(), 2);
}

TEST_F(CascadeTest, ClickingAnOpenEntryClosesItsSubmenuAndAgainOpensAndFocusesIt) {
  openRoot();
  BubbleSubmenuButton* display = submenu(root(), 0);
  display->item()->tap();
  ASSERT_TRUE(display->submenuAnchor()->isOpen());
  display->item()->tap();
  EXPECT_FALSE(display->submenuAnchor()->isOpen());
  display->item()->tap();
  EXPECT_TRUE(display->submenuAnchor()->isOpen());
  // The focus is requested through the event loop, so it is not there right after the tap but
  // after settle().
  EXPECT_FALSE(display->hasFocus());
  settle();
  EXPECT_TRUE(display->hasFocus());
}

TEST_F(CascadeTest, APressOutsideEveryPanelClosesTheCascadeAndOneInsideClosesNothing) {
  openRoot();
  BubbleSubmenuButton* display = submenu(root(), 0);
  display->toggleShowMenu();
  settle();
  QWidget* subPanel = display->submenuAnchor()->_menuScopeNode();
  ASSERT_NE(subPanel, nullptr);
  // A point near the panel's corner, to hit the panel itself and not one of its entries.
  QTest::mouseClick(subPanel, Qt::LeftButton, {}, QPoint(2, 2));
  QTest::mouseClick(root()->_menuScopeNode(), Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_TRUE(display->submenuAnchor()->isOpen());
  EXPECT_TRUE(pc->isOpen());
  QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(1200, 700));
  EXPECT_FALSE(pc->isOpen());
  // The entry and its anchor may be on their way out after the close, so a missing anchor also
  // passes as closed.
  EXPECT_FALSE(display->submenuAnchor() && display->submenuAnchor()->isOpen());
  EXPECT_EQ(closes, 1);
  // Closed panels are deleted later through the event loop; without this the overlay would still
  // count their widgets.
  vn::kit::test::flushDeletes();
  EXPECT_EQ(vn::kit::KitOverlay::rootOf(&window)->widgetCount(), 0);
}

TEST_F(CascadeTest, EscapeClosesTheCascadeAndTellsTheRoot) {
  openRoot();
  BubbleSubmenuButton* display = submenu(root(), 0);
  display->toggleShowMenu();
  settle();
  QWidget* high = entries(display->submenuAnchor()).value(0);
  ASSERT_NE(high, nullptr);
  high->setFocus();
  // Sent to an entry of the deepest open panel, so the key has to close the levels above it too,
  // and the owner hears of it once, not once per panel.
  QTest::keyClick(high, Qt::Key_Escape);
  EXPECT_FALSE(pc->isOpen());
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(panels(), 0);
}

TEST_F(CascadeTest, DisposingAnOpenAnchorRemovesItsPanelAndStillTellsItsOwner) {
  openRoot();
  submenu(root(), 0)->toggleShowMenu();
  ASSERT_EQ(panels(), 2);
  // Destroys the menu without closing it first. The panels have to be gone at once, with no event
  // round in between, and the record of the opened root has to be cleared.
  pc.reset();
  EXPECT_EQ(panels(), 0);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(BubbleMenuAnchor::_openedRootAnchor(), nullptr);
}

TEST_F(CascadeTest, EachFocusChangeOfRow100SendsItsUsageEvent) {
  openRoot();
  BubbleSubmenuButton* display = submenu(root(), 0);
  QWidget* quit = entries(root()).value(2);
  display->setFocus();
  quit->setFocus();
  // Gaining and losing the focus each count: Display gains it, then loses it to Quit, which gives
  // two equal events. Quit has no id and adds none.
  EXPECT_EQ(services->pageEvents,
            (QStringList{QStringLiteral("远程电脑桌面/远程电脑桌面_桌面"), QStringLiteral("远程电脑桌面/远程电脑桌面_桌面")}));
  // Focus reaching the entry opened its submenu; the leaf taking it closed it again.
  EXPECT_FALSE(display->submenuAnchor()->isOpen());
}

TEST_F(CascadeTest, ArrowsMoveBetweenLevels) {
  openRoot();
  BubbleSubmenuButton* display = submenu(root(), 0);
  QWidget* quit = entries(root()).value(2);
  // Up on the root's first entry and across the root panel lead nowhere.
  display->setFocus();
  // Focus alone opens the submenu, so it is closed again to test the keys on a closed entry that
  // has the focus.
  display->submenuAnchor()->_close();
  QTest::keyClick(display, Qt::Key_Up);
  EXPECT_TRUE(display->hasFocus());
  quit->setFocus();
  QTest::keyClick(quit, Qt::Key_Left);
  EXPECT_TRUE(quit->hasFocus());
  QTest::keyClick(quit, Qt::Key_Right);
  EXPECT_TRUE(quit->hasFocus());

  display->setFocus();
  display->submenuAnchor()->_close();
  // Two steps: the first Right opens the submenu and leaves the focus on the entry, the second
  // moves it to the first entry inside.
  QTest::keyClick(display, Qt::Key_Right);
  ASSERT_TRUE(display->submenuAnchor()->isOpen());
  EXPECT_TRUE(display->hasFocus());
  QTest::keyClick(display, Qt::Key_Right);
  QWidget* first = entries(display->submenuAnchor()).value(0);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->hasFocus());
  QTest::keyClick(first, Qt::Key_Left);
  EXPECT_TRUE(display->hasFocus());
  // The submenu stayed open when Left went back to its entry, so one Right is enough to get in
  // again.
  QTest::keyClick(display, Qt::Key_Right);
  ASSERT_TRUE(first->hasFocus());
  QTest::keyClick(first, Qt::Key_Down);
  QWidget* second = entries(display->submenuAnchor()).value(1);
  EXPECT_TRUE(second->hasFocus());
  QTest::keyClick(second, Qt::Key_Up);
  EXPECT_TRUE(first->hasFocus());
  // Up on the first entry of a submenu returns to the entry that opened it; on the root, as seen
  // above, it goes nowhere.
  QTest::keyClick(first, Qt::Key_Up);
  EXPECT_TRUE(display->hasFocus());
}

TEST_F(CascadeTest, RightToLeftSwapsLeftAndRight) {
  // Right of the window's middle, 1100 against 640, which turns the cascade around. It has to
  // happen before opening, when the direction is chosen.
  bubble->move(1100, 100);
  openRoot();
  ASSERT_EQ(root()->textDirection(), Qt::RightToLeft);
  BubbleSubmenuButton* display = submenu(root(), 0);
  display->setFocus();
  display->submenuAnchor()->_close();
  QTest::keyClick(display, Qt::Key_Left);
  ASSERT_TRUE(display->submenuAnchor()->isOpen());
  QTest::keyClick(display, Qt::Key_Left);
  QWidget* first = entries(display->submenuAnchor()).value(0);
  ASSERT_TRUE(first && first->hasFocus());
  QTest::keyClick(first, Qt::Key_Right);
  EXPECT_TRUE(display->hasFocus());
  // The submenu opens towards the left of its entry.
  const QRect entry = *vn::kit::rectInOverlay(display, vn::kit::KitOverlay::rootOf(&window));
  const QRect panel = display->submenuAnchor()->_menuScopeNode()->geometry();
  // QRect::right() is left + width - 1, so a panel flush with the entry ends one pixel before
  // entry.left() and passes.
  EXPECT_LE(panel.right(), entry.left());
}

TEST_F(CascadeTest, LeafTapReportsAndClosesTheRootAndAFixedHeightPanelScrolls) {
  // The entries are shared, so the rows go into the very Audio entry of `data`: 31 with the one it
  // had, far more than 300 pixels hold.
  for (int i = 0; i < 30; ++i) data.menuList[1]->subList.append(leaf("Row"));
  data.menuList[1]->subHeight = 300;
  // Made anew so that the menu starts from the changed data. The handlers are empty, so `opens`
  // and `closes` do not count in this test.
  pc = std::make_unique<BubbleMenuPc>(bubble, data, BubbleMenuServices::MenuHandlers{});
  openRoot();
  BubbleSubmenuButton* audio = submenu(root(), 1);
  audio->toggleShowMenu();
  settle();
  BubbleMenuPanel* panel = audio->submenuAnchor()->_menuScopeNode();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->height(), 300);
  EXPECT_TRUE(MyCustomScrollBehavior::isApplied(panel->scrollArea()));
  EXPECT_GT(panel->scrollArea()->verticalScrollBar()->maximum(), 0);
  // The scroll bar is added to the menu width of 160 and does not take room from the rows.
  EXPECT_EQ(panel->width(), 160 + panel->scrollArea()->verticalScrollBar()->sizeHint().width());

  auto* quit = qobject_cast<BubbleMenuItemButton*>(entries(root()).value(2));
  ASSERT_NE(quit, nullptr);
  quit->item()->tap();
  // The tap is reported exactly once, and the menu is closed by the time tap() returns; no events
  // are run in between.
  ASSERT_EQ(taps.size(), 1u);
  EXPECT_EQ(taps[0]->title, QStringLiteral("Quit"));
  EXPECT_FALSE(pc->isOpen());
}

}  // namespace

namespace {

TEST(SubmenuCursorTest, TheResolverDecidesAndNoneKeepsThePlatformCursor) {
  // Declared before the buttons, its children: they are destroyed first and leave their parent, so
  // the panel does not delete objects that live on the stack.
  QWidget panel;
  const BubbleMenuItemList sub{std::make_shared<BubbleMenuItemModel>(BubbleMenuItemModel{.title = QStringLiteral("x")})};
  auto model = std::make_shared<BubbleMenuItemModel>(BubbleMenuItemModel{.title = QStringLiteral("More"), .subList = sub});
  std::vector<BubbleSubmenuCursorStates> asked;
  BubbleSubmenuButton::Options options;
  options.model = model;
  // Logs every state it is asked about, so the test can check what the button passed and not just
  // the cursor that came out.
  options.cursor = [&](const BubbleSubmenuCursorStates& states) -> std::optional<Qt::CursorShape> {
    asked.push_back(states);
    if (states.hovered) return Qt::PointingHandCursor;
    return std::nullopt;
  };
  BubbleSubmenuButton button(options, &panel);
  QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QCoreApplication::sendEvent(&button, &enter);
  EXPECT_EQ(button.cursor().shape(), Qt::PointingHandCursor);
  ASSERT_FALSE(asked.empty());
  EXPECT_TRUE(asked.back().hovered);
  EXPECT_FALSE(asked.back().disabled);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(&button, &leave);
  // With no answer from the resolver the button drops its own cursor instead of setting an arrow;
  // the attribute tells the two apart, the shape alone would not.
  EXPECT_FALSE(button.testAttribute(Qt::WA_SetCursor));

  // Without a resolver even an enter event must leave the cursor unset.
  BubbleSubmenuButton::Options plain;
  plain.model = model;
  BubbleSubmenuButton untouched(plain, &panel);
  QCoreApplication::sendEvent(&untouched, &enter);
  EXPECT_FALSE(untouched.testAttribute(Qt::WA_SetCursor));
}

// The entries with controls of their own, inside a real cascade: a choice is stored, reported
// and closes the cascade unless the entry keeps it open.
TEST_F(CascadeTest, EntriesWithTheirOwnControlsReportFromInsideTheCascade) {
  auto quality = std::make_shared<Item>(Item{.value = 0, .type = BubbleMenuType::segment,
                                             .list = QList<BubbleMenuGroupModel>{{.optionLabel = QStringLiteral("Fast"), .value = 0},
                                                                                 {.optionLabel = QStringLiteral("Clear"), .value = 1}}});
  // Stays open after a change, unlike the segment above, which leaves autoCloseMenu at its
  // default. The test relies on this difference to use both in one opened menu.
  auto split = std::make_shared<Item>(Item{.value = false, .type = BubbleMenuType::splitScreenSwitch, .autoCloseMenu = false});
  pc.reset();
  data.menuList = {branch("Display", {quality, split}), leaf("Quit")};
  pc = std::make_unique<BubbleMenuPc>(bubble, data,
                                      BubbleMenuServices::MenuHandlers{.onOpen = [this] { ++opens; },
                                                                       .onClose = [this] { ++closes; }});
  openRoot();
  BubbleSubmenuButton* display = submenu(root(), 0);
  display->toggleShowMenu();
  settle();
  BubbleMenuPanel* panel = display->submenuAnchor()->_menuScopeNode();
  ASSERT_NE(panel, nullptr);
  auto* switchRow = panel->findChild<BubbleMenuItemSplitScreenSwitch*>();
  ASSERT_NE(switchRow, nullptr);
  // Calls the switch's own callback in place of a click, so the result does not depend on where
  // the switch is drawn.
  switchRow->switchWidget()->options().onChanged(true);
  ASSERT_EQ(taps.size(), 1u);
  // The choice is written into the shared entry itself, besides being reported through the tap
  // handler.
  EXPECT_EQ(split->value, QVariant(true));
  EXPECT_TRUE(pc->isOpen());
  auto* segment = panel->findChild<BubbleMenuItemSegment*>();
  ASSERT_NE(segment, nullptr);
  // Comes after the switch, because this choice closes the cascade and its panel.
  segment->toggleSelection(1);
  ASSERT_EQ(taps.size(), 2u);
  EXPECT_EQ(taps[1], quality);
  EXPECT_EQ(quality->value, QVariant(1));
  EXPECT_FALSE(pc->isOpen());
}

}  // namespace

namespace {

using namespace Qt::Literals::StringLiterals;

// Keeps the menu open after a tap, so a test can go on looking at the rows.
std::shared_ptr<Item> switchEntry(const char* title, bool on) {
  return std::make_shared<Item>(
      Item{.title = QString::fromUtf8(title), .value = on, .type = BubbleMenuType::switches, .autoCloseMenu = false});
}

// The switch drawn on the open panel's row titled `title`.
PexaSwitch* switchOf(BubbleMenuPanel* panel, const QString& title) {
  // A closed panel gives null, as does a title that is not shown. Look the switch up again after
  // each change: a redrawn row has a new one, and an earlier pointer may be gone.
  if (!panel) return nullptr;
  for (BubbleMenuItem* row : panel->findChildren<BubbleMenuItem*>()) {
    if (row->options().model && row->options().model->title == title && row->isVisible()) {
      // A row drawn again keeps its old content hidden until it is deleted.
      for (PexaSwitch* shown : row->findChildren<PexaSwitch*>()) {
        if (shown->isVisible()) return shown;
      }
    }
  }
  return nullptr;
}

// The owner rebuilds its entries after a tap (a switch that failed goes back off, another entry
// changed meanwhile): the open panels show the new values at once, the open submenu stays open,
// and a further tap writes into the owner's new entry.
TEST_F(CascadeTest, AnOpenMenuShowsTheValuesOfTheOwnersNewEntries) {
  auto usb = switchEntry("USB", false);
  data.menuList = {branch("More", {usb, switchEntry("Sound", true)}), switchEntry("Top", false)};
  pc = std::make_unique<BubbleMenuPc>(bubble, data, BubbleMenuServices::MenuHandlers{});
  openRoot();
  BubbleSubmenuButton* more = submenu(root(), 0);
  ASSERT_NE(more, nullptr);
  more->toggleShowMenu();
  settle();
  BubbleMenuAnchor* moreAnchor = more->submenuAnchor();
  PexaSwitch* usbSwitch = switchOf(moreAnchor->_menuScopeNode(), u"USB"_s);
  ASSERT_NE(usbSwitch, nullptr);
  usbSwitch->options().onChanged(true);
  settle();
  ASSERT_EQ(taps.size(), 1u);
  EXPECT_EQ(usb->value, QVariant(true));
  // Fetched afresh, since the tap may have redrawn the row and replaced the switch held above.
  ASSERT_NE(switchOf(moreAnchor->_menuScopeNode(), u"USB"_s), nullptr);
  EXPECT_TRUE(switchOf(moreAnchor->_menuScopeNode(), u"USB"_s)->options().enabled);

  // The switch failed: the owner's new entries have it off, and the top entry on.
  BubbleMenuData rebuilt = data;
  // New objects with the old titles, as an owner would rebuild them; USB differs from the tapped
  // state and Top from the opened one, so both levels must be refreshed.
  auto usbAgain = switchEntry("USB", false);
  rebuilt.menuList = {branch("More", {usbAgain, switchEntry("Sound", true)}), switchEntry("Top", true)};
  pc->menuDataChanged(rebuilt);
  settle();
  ASSERT_TRUE(moreAnchor->isOpen());
  PexaSwitch* shown = switchOf(moreAnchor->_menuScopeNode(), u"USB"_s);
  ASSERT_NE(shown, nullptr);
  EXPECT_FALSE(shown->options().enabled);
  ASSERT_NE(switchOf(moreAnchor->_menuScopeNode(), u"Sound"_s), nullptr);
  EXPECT_TRUE(switchOf(moreAnchor->_menuScopeNode(), u"Sound"_s)->options().enabled);
  ASSERT_NE(switchOf(root()->_menuScopeNode(), u"Top"_s), nullptr);
  EXPECT_TRUE(switchOf(root()->_menuScopeNode(), u"Top"_s)->options().enabled);

  // Taps the refreshed row. The entry that receives the value has to be the new object, which the
  // pointer comparison below checks; equal titles would prove nothing.
  shown->options().onChanged(true);
  settle();
  ASSERT_EQ(taps.size(), 2u);
  EXPECT_TRUE(taps[1] == usbAgain) << "the tap went to the entry the menu was opened with";
  EXPECT_EQ(usbAgain->value, QVariant(true));
}

// Two entries that could stand for one row leave it as it is rather than show a stranger's value.
TEST_F(CascadeTest, ARowWithoutOneClearNewEntryKeepsWhatItShows) {
  data.menuList = {switchEntry("Mute", true), leaf("Quit")};
  pc = std::make_unique<BubbleMenuPc>(bubble, data, BubbleMenuServices::MenuHandlers{});
  openRoot();
  BubbleMenuData rebuilt = data;
  // Both new Mute entries are off while the row shows on, so picking either of them would turn the
  // switch off and fail the check below.
  rebuilt.menuList = {switchEntry("Mute", false), branch("Audio", {switchEntry("Mute", false)}), leaf("Quit")};
  pc->menuDataChanged(rebuilt);
  settle();
  ASSERT_NE(switchOf(root()->_menuScopeNode(), u"Mute"_s), nullptr);
  EXPECT_TRUE(switchOf(root()->_menuScopeNode(), u"Mute"_s)->options().enabled);
}

}  // namespace
