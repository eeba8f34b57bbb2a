// The virtual mouse overlay over a session on the stand-in core: the icon's first place, snapping
// to the edges, the corrections when the session area changes size, the scaled box on a small
// screen, the glide back after the fold button, unscaled drags and the release of the delegate.
#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <memory>

#include "rd_menu_fixture.h"
#include "virtual_mouse_control_delegate.h"
#include "virtual_mouse_cursor_view.h"
#include "virtual_mouse_overlay.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using State = VirtualMouseCursorAnimationState;

namespace vn::test {
namespace {

class VirtualMouseOverlayTest : public MenuTest {
 protected:
  void start(QSize size) {
    vm = hostVm(u"VO"_s, u"windows"_s);
    surface.resize(size);
    vm->fitViewBox = &surface;
    vm->originViewBox = &surface;
    screen.resize(size);
    overlay = new VirtualMouseOverlay(vm, std::make_unique<VirtualMouseControlDelegate>(vm.get()), &screen);
    overlay->setGeometry(QRect(QPoint(0, 0), size));
    screen.show();
    ASSERT_TRUE(waitUntil([this] { return overlay->hasInitialPosition(); }));
    mark = harness().mark();
  }
  void TearDown() override {
    delete overlay;
    if (vm) {
      vm->fitViewBox = nullptr;
      vm->originViewBox = nullptr;
    }
    MenuTest::TearDown();
  }
  VirtualMouseCursorView* cursor() const { return overlay->cursorView(); }
  void send(QEvent::Type type, QPointF global, Qt::MouseButtons held) {
    const QPointF local = cursor()->mapFromGlobal(global);
    QMouseEvent event(type, local, global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, {});
    QCoreApplication::sendEvent(cursor(), &event);
  }
  void tapCursorAt(QPointF viewPoint) {
    const QPointF global = cursor()->mapToGlobal(cursor()->toWidget(viewPoint));
    send(QEvent::MouseButtonPress, global, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, global, Qt::NoButton);
  }
  void unfold() {
    tapCursorAt({25, 25});
    clock->advance(231);
    ASSERT_EQ(overlay->cursorViewState(), State::awake);
  }
  // Resizes the session area and lets the corrections that follow the frame run.
  void resizeTo(QSize size) {
    overlay->resize(size);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }

