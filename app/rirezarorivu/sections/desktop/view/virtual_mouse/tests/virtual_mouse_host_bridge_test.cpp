// The cursor's bridge to its session: the drag limits with and without bounds, the edge-pan
// trigger, the fallbacks of the absent hooks, the hot spot of buttons and the edge-pan inset.
#include <QtCore/QJsonArray>

#include <gtest/gtest.h>

#include "rd_menu_fixture.h"
#include "virtual_mouse_control_delegate.h"
#include "virtual_mouse_host_bridge.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::test {
namespace {

TEST(VirtualMouseDragExcessTest, OnlyTheBlockedPartOfAStepCounts) {
  // The order is least x, greatest x, least y, greatest y.
  const VirtualMouseDragBounds bounds{0, 500, 0, 300};
  const struct {
    QPointF position, delta, excess;
  } cases[] = {
      {{490, 100}, {20, 0}, {10, 0}},   {{490, 100}, {-20, 0}, {0, 0}},  {{100, 5}, {0, -20}, {0, -15}},
      {{100, 100}, {30, 40}, {0, 0}},   {{500, 300}, {7, 9}, {7, 9}},    {{0, 0}, {-3, -4}, {-3, -4}},
  };
  // Each axis is judged alone and the excess keeps the step's sign: 490 + 20 passes 500 by 10, and
  // 5 - 20 passes 0 by -15. From a position already on the bound the whole outward step is excess.
  for (const auto& c : cases) {
    EXPECT_EQ(computeVirtualMouseDragExcess(c.position, c.delta, bounds), c.excess)
        << c.position.x() << "," << c.position.y() << " +" << c.delta.x() << "," << c.delta.y();
  }
}

class HostBridgeTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    vm = hostVm(u"HB"_s, u"windows"_s);
    surface.resize(1000, 600);
    // The session keeps plain pointers to this fixture's widget, so TearDown has to clear them.
    vm->fitViewBox = &surface;
    vm->originViewBox = &surface;
    bridge = std::make_unique<VirtualMouseRemoteDesktopHostBridge>(vm.get(), [this](QPointF p) { nudges << p; });
    control = std::make_unique<VirtualMouseControlDelegate>(vm.get());
    wrapper.hostBridge = bridge.get();
    wrapper.controlDelegate = control.get();
    wrapper.hotSpotPosition = [] { return QPointF(300, 200); };
    wrapper.onExpandedPositionUpdate = [this](QPointF p) { moved << p; };
    wrapper.viewportSize = QSizeF(1000, 600);
    wrapper.cursorViewSize = QSizeF(160, 160);
    // Taken last, so that argsOf() leaves out calls the set-up made to the core.
    mark = harness().mark();
  }
  void TearDown() override {
    // surface is declared after vm and so is destroyed before it; without this the session would
    // hold dangling pointers.
    vm->fitViewBox = nullptr;
    vm->originViewBox = nullptr;
    MenuTest::TearDown();
  }

  // Declared ahead of bridge and control, which take its raw pointer, so it outlives them;
  // wrapper, which points to those two, goes before both.
  std::shared_ptr<RemoteDesktopVM> vm;
  QWidget surface;
  std::unique_ptr<VirtualMouseRemoteDesktopHostBridge> bridge;
  std::unique_ptr<VirtualMouseControlDelegate> control;
  _CursorControlDelegateWrapper wrapper;
  QList<QPointF> nudges;
  QList<QPointF> moved;
  qint64 mark = 0;
};

TEST_F(HostBridgeTest, WithoutHooksTheViewStaysInsideTheOverlayAndNothingPansOrNudges) {
  EXPECT_EQ(wrapper.cursorLimitInDesktop({900, -30}), QPointF(840, 0));
  wrapper.viewportSize = QSizeF(100, 600);
  // With the view wider than the viewport, 100 - 160 would give an upper limit of -60; the
  // position is held at 0 instead.
  EXPECT_EQ(wrapper.cursorLimitInDesktop({50, 10}).x(), 0);
  wrapper.viewportSize = QSizeF(1000, 600);
  EXPECT_FALSE(wrapper.virtualMouseDragBounds({160, 160}));
  EXPECT_EQ(bridge->edgePanApply({1, 1}, {5, 5}), QPointF());

  // Panning is allowed by the flag, but without hooks the point is merely clamped, and a single
  // pointer move still reaches the core.
  wrapper.cursorMovedToPoint({900, -30}, {10, -10}, true, QPointF(830, 0));
  EXPECT_EQ(moved, QList<QPointF>({QPointF(840, 0)}));
  EXPECT_EQ(harness().argsOf(mark, u"control_desktop_send_mouse_move"_s).size(), 1);

  // Without a drag-end hook the position comes back unchanged and is stored in the session, with
  // no nudge.
  EXPECT_EQ(bridge->onAwakeDragEnded({40, 50}, QPointF(3, 0)), QPointF(40, 50));
  EXPECT_TRUE(nudges.isEmpty());
  EXPECT_EQ(vm->virtualMouseOverlayPosition, QPointF(40, 50));
  bridge->onOverlayPositionChanged({7, 8});
  EXPECT_EQ(vm->virtualMouseOverlayPosition, QPointF(7, 8));
}

