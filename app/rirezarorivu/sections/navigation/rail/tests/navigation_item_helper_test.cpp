#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include "kit/kit_theme.h"
#include "manual_time_source.h"
#include "nav_horizontal_item_widget.h"
#include "nav_pure_item_widget.h"
#include "nav_vertical_item_widget.h"
#include "navigation_item_helper.h"
#include "time_source.h"
#include "tooltip/kit_hover_tooltip.h"

using namespace Qt::StringLiterals;
using T = DestinationHandlerType;

namespace {

NavigationItemArgs args(T type, T selected, T hovered) {
  NavigationItemArgs a;
  a.destination.handlerType = type;
  a.destination.label = u"Device"_s;
  a.destination.icon = PexaIconData(0xE69B);
  a.destination.selectedIcon = PexaIconData(0xE69B);
  a.destination.tooltip = u"Device list"_s;
  a.index = 4;
  a.selectedHandlerType = selected;
  a.hoveredHandlerType = hovered;
  a.selectedTextStyle = {.fontSize = 14};
  a.unselectedTextStyle = {.fontSize = 14};
  return a;
}

TEST(NavigationItemHelperTest, BackgroundByHoverAndSelectionInEachLayout) {
  struct Row {
    const char* name;
    T selected;
    T hovered;
    QColor PexaThemeExtension::*horizontal;  // also the collapsed item's
    QColor PexaThemeExtension::*vertical;
  };
  const QList<Row> rows{
      {"plain", T::home, T::none, nullptr, nullptr},
      {"selected", T::device, T::none, &PexaThemeExtension::fill3, nullptr},
      {"hovered", T::home, T::device, &PexaThemeExtension::primaryLight, &PexaThemeExtension::primaryLight},
      {"both", T::device, T::device, &PexaThemeExtension::primaryLight, &PexaThemeExtension::primaryLight},
  };
  for (const Row& row : rows) {
    const NavigationItemArgs a = args(T::device, row.selected, row.hovered);
    std::unique_ptr<NavItemWidget> views[] = {
        std::unique_ptr<NavItemWidget>(NavigationItemHelper::buildHorizontalItem(a)),
        std::unique_ptr<NavItemWidget>(NavigationItemHelper::buildPureItem(a)),
        std::unique_ptr<NavItemWidget>(NavigationItemHelper::buildVerticalItem(a))};
    const PexaThemeExtension& colors = vn::kit::theme(views[0].get());
    const QColor expected = row.horizontal ? colors.*row.horizontal : QColor(Qt::transparent);
    const QColor expectedVertical = row.vertical ? colors.*row.vertical : QColor(Qt::transparent);
    EXPECT_EQ(views[0]->backgroundColor(), expected) << row.name;
    EXPECT_EQ(views[1]->backgroundColor(), expected) << row.name;
    EXPECT_EQ(views[2]->backgroundColor(), expectedVertical) << row.name;
  }
}

TEST(NavigationItemHelperTest, TapsAndHoversCarryIndexAndTypeAndHiddenItemsTakeNoRoom) {
  NavigationItemArgs a = args(T::device, T::home, T::none);
  QList<std::pair<int, T>> taps;
  QList<std::pair<bool, T>> hovers;
  a.onTap = [&](int index, T type) { taps.append({index, type}); };
  a.onHover = [&](bool entered, T type, QPointF) { hovers.append({entered, type}); };
  std::unique_ptr<NavHorizontalItemWidget> item(NavigationItemHelper::buildHorizontalItem(a));
  item->resize(item->sizeHint());
  EXPECT_EQ(item->sizeHint(), QSize(156, 44));
  QTest::mouseClick(item.get(), Qt::LeftButton, {}, QPoint(10, 10));
  QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), QPointF(3, 3));
  QApplication::sendEvent(item.get(), &enter);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(item.get(), &leave);
  EXPECT_EQ(taps, (QList<std::pair<int, T>>{{4, T::device}}));
  EXPECT_EQ(hovers, (QList<std::pair<bool, T>>{{true, T::device}, {false, T::device}}));

  // A long label is cut with an ellipsis to the room beside the glyph.
  a.destination.label = u"A label far too long for the expanded rail"_s;
  std::unique_ptr<NavHorizontalItemWidget> long_(NavigationItemHelper::buildHorizontalItem(a));
  long_->resize(long_->sizeHint());
  EXPECT_TRUE(long_->shownLabel().endsWith(QChar(0x2026))) << long_->shownLabel().toStdString();

  a.destination.visible = false;
  QWidget column;
  NavPureItemWidget* ignored = NavigationItemHelper::buildPureItem(a, &column);
  EXPECT_FALSE(ignored->isHidden());  // visibility is checked only when asked for
  a.checkVisibility = true;
  NavPureItemWidget* hidden = NavigationItemHelper::buildPureItem(a, &column);
  EXPECT_TRUE(hidden->isHidden());
  // The collapsed item has the tooltip, after a second, below it.
  ASSERT_NE(hidden->tooltip(), nullptr);
  EXPECT_EQ(hidden->tooltip()->options().message, u"Device list"_s);
  EXPECT_EQ(hidden->tooltip()->options().waitMs, 1000);
  EXPECT_EQ(hidden->tooltip()->options().preferBelow, std::optional<bool>(true));
  // A divider adds its block below the body instead of the gap.
  a.destination.showDivider = true;
  std::unique_ptr<NavHorizontalItemWidget> divided(NavigationItemHelper::buildHorizontalItem(a));
  EXPECT_EQ(divided->sizeHint(), QSize(156, 57));
}