  std::shared_ptr<RemoteDesktopVM> vm;
  QWidget surface;
  QWidget screen;
  VirtualMouseOverlay* overlay = nullptr;
  qint64 mark = 0;
};

TEST_F(VirtualMouseOverlayTest, TheIconStartsTopRightAndSnapsToTheNearerSideEdge) {
  start(QSize(1000, 600));
  EXPECT_EQ(overlay->iconPosition(), QPointF(930, 20));
  EXPECT_EQ(overlay->cursorBox(), QRectF(930, 20, 50, 50));
  const struct {
    QPointF letGo, snapped;
  } cases[] = {
      {{400, 300}, {20, 300}}, {{700, 300}, {930, 300}}, {{475, 300}, {20, 300}},  // a tie goes left
      {{400, 590}, {20, 530}}, {{400, 5}, {20, 20}},     {{-80, 900}, {20, 530}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(overlay->_computeSnapPosition(c.letGo), c.snapped) << c.letGo.x() << "," << c.letGo.y();
  }

  // Through the icon itself: a drag to the left half and a release there.
  const QPointF from = cursor()->mapToGlobal(cursor()->toWidget({25, 25}));
  send(QEvent::MouseButtonPress, from, Qt::LeftButton);
  for (int i = 1; i <= 10; ++i) send(QEvent::MouseMove, from + QPointF(-60 * i, 28 * i), Qt::LeftButton);
  EXPECT_EQ(overlay->iconPosition(), QPointF(330, 300));
  send(QEvent::MouseButtonRelease, from + QPointF(-600, 280), Qt::NoButton);
  EXPECT_EQ(overlay->iconPosition(), QPointF(20, 300));
  EXPECT_EQ(overlay->cursorViewState(), State::sleep);
}

TEST_F(VirtualMouseOverlayTest, AShrinkingAreaBringsBackWhatFellOutAndAGrowingOneMovesNothing) {
  start(QSize(1000, 600));
  unfold();
  overlay->_onExpandedPositionUpdate({900, 100});
  // The mouse folds without the button (the double tap), so the unfolded place stays.
  cursor()->_atOnceBecomeSleep();
  clock->advance(231);
  ASSERT_EQ(overlay->cursorViewState(), State::sleep);
  ASSERT_EQ(overlay->expandedPosition(), QPointF(900, 100));

  resizeTo(QSize(500, 600));
  // The icon at 930 is wholly outside; its centre 955 lay beyond half the old width.
  EXPECT_EQ(overlay->iconPosition(), QPointF(430, 20));
  EXPECT_EQ(overlay->expandedPosition(), QPointF(250, 100));
  EXPECT_EQ(vm->virtualMouseOverlayPosition, QPointF(250, 100));

  resizeTo(QSize(1200, 700));
  EXPECT_EQ(overlay->iconPosition(), QPointF(430, 20));
  EXPECT_EQ(overlay->expandedPosition(), QPointF(250, 100));
}

TEST_F(VirtualMouseOverlayTest, OnAPhoneTheBoxIsScaledMayStandOutAndFingerDragsCountUnscaled) {
  start(QSize(800, 360));
  EXPECT_NEAR(overlay->displayScale(), 0.78, 1e-9);
  EXPECT_NEAR(vm->virtualMouseDisplayScale, 0.78, 1e-9);
  EXPECT_NEAR(overlay->iconPosition().x(), 800 - 39 - 20, 1e-9);
  EXPECT_NEAR(overlay->cursorBox().width(), 39, 1e-9);

  // A 78 px finger drag of the icon moves it by 100: the deltas come in the view's own units.
  const QPointF before = overlay->iconPosition();
  const QPointF from = cursor()->mapToGlobal(cursor()->toWidget({25, 25}));
  send(QEvent::MouseButtonPress, from, Qt::LeftButton);
  for (int i = 1; i <= 6; ++i) send(QEvent::MouseMove, from + QPointF(0, 13 * i), Qt::LeftButton);
  EXPECT_NEAR(overlay->iconPosition().y() - before.y(), 100, 1e-6);
  send(QEvent::MouseButtonRelease, from + QPointF(0, 78), Qt::NoButton);

  unfold();
  EXPECT_NEAR(overlay->cursorBox().width(), 124.8, 1e-9);
  EXPECT_NEAR(vm->virtualMouseEdgePanCapInset.width(), 124.8, 1e-9);
  overlay->_onExpandedPositionUpdate({790, 100});
  EXPECT_NEAR(overlay->cursorBox().left(), 715.2, 1e-9);
}

TEST_F(VirtualMouseOverlayTest, TheFoldButtonGlidesTheMouseBackToTheIconInTwoHundredMilliseconds) {
  start(QSize(1000, 600));
  unfold();
  EXPECT_EQ(overlay->expandedPosition(), QPointF(930, 20)) << "it unfolds where the icon is";
  overlay->_onExpandedPositionUpdate({500, 300});
  EXPECT_EQ(overlay->cursorBox(), QRectF(500, 300, 160, 160));
  tapCursorAt(VirtualMouseCursorView::foldButtonRect().center());
  ASSERT_TRUE(waitUntil([this] { return overlay->isGliding(); }));
  clock->advance(100);
  const QPointF halfway = overlay->expandedPosition();
  EXPECT_GT(halfway.x(), 500 + (930 - 500) / 2) << "eased out: more than half the way at half the time";
  EXPECT_LT(halfway.x(), 930);
  clock->advance(100);
  EXPECT_EQ(overlay->expandedPosition(), QPointF(930, 20));
  ASSERT_TRUE(waitUntil([this] { return !overlay->isGliding(); }));
  clock->advance(100);
  EXPECT_EQ(overlay->cursorViewState(), State::sleep);
  EXPECT_EQ(overlay->cursorBox(), QRectF(930, 20, 50, 50));

  // From less than a pixel away nothing glides.
  unfold();
  overlay->_onExpandedPositionUpdate({930.5, 20});
  tapCursorAt(VirtualMouseCursorView::foldButtonRect().center());
  QCoreApplication::processEvents();
  EXPECT_FALSE(overlay->isGliding());
}

TEST_F(VirtualMouseOverlayTest, ButtonsGoAtTheMousesCornerAndDisposingDropsAPendingHover) {
  start(QSize(1000, 600));
  unfold();
  overlay->_onExpandedPositionUpdate({400, 200});
  // A left press on the mouse and a drag of two steps: the press at the arrow's tip, the first
  // move sent at once, the second held back by the throttle.
  const QPointF from = cursor()->mapToGlobal(cursor()->toWidget({30, 80}));
  send(QEvent::MouseButtonPress, from, Qt::LeftButton);
  send(QEvent::MouseMove, from + QPointF(10, 0), Qt::LeftButton);
  send(QEvent::MouseMove, from + QPointF(20, 0), Qt::LeftButton);
  EXPECT_EQ(overlay->expandedPosition(), QPointF(420, 200));
  const QList<QJsonArray> buttons = harness().argsOf(mark, u"control_desktop_send_mouse_button"_s);
  ASSERT_EQ(buttons.size(), 1);
  const DPoint hot = *vm->_transformPointerPosition({400, 200}, QSizeF(surface.size()));
  EXPECT_EQ(buttons[0][2].toInt(), hot.x);
  EXPECT_EQ(buttons[0][3].toInt(), hot.y);
  const qsizetype hovers = harness().argsOf(mark, u"control_desktop_send_mouse_move"_s).size();
  EXPECT_EQ(hovers, 1);
  EXPECT_TRUE(vm->extraStates.contains(u"vm_pendingHoverPosition"_s));

  delete overlay;
  overlay = nullptr;
  EXPECT_FALSE(vm->extraStates.contains(u"vm_pendingHoverPosition"_s));
  clock->advance(100);
  EXPECT_EQ(harness().argsOf(mark, u"control_desktop_send_mouse_move"_s).size(), hovers);
}

}  // namespace
}  // namespace vn::test
