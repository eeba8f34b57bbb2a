// The virtual mouse's sending end on the stand-in core: the hover throttle on the manual clock,
// the readiness check, the mapping through the view transform and the button and wheel sends
// of the cursor's delegate.
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include "model/desktop/desktop_input_values.h"
#include "rd_menu_fixture.h"
#include "virtual_mouse_control_delegate.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::test {
namespace {

class VirtualMouseSendTest : public MenuTest {
 protected:
  std::shared_ptr<RemoteDesktopVM> session(const QString& id) {
    auto vm = hostVm(id, u"windows"_s);
    surface.resize(1000, 500);
    vm->fitViewBox = &surface;
    vm->originViewBox = &surface;
    mark = harness().mark();
    return vm;
  }
  void TearDown() override {
    if (_vm) {
      _vm->fitViewBox = nullptr;
      _vm->originViewBox = nullptr;
    }
    MenuTest::TearDown();
  }
  // The x of each hover that reached the core, in remote units (0..32767 across the box).
  QList<int> hoverXs() const {
    QList<int> xs;
    for (const QJsonArray& args : harness().argsOf(mark, u"control_desktop_send_mouse_move"_s)) xs << args[2].toInt();
    return xs;
  }
  QList<QJsonArray> buttons() const { return harness().argsOf(mark, u"control_desktop_send_mouse_button"_s); }

