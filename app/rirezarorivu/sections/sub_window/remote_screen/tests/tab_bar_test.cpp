#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include "app_sub_window_tab_bar.h"
#include "app_sub_window_tab_widget.h"
#include "remote_screen_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class TabBarTest : public RemoteScreenTest {};

AppSubWindowTabWidget::Options tab(const QString& title, int index, int selected,
                                   std::optional<PerformanceModeLabel> mode = std::nullopt) {
  AppSubWindowTabWidget::Options options;
  options.title = title;
  options.index = index;
  options.selectedIndex = selected;
  options.performanceMode = mode;
  return options;
}

}  // namespace

TEST_F(TabBarTest, OnlyTheSelectedTabHasCloseButtonAndLabel) {
  AppSubWindowTabWidget selected(tab(u"PC"_s, 0, 0, PerformanceModeLabel{u"HD"_s, true}));
  AppSubWindowTabWidget other(tab(u"PC"_s, 1, 0, PerformanceModeLabel{u"HD"_s, true}));
  selected.resize(selected.sizeHint());
  other.resize(other.sizeHint());
  EXPECT_FALSE(selected.closeRect().isNull());
  EXPECT_EQ(selected.closeRect().size(), QSize(14, 14));
  EXPECT_FALSE(selected.labelRect().isNull());
  EXPECT_TRUE(other.closeRect().isNull());
  EXPECT_TRUE(other.labelRect().isNull());
  EXPECT_EQ(selected.titleLimit(), 130);
  EXPECT_EQ(other.titleLimit(), 182);
  AppSubWindowTabWidget file([] {
    auto options = tab(u"x"_s, 0, 0);
    options.pluginType = PluginType::file;
    return options;
  }());
  EXPECT_FALSE(file.showsSignal());
}

TEST_F(TabBarTest, OverlongTitlesCarryTheirWholeTextAsTooltip) {
  const QString longTitle = QString(60, u'W');
  struct Row { QString title; std::optional<PerformanceModeLabel> mode; bool tooltip; };
  const QString width150 = u"WWWWWWWWWWWW"_s;  // between the two limits at 12 px
  const int measured = [&] { QFont f; f.setPixelSize(12); return QFontMetrics(f).horizontalAdvance(width150); }();
  ASSERT_GT(measured, 130);
  ASSERT_LT(measured, 182);
  const QList<Row> rows = {
      {longTitle, {}, true},
      {u"PC"_s, {}, false},
      {width150, {}, false},
      {width150, PerformanceModeLabel{u"HD"_s, false}, true},
  };
  for (const Row& row : rows) {
    AppSubWindowTabWidget widget(tab(row.title, 0, 0, row.mode));
    EXPECT_EQ(widget.toolTip(), row.tooltip ? row.title : QString()) << row.title.toStdString();
  }
}

TEST_F(TabBarTest, ThreePixelsOfTravelAfterAPressReportTheDragOnce) {
  int taps = 0;
  auto options = tab(u"PC"_s, 1, 0);
  options.onTap = [&taps] { ++taps; };
  AppSubWindowTabWidget widget(options);
  widget.resize(120, 32);
  widget.show();
  QTest::mousePress(&widget, Qt::LeftButton, {}, QPoint(40, 16));
  QTest::mouseMove(&widget, QPoint(42, 16));
  EXPECT_TRUE(services->events.isEmpty());
  QTest::mouseRelease(&widget, Qt::LeftButton, {}, QPoint(42, 16));
  EXPECT_EQ(taps, 1);
  QTest::mousePress(&widget, Qt::LeftButton, {}, QPoint(40, 16));
  QTest::mouseMove(&widget, QPoint(43, 16));
  QTest::mouseMove(&widget, QPoint(60, 16));
  QTest::mouseRelease(&widget, Qt::LeftButton, {}, QPoint(60, 16));
  EXPECT_EQ(services->events, QStringList{u"远程电脑桌面_标签栏|拖拽标签|"_s});
  EXPECT_EQ(taps, 1);  // a drag is no tap
}

TEST_F(TabBarTest, DragOutOfFullScreenPlacesTheWindowUnderThePointer) {
  std::optional<ExitFullScreenCustomPositionParams> sent;
  AppSubWindowTabBar::Callbacks callbacks;
  callbacks.onStartDraggingIfFullScreen = [&sent](ExitFullScreenCustomPositionParams params) -> QCoro::Task<> {
    sent = params;
    co_return;
  };
  AppSubWindowTabBar bar(std::move(callbacks));
  bar.setFullScreen(true);
  bar.buttons()->setFixedWidth(96);
  bar.resize(896, 32);
  bar.show();
  QApplication::processEvents();
  ASSERT_EQ(bar.tabArea()->width(), 800);
  vn::test::awaitTask(bar._onPanStart(QPointF(100, 10), 1.5));
  ASSERT_TRUE(sent.has_value());
  EXPECT_EQ(sent->left, 150);
  EXPECT_EQ(sent->top, 15);
  EXPECT_EQ(sent->right, 1194);
  EXPECT_EQ(sent->marginRight, 144);
  EXPECT_FALSE(sent->toMaximize);
}

TEST_F(TabBarTest, SignalPanelOpensOnlyAfterHalfASecondOnTheSelectedTab) {
  std::optional<double> opened;
  auto options = tab(u"PC"_s, 0, 0);
  options.onSignalMenu = [&opened](double x) { opened = x; };
  AppSubWindowTabWidget widget(options);
  widget.resize(widget.sizeHint());
  widget.show();
  const QPoint icon = widget.signalRect().center();
  QTest::mouseMove(&widget, icon);
  clock->advance(499);
  EXPECT_FALSE(opened);
  widget.update(tab(u"PC"_s, 0, 1));  // another tab selected: the pending panel is dropped
  clock->advance(10);
  EXPECT_FALSE(opened);
  widget.update(options);
  QTest::mouseMove(&widget, QPoint(1, 1));
  QTest::mouseMove(&widget, icon);
  clock->advance(500);
  EXPECT_TRUE(opened.has_value());
}

TEST(MultTabControllerTest, CountsDisconnectsNotedBeforeRemoval) {
  MultTabController& tabs = MultTabController::instance();
  tabs.clear();
  tabs.add();
  tabs.tabDisconnected = true;
  EXPECT_TRUE(tabs.withOutTab());
  tabs.clear();
  tabs.add();
  tabs.add();
  tabs.remove();
  EXPECT_FALSE(tabs.withOutTab());
  tabs.clear();
}
