#include <QtGui/QContextMenuEvent>
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "base_navigation_rail.h"
#include "dragable_divider.h"
#include "l10n.h"
#include "nav_account_block.h"
#include "nav_horizontal_item_widget.h"
#include "nav_item_widget.h"
#include "pexa_navigation_trailing.h"
#include "popup_menu/pexa_popup_menu_item.h"
#include "rail_fixture.h"
#include "shell_events.h"
#include "tooltip/kit_hover_tooltip.h"

using namespace Qt::StringLiterals;
using T = DestinationHandlerType;

namespace {

class PexaNavigationRailTest : public RailFixture {
 protected:
  PexaNavigationRail* makeRail() {
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    rail = new PexaNavigationRail({.onDestinationSelected = [this](T type, int index) { selected.append({type, index}); },
                                   .onAccountTap = [this] { ++accountTaps; },
                                   .onTrailingSelected = [this](T type, int index) { trailing.append({type, index}); },
                                   .selectedHandlerType = T::home},
                                  window.get());
    layout->addWidget(rail, 0, Qt::AlignLeft);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    return rail;
  }
  QList<T> itemTypes() const {
    QList<T> types;
    for (NavItemWidget* item : rail->base()->items()) types.append(item->options().destination.handlerType);
    return types;
  }
  void leftPress(QWidget* w, QPoint at) { QTest::mousePress(w, Qt::LeftButton, {}, at); }

