// The pointer-mode wheel in a session on the stand-in core: the toolbar's wheel tap shows it,
// its place on large, small and keyboard-covered screens, turns that reach the core as wheel
// rolls at the remote screen's centre, and the touches that hide it.
#include <QtCore/QJsonArray>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "bubble_menu_item_model.h"
#include "rd_menu_fixture.h"
#include "virtual_mouse_cursor_wheel_view.h"
#include "virtual_mouse_pointer_mode_widget.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::test {
namespace {

TEST(VirtualMouseScaleTest, SmallScreensScaleDownToNoLessThanSeventyEightHundredths) {
  const struct {
    double side;
    double scale;
  } cases[] = {{1000, 1.0}, {560, 1.0}, {504, 0.9}, {436.8, 0.78}, {360, 0.78}, {0, 0.78}};
  for (const auto& c : cases) EXPECT_NEAR(virtualMouseDisplayScaleForShortestSide(c.side), c.scale, 1e-9) << c.side;
}

TEST(VirtualMouseScaleTest, TheWheelSitsInTheLowerRightCornerClearOfTheKeyboard) {
  using W = VirtualMousePointerModeWidget;
  const struct {
    QSizeF screen;
    double keyboard;
    double top;
    bool compact;
    double side, right, bottom;
  } cases[] = {
      {{1280, 800}, 0, 0, false, 160, 80, 80},
      {{800, 360}, 0, 0, true, 124.8, 80, 12},
      {{1280, 800}, 340, 0, true, 160, 80, 352},  // 460 visible: compact, 12 % of 1280 clamped to 80
      {{1280, 1000}, 340, 0, false, 160, 80, 352},
      {{100, 360}, 0, 0, true, 76, 16, 12},          // the width leaves 100 - 16 - 8
      {{800, 360}, 0, 250, true, 90, 80, 12},        // a status bar takes the top: 360 - 250 - 12 - 8
      {{20, 360}, 0, 0, true, 124.8, 16, 12},        // nothing left: the base side
  };
  for (const auto& c : cases) {
    const W::Placement p = W::placementFor(c.screen, c.keyboard, c.top);
    EXPECT_EQ(p.compact, c.compact) << c.screen.width() << "x" << c.screen.height();
    EXPECT_NEAR(p.side, c.side, 1e-9) << c.screen.width() << "x" << c.screen.height();
    EXPECT_NEAR(p.rightMargin, c.right, 1e-9);
    EXPECT_NEAR(p.bottomMargin, c.bottom, 1e-9);
  }
}

class PointerModeWheelTest : public MenuTest {
 protected:
  void start(QSize area) {
    vm = hostVm(u"PW1"_s, u"windows"_s);
    surface.resize(1000, 500);
    vm->fitViewBox = &surface;
    vm->originViewBox = &surface;
    vm->surfaceViewSize = QSizeF(1000, 500);
    session.resize(area);
    layer = new VirtualMousePointerModeWidget(vm, &session);
    layer->setGeometry(session.rect());
    session.show();
    mark = harness().mark();
  }
  void TearDown() override {
    delete layer;
    if (vm) {
      vm->fitViewBox = nullptr;
      vm->originViewBox = nullptr;
    }
    MenuTest::TearDown();
  }
  void tapWheelItem() {
    auto item = std::make_shared<BubbleMenuItemModel>();
    item->tapType = BubbleMenuTapType::menuWheel;
    vm->handlingTapEvents(item);
  }
  QList<QJsonArray> wheels() const { return harness().argsOf(mark, u"control_desktop_send_mouse_button"_s); }
  // A point on the wheel's ring at `degrees` clockwise from twelve o'clock, in the layer.
  QPoint onRing(double degrees) const {
    const QRectF box = layer->wheelRect();
    const double r = VirtualMouseCursorWheelView::ringRadiusForSide(box.width());
    const double a = degrees * std::numbers::pi / 180;
    return (box.center() + QPointF(r * std::sin(a), -r * std::cos(a))).toPoint();
  }
  void drag(QPoint from, QPoint to, int steps = 10) {
    QTest::mousePress(layer, Qt::LeftButton, {}, from);
    for (int i = 1; i <= steps; ++i) {
      const QPointF p = QPointF(from) + (QPointF(to - from) * i / steps);
      QMouseEvent move(QEvent::MouseMove, p, layer->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, {});
      QCoreApplication::sendEvent(layer, &move);
    }
    QTest::mouseRelease(layer, Qt::LeftButton, {}, to);
  }

