/*
 * Checks how overlay entries are placed, stacked, focused and removed, and how tap regions report
 * presses outside them. An entry is owned by the test and only lent to an overlay by insert(),
 * which builds its widget; tap regions are attached to that widget, so they can be made only after
 * insertion. Removal takes effect on the entry at once, but its widget may go later, which is why
 * flushDeletes() comes before widgets or regions are counted.
 */
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLineEdit>

#include <memory>

#include "kit_test_support.h"
#include "overlay_test_support.h"
#include "overlay/kit_overlay.h"
#include "overlay/overlay_entry.h"
#include "overlay/tap_region.h"
#include "pop_menu/pexa_button_pop_menu_mgr.h"
#include "pop_menu/pexa_pop_menu_mgr.h"
#include "pop_menu/pexa_second_tap_menus.h"
#include "toast/base_toast.h"
#include "toast/pexa_toast.h"
#include "tooltip/tooltip_controller.h"

using namespace Qt::Literals::StringLiterals;
using vn::kit::KitOverlay;
using vn::kit::OverlayEntry;
using vn::kit::TapRegion;

using vn::kit::test::flushDeletes;

namespace {

// An entry of a fixed rectangle whose widget has a name and a size hint.
std::unique_ptr<OverlayEntry> boxEntry(const QString& name, QRect rect) {
  // The builder captures the name by value because it runs at insertion, after this function has
  // returned.
  auto entry = std::make_unique<OverlayEntry>([name](QWidget* parent) {
    auto* widget = new QWidget(parent);
    widget->setObjectName(name);
    return widget;
  });
  entry->setLayout([rect](const QSize&, QWidget*) { return rect; });
  return entry;
}

class OverlayTest : public vn::kit::test::KitTest {};

TEST_F(OverlayTest, FollowerKeepsItsOffsetWhenTheTargetsParentMovesAndTheWindowResizes) {
  // The target sits in a page at the root's bottom-right corner: resizing the window moves it.
  auto* layout = new QVBoxLayout(root());
  // Without margins the 120 by 80 page sits exactly in the corner, so the positions below can be
  // worked out from the root's size alone.
  layout->setContentsMargins(0, 0, 0, 0);
  auto* page = new QWidget();
  page->setFixedSize(120, 80);
  layout->addStretch();
  layout->addWidget(page, 0, Qt::AlignRight);
  auto* target = new QWidget(page);
  target->setGeometry(10, 20, 40, 24);
  showRoot();

  OverlayEntry entry([](QWidget* parent) {
    auto* menu = new QWidget(parent);
    menu->setFixedSize(90, 50);
    return menu;
  });
  // Top-left of the menu 6 below the target's bottom-left corner.
  entry.setLayout(vn::kit::followerLayout(target, {0, 1}, {0, 0}, {0, 6}));
  // The layout function only computes a place; tracking is what makes it run again when the target
  // moves within the window, be it by itself or with its parent.
  entry.trackGeometryOf(target);
  KitOverlay::rootOf(target)->insert(entry);
  ASSERT_NE(entry.widget(), nullptr);

  // In the 400 by 300 root the page starts at (280, 220) and the target at (290, 240). The target
  // is 24 high, so the menu belongs at (290, 240 + 24 + 6) = (290, 270).
  auto expected = [&] { return target->mapTo(root(), QPoint(0, target->height() + 6)); };
  EXPECT_EQ(entry.widget()->pos(), expected());
  EXPECT_EQ(entry.widget()->size(), QSize(90, 50));

  // The page is moved by hand (no layout for it any more), then the window grows.
  layout->removeWidget(page);
  page->move(page->pos() - QPoint(100, 60));
  // No events are processed after the move, so the follower has to be in place as soon as move()
  // returns.
  EXPECT_EQ(entry.widget()->pos(), expected());
  layout->addWidget(page, 0, Qt::AlignRight);
  root()->resize(520, 410);
  QCoreApplication::processEvents();
  // Makes sure that the resize really moved the target, to (410, 350). Otherwise the follower
  // check after it could pass with nothing having moved.
  EXPECT_EQ(target->mapTo(root(), QPoint()), QPoint(520 - 120 + 10, 410 - 80 + 20));
  EXPECT_EQ(entry.widget()->pos(), expected());

  // The target itself moves inside its page.
  target->move(30, 4);
  EXPECT_EQ(entry.widget()->pos(), expected());
}

TEST_F(OverlayTest, PressOutsideEveryRegionOfAGroupCallsItsHandlerOnce) {
  auto* page = new QWidget(root());
  page->setGeometry(root()->rect());
  showRoot();
  auto menu = boxEntry(u"menu"_s, {10, 10, 100, 100});
  auto subMenu = boxEntry(u"subMenu"_s, {120, 10, 100, 100});
  auto loner = boxEntry(u"loner"_s, {240, 10, 100, 100});
  KitOverlay* overlay = KitOverlay::rootOf(root());
  // widget() is needed for the regions below, so all three entries are inserted first.
  for (OverlayEntry* entry : {menu.get(), subMenu.get(), loner.get()}) overlay->insert(*entry);

  int menuOutside = 0;
  int lonerOutside = 0;
  new TapRegion(menu->widget(), u"g"_s, [&](const QPoint&) { ++menuOutside; });
  // This region has no handler; it only widens group "g", so that a press on the sub menu counts
  // as inside for the menu too.
  new TapRegion(subMenu->widget(), u"g"_s);
  new TapRegion(loner->widget(), QString(), [&](const QPoint&) { ++lonerOutside; });

  // On the page: outside both groups. The page takes no press, so it travels up to the root as
  // well; it still counts once.
  QTest::mouseClick(page, Qt::LeftButton, {}, {200, 250});
  EXPECT_EQ(menuOutside, 1);
  EXPECT_EQ(lonerOutside, 1);

  // On another widget of "g": inside the group.
  QTest::mouseClick(subMenu->widget(), Qt::LeftButton, {}, {50, 50});
  EXPECT_EQ(menuOutside, 1);
  EXPECT_EQ(lonerOutside, 2);

  // A child of a region's widget is inside it; a press sent to the root lands on what lies there.
  auto* row = new QWidget(menu->widget());
  row->setGeometry(0, 0, 100, 30);
  row->show();
  QTest::mouseClick(row, Qt::LeftButton, {}, {5, 5});
  // (260, 20) in the root lies on the loner, whose box starts at x = 240. Only the menu's count
  // rises here, from 1 to 2; the loner's third came from the press on the row.
  QTest::mouseClick(root(), Qt::LeftButton, {}, {260, 20});
  EXPECT_EQ(menuOutside, 2);
  EXPECT_EQ(lonerOutside, 3);

  // A hidden region is not told; the region of a removed entry is gone with its widget.
  menu->widget()->hide();
  QTest::mouseClick(page, Qt::LeftButton, {}, {200, 250});
  EXPECT_EQ(menuOutside, 2);
  // The count covers all live regions, so only the difference is compared.
  const int before = TapRegion::liveCount();
  // The region was never deleted by hand, so the drop in the count shows that it goes with the
  // entry's widget.
  loner->remove();
  flushDeletes();
  EXPECT_EQ(TapRegion::liveCount(), before - 1);
}

TEST_F(OverlayTest, HandlersMayRemoveTheirOwnEntryDuringThePress) {
  auto* page = new QWidget(root());
  page->setGeometry(root()->rect());
  showRoot();
  auto menu = boxEntry(u"menu"_s, {10, 10, 100, 100});
  KitOverlay::rootOf(root())->insert(*menu);
  int closed = 0;
  // The handler removes the entry whose widget carries the region that is calling it. That widget
  // therefore has to survive until the press is fully delivered.
  new TapRegion(menu->widget(), QString(), [&](const QPoint&) {
    ++closed;
    menu->remove();
  });
  QTest::mouseClick(page, Qt::LeftButton, {}, {300, 250});
  EXPECT_EQ(closed, 1);
  // The entry counts as removed at once, while its widget is counted only after the flush.
  EXPECT_FALSE(menu->isInserted());
  flushDeletes();
  EXPECT_EQ(KitOverlay::rootOf(root())->widgetCount(), 0);
}

TEST_F(OverlayTest, EntriesStackInInsertionOrderAbovePagesAddedLater) {
  showRoot();
  // The boxes overlap in steps: (90, 90) lies in all three, (60, 60) in the first two and (10, 10)
  // in the first alone, so each point names the box that must be on top there.
  auto first = boxEntry(u"first"_s, {0, 0, 100, 100});
  auto second = boxEntry(u"second"_s, {50, 50, 100, 100});
  auto third = boxEntry(u"third"_s, {80, 80, 100, 100});
  KitOverlay* overlay = KitOverlay::rootOf(root());
  for (OverlayEntry* entry : {first.get(), second.get(), third.get()}) overlay->insert(*entry);
  EXPECT_EQ(root()->childAt(90, 90), third->widget());
  EXPECT_EQ(root()->childAt(60, 60), second->widget());
  EXPECT_EQ(root()->childAt(10, 10), first->widget());

  // A page created afterwards lands on top of every sibling until the overlay restacks.
  auto* page = new QWidget(root());
  page->setGeometry(root()->rect());
  page->show();
  // The overlay puts itself back above the new page while events are processed, not inside show().
  QCoreApplication::processEvents();
  EXPECT_EQ(root()->childAt(90, 90), third->widget());
  EXPECT_EQ(root()->childAt(10, 10), first->widget());
  EXPECT_EQ(root()->childAt(300, 250), page);

  // Inserting an entry that is already there only brings it to the top.
  overlay->insert(*first);
  EXPECT_EQ(root()->childAt(90, 90), first->widget());
  // The list runs from bottom to top, and the re-inserted entry appears once, at the end.
  EXPECT_EQ(overlay->entries(), (QList<OverlayEntry*>{second.get(), third.get(), first.get()}));
}

TEST_F(OverlayTest, ShowAndRemoveCyclesLeaveNoEntryWidget) {
  showRoot();
  KitOverlay* overlay = KitOverlay::rootOf(root());
  auto entry = boxEntry(u"cycled"_s, {0, 0, 40, 40});
  // With shadows an entry brings a second widget, the shadow layer, so the cycles cover its
  // removal as well.
  entry->setShadows({{QColor(0, 0, 0, 25), {0, 2}, 6, 0}}, 6);
  for (int i = 0; i < 1000; ++i) {
    overlay->insert(*entry);
    entry->remove();
    // Flushing only every hundredth cycle lets removed widgets pile up, so the same entry is also
    // inserted again while its earlier widgets may still be waiting.
    if (i % 100 == 0) flushDeletes();
  }
  flushDeletes();
  EXPECT_EQ(overlay->widgetCount(), 0);
  EXPECT_TRUE(overlay->entries().isEmpty());
}

TEST_F(OverlayTest, ThousandCyclesOfToastsTooltipsAndMenusLeaveNoEntryWidget) {
  root()->resize(600, 500);
  auto* anchor = new QWidget(root());
  anchor->setGeometry(100, 40, 80, 30);
  showRoot();
  KitOverlay* overlay = KitOverlay::rootOf(root());
  // The baseline is taken before any menu opens, because regions that already exist must not be
  // counted as left over.
  const int regions = TapRegion::liveCount();
  PexaSecondTapMenus secondTap;
  for (int i = 0; i < 1000; ++i) {
    PexaToast::showToast(root(), u"toast %1"_s.arg(i));
    TooltipController::instance().show(root(), u"tip"_s, anchor, {.delayMs = 0});
    // Moves the clock by nothing; it only lets steps with no delay fall due, so that the tooltip
    // is up by the check below.
    advance(0);
    PexaPopMenuMgr::showMenu(root(), anchor, PexaPopMenuShowOptions<>{.items = {{.title = u"a"_s}, {.title = u"b"_s}}});
    advance(0);
    PexaButtonPopMenuMgr::showMenu({}, root(), 0, {{.title = u"x"_s}}, anchor, {}, 200);
    secondTap.showMenus({.context = root(), .items = {{.title = u"y"_s}}, .position = {300, 300}});
    // All five must be showing together before any is closed; otherwise a cycle could pass without
    // having opened one of them.
    ASSERT_TRUE(BaseToast::isShowing() && TooltipController::instance().isShown() &&
                PexaPopMenuMgr::instance().isShowing() && PexaButtonPopMenuMgr::isShowing() && secondTap.isShowing());
    // Each goes its own way: by time, by hide, by a pick, by its manager, by dismiss.
    advance(3000);
    TooltipController::instance().hide();
    PexaPopMenuMgr::removeEntry();
    PexaButtonPopMenuMgr::removeEntry();
    secondTap.dismiss();
    if (i % 100 == 0) flushDeletes();
  }
  flushDeletes();
  EXPECT_EQ(overlay->widgetCount(), 0);
  EXPECT_TRUE(overlay->entries().isEmpty());
  EXPECT_EQ(TapRegion::liveCount(), regions);
}

TEST_F(OverlayTest, ShadowLayerTakesNoPresses) {
  auto* page = new QWidget(root());
  page->setGeometry(root()->rect());
  showRoot();
  auto panel = boxEntry(u"panel"_s, {100, 100, 80, 60});
  panel->setShadows({{QColor(0, 0, 0, 25), {0, 2}, 6, 0}}, 6);
  KitOverlay::rootOf(root())->insert(*panel);
  // Two pixels beside the panel lies its shadow, painted but not hit.
  EXPECT_EQ(root()->childAt(98, 130), page);
  // The panel itself is still hit; only its shadow lets presses through.
  EXPECT_EQ(root()->childAt(120, 130), panel->widget());
  // One widget is the panel, the other its shadow layer.
  EXPECT_EQ(KitOverlay::rootOf(root())->widgetCount(), 2);
}

TEST_F(OverlayTest, EntryTakesFocusOnlyWhenAskedAndReportsLosingIt) {
  auto* field = new QLineEdit(root());
  field->setGeometry(10, 250, 200, 24);
  showRoot();
  field->setFocus();
  ASSERT_TRUE(field->hasFocus());

  // Filled in by the builder, which runs inside insert(), so it is set by the time it gets the
  // focus below.
  QLineEdit* inner = nullptr;
  OverlayEntry entry([&](QWidget* parent) {
    auto* box = new QWidget(parent);
    inner = new QLineEdit(box);
    return box;
  });
  entry.setLayout([](const QSize&, QWidget*) { return QRect(10, 10, 200, 40); });
  int lost = 0;
  QObject::connect(&entry, &OverlayEntry::focusLost, [&] { ++lost; });
  KitOverlay::rootOf(root())->insert(entry);
  EXPECT_TRUE(field->hasFocus());
  EXPECT_FALSE(entry.hasFocus());

  entry.requestFocus();
  EXPECT_TRUE(entry.hasFocus());
  // Focus moves from the entry to a field inside it. That still counts as the entry having focus,
  // so focusLost must not fire.
  inner->setFocus();
  EXPECT_TRUE(entry.hasFocus());
  EXPECT_EQ(lost, 0);
  field->setFocus();
  EXPECT_EQ(lost, 1);
  // Focus changes that happen wholly outside the entry must not report a second loss.
  field->clearFocus();
  field->setFocus();
  EXPECT_EQ(lost, 1);
}

TEST_F(OverlayTest, NestedHostOwnsTheOverlayOfItsPagesAndTheRootStaysTheWindows) {
  auto* nested = new QWidget(root());
  nested->setGeometry(50, 40, 200, 150);
  auto* inside = new QWidget(nested);
  auto* outside = new QWidget(root());
  KitOverlay* nestedOverlay = KitOverlay::install(nested);
  // Installing again on the same host returns the overlay that is already there.
  EXPECT_EQ(KitOverlay::install(nested), nestedOverlay);
  // of() finds the nearest overlay, and a host counts as inside its own; rootOf() passes the
  // nested one by and goes to the window's.
  EXPECT_EQ(KitOverlay::of(inside), nestedOverlay);
  EXPECT_EQ(KitOverlay::of(nested), nestedOverlay);
  EXPECT_EQ(KitOverlay::of(outside), KitOverlay::rootOf(root()));
  EXPECT_EQ(KitOverlay::rootOf(inside), KitOverlay::rootOf(root()));
  EXPECT_TRUE(KitOverlay::rootOf(inside)->isRoot());
  EXPECT_FALSE(nestedOverlay->isRoot());
  EXPECT_EQ(KitOverlay::of(nullptr), nullptr);

  showRoot();
  // With no layout set, the entry fills its host and follows the host's size.
  OverlayEntry fill([](QWidget* parent) { return new QWidget(parent); });
  nestedOverlay->insert(fill);
  EXPECT_EQ(fill.widget()->parentWidget(), nested);
  EXPECT_EQ(fill.widget()->geometry(), QRect(0, 0, 200, 150));
  nested->resize(240, 160);
  EXPECT_EQ(fill.widget()->geometry(), QRect(0, 0, 240, 160));
}

TEST_F(OverlayTest, HostGoingAwayTakesTheWidgetsAndTellsTheEntry) {
  // This host is owned by the test and not by the fixture, so that it can be destroyed while the
  // entry lives on.
  auto host = std::make_unique<QWidget>();
  host->resize(100, 100);
  auto entry = boxEntry(u"orphan"_s, {0, 0, 10, 10});
  int removed = 0;
  QObject::connect(entry.get(), &OverlayEntry::removed, [&] { ++removed; });
  KitOverlay::rootOf(host.get())->insert(*entry);
  // A QPointer turns null when its widget is destroyed, so it can be asked after the host is gone.
  QPointer<QWidget> widget = entry->widget();
  host.reset();
  EXPECT_EQ(removed, 1);
  EXPECT_FALSE(entry->isInserted());
  EXPECT_TRUE(widget.isNull());
  // Neither a late remove() nor the entry's own destruction may report the removal again.
  entry->remove();
  entry.reset();
  EXPECT_EQ(removed, 1);
}

}  // namespace
