#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include "kit/kit_theme.h"
#include "kit_test_support.h"
#include "overlay_test_support.h"
#include "overlay/kit_overlay.h"
#include "pop_menu/pexa_button_pop_menu_mgr.h"

using namespace Qt::Literals::StringLiterals;

using vn::kit::test::flushDeletes;

namespace {

QList<PexaButtonPopMenuItem> remoteUsers() {
  return {{.title = u"Remote Users:"_s},
          {.title = u"Office-PC "_s, .desc = u"(123 456 789)"_s, .closable = true, .remoteId = u"r1"_s,
           .fastCode = u"123456789"_s, .clientId = u"c1"_s},
          {.title = u"Laptop"_s, .closable = true, .remoteId = u""_s}};
}

class ButtonPopMenuTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    page = new QWidget(root());
    page->setGeometry(root()->rect());
    button = new QWidget(root());
    button->setGeometry(300, 40, 60, 28);
    showRoot();
  }
  void TearDown() override {
    PexaButtonPopMenuMgr::removeEntry();
    flushDeletes();
    KitTest::TearDown();
  }
  void show(QList<PexaButtonPopMenuItem> items) {
    PexaButtonPopMenuMgr::showMenu(
        [this](const PexaButtonPopMenuItem& item, bool isClose) {
          calls << u"callback %1 %2 showing=%3"_s.arg(item.title.trimmed()).arg(isClose).arg(PexaButtonPopMenuMgr::isShowing());
        },
        root(), 0, std::move(items), button, [this] { calls << u"onClose"_s; }, 263);
  }
  QWidget* entry() const { return PexaButtonPopMenuMgr::popover().entryWidget(); }

  QWidget* page = nullptr;
  QWidget* button = nullptr;
  QStringList calls;
};

TEST_F(ButtonPopMenuTest, HeightFollowsTheRowsUnderTheButtonsRightEdge) {
  show({});
  ASSERT_TRUE(PexaButtonPopMenuMgr::isShowing());
  EXPECT_EQ(entry()->size(), QSize(263, 54));
  PexaButtonPopMenuMgr::removeEntry();
  show(remoteUsers());
  EXPECT_EQ(entry()->geometry(), QRect(360 - 263, 68 + 6, 263, 126));
  EXPECT_EQ(PexaButtonPopMenuMgr::menu()->row(0)->height(), 36);
}

TEST_F(ButtonPopMenuTest, PressOnTheButtonKeepsItElsewhereClosesOnce) {
  show(remoteUsers());
  QTest::mouseClick(button, Qt::LeftButton, {}, {10, 10});
  EXPECT_TRUE(PexaButtonPopMenuMgr::isShowing());
  EXPECT_TRUE(calls.isEmpty());
  QTest::mouseClick(page, Qt::LeftButton, {}, {20, 250});
  EXPECT_FALSE(PexaButtonPopMenuMgr::isShowing());
  EXPECT_FALSE(PexaButtonPopMenuMgr::popover().isShowing());
  EXPECT_EQ(calls, QStringList{u"onClose"_s});
  PexaButtonPopMenuMgr::removeEntry();
  EXPECT_EQ(calls, QStringList{u"onClose"_s});
}

TEST_F(ButtonPopMenuTest, TargetGoneClosesAtTheNextPress) {
  show(remoteUsers());
  delete button;
  button = nullptr;
  QTest::mouseClick(page, Qt::LeftButton, {}, {330, 50});
  EXPECT_FALSE(PexaButtonPopMenuMgr::isShowing());
  EXPECT_EQ(calls, QStringList{u"onClose"_s});
}

TEST_F(ButtonPopMenuTest, RowPressReportsThenClosesThenRunsOnClose) {
  show(remoteUsers());
  PexaButtonPopMenu* menu = PexaButtonPopMenuMgr::menu();
  QWidget* active = menu->row(1);
  hover(active);
  EXPECT_EQ(menu->hoverIndex(), 1);
  QColor tint = vn::kit::theme(root()).primaryLight;
  tint.setAlphaF(0.1);
  EXPECT_RGB(pixel(active, {120, 3}), vn::kit::test::over(tint, vn::kit::theme(root()).bg5.rgb()));
  click(active, QPoint{40, 18});
  EXPECT_EQ(calls, (QStringList{u"callback Office-PC 0 showing=1"_s, u"onClose"_s}));
  EXPECT_FALSE(PexaButtonPopMenuMgr::isShowing());
}

TEST_F(ButtonPopMenuTest, InertRowsTakeNothingButTheirCloseButtonStillCloses) {
  // The heading and the closable row without a remote id.
  for (const int index : {0, 2}) {
    SCOPED_TRACE(index);
    calls.clear();
    show(remoteUsers());
    PexaButtonPopMenu* menu = PexaButtonPopMenuMgr::menu();
    hover(menu->row(index));
    EXPECT_EQ(menu->hoverIndex(), -1);
    // No row takes the tap: the popover's own surface closes the menu, which ends like any close.
    click(menu->row(index), QPoint{40, 18});
    EXPECT_EQ(calls, QStringList{u"onClose"_s});
    EXPECT_FALSE(PexaButtonPopMenuMgr::isShowing());
    flushDeletes();
  }

  calls.clear();
  show(remoteUsers());
  PexaButtonPopMenu* menu = PexaButtonPopMenuMgr::menu();
  EXPECT_EQ(menu->closeButton(0), nullptr);
  QWidget* close = menu->closeButton(2);
  ASSERT_NE(close, nullptr);
  hover(close);
  EXPECT_EQ(menu->hoverIndex(), -1);
  click(close);
  EXPECT_EQ(calls, (QStringList{u"callback Laptop 1 showing=1"_s, u"onClose"_s}));
}

}  // namespace