TEST_F(HostBridgeTest, InstalledHooksBoundPanAndNudgeAndAZeroStepAsksNoPan) {
  int cancels = 0;
  QList<std::pair<QPointF, QPointF>> pans;
  vm->virtualMouseDragBoundsHook = [](QSizeF) { return VirtualMouseDragBounds{0, 500, 0, 300}; };
  vm->virtualMouseEdgePanHook = [&pans](QPointF previous, QPointF delta) {
    pans.append({previous, delta});
    return std::optional<QPointF>(QPointF(-5, 0));
  };
  vm->virtualMouseCancelAutoEdgePanHook = [&cancels] { ++cancels; };
  vm->virtualMouseDragEndHook = [](QPointF p, std::optional<QPointF>) { return std::optional<QPointF>(p + QPointF(1, 0)); };

  // The step from 500 to 520 is blocked by its full 20, so the pan hook runs once after the
  // running automatic pan is cancelled.
  wrapper.cursorMovedToPoint({520, 100}, {20, 0}, true, QPointF(500, 100));
  EXPECT_EQ(cancels, 1);
  ASSERT_EQ(pans.size(), 1);
  EXPECT_EQ(moved.last(), QPointF(500, 100));  // 515 after the pan, held at the bound
  wrapper.cursorMovedToPoint({200, 100});      // no step: neither cancels nor pans
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(pans.size(), 1);
  // A real step cancels the automatic pan even when the flag forbids a new one.
  wrapper.cursorMovedToPoint({200, 100}, {3, 0}, false, QPointF(197, 100));
  EXPECT_EQ(cancels, 2);
  EXPECT_EQ(pans.size(), 1);

  // The hook's adjusted point, 40 + 1, is both returned and handed to the nudge callback.
  EXPECT_EQ(bridge->onAwakeDragEnded({40, 50}, std::nullopt), QPointF(41, 50));
  EXPECT_EQ(nudges, QList<QPointF>({QPointF(41, 50)}));
  bridge->onCursorAnimationStateChanged(VirtualMouseCursorAnimationState::willSleep);
  EXPECT_EQ(cancels, 3);
}

TEST_F(HostBridgeTest, ButtonsGoAtTheHotSpotAndTheAwakeCursorSetsTheInsetOnce) {
  wrapper.cursorLeftButtonDown({});
  wrapper.cursorLeftButtonUp({});
  wrapper.cursorWheelButtonWillRoll({});
  wrapper.cursorWheelButtonDidRoll({}, -40);
  const QList<QJsonArray> sent = harness().argsOf(mark, u"control_desktop_send_mouse_button"_s);
  // Down, up and the roll; cursorWheelButtonWillRoll sends nothing to the core.
  ASSERT_EQ(sent.size(), 3);
  // The calls above pass default points, so matching coordinates can only come from the wrapper's
  // hotSpotPosition, (300, 200), mapped as the session maps it.
  const DPoint hot = *vm->_transformPointerPosition({300, 200}, QSizeF(surface.size()));
  for (const QJsonArray& args : sent) {
    EXPECT_EQ(args[2].toInt(), hot.x);
    EXPECT_EQ(args[3].toInt(), hot.y);
  }
  EXPECT_EQ(sent[2][6].toInt(), -40);

  vm->virtualMouseDisplayScale = 0.78;
  int changes = 0;
  // Connected after the scale is set, so only changes made through the bridge are counted.
  QObject::connect(vm.get(), &RemoteDesktopVM::changed, [&changes] { ++changes; });
  bridge->onCursorAnimationStateChanged(VirtualMouseCursorAnimationState::awake);
  // The awake side times the display scale: 160 * 0.78 = 124.8.
  EXPECT_NEAR(vm->virtualMouseEdgePanCapInset.width(), 124.8, 1e-9);
  EXPECT_NEAR(vm->virtualMouseEdgePanCapInset.height(), 124.8, 1e-9);
  EXPECT_EQ(changes, 1);
  bridge->onCursorAnimationStateChanged(VirtualMouseCursorAnimationState::awake);
  // Setting the same inset again must not notify; going to sleep resets it to zero, which is one
  // more change.
  EXPECT_EQ(changes, 1);
  bridge->onCursorAnimationStateChanged(VirtualMouseCursorAnimationState::sleep);
  EXPECT_EQ(vm->virtualMouseEdgePanCapInset, QSizeF(0, 0));
  EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace vn::test
