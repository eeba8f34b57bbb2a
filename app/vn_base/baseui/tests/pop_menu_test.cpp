/*
 * Opens menus over a test page, through the shared manager and through instances of their own,
 * then checks their size, position, log lines and callbacks. The fixture installs a recording
 * logger, a page that acts as the caller and a target the menu hangs from. Time is advanced by
 * hand, so a delayed menu appears only after `advance`. The shared instance outlives a single
 * test, which is why its menu has to be removed and its deferred deletes flushed before the logger
 * goes away.
 */
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <memory>

#include "k_color.h"
#include "kit_test_support.h"
#include "overlay_test_support.h"
#include "overlay/kit_overlay.h"
#include "pop_menu/pexa_pop_menu.h"
#include "pop_menu/pexa_pop_menu_mgr.h"
#include "recording_logger.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

using vn::kit::test::flushDeletes;

namespace {

enum class Command { open, rename, remove };

// Makes rows with ids "0", "1" and so on. The values cycle through the three commands, so row 3
// carries the same command as row 0, and the id is what tells rows apart.
QList<PexaPopMenuItem<Command>> items(int count) {
  QList<PexaPopMenuItem<Command>> list;
  for (int i = 0; i < count; ++i) {
    list.append({.id = QString::number(i), .title = u"Item %1"_s.arg(i), .value = Command(i % 3)});
  }
  return list;
}

class PopMenuTest : public vn::kit::test::KitTest {
 protected:
  // The logger is installed before a menu can be shown, so early messages are caught. The root is
  // 700 high, which leaves room for the tallest menu here: it starts at 50 + 30 = 80 and ends at
  // 80 + 378 = 458.
  void SetUp() override {
    KitTest::SetUp();
    VnLogger::setImpl(&log);
    root()->resize(600, 700);
    page = new QWidget(root());
    page->setGeometry(0, 0, 600, 700);
    target = new QWidget(root());
    target->setGeometry(100, 50, 80, 30);
    showRoot();
  }
  // The order matters. The menu is closed and its widgets deleted while the recording logger is
  // still installed, and the logger is unset before `log` is destroyed with the fixture, so no
  // pointer to it is left behind.
  void TearDown() override {
    PexaPopMenuMgr::removeEntry();
    flushDeletes();
    VnLogger::setImpl(nullptr);
    KitTest::TearDown();
  }
  // Shows through the manager and lets its (zero) delay pass.
  void showShared(PexaPopMenuShowOptions<Command> options) {
    PexaPopMenuMgr::showMenu<Command>(page, target, std::move(options));
    advance(options.delayMs);
  }
  static PexaPopMenuInstance& shared() { return PexaPopMenuMgr::instance(); }

