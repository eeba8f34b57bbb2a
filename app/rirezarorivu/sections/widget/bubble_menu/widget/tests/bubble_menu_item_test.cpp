/*
 * Checks how a bubble menu row reports taps, hovers and value changes, and how wide it or its grid
 * cells become. Each test builds a row through the fixture's make(), drives it by direct calls or
 * synthetic Qt events, then reads what the callbacks recorded. Time comes from a manual clock, so
 * delays pass only when a test advances it. The records add up across make() calls within one
 * test, so a test that builds several rows either expects running totals or clears them first.
 */
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <memory>
#include <vector>

#include "delayed_hover_widget.h"
#include "item/bubble_menu_item.h"
#include "manual_time_source.h"
#include "overlay/kit_overlay.h"
#include "overlay_test_support.h"
#include "switch/custom_brivell_switch.h"
#include "time_source.h"
#include "tooltip/kit_hover_tooltip.h"
#include "tooltip/pc_menu_normal_text_tooltip.h"

namespace {

using Model = BubbleMenuItemModel;

class MenuItemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(600, 600);
    window.show();
    // Set before any make() call, because data is handed to each item as it is built. The value is
    // stored at the moment of the tap: the model is shared and may change afterwards, so reading
    // it later through taps could give a different result.
    data.tapHandler = [this](const std::shared_ptr<Model>& m) {
      taps.push_back(m);
      reportedValues.push_back(m->value);
    };
  }
  void TearDown() override {
    // The window is the item's parent and would delete it too, but window is declared before
    // hovers and closes and so outlives them. Deleting the item here ends its callbacks while
    // those members still exist.
    delete item;
    vn::kit::test::flushDeletes();
  }
  // Replaces the previous row, so a reference returned by an earlier call dangles after the next
  // one. The model is kept in the fixture so that tests can read what the row wrote to it.
  BubbleMenuItem& make(Model model, std::optional<double> width = std::nullopt) {
    delete item;
    this->model = std::make_shared<Model>(std::move(model));
    item = new BubbleMenuItem({.model = this->model,
                               .width = width,
                               .onPressed = {},
                               .onHover = [this](bool h) { hovers.push_back(h); },
                               .closeMenu = [this] { ++closes; },
                               .menuData = data,
                               .isPcMenu = true,
                               .isHovering = {}},
                              &window);
    // A child added to a window that is already visible stays hidden until shown explicitly. Rows
    // that show nothing are left hidden.
    if (!item->showsNothing()) item->show();
    QCoreApplication::processEvents();
    return *item;
  }
  // Labels count from 1 but values from 0: options(2) gives "Screen 1" with value 0 and "Screen 2"
  // with value 1. A cell's index therefore equals its value.
  static QList<BubbleMenuGroupModel> options(int count) {
    QList<BubbleMenuGroupModel> list;
    for (int i = 0; i < count; ++i) list.append({.optionLabel = QStringLiteral("Screen %1").arg(i + 1), .value = i});
    return list;
  }

  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  // Built from clock, so it must stay declared after it.
  vn::toolkit::ScopedTimeSource guard{clock};
  QWidget window;
  BubbleMenuData data;
  std::shared_ptr<Model> model;
  BubbleMenuItem* item = nullptr;
  std::vector<std::shared_ptr<Model>> taps;
  std::vector<QVariant> reportedValues;
  std::vector<bool> hovers;
  int closes = 0;
};

TEST_F(MenuItemTest, IsOfferedWidthLess16And288WithoutOne) {
  EXPECT_EQ(make({.title = QStringLiteral("a")}).width(), 288);
  // The 16 comes off the offered width: 304 gives 288 and 160 gives 144.
  EXPECT_EQ(make({.title = QStringLiteral("a")}, 304).width(), 288);
  EXPECT_EQ(make({.title = QStringLiteral("a")}, 160).width(), 144);
  // Hidden, or every sub-item hidden: nothing shows.
  EXPECT_TRUE(make({.title = QStringLiteral("a"), .isShow = false}).showsNothing());
  EXPECT_TRUE(make({.title = QStringLiteral("a"),
                    .subList = {std::make_shared<Model>(Model{.title = QStringLiteral("b"), .isShow = false})}})
                  .showsNothing());
}