  PexaNavigationRail* rail = nullptr;
  QList<std::pair<T, int>> selected;
  QList<std::pair<T, int>> trailing;
  int accountTaps = 0;
};

TEST_F(PexaNavigationRailTest, ExpandedAndCollapsedWidthsOrderAndLabelSizes) {
  makeRail();
  const QList<T> order{T::home, T::device, T::hardware, T::projection, T::toolkit, T::nabbit, T::tarvelMCP,
                       T::pexaActivityVorn};
  EXPECT_EQ(rail->width(), 180);
  EXPECT_EQ(rail->base()->width(), 180);
  EXPECT_EQ(itemTypes(), order);
  int lastY = -1;
  for (NavItemWidget* item : rail->base()->items()) {
    EXPECT_TRUE(qobject_cast<NavHorizontalItemWidget*>(item) != nullptr);
    EXPECT_EQ(item->options().textStyle.fontSize, 14);
    EXPECT_GT(item->y(), lastY);  // top to bottom in the list's order
    lastY = item->y();
    // The divider follows MCP only.
    EXPECT_EQ(item->options().destination.showDivider, item->options().destination.handlerType == T::tarvelMCP);
  }
  EXPECT_TRUE(rail->base()->items().first()->options().selected);

  notifier().setNavigationShowType(PexaNavigationType::pure);
  settle();
  EXPECT_EQ(rail->width(), 66);
  EXPECT_EQ(rail->base()->width(), 66);
  EXPECT_EQ(itemTypes(), order);
  for (NavItemWidget* item : rail->base()->items()) EXPECT_EQ(item->sizeHint().width(), 40);
  // The drag strip follows the rail's right edge.
  EXPECT_EQ(rail->base()->dragStrip()->geometry(), QRect(56, 0, 10, rail->base()->height()));
}

TEST_F(PexaNavigationRailTest, SignedOutAccountBlockAsksForSignInAndCallsTheOwner) {
  makeRail();
  QList<LoginRequestEvent> requests;
  VNEventBus::registerSubscription<LoginRequestEvent>(u"test"_s, [&](const LoginRequestEvent& e) { requests.append(e); });
  NavAccountBlock* block = rail->base()->accountBlock();
  ASSERT_NE(block->nameArea(), nullptr);
  EXPECT_EQ(rail->selection().displayName, QString());
  EXPECT_FALSE(block->showsSubtitle());
  EXPECT_FALSE(block->showsArrow());
  EXPECT_EQ(rail->base()->options().account.destination.label, l10n().loginRegister());
  EXPECT_EQ(block->iconTooltip()->options().message, l10n().tabMyService());

  QTest::mouseClick(block->nameArea(), Qt::LeftButton, {}, QPoint(5, 5));
  drainBus();
  ASSERT_EQ(requests.size(), 1);
  EXPECT_EQ(requests[0].loginMode, LoginMode::login);
  EXPECT_FALSE(requests[0].force);
  EXPECT_FALSE(requests[0].type.has_value());
  EXPECT_EQ(accountTaps, 1);

  // Signed in the same tap only calls the owner.
  account.signIn(u"13800001111"_s, u"Mia"_s, u"Pro plan"_s);
  settle();
  block = rail->base()->accountBlock();
  EXPECT_EQ(rail->base()->options().account.destination.label, u"Mia"_s);
  EXPECT_TRUE(block->showsSubtitle());
  EXPECT_TRUE(block->showsArrow());
  QTest::mouseClick(block->nameArea(), Qt::LeftButton, {}, QPoint(5, 5));
  drainBus();
  EXPECT_EQ(requests.size(), 1);
  EXPECT_EQ(accountTaps, 2);
  // Without a nick name the account name shows.
  account.signIn(u"13800001111"_s);
  settle();
  EXPECT_EQ(rail->base()->options().account.destination.label, u"13800001111"_s);
}

TEST_F(PexaNavigationRailTest, ANameOfSixCharactersGetsATooltipAfterOneSecondFiveNone) {
  auto time = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource timeScope(time);
  account.signIn(u"abcdef"_s);
  makeRail();
  NavAccountBlock* block = rail->base()->accountBlock();
  vn::kit::KitHoverTooltip* tooltip = block->nameTooltip();
  ASSERT_NE(tooltip, nullptr);
  EXPECT_EQ(tooltip->options().message, u"abcdef"_s);
  const QPoint inside = block->nameArea()->rect().center();
  QEnterEvent enter(inside, block->nameArea()->mapTo(window.get(), inside),
                    block->nameArea()->mapToGlobal(QPointF(inside)));
  QApplication::sendEvent(block->nameArea(), &enter);
  time->advance(999);
  EXPECT_FALSE(tooltip->isShown());
  time->advance(1);
  EXPECT_TRUE(tooltip->isShown());

  account.signIn(u"abcde"_s);
  settle();
  EXPECT_EQ(rail->base()->accountBlock()->nameTooltip(), nullptr);
  account.signIn(u"张三李四王五"_s);  // six characters in any script
  settle();
  EXPECT_NE(rail->base()->accountBlock()->nameTooltip(), nullptr);
}

TEST_F(PexaNavigationRailTest, ContextMenuHidesAndShowsTheSidebarAndStoresTheForm) {
  makeRail();
  const AppLocalizations& t = l10n();
  struct Step {
    QString text;
    int width;
    QString stored;
  };
  for (const Step& step : {Step{t.hideSideNav(), 66, u"rail"_s}, Step{t.showSideNav(), 180, u"drawer"_s}}) {
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(20, 300), rail->mapToGlobal(QPoint(20, 300)));
    QApplication::sendEvent(rail->base(), &menuEvent);
    QWidget* menu = rail->contextMenu();
    ASSERT_NE(menu, nullptr) << step.text.toStdString();
    // At the window's left edge, at the height of the click, one item.
    EXPECT_EQ(menu->geometry().topLeft(), QPoint(0, 300));
    EXPECT_GE(menu->width(), 140);
    EXPECT_LE(menu->width(), 300);
    const QList<PexaPopupMenuItem*> items = menu->findChildren<PexaPopupMenuItem*>();
    ASSERT_EQ(items.size(), 1);
    QWidget* row = menu->findChild<QWidget*>(u"navRailMenuRow"_s);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->accessibleName(), step.text);
    QTest::mouseClick(items[0], Qt::LeftButton, {}, items[0]->rect().center());
    settle();
    EXPECT_EQ(rail->contextMenu(), nullptr);
    EXPECT_EQ(rail->width(), step.width);
    EXPECT_TRUE(vn::test::waitUntil([&] { return storedRailForm() == step.stored; }, 3000)) << storedRailForm().toStdString();
  }
  // A collapse through the menu comes back collapsed after a restart.
  rail->chooseContextMenuItem();
  ASSERT_TRUE(vn::test::waitUntil([&] { return storedRailForm() == u"rail"_s; }, 3000));
  EXPECT_EQ(vn::test::awaitTask(NavigationRecord::_instance().getLeftNavMenuType()), PexaNavigationType::rail);
}