// A label cut to the rail's width (a Thai or Indonesian one) is read whole on hover, after the
// rail's second; one that fits offers no tooltip, in both layouts of the rail.
TEST(NavigationItemHelperTest, ACutLabelIsShownWholeOnHoverAndOneThatFitsIsNot) {
  auto time = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource timeScope(time);
  struct Case {
    bool vertical;
    QString label;
    bool cut;
  };
  const QList<Case> cases{{false, u"ช่วยเหลือระยะไกลอุปกรณ์นี้"_s, true},
                          {false, u"Device"_s, false},
                          {true, u"Bantuan Jarak Jauh"_s, true},
                          {true, u"Alat"_s, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label.toStdString());
    NavigationItemArgs a = args(T::device, T::home, T::none);
    a.destination.label = c.label;
    QWidget window;
    window.resize(300, 200);
    NavItemWidget* item = c.vertical ? static_cast<NavItemWidget*>(NavigationItemHelper::buildVerticalItem(a, &window))
                                     : NavigationItemHelper::buildHorizontalItem(a, &window);
    item->resize(item->sizeHint());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    vn::kit::KitHoverTooltip* tooltip =
        c.vertical ? static_cast<NavVerticalItemWidget*>(item)->cutLabelTooltip()
                   : static_cast<NavHorizontalItemWidget*>(item)->cutLabelTooltip();
    ASSERT_NE(tooltip, nullptr);
    const QString shown = c.vertical ? static_cast<NavVerticalItemWidget*>(item)->shownLabel()
                                     : static_cast<NavHorizontalItemWidget*>(item)->shownLabel();
    EXPECT_EQ(shown != c.label, c.cut) << shown.toStdString();
    const QPoint inside = item->rect().center();
    QEnterEvent enter(inside, item->mapTo(&window, inside), item->mapToGlobal(QPointF(inside)));
    QApplication::sendEvent(item, &enter);
    time->advance(999);
    EXPECT_FALSE(tooltip->isShown());
    time->advance(1);
    EXPECT_EQ(tooltip->isShown(), c.cut);
    if (c.cut) {
      EXPECT_EQ(tooltip->options().message, c.label);
    }
  }
}

}  // namespace