TEST_F(MenuItemTest, PlainRowReportsItsTapAndClosesUnlessTheModelSaysOtherwise) {
  make({.title = QStringLiteral("Quit")}).tap();
  ASSERT_EQ(taps.size(), 1u);
  EXPECT_EQ(closes, 1);
  make({.title = QStringLiteral("Stay"), .autoCloseMenu = false}).tap();
  EXPECT_EQ(taps.size(), 2u);
  // Still 1 from the first row, since the second turned autoCloseMenu off.
  EXPECT_EQ(closes, 1);
  // Disabled rows still report: the receiver decides.
  make({.title = QStringLiteral("Off"), .disabled = true}).tap();
  EXPECT_EQ(taps.size(), 3u);
  // A row with a submenu opens it and reports nothing.
  hovers.clear();
  make({.title = QStringLiteral("More"), .subList = {std::make_shared<Model>(Model{.title = QStringLiteral("x")})}}).tap();
  EXPECT_EQ(taps.size(), 3u);
  EXPECT_EQ(hovers, std::vector<bool>{true});
}

TEST_F(MenuItemTest, ASwitchRowReactsOnlyOnItsSwitch) {
  make({.title = QStringLiteral("Sound"), .value = false, .type = BubbleMenuType::switches});
  item->tap();
  EXPECT_TRUE(taps.empty());
  auto* sw = item->findChild<CustomBrivellSwitch*>();
  ASSERT_NE(sw, nullptr);
  // The same row ignored tap() above; only a click on the switch itself flips false to true and
  // reports once.
  QTest::mouseClick(sw, Qt::LeftButton, {}, sw->rect().center());
  ASSERT_EQ(taps.size(), 1u);
  EXPECT_EQ(model->value, QVariant(true));
}

TEST_F(MenuItemTest, SelectedGreenTogglesTheBoolReadingOfAnyValue) {
  struct Case {
    QVariant before;
    QVariant after;
  };
  // QVariant reads the text "yes" as true, so it toggles to false; 0 and an invalid variant read
  // as false and become true. The result is a real bool whatever type went in.
  for (const Case& c : {Case{true, false}, Case{false, true}, Case{QStringLiteral("yes"), false}, Case{0, true},
                        Case{QVariant(), true}}) {
    make({.title = QStringLiteral("Mute"), .value = c.before, .type = BubbleMenuType::selectedGreen});
    // Only a true bool shows the dot.
    EXPECT_EQ(item->findChild<QWidget*>(QStringLiteral("bubbleMenuItemGreenDot")) != nullptr,
              c.before.typeId() == QMetaType::Bool && c.before.toBool());
    item->tap();
    EXPECT_EQ(model->value, c.after) << c.before.toString().toStdString();
  }
}

TEST_F(MenuItemTest, ScreenGridsTakeTheirColumnCounts) {
  // Each entry is the screen count, then the columns of the first and second grid. Six screens
  // give 4 and 2, the highest counts in the table.
  const std::vector<std::tuple<int, int, int>> table{{1, 1, 1}, {2, 2, 2}, {3, 3, 2}, {4, 4, 2}, {6, 4, 2}};
  for (const auto& [count, first, second] : table) {
    EXPECT_EQ(BubbleMenuItem::screenGridColumns(count), first) << count;
    EXPECT_EQ(BubbleMenuItem::screenGridV2Columns(count), second) << count;
  }
  // The first grid's cells share the item's width: (288 - 8 * 3) / 4.
  make({.value = 0, .type = BubbleMenuType::screenGrid, .list = options(6)});
  const QList<QWidget*> cells = item->findChildren<QWidget*>(QStringLiteral("bubbleMenuItemScreenCell"));
  ASSERT_EQ(cells.size(), 6);
  EXPECT_EQ(cells[0]->width(), 66);
  EXPECT_EQ(cells[0]->height(), 36);
}

