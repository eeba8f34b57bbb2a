// The toolbar's sub-menu panel in a real session widget on the stand-in core: a tab-bar menu item
// with sub-items open for the tab shows its rows under the item, a row's choice reaches the
// session's tap handler and closes the menu, and a press beside the panel closes it too.
#include <QtTest/QTest>
#include <QtWidgets/QFrame>

#include <gtest/gtest.h>

#include "bubble_menu_item_model.h"
#include "bubble_menu_buttons.h"
#include "item/bubble_menu_item.h"
#include "multiple_tab_menu_controller.h"
#include "remote_desktop_widget.h"
#include "subview/rd_floating_sub_menu_layer.h"
#include "vm_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::test {
namespace {

class FloatingSubMenuTest : public VmTest {
 protected:
  RemoteDesktopWidget* openSession(double floatingMenuTop) {
    connectDesktop(u"FS"_s);
    RemoteDesktopWidget::Params params;
    params.remoteId = u"FS"_s;
    params.windowKeyCode = u"tab-1"_s;
    params.multipleTabController = tabs;
    params.floatingMenuTop = floatingMenuTop;
    auto* widget = new RemoteDesktopWidget(std::move(params), window.get());
    window->resize(1000, 600);
    widget->resize(1000, 600);
    window->show();
    EXPECT_TRUE(StandinHarness::waitFor([&] { return widget->viewModel()->isStartupDone; }));
    return widget;
  }
  // The display item of the tab: two rows, the second the virtual mouse's wheel.
  static std::shared_ptr<BubbleMenuItemModel> displayItem() {
    auto item = std::make_shared<BubbleMenuItemModel>();
    item->title = u"Display"_s;
    item->subWidth = 240;
    auto first = std::make_shared<BubbleMenuItemModel>();
    first->title = u"Original"_s;
    auto wheel = std::make_shared<BubbleMenuItemModel>();
    wheel->title = u"Virtual mouse"_s;
    wheel->tapType = BubbleMenuTapType::menuWheel;
    item->subList = {first, wheel};
    return item;
  }
};

TEST_F(FloatingSubMenuTest, AnOpenItemShowsItsRowsUnderItAndAChoiceReachesTheSessionAndClosesIt) {
  RemoteDesktopWidget* widget = openSession(32);
  auto* layer = widget->findChild<RdFloatingSubMenuLayer*>();
  ASSERT_NE(layer, nullptr);
  EXPECT_FALSE(layer->isVisible()) << "nothing open";
  tabs->element(u"tab-1"_s)->displayMenuData = displayItem();
  tabs->resetDisplayKeyCodeId(u"tab-1"_s, 900, MultipleTabMenuType::desktop);
  ASSERT_TRUE(layer->isVisible());
  const QWidget* area = layer->parentWidget();
  EXPECT_EQ(layer->geometry(), area->rect());
  ASSERT_NE(layer->panel(), nullptr);
  // Under the item, but no farther right than a 288 panel leaves room for.
  EXPECT_EQ(layer->panel()->x(), int(area->width() - 288));
  EXPECT_EQ(layer->panel()->y(), 32);
  const QList<BubbleMenuItemButton*> rows = layer->panel()->findChildren<BubbleMenuItemButton*>();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_LT(rows[0]->mapTo(layer, QPoint(0, 0)).y(), rows[1]->mapTo(layer, QPoint(0, 0)).y());

  // The wheel row: the session shows its pointer-mode wheel and the menu closes.
  auto* wheelRow = rows[1]->findChild<BubbleMenuItem*>();
  ASSERT_NE(wheelRow, nullptr);
  wheelRow->tap();
  EXPECT_TRUE(widget->viewModel()->showPointerModeWheel);
  EXPECT_TRUE(StandinHarness::waitFor([&] { return !tabs->isDisplayed(u"tab-1"_s); }, 2000));
  EXPECT_TRUE(StandinHarness::waitFor([&] { return !layer->isVisible(); }, 2000));
}

TEST_F(FloatingSubMenuTest, APressBesideThePanelClosesTheMenuAndAnItemWithoutRowsShowsNothing) {
  RemoteDesktopWidget* widget = openSession(0);
  auto* layer = widget->findChild<RdFloatingSubMenuLayer*>();
  ASSERT_NE(layer, nullptr);
  tabs->element(u"tab-1"_s)->displayMenuData = displayItem();
  tabs->resetDisplayKeyCodeId(u"tab-1"_s, 0, MultipleTabMenuType::desktop);
  ASSERT_TRUE(layer->isVisible());
  EXPECT_EQ(layer->panel()->x(), 4);
  QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(700, 500));
  EXPECT_FALSE(tabs->isDisplayed(u"tab-1"_s));
  EXPECT_FALSE(layer->isVisible());

  tabs->element(u"tab-1"_s)->displayMenuData = std::make_shared<BubbleMenuItemModel>();
  tabs->resetDisplayKeyCodeId(u"tab-1"_s, 100, MultipleTabMenuType::desktop);
  EXPECT_TRUE(tabs->isDisplayed(u"tab-1"_s));
  EXPECT_FALSE(layer->isVisible());
}

}  // namespace
}  // namespace vn::test