  vn::test::RecordingLogger log;
  QWidget* page = nullptr;
  QWidget* target = nullptr;
};

// A row is 36 high and the menu adds 18 around the list: 3 rows give 108 + 18 = 126, ten give 360
// + 18 = 378 and one gives 54. A count of 0 is logged and treated as 1.
TEST_F(PopMenuTest, SizeFollowsTheRowsUpToTheVisibleCount) {
  struct Row {
    const char* name;
    int items;
    int maxShowCount;
    QSize expected;
  } rows[] = {
      {"three rows", 3, 10, {136, 126}},
      {"fifteen rows: ten shown", 15, 10, {136, 378}},
      {"maxShowCount 0 counts as 1", 3, 0, {136, 54}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    showShared({.items = items(row.items), .maxShowCount = row.maxShowCount});
    ASSERT_TRUE(shared().isShowing());
    EXPECT_EQ(shared().popover().entryWidget()->size(), row.expected);
    // Under the target, left edges aligned.
    EXPECT_EQ(shared().popover().entryWidget()->pos(), QPoint(100, 80));
    // Without this the next row's show would find a menu open and close it instead of opening its
    // own.
    PexaPopMenuMgr::removeEntry();
  }
  EXPECT_TRUE(log.contains(u"error:[pop_menu_mgr] [showMenu] invalid maxShowCount: 0, reset to 1 to avoid layout issues."_s));
  EXPECT_EQ(log.matching(u"invalid maxShowCount"_s).size(), 1);
}

TEST_F(PopMenuTest, FifteenRowsScrollInsideTenRowsOfRoom) {
  showShared({.items = items(15)});
  PexaPopMenu* menu = shared().menu();
  ASSERT_NE(menu, nullptr);
  QScrollArea* list = menu->list();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->viewport()->height(), 10 * 36);
  // 15 rows in a view of 10 leave 5 × 36 = 180 pixels to scroll.
  EXPECT_EQ(list->verticalScrollBar()->maximum(), 5 * 36);
  EXPECT_EQ(menu->row(0)->size(), QSize(136 - 16, 36));
}

// A custom body has no rows to count, so `itemHeight` stands for the whole content: 386 + 18 =
// 404.
TEST_F(PopMenuTest, CustomBodyTakesItsHeightFromItemHeight) {
  showShared({.menuWidget = [](QWidget* parent) { return new QLabel(u"body"_s, parent); }, .itemHeight = 386});
  ASSERT_TRUE(shared().isShowing());
  EXPECT_EQ(shared().popover().entryWidget()->size(), QSize(136, 404));
}

// Empty options are refused by the manager and by an instance used directly. The two log lines
// differ in their prefix, which shows which of them did the refusing.
TEST_F(PopMenuTest, NothingToShowIsLoggedAndShowsNothing) {
  showShared({});
  EXPECT_FALSE(shared().isShowing());
  EXPECT_TRUE(log.contains(u"error:[pop_menu_mgr] [showMenu] items and menuWidget cannot be both empty."_s));
  PexaPopMenuInstance own;
  own.showMenu<Command>(page, 0, 0, false, target, 0, {});
  EXPECT_FALSE(own.isShowing());
  EXPECT_TRUE(log.contains(
      u"error:[pop_menu_mgr] [PexaPopMenuInstance] [showMenu] items and menuWidget cannot be both empty."_s));
}

// The general callback runs while the menu is still open; the menu then closes, and the item's
// `onTap` runs last. The recorded `open=1` and `open=0` pin that order.
TEST_F(PopMenuTest, PickRunsTheCallbackClosesThenRunsTheItemsOwnAction) {
  QStringList calls;
  QList<PexaPopMenuItem<Command>> list = items(3);
  list[1].onTap = [&](int index, const PexaPopMenuItem<Command>& item) {
    calls << u"onTap %1 %2 open=%3"_s.arg(index).arg(item.id).arg(shared().isShowing());
  };
  showShared({.items = list,
              .callback =
                  [&](int index, const PexaPopMenuItem<Command>& item) {
                    calls << u"callback %1 %2 open=%3"_s.arg(index).arg(item.title).arg(shared().isShowing());
                  },
              .name = u"hostMenu"_s});
  EXPECT_EQ(PexaPopMenuMgr::currentMenuName(), u"hostMenu"_s);
  click(shared().menu()->row(1));
  EXPECT_EQ(calls, (QStringList{u"callback 1 Item 1 open=1"_s, u"onTap 1 1 open=0"_s}));
  EXPECT_FALSE(shared().isShowing());
  // The name outlives the menu until removeEntry, which is harmless with nothing open.
  EXPECT_EQ(PexaPopMenuMgr::currentMenuName(), u"hostMenu"_s);
  PexaPopMenuMgr::removeEntry();
  EXPECT_FALSE(PexaPopMenuMgr::currentMenuName().has_value());
  // Closing leaves the entry to be deleted later, so the overlay's widgets are counted after the
  // flush.
  flushDeletes();
  EXPECT_EQ(vn::kit::KitOverlay::rootOf(root())->widgetCount(), 0);
}

// A show while a menu is open acts as a toggle: the three-row menu does not appear. With
// `hideLastPopover` the old menu is replaced, and the height of 126, not the 90 of two rows,
// proves that the new one is up.
TEST_F(PopMenuTest, SecondShowClosesUnlessItReplaces) {
  showShared({.items = items(2)});
  showShared({.items = items(3)});
  EXPECT_FALSE(shared().isShowing());
  showShared({.items = items(2)});
  showShared({.items = items(3), .hideLastPopover = true});
  ASSERT_TRUE(shared().isShowing());
  EXPECT_EQ(shared().popover().entryWidget()->height(), 126);
}

// `removeEntry` takes down an open menu but does not cancel one still waiting, so it appears at
// 299 + 1 = 300 ms. Deleting the widget passed as caller does cancel it, and the skip is logged.
TEST_F(PopMenuTest, DelayedShowOutlivesRemoveEntryButNotItsCaller) {
  PexaPopMenuMgr::showMenu<Command>(page, target, {.items = items(2), .delayMs = 300});
  PexaPopMenuMgr::removeEntry();
  advance(299);
  EXPECT_FALSE(shared().isShowing());
  advance(1);
  EXPECT_TRUE(shared().isShowing());
  PexaPopMenuMgr::removeEntry();

  auto* caller = new QWidget(root());
  PexaPopMenuMgr::showMenu<Command>(caller, target, {.items = items(2), .delayMs = 100});
  delete caller;
  advance(100);
  EXPECT_FALSE(shared().isShowing());
  EXPECT_TRUE(log.contains(u"info:[pop_menu_mgr] [showMenu] Context is not mounted, skipping popover display"_s));
}

// The point (500, 600) is on the page, well clear of the menu. `onTapOutside` is called in both
// cases; `closeOnTapOutside` decides only whether the menu also closes.
TEST_F(PopMenuTest, OutsidePressClosesOrOnlyReports) {
  int outside = 0;
  showShared({.items = items(2), .onTapOutside = [&] { ++outside; }});
  QTest::mouseClick(page, Qt::LeftButton, {}, {500, 600});
  EXPECT_FALSE(shared().isShowing());
  EXPECT_EQ(outside, 1);

  showShared({.items = items(2), .closeOnTapOutside = false, .onTapOutside = [&] { ++outside; }});
  QTest::mouseClick(page, Qt::LeftButton, {}, {500, 600});
  EXPECT_TRUE(shared().isShowing());
  EXPECT_EQ(outside, 2);
  // Inside the menu is not outside.
  QTest::mouseClick(shared().menu(), Qt::LeftButton, {}, {3, 3});
  EXPECT_EQ(outside, 2);
}

TEST_F(PopMenuTest, RowsHighlightUnderThePointer) {
  showShared({.items = items(3)});
  PexaPopMenu* menu = shared().menu();
  QWidget* row = menu->row(2);
  EXPECT_EQ(menu->hoverIndex(), -1);
  hover(row);
  EXPECT_EQ(menu->hoverIndex(), 2);
  // Read 2 pixels below the row's top edge, where the highlight shows without the title over it.
  EXPECT_RGB(pixel(row, {row->width() / 2, 2}), vn::kit::test::over(KColor::pexablueLight()));
  unhover(row);
  EXPECT_EQ(menu->hoverIndex(), -1);
  EXPECT_EQ(row->cursor().shape(), Qt::PointingHandCursor);
}

// With `useOnTapDown` the press alone picks the row and closes the menu; no release is sent.
// `chosen` starts at -1 because 0 is the index expected.
TEST_F(PopMenuTest, OwnSlotChoosesOnPressWithUseOnTapDown) {
  PexaPopMenuInstance own;
  int chosen = -1;
  own.showMenu<Command>(page, 0, 0, false, target, 10,
                        {.items = items(3),
                         .callback = [&](int index, const PexaPopMenuItem<Command>&) { chosen = index; },
                         .useOnTapDown = true});
  ASSERT_TRUE(own.isShowing());
  press(own.menu()->row(0));
  EXPECT_EQ(chosen, 0);
  EXPECT_FALSE(own.isShowing());
}

TEST_F(PopMenuTest, ContentRowIsShownUnchangedAndRunsNoCallback) {
  int callbacks = 0;
  // The builder runs when the menu is built, so the pointer is filled by then, and a `QPointer`
  // clears itself when the menu deletes the label.
  QPointer<QLabel> custom;
  QList<PexaPopMenuItem<Command>> list = items(1);
  list.append({.title = u"unused"_s, .content = [&](QWidget* parent) {
                 custom = new QLabel(u"custom"_s, parent);
                 return custom.data();
               }});
  showShared({.items = list, .callback = [&](int, const PexaPopMenuItem<Command>&) { ++callbacks; }});
  ASSERT_TRUE(custom);
  // A row with its own content has no standard row behind it, so `row(1)` is null and callers must
  // check for that.
  EXPECT_EQ(shared().menu()->row(1), nullptr);
  click(custom);
  EXPECT_EQ(callbacks, 0);
}

}  // namespace