  QWidget surface;
  qint64 mark = 0;
  std::shared_ptr<RemoteDesktopVM> _vm;
};

TEST_F(VirtualMouseSendTest, HoversOfABurstGoAtOnceThenTheNewestAfterFiftyMilliseconds) {
  _vm = session(u"VM1"_s);
  // The session's own timers (its recording segments among them) are not the throttle's.
  const int sessionTimers = clock->pendingTimerCount();
  RemoteDesktopVM& vm = *_vm;
  vm.sendVirtualMouseHover({100, 10});  // t = 0: the first of the session goes at once
  clock->advance(10);
  vm.sendVirtualMouseHover({200, 10});
  clock->advance(10);
  vm.sendVirtualMouseHover({300, 10});
  clock->advance(10);
  vm.sendVirtualMouseHover({400, 10});
  EXPECT_EQ(hoverXs().size(), 1);
  EXPECT_TRUE(vm.extraStates.contains(u"vm_hoverThrottleTimer"_s));
  clock->advance(19);
  EXPECT_EQ(hoverXs().size(), 1);
  clock->advance(1);  // t = 50: only the 30 ms position follows
  ASSERT_EQ(hoverXs().size(), 2);
  EXPECT_GT(hoverXs()[1], hoverXs()[0]);
  EXPECT_EQ(hoverXs()[1], vm._transformPointerPosition({400, 10}, QSizeF(surface.size()))->x);
  EXPECT_FALSE(vm.extraStates.contains(u"vm_hoverThrottleTimer"_s));
  EXPECT_FALSE(vm.extraStates.contains(u"vm_pendingHoverPosition"_s));
  // The trailing send did not move the last send time: 55 ms after the first goes at once.
  clock->advance(5);
  vm.sendVirtualMouseHover({500, 10});
  EXPECT_EQ(hoverXs().size(), 3);
  EXPECT_EQ(clock->pendingTimerCount(), sessionTimers);
  // Exactly 50 ms after the last immediate send is not too early.
  clock->advance(50);
  vm.sendVirtualMouseHover({600, 10});
  EXPECT_EQ(hoverXs().size(), 4);
}

TEST_F(VirtualMouseSendTest, WithControlWithdrawnNothingIsSentButTheThrottleStillRecordsItsSendTime) {
  _vm = session(u"VM2"_s);
  RemoteDesktopVM& vm = *_vm;
  VirtualMouseControlDelegate delegate(&vm);
  vm.enableControl = false;
  delegate.cursorMovedToPoint({100, 100});
  delegate.cursorLeftButtonDown({100, 100});
  delegate.cursorLeftButtonUp({100, 100});
  delegate.cursorWheelButtonDidRoll({100, 100}, -40);
  EXPECT_TRUE(hoverXs().isEmpty());
  EXPECT_TRUE(buttons().isEmpty());
  EXPECT_EQ(vm.extraStates.value(u"vm_lastHoverSendTime"_s).toLongLong(), clock->nowMs());
  // Control back 20 ms later: the hover is still inside the interval, so it waits.
  vm.enableControl = true;
  clock->advance(20);
  delegate.cursorMovedToPoint({200, 100});
  EXPECT_TRUE(hoverXs().isEmpty());
  clock->advance(30);
  EXPECT_EQ(hoverXs().size(), 1);

  // A view-only desk, another feature or no laid-out surface take nothing either.
  for (const auto& withdraw : std::vector<std::function<void()>>{
           [&] { vm.isDeskViewOnly = true; }, [&] { vm.pluginType = PluginType::desktopWatch; },
           [&] { vm.fitViewBox = nullptr, vm.originViewBox = nullptr; }}) {
    vm.isDeskViewOnly = false;
    vm.pluginType = PluginType::desktop;
    vm.fitViewBox = &surface;
    vm.originViewBox = &surface;
    withdraw();
    EXPECT_FALSE(vm._virtualMouseSendIfReady({1, 1}, [](QPointF, QSizeF) {}));
    delegate.cursorRightButtonDown({1, 1});
  }
  EXPECT_TRUE(buttons().isEmpty());
}

TEST_F(VirtualMouseSendTest, DisposingWithAPendingHoverSendsNothingAndAClockSetBackWaitsLonger) {
  _vm = session(u"VM3"_s);
  const int sessionTimers = clock->pendingTimerCount();
  RemoteDesktopVM& vm = *_vm;
  VirtualMouseControlDelegate delegate(&vm);
  delegate.cursorMovedToPoint({100, 10});
  clock->advance(10);
  delegate.cursorMovedToPoint({200, 10});
  delegate.dispose();
  clock->advance(100);
  EXPECT_EQ(hoverXs().size(), 1);
  EXPECT_EQ(clock->pendingTimerCount(), sessionTimers);
  EXPECT_TRUE(vm.extraStates.contains(u"vm_lastHoverSendTime"_s));

  // The wall clock goes back 30 ms: elapsed is negative, the trailing send waits 80 ms.
  delegate.cursorMovedToPoint({300, 10});
  ASSERT_EQ(hoverXs().size(), 2);
  clock->setNowMs(clock->nowMs() - 30);
  delegate.cursorMovedToPoint({400, 10});
  clock->advance(79);
  EXPECT_EQ(hoverXs().size(), 2);
  clock->advance(1);
  EXPECT_EQ(hoverXs().size(), 3);
}

TEST_F(VirtualMouseSendTest, ButtonsAndWheelReachTheCoreMappedBackThroughTheViewTransform) {
  _vm = session(u"VM4"_s);
  RemoteDesktopVM& vm = *_vm;
  VirtualMouseControlDelegate delegate(&vm);
  delegate.cursorWheelButtonDidRoll({500, 250}, -40);
  ASSERT_EQ(buttons().size(), 1);
  EXPECT_EQ(buttons()[0][6].toInt(), -40);
  // Zoomed twice and panned by (100, 50): (300, 150) on the view is (100, 50) on the picture.
  vm.viewTransform = QTransform(2, 0, 0, 2, 100, 50);
  EXPECT_EQ(vm._virtualMouseToImagePosition({300, 150}), QPointF(100, 50));
  delegate.cursorLeftButtonDown({300, 150});
  delegate.cursorLeftButtonUp({300, 150});
  delegate.cursorRightButtonDown({300, 150});
  delegate.cursorRightButtonUp({300, 150});
  delegate.cursorMidBtnDown({300, 150});
  delegate.cursorMidBtnUp({300, 150});
  const QList<QJsonArray> sent = buttons();
  ASSERT_EQ(sent.size(), 7);
  const QList<int> expected{getMouseButtonMask(VNMouseType::left, true),   getMouseButtonMask(VNMouseType::left, false),
                            getMouseButtonMask(VNMouseType::right, true),  getMouseButtonMask(VNMouseType::right, false),
                            getMouseButtonMask(VNMouseType::middle, true), getMouseButtonMask(VNMouseType::middle, false)};
  const DPoint picture = *vm._transformPointerPosition({100, 50}, QSizeF(surface.size()));
  ASSERT_NE(picture.x, vm._transformPointerPosition({300, 150}, QSizeF(surface.size()))->x);
  for (int i = 1; i < 7; ++i) {
    EXPECT_EQ(sent[i][4].toInt(), expected[i - 1]) << i;
    EXPECT_EQ(sent[i][2].toInt(), picture.x);
    EXPECT_EQ(sent[i][3].toInt(), picture.y);
  }
}

}  // namespace
}  // namespace vn::test