TEST_F(PexaNavigationRailTest, TheDragStripActsOncePer100MsOnTheFirstMovesDirection) {
  auto time = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource timeScope(time);
  makeRail();
  DragableDivider* strip = rail->base()->dragStrip();
  EXPECT_EQ(strip->cursor().shape(), Qt::SplitHCursor);
  EXPECT_EQ(strip->width(), 10);
  int changes = 0;
  QObject::connect(&notifier(), &NavigatorNotifier::changed, [&] { ++changes; });
  auto move = [&](int x, int y = 100) {
    QMouseEvent event(QEvent::MouseMove, QPointF(5, y), strip->mapToGlobal(QPointF(x, y)), Qt::NoButton,
                      Qt::LeftButton, {});
    QApplication::sendEvent(strip, &event);
  };
  auto press = [&](int x) {
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(5, 100), strip->mapToGlobal(QPointF(x, 100)), Qt::LeftButton,
                      Qt::LeftButton, {});
    QApplication::sendEvent(strip, &event);
  };

  // Left first, then right, all inside one window: one collapse.
  press(5);
  move(2);
  move(9);
  move(20);
  time->advance(99);
  EXPECT_EQ(changes, 0);
  time->advance(1);
  settle();
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(notifier().navigationType(), PexaNavigationType::pure);
  EXPECT_EQ(rail->width(), 66);
  EXPECT_TRUE(vn::test::waitUntil([&] { return storedRailForm() == u"pure"_s; }, 3000));

  // A vertical move does nothing; a second leftward window repeats the form and changes nothing.
  strip = rail->base()->dragStrip();
  press(5);
  move(5, 140);
  time->advance(100);
  move(1);
  time->advance(100);
  settle();
  EXPECT_EQ(changes, 1);

  // Right expands again.
  strip = rail->base()->dragStrip();
  press(5);
  move(12);
  move(3);
  time->advance(100);
  settle();
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(rail->width(), 180);
  EXPECT_TRUE(vn::test::waitUntil([&] { return storedRailForm() == u"drawer"_s; }, 3000));
  // Moves without a button held are hover, not a drag.
  QMouseEvent hover(QEvent::MouseMove, QPointF(5, 100), rail->base()->dragStrip()->mapToGlobal(QPointF(1, 100)),
                    Qt::NoButton, Qt::NoButton, {});
  QApplication::sendEvent(rail->base()->dragStrip(), &hover);
  time->advance(200);
  EXPECT_EQ(changes, 2);
}

TEST_F(PexaNavigationRailTest, APanMovesTheWindowUnlessTheHostSearchIsOpen) {
  bool searchOpen = false;
  PexaNavigationRail::services().isHostSearchOpen = [&] { return searchOpen; };
  makeRail();
  auto pan = [&](QWidget* target) {
    const QPoint from = target->rect().center();
    QTest::mousePress(target, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(0, 30)), target->mapToGlobal(QPointF(from + QPoint(0, 30))),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(target, &move);
    QTest::mouseRelease(target, Qt::LeftButton, {}, from + QPoint(0, 30));
  };
  NavItemWidget* item = rail->base()->items()[2];
  pan(item);
  EXPECT_EQ(rail->base()->windowDragCount(), 1);
  EXPECT_TRUE(selected.isEmpty());  // the release after a drag is no tap
  searchOpen = true;
  pan(item);
  pan(rail->base());
  EXPECT_EQ(rail->base()->windowDragCount(), 1);
  searchOpen = false;
  // The drag strip never moves the window.
  pan(rail->base()->dragStrip());
  EXPECT_EQ(rail->base()->windowDragCount(), 1);
}