TEST_F(MenuItemTest, AScreenListGainsTheTappedScreenAfterReportingItAlone) {
  struct Case {
    QVariantList before;
    int tapped;
    QVariantList after;
  };
  // Tapping 1 turns {0} into {0, 1}, while {0, 1} gains no duplicate. Tapping 0 on {1} leaves the
  // list as it was.
  for (const Case& c : {Case{{0}, 1, {0, 1}}, Case{{0, 1}, 1, {0, 1}}, Case{{1}, 0, {1}}}) {
    make({.value = c.before, .type = BubbleMenuType::screenGridV2, .list = options(2)});
    taps.clear();
    reportedValues.clear();
    // QList::value() returns a null pointer for an index out of range, so a missing cell fails the
    // next assertion instead of crashing.
    QWidget* cell = item->findChildren<QWidget*>(QStringLiteral("bubbleMenuItemScreenCell")).value(c.tapped);
    ASSERT_NE(cell, nullptr);
    QTest::mouseClick(cell, Qt::LeftButton);
    ASSERT_EQ(reportedValues.size(), 1u);
    // The handler saw the bare index, although the model holds a list once the click is over.
    EXPECT_EQ(reportedValues[0], QVariant(c.tapped));
    EXPECT_EQ(model->value.toList(), c.after);
  }
}

TEST_F(MenuItemTest, SlidersAndCollapsingReportWithoutClosingAndCollapsedNeverReportsHover) {
  make({.title = QStringLiteral("Volume"), .value = 10, .type = BubbleMenuType::slider});
  item->_sliderTapHandler(40);
  EXPECT_EQ(model->value, QVariant(40));
  EXPECT_EQ(taps.size(), 1u);
  EXPECT_EQ(closes, 0);

  hovers.clear();
  make({.title = QStringLiteral("More"), .type = BubbleMenuType::collapsed});
  item->hoverWidget()->_handleHover(true);
  // Well past the 300 ms that submenu rows wait, so a delayed report would show up here as well as
  // an immediate one.
  clock->advance(1000);
  EXPECT_TRUE(hovers.empty());
  item->_CollapsedTapHandler(true);
  EXPECT_TRUE(model->isExpanded);
  EXPECT_EQ(closes, 0);
}

TEST_F(MenuItemTest, HoverIsDelayedOnlyForRowsThatOpenSomething) {
  make({.title = QStringLiteral("Plain")});
  // Showing a row under the pointer reports a real entry first.
  hovers.clear();
  item->hoverWidget()->_handleHover(true);
  EXPECT_EQ(hovers, std::vector<bool>{true});
  hovers.clear();
  make({.title = QStringLiteral("More"), .subList = {std::make_shared<Model>(Model{.title = QStringLiteral("x")})}});
  item->hoverWidget()->_handleHover(true);
  // Drops anything recorded so far, so the checks below see only what the clock triggers: nothing
  // at 299 ms, one entry at 300 ms.
  hovers.clear();
  clock->advance(299);
  EXPECT_TRUE(hovers.empty());
  clock->advance(1);
  EXPECT_EQ(hovers, std::vector<bool>{true});
}

TEST_F(MenuItemTest, ADisabledRowShowsItsHoverTipAfter500msWithTheForbiddenCursor) {
  make({.title = QStringLiteral("Record"),
        .hoverTipTextBuilder = [](const AppLocalizations&) { return std::optional<QString>(QStringLiteral("Not here")); },
        .disabled = true});
  ASSERT_EQ(item->hoverWidget()->cursor().shape(), Qt::ForbiddenCursor);
  auto* tip = item->findChild<PcMenuNormalTextTooltip*>();
  ASSERT_NE(tip, nullptr);
  ASSERT_NE(tip->tooltip(), nullptr);
  QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), tip->mapToGlobal(QPointF(2, 2)));
  // sendEvent delivers at once, so the tip's delay starts before the clock moves. It is still
  // hidden at 499 ms and shown at 500 ms.
  QCoreApplication::sendEvent(tip, &enter);
  clock->advance(499);
  EXPECT_FALSE(tip->tooltip()->isShown());
  clock->advance(1);
  EXPECT_TRUE(tip->tooltip()->isShown());
  item->tap();
  EXPECT_EQ(taps.size(), 1u);
}

}  // namespace