  std::shared_ptr<RemoteDesktopVM> vm;
  QWidget surface;
  QWidget session;
  QPointer<VirtualMousePointerModeWidget> layer;
  qint64 mark = 0;
};

TEST_F(PointerModeWheelTest, TheWheelTapShowsItInTheCornerAndTurnsRollAtTheRemoteCentre) {
  start({1280, 800});
  EXPECT_FALSE(layer->isVisible());
  EXPECT_TRUE(layer->wheelRect().isEmpty());
  tapWheelItem();
  ASSERT_TRUE(vm->showPointerModeWheel);
  ASSERT_TRUE(layer->isVisible());
  EXPECT_EQ(layer->wheelRect(), QRectF(1280 - 80 - 160, 800 - 80 - 160, 160, 160));
  ASSERT_TRUE(layer->wheel());
  EXPECT_EQ(layer->wheel()->geometry(), QRect(1040, 560, 160, 160));

  // A 25 degree clockwise drag on the ring: one roll of the first 20 degrees or so (the finger
  // moves in whole pixels), the rest kept for the next.
  drag(onRing(0), onRing(25), 25);
  const QList<QJsonArray> sent = wheels();
  ASSERT_EQ(sent.size(), 1);
  EXPECT_LE(sent[0][6].toInt(), -40);
  EXPECT_GE(sent[0][6].toInt(), -44);
  // The centre of the remote screen, whatever the finger's place.
  EXPECT_NEAR(sent[0][2].toInt(), 32767 / 2, 40);
  EXPECT_NEAR(sent[0][3].toInt(), 32767 / 2, 70);
  // A drag that began on the wheel leaves it shown.
  EXPECT_TRUE(vm->showPointerModeWheel);
  EXPECT_TRUE(layer->isVisible());

  // A tap on the wheel keeps it; a tap beside it hides it and clears the flag.
  QTest::mouseClick(layer, Qt::LeftButton, {}, layer->wheelRect().center().toPoint());
  EXPECT_TRUE(vm->showPointerModeWheel);
  int changes = 0;
  QObject::connect(vm.get(), &RemoteDesktopVM::changed, [&changes] { ++changes; });
  QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(100, 100));
  EXPECT_FALSE(vm->showPointerModeWheel);
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(layer->isVisible());
  EXPECT_EQ(layer->startOffset(), QPointF(0, -80));
  EXPECT_EQ(layer->touchOffset(), QPointF(0, -80));
}

TEST_F(PointerModeWheelTest, ADragBesideTheWheelHidesItAtItsEndAndAnotherTapHidesItToo) {
  start({1280, 800});
  tapWheelItem();
  drag({200, 200}, {400, 300});
  EXPECT_FALSE(vm->showPointerModeWheel);
  EXPECT_TRUE(wheels().isEmpty());
  tapWheelItem();
  ASSERT_TRUE(layer->isVisible());
  auto other = std::make_shared<BubbleMenuItemModel>();
  other->tapType = BubbleMenuTapType::menuTool;
  vm->handlingTapEvents(other);
  EXPECT_FALSE(vm->showPointerModeWheel);
}

TEST_F(PointerModeWheelTest, SmallScreensGetTheCompactWheelAndTheDrawnKeyboardLiftsIt) {
  start({800, 360});
  tapWheelItem();
  EXPECT_TRUE(layer->placement().compact);
  EXPECT_NEAR(layer->wheelRect().width(), 124.8, 1e-9);
  EXPECT_NEAR(800 - layer->wheelRect().right(), 80, 1e-9);
  EXPECT_NEAR(360 - layer->wheelRect().bottom(), 12, 1e-9);

  session.resize(1280, 800);
  layer->setGeometry(session.rect());
  vm->keyboardType = KeyboardModeType::desktop;
  vm->setCustomKeyboardKeysHeight(300 - vm->customKeyboardTopPadding() - vm->customKeyboardBottomPadding());
  ASSERT_NEAR(vm->customKeyboardTotalHeight(), 300, 1e-9);
  vm->isShowKeyboard = true;
  vm->showPointerModeWheel = true;
  vm->notifyKeyboardStateChanged();
  EXPECT_NEAR(layer->_keyboardBottomOffset(), 340, 1e-9);
  EXPECT_NEAR(800 - layer->wheelRect().bottom(), 352, 1e-9);
  ASSERT_TRUE(layer->wheel());
  EXPECT_EQ(layer->wheel()->geometry().bottom() + 1, 800 - 352);
  // The system keyboard is the platform's: none on this display.
  vm->keyboardType = KeyboardModeType::mobile;
  vm->notifyKeyboardStateChanged();
  EXPECT_NEAR(layer->_keyboardBottomOffset(), 0, 1e-9);
}

}  // namespace
}  // namespace vn::test