TEST_F(PexaNavigationRailTest, TapsReportTypeAndIndexAndEmptyTapsCloseTheAboutPanel) {
  int closes = 0;
  PexaNavigationRail::services().closeAboutPopup = [&] { ++closes; };
  makeRail();
  QTest::mouseClick(rail->base()->items()[3], Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_EQ(selected, (QList<std::pair<T, int>>{{T::projection, 3}}));
  auto* foot = rail->base()->findChild<PexaNavigationTrailing*>();
  ASSERT_NE(foot, nullptr);
  // Signed out: enterprise shows, the new-version entry is hidden and takes no room.
  QList<T> shown;
  for (NavItemWidget* item : foot->items()) {
    if (item->isVisibleTo(foot)) shown.append(item->options().destination.handlerType);
  }
  EXPECT_EQ(shown, (QList<T>{T::enterprise, T::setup}));
  QTest::mouseClick(foot->items().last(), Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_EQ(trailing, (QList<std::pair<T, int>>{{T::setup, 2}}));
  EXPECT_EQ(closes, 0);
  // Below the last item of the column, above the trailing entries.
  const QPoint empty = foot->mapTo(rail->base(), QPoint(90, 10));
  QTest::mouseClick(rail->base(), Qt::LeftButton, {}, empty);
  EXPECT_EQ(closes, 1);
  // Signing in hides the enterprise entry at once.
  account.signIn(u"a"_s);
  settle();
  foot = rail->base()->findChild<PexaNavigationTrailing*>();
  EXPECT_FALSE(foot->items()[1]->isVisibleTo(foot));
}

TEST_F(PexaNavigationRailTest, TheIconAboveLabelLayoutUsesTwelvePixelLabelsAndTheRailList) {
  PexaNavigationDestination home;
  home.handlerType = T::home;
  home.label = u"Assist"_s;
  PexaNavigationDestination device;
  device.handlerType = T::device;
  device.label = u"Device"_s;
  BaseNavigationRail::Options options;
  options.railList = {home, device};
  options.drawerList = {device};
  options.pureList = {home};
  options.layout = PexaNavigationType::rail;
  options.selectedHandlerType = T::home;
  BaseNavigationRail base(options);
  ASSERT_EQ(base.items().size(), 2);
  EXPECT_EQ(base.width(), 66);
  for (NavItemWidget* item : base.items()) {
    EXPECT_EQ(item->options().textStyle.fontSize, 12);
    // The selected entry of this layout shows no background.
    EXPECT_EQ(item->backgroundColor(), QColor(Qt::transparent));
  }
}

TEST_F(PexaNavigationRailTest, RebuildsOnlyWhenWhatItShowsChanges) {
  makeRail();
  const int start = rail->rebuildCount();
  notifier().setNavigationShowType(PexaNavigationType::drawer);  // unchanged
  notifier().setIsShowNotifaction(true);                        // not part of the rail
  EXPECT_EQ(rail->rebuildCount(), start);
  rail->setSelectedHandlerType(T::device);
  EXPECT_EQ(rail->rebuildCount(), start + 1);
  EXPECT_TRUE(rail->base()->items()[1]->options().selected);
  account.signIn(u"someone"_s);
  EXPECT_EQ(rail->rebuildCount(), start + 2);
  account.signIn(u"someone"_s);  // the same values again
  EXPECT_EQ(rail->rebuildCount(), start + 2);
}

}  // namespace
