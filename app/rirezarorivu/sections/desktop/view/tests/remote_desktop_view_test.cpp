// The remote screen of a desktop session against the stand-in core: pointer positions mapped into
// the remote picture and sent as the core's mouse calls, the wheel and trackpad, the pointer
// listener's rules, the scroll bars, the surface's native-view updates and drop target, the
// speed limit of dragged files, and the session widget's debounce, quit and pointer exit.

#include <QtCore/QJsonArray>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtGui/QKeyEvent>
#include <QtGui/QShortcut>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include "await_task.h"
#include "bubble_menu_item_model.h"
#include "host_connect_records.h"
#include "multiple_tab_menu_controller.h"
#include "pexa_route.h"
#include "remote_desktop_drop.h"
#include "remote_desktop_widget.h"
#include "subview/rd_bottom_bar_button.h"
#include "remote_desktop_widget_surface_view_pc.h"
#include "subview/coordinate_transform_helper.h"
#include "subview/custom_scroll_bar.h"
#include "subview/r_desktop_surface_widget.h"
#include "subview/rd_pan_zoom_widget.h"
#include "tab_visibility_notifier.h"
#include "texture_view.h"
#include "rd_widget_diagnosis.h"
#include "ui_event_bus.h"
#include "vm_fixture.h"
#include "vn_core_link_base_interface.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

const QString kButton = u"control_desktop_send_mouse_button"_s;
const QString kMove = u"control_desktop_send_mouse_move"_s;

// Holds what the checks on core calls have in common. session() stores the plugin id and a mark in
// the call record, and args(), last() and call() work from those two. A second session in the same
// test overwrites both, so later checks count from the newer session on. The mark selects by time
// and not by session: calls of another live session after it are counted too.
class ViewTest : public VmTest {
 protected:
  // A connected session whose picture is `width` x `height`.
  std::shared_ptr<RemoteDesktopVM> session(const QString& id, int width = 1920, int height = 1080,
                                           std::shared_ptr<VNHost> host = nullptr) {
    // The helper returns a value, so it can use EXPECT but not ASSERT, which needs a void
    // function. A failed connect is therefore reported and the helper goes on with pid -1, which
    // then shows up in the compared argument lists.
    auto connector = connectDesktop(id, host);
    EXPECT_TRUE(connector);
    pid = connector ? connector->_pluginId().value_or(-1) : -1;
    auto vm = makeVm(id);
    // The remembered picture size stands for the core's.
    vm->propertyData.splitScreenEnable = true;
    // The pointer mapping scales by this picture size, so it has to be set before the first
    // pointer call. The defaults are what the expected coordinates of the tests below are worked
    // out from.
    vm->remoteImageWidth = width;
    vm->remoteImageHeight = height;
    // The mark is taken last, so that calls made while connecting and starting up don't count.
    // Tests that expect an empty list depend on this order.
    mark = harness().mark();
    return vm;
  }
  QList<QJsonArray> args(const QString& fn) const { return harness().argsOf(mark, fn); }
  // With no call since the mark this gives an empty array, so a comparison fails with a readable
  // difference instead of a crash. An at() past the end of a QJsonArray gives an undefined value
  // whose toInt() is 0, so a check that expects 0 or an empty text can't tell a missing call from
  // a real one.
  QJsonArray last(const QString& fn) const {
    const QList<QJsonArray> calls = args(fn);
    return calls.isEmpty() ? QJsonArray() : calls.last();
  }
  // Builds the full argument list of one button call in the order the core receives it: plugin id,
  // button name, x, y, mask, a 0, the wheel value and a last 0. Comparing the whole list also
  // catches a change in the arguments a test doesn't talk about.
  QJsonArray call(const QString& text, int x, int y, int mask, int wheel = 0) const {
    return QJsonArray{pid, text, x, y, mask, 0, wheel, 0};
  }

  // Plugin id the core calls are expected to carry first. It is -1 until a session is connected;
  // tests that build the whole widget fill it in themselves.
  qint64 pid = -1;
  qint64 mark = 0;
};

// Each row sends a press and reads the coordinates the core got, then asks the transform for the
// same point directly, so that the sent values and the transform can't drift apart.
TEST_F(ViewTest, PointerPositionsMapIntoTheRemotePictureWithRotationAndLetterbox) {
  auto vm = session(u"M1"_s);
  struct Row {
    const char* what;
    BoxRotation rotation;
    QSizeF box;
    QPointF at;
    int x;
    int y;
  };
  // The core's range is 0 to 32767 on each axis, whatever the picture size. In the first row (480,
  // 270) of a 960 x 540 box is remote pixel (960, 540), and 960 * 32767 / 1919 = 16392.03 while
  // 540 * 32767 / 1079 = 16398.68. The expected 16392 and 16398 thus divide by the side minus one
  // and drop the fraction. In the 1000 x 1000 box the picture is 562.5 high and starts at 218.75,
  // so y = 100 lies above it and becomes 0.
  const Row rows[] = {
      {"centre of a half-size box", BoxRotation::zero, {960, 540}, {480, 270}, 16392, 16398},
      {"top-left corner", BoxRotation::zero, {960, 540}, {0, 0}, 0, 0},
      {"bottom-right corner clamps", BoxRotation::zero, {960, 540}, {960, 540}, 32767, 32767},
      {"letterbox bar above the picture", BoxRotation::zero, {1000, 1000}, {500, 100}, 16392, 0},
      {"turned: top-right is the picture's origin", BoxRotation::ninety, {540, 960}, {540, 0}, 0, 0},
      {"turned: top-left is the picture's bottom-left", BoxRotation::ninety, {540, 960}, {0, 0}, 0, 32767},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    vm->propertyData.currentRotation = row.rotation;
    ASSERT_TRUE(vm->sendMouseDown(row.at, row.box, 1));
    EXPECT_EQ(last(kButton), call(u"LBUTTON"_s, row.x, row.y, 2));
    const std::optional<DPoint> point = vm->_transformPointerPosition(row.at, row.box);
    ASSERT_TRUE(point);
    EXPECT_EQ(point->toString(), u"Point(x: %1, y: %2)"_s.arg(row.x).arg(row.y));
  }
}

// The view model remembers which button went down, because a release may come with no buttons set.
// Here a press with buttons 2 is stored as the right button, the release with 0 is sent as RBUTTON
// with mask 6, and the stored button is cleared afterwards so that it can't leak into the next
// release.
TEST_F(ViewTest, ButtonsPickTheirKindAndAReleaseWithoutButtonsUsesTheStoredOne) {
  auto vm = session(u"M2"_s);
  const QSizeF box(960, 540);
  ASSERT_TRUE(vm->sendMouseDown({480, 270}, box, 2));
  vm->sendMouseUp({480, 270}, box, 0);
  EXPECT_EQ(last(kButton), call(u"RBUTTON"_s, 16392, 16398, 6));
  EXPECT_FALSE(vm->_finalDownButtonType());

  // Two buttons at once are no kind: nothing goes down, and the release falls back to left.
  const qsizetype before = args(kButton).size();
  EXPECT_FALSE(vm->sendMouseDown({480, 270}, box, 3));
  EXPECT_EQ(args(kButton).size(), before);
  vm->sendMouseUp({480, 270}, box, 0);
  // Mask 3 is the left button's release, as 6 was the right one's above. Nothing was stored by the
  // refused press, so the name comes from the fallback.
  EXPECT_EQ(last(kButton), call(u"LBUTTON"_s, 16392, 16398, 3));

  // A drag carries the held button's name, a plain move none.
  vm->sendMouseMove(1, {0, 0}, box);
  // The extra parentheses keep the commas inside the braces from being read as separate macro
  // arguments.
  EXPECT_EQ(last(kMove), (QJsonArray{pid, u"LBUTTON"_s, 0, 0, 0, 0, 0, 0}));
  vm->sendMouseMove(0, {0, 0}, box);
  EXPECT_EQ(last(kMove), (QJsonArray{pid, u""_s, 0, 0, 0, 0, 0, 0}));
}

// Mapping divides by the box sides and by the picture's side minus one, so both can turn into a
// division by zero. A box with either side at 0 is refused with a log line and nothing is sent; a
// picture of one pixel must still give a point within the core's range.
TEST_F(ViewTest, ABoxWithoutSizeOrAPictureOfOnePixelSendsNothingOrStaysFinite) {
  auto vm = session(u"M3"_s);
  EXPECT_FALSE(vm->sendMouseDown({0, 0}, {0, 540}, 1));
  // Here the height is 0, after the width in the press above, and the wheel call below has both at
  // 0. Each side has to be checked on its own.
  vm->sendMouseMove(1, {0, 0}, {960, 0});
  vm->sendMouseWheel(-120, {0, 0}, {0, 0});
  EXPECT_TRUE(args(kButton).isEmpty());
  EXPECT_TRUE(args(kMove).isEmpty());
  EXPECT_TRUE(log.matching(u"empty box"_s).size() >= 1);

  vm->remoteImageWidth = 1;
  vm->remoteImageHeight = 1;
  const std::optional<DPoint> point = vm->_transformPointerPosition({10, 10}, {20, 20});
  ASSERT_TRUE(point);
  EXPECT_GE(point->x, 0);
  EXPECT_LE(point->x, DPoint::kMax);
}

// A KVM host has a mouse rotation besides the picture's rotation, applied after the point has been
// mapped.
TEST_F(ViewTest, AKvmHostTurnsTheMouseOnceMore) {
  services->answerOnSuccess->osInfo = QCborMap{{u"platform"_s, u"pexakvm"_s}};
  auto vm = session(u"M4"_s, 32768, 32768);
  ASSERT_TRUE(vm->isKvm());
  vm->propertyData.currentMouseRotation = BoxRotation::ninety;
  // With a picture of 32768 pixels a side, a box of that size maps a pixel to itself.
  const std::optional<DPoint> point = vm->_transformPointerPosition({100, 200}, {32768, 32768});
  ASSERT_TRUE(point);
  // With 32768 pixels a side the scale is 32767 / 32767, so (100, 200) stays as it is. The quarter
  // turn then makes x = 32767 - 200 = 32567 and y = 100.
  EXPECT_EQ(*point, (DPoint{32567, 100}));
}

// Real wheel events are sent to the input area, so the test covers the way from the widget through
// the view model to the core. A notch comes with an angle and no phase, a trackpad pan with pixels
// and a phase, and the larger of the two pixel distances decides the axis.
TEST_F(ViewTest, WheelNotchesAndTrackpadPansReachTheCoreAsWheelCalls) {
  auto vm = session(u"W1"_s);
  ASSERT_TRUE(vm->enableControl);
  RemoteDesktopWidgetSurfaceViewPc view(vm, window.get());
  view.resize(960, 540);
  view.show();
  RdPanZoomWidget* area = view.inputArea();
  // The area gets the same 960 x 540 as the view, so that positions in it have a known size to be
  // mapped from.
  area->setGeometry(0, 0, 960, 540);
  const QPointF at(480, 270);
  const auto wheel = [&](QPoint angle, QPoint pixels, Qt::ScrollPhase phase) {
    QWheelEvent event(at, area->mapToGlobal(at), pixels, angle, Qt::NoButton, Qt::NoModifier, phase, false);
    QCoreApplication::sendEvent(area, &event);
  };
  struct Row {
    const char* what;
    QPoint angle;
    QPoint pixels;
    Qt::ScrollPhase phase;
    int mask;
    int value;
  };
  // Mask 11 goes with vertical and 12 with horizontal scrolling. Notches keep their sign on both
  // axes: -120 stays -120. A horizontal pan has its sign turned, so (-10, 3) is sent as 10, while
  // a vertical pan of 10 stays 10. The smaller part of a slanted pan is dropped, not sent as a
  // second call.
  const Row rows[] = {
      {"a notch towards the user", {0, -120}, {}, Qt::NoScrollPhase, 11, -120},
      {"a notch away", {0, 120}, {}, Qt::NoScrollPhase, 11, 120},
      {"a horizontal notch", {-120, 0}, {}, Qt::NoScrollPhase, 12, -120},
      {"a mostly vertical pan", {}, {-3, 10}, Qt::ScrollUpdate, 11, 10},
      {"a mostly horizontal pan", {}, {-10, 3}, Qt::ScrollUpdate, 12, 10},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    wheel(row.angle, row.pixels, row.phase);
    const QJsonArray sent = last(kButton);
    // The size is asserted first, because the reads below would quietly give zeros and empty texts
    // on a missing call.
    ASSERT_EQ(sent.size(), 8);
    EXPECT_EQ(sent.at(1).toString(), u""_s);
    EXPECT_EQ(sent.at(4).toInt(), row.mask);
    EXPECT_EQ(sent.at(6).toInt(), row.value);
  }
  // Start and end of a trackpad gesture send nothing.
  const qsizetype before = args(kButton).size();
  wheel({}, {1, 1}, Qt::ScrollBegin);
  wheel({}, {1, 1}, Qt::ScrollEnd);
  EXPECT_EQ(args(kButton).size(), before);
  // The core takes whole numbers. A fraction is cut towards zero, so -120.7 becomes -120 and not
  // -121.
  vm->sendMouseWheel(-120.7, at, QSizeF(area->size()));
  EXPECT_EQ(last(kButton).at(6).toInt(), -120);
}

// For this host the size of the notch isn't passed on: one of 120 becomes a step of 80 in the
// opposite direction. Both directions are checked, since a lost sign would pass with only one.
TEST_F(ViewTest, AHarmonyHostScrollsByEightyAgainstTheWheel) {
  services->answerOnSuccess->osInfo = QCborMap{{u"platform"_s, u"ohos"_s}};
  auto vm = session(u"W2"_s);
  ASSERT_TRUE(vm->isHarmonyOS());
  RemoteDesktopWidgetSurfaceViewPc view(vm, window.get());
  view.resize(960, 540);
  view.show();
  RdPanZoomWidget* area = view.inputArea();
  for (const auto& [angle, value] : {std::pair{-120, 80}, std::pair{120, -80}}) {
    QWheelEvent event(QPointF(10, 10), area->mapToGlobal(QPointF(10, 10)), {}, QPoint(0, angle), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(area, &event);
    EXPECT_EQ(last(kButton).at(6).toInt(), value);
  }
}

// With the left button held, Qt reports both buttons as pressed when the right one goes down, and
// the view model refuses such a combination. The input area therefore has to pass on the button
// that changed, so that each press and release reaches the core under its own name.
TEST_F(ViewTest, MouseButtonsThroughTheInputAreaKeepTheirOwnPressesAndReleases) {
  auto vm = session(u"B1"_s);
  RemoteDesktopWidgetSurfaceViewPc view(vm, window.get());
  view.resize(960, 540);
  view.show();
  RdPanZoomWidget* area = view.inputArea();
  area->setGeometry(0, 0, 960, 540);
  QTest::mousePress(area, Qt::LeftButton, {}, QPoint(480, 270));
  QTest::mouseMove(area, QPoint(481, 270));
  QTest::mousePress(area, Qt::RightButton, {}, QPoint(481, 270));
  QTest::mouseRelease(area, Qt::RightButton, {}, QPoint(481, 270));
  QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(481, 270));
  QStringList seen;
  for (const QJsonArray& sent : args(kButton)) seen.append(sent.at(1).toString() + u":"_s + QString::number(sent.at(4).toInt()));
  // The left release comes last and still says LBUTTON, although the right button was pressed and
  // released in between. A single remembered button that the right one overwrote would break this.
  EXPECT_EQ(seen, (QStringList{u"LBUTTON:2"_s, u"RBUTTON:5"_s, u"RBUTTON:6"_s, u"LBUTTON:3"_s}));
}

// enableControl is turned off after the session started, so the check has to happen at the time of
// each event and not once at startup.
TEST_F(ViewTest, AWatchOnlySessionSendsNoPointerInput) {
  auto vm = session(u"B2"_s);
  vm->enableControl = false;
  RemoteDesktopWidgetSurfaceViewPc view(vm, window.get());
  view.resize(400, 300);
  view.show();
  QTest::mouseClick(view.inputArea(), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_TRUE(args(kButton).isEmpty());
}

// The listener's rules, event by event.
class ListenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    listener.onPointerDown = [this](const RdPointerEvent& e) { seen.append(u"down:"_s + QString::number(e.pointer) + u":"_s + QString::number(e.buttons)); };
    listener.onPointerUp = [this](const RdPointerEvent& e) { seen.append(u"up:"_s + QString::number(e.pointer) + u":"_s + QString::number(e.buttons)); };
    listener.onPointerMove = [this](const RdPointerEvent& e) { seen.append(u"move:"_s + QString::number(e.pointer)); };
    listener.onPointerHover = [this](const RdPointerEvent&) { seen.append(u"hover"_s); };
  }
  static RdPointerEvent touch(int pointer, QPointF at) {
    // A touch carries buttons = 1 for as long as the test uses it, also on its up event. That is
    // why the expected entries for lifted fingers end in 1.
    RdPointerEvent e;
    e.kind = RdPointerEvent::Kind::touch;
    e.pointer = pointer;
    e.position = at;
    e.buttons = 1;
    return e;
  }
  // Leaves kind and pointer at their defaults, which the entries below show as pointer 0. The time
  // matters only to the hover limit.
  static RdPointerEvent mouse(int buttons, qint64 time = 0) {
    RdPointerEvent e;
    e.buttons = buttons;
    e.timeMs = time;
    return e;
  }
  RdPanZoomListener listener;
  QStringList seen;
};

// With two fingers down the listener treats the moves as a gesture of its own and doesn't forward
// them. Lifting one of the two forwards its up, and from then on the remaining finger moves the
// pointer again.
TEST_F(ListenerTest, TwoFingersForwardOnlyTheFirstDownThenTheLiftedFingersUpAndTheRemainingMoves) {
  listener.pointerDown(touch(1, {0, 0}));
  listener.pointerDown(touch(2, {100, 0}));
  listener.pointerMove(touch(1, {5, 0}));
  listener.pointerMove(touch(2, {105, 0}));
  listener.pointerUp(touch(2, {105, 0}));
  listener.pointerMove(touch(1, {6, 0}));
  listener.pointerUp(touch(1, {6, 0}));
  EXPECT_EQ(seen, (QStringList{u"down:1:1"_s, u"up:2:1"_s, u"move:1"_s, u"up:1:1"_s}));

  // With three fingers down, lifting one forwards nothing.
  seen.clear();
  listener.pointerDown(touch(1, {0, 0}));
  listener.pointerDown(touch(2, {10, 0}));
  listener.pointerDown(touch(3, {20, 0}));
  listener.pointerUp(touch(3, {20, 0}));
  EXPECT_EQ(seen, (QStringList{u"down:1:1"_s}));
}

// The distance between the fingers has to change by more than 10 times the current scale before a
// pinch is recognised. At scale 1 the step from 100 to 111 is a change of 11 and is enough.
TEST_F(ListenerTest, APinchNeedsMoreDistanceTheMoreItIsZoomedAndPanningIsTold) {
  listener.pointerDown(touch(1, {0, 0}));
  listener.pointerDown(touch(2, {100, 0}));
  listener.pointerMove(touch(2, {111, 0}));
  EXPECT_EQ(listener.gestureType(), GestureType::scaling);
  listener.pointerMove(touch(2, {1000, 0}));
  // The fingers go from 100 to 1000 apart, a factor of 10, which is cut to the upper limit. The
  // steps below rely on the scale being 4.0 from here on.
  EXPECT_DOUBLE_EQ(listener.scale(), RdPanZoomListener::kMaxScale);
  listener.pointerUp(touch(2, {1000, 0}));
  EXPECT_EQ(listener.gestureType(), GestureType::none);
  // At 4.0 a change of 40 pixels is not yet a pinch, one of 41 is.
  listener.pointerDown(touch(3, {100, 0}));
  listener.pointerMove(touch(1, {-20, 0}));
  listener.pointerMove(touch(3, {120, 0}));
  EXPECT_EQ(listener.gestureType(), GestureType::none);
  listener.pointerMove(touch(3, {121, 0}));
  EXPECT_EQ(listener.gestureType(), GestureType::scaling);
  // Once decided, the kind stays until the gesture ends.
  listener.pointerMove(touch(1, {-20, 300}));
  EXPECT_EQ(listener.gestureType(), GestureType::scaling);
  EXPECT_EQ(seen, (QStringList{u"down:1:1"_s, u"up:2:1"_s}));
  // A steady distance with the midpoint moved by 11 is a pan.
  listener.pointerCancel(touch(3, {121, 0}));
  listener.pointerDown(touch(4, {80, 300}));
  // After the first finger's move the distance is only about 100.6 and the midpoint has moved by
  // 5.5, which decides nothing yet. The second finger brings the midpoint to 11 and the distance
  // back to 100.
  listener.pointerMove(touch(1, {-20, 311}));
  listener.pointerMove(touch(4, {80, 311}));
  EXPECT_EQ(listener.gestureType(), GestureType::panning);
}

// The interval is measured from the last hover that was forwarded, not from the last one received.
// The event at 1005 is dropped, and 1011 passes because it is 11 ms after 1000; measured from 1005
// it would be 6 ms and be lost as well.
TEST_F(ListenerTest, HoversOfAKvmHostCloserThanTenMillisecondsAreDropped) {
  listener.throttleHover = true;
  listener.hover(mouse(0, 1000));
  listener.hover(mouse(0, 1005));
  listener.hover(mouse(0, 1011));
  EXPECT_EQ(seen, (QStringList{u"hover"_s, u"hover"_s}));
}

// Some releases still list the released button among the pressed ones. The listener must forward
// such an up all the same, or the button would stay held on the remote side.
TEST_F(ListenerTest, AMouseUpStillReportingItsButtonsReleasesAllOfThem) {
  listener.pointerDown(mouse(1));
  listener.pointerUp(mouse(1));
  EXPECT_EQ(seen, (QStringList{u"down:0:1"_s, u"up:0:1"_s}));
}

TEST(CoordinateHelpersTest, OffsetsGoBackThroughTheZoomAndSmallScreensScaleDown) {
  QTransform matrix;
  matrix.translate(100, 50);
  matrix.scale(2, 2);
  // The matrix zooms by 2 and then moves by (100, 50), so going back gives (300 - 100) / 2 = 100
  // and (250 - 50) / 2 = 100. Without a matrix the point is returned unchanged.
  EXPECT_EQ(CoordinateTransformHelper::getOriginalOffset({300, 250}, matrix), QPointF(100, 100));
  EXPECT_EQ(CoordinateTransformHelper::getOriginalOffset({300, 250}, std::nullopt), QPointF(300, 250));
  // A width below 375 scales the value down in proportion: 320 / 375 * 16 = 13.6533. At 375 itself
  // it is left alone.
  EXPECT_NEAR(ScreenAdaptationHelper::adaptedWidthOf({320, 640}, 16), 13.6533, 1e-3);
  EXPECT_EQ(ScreenAdaptationHelper::adaptedWidthOf({375, 640}, 16), 16);
  QWidget small;
  small.resize(320, 600);
  EXPECT_NEAR(ScreenAdaptationHelper::getAdaptedValue(&small), 13.6533, 1e-3);
  EXPECT_EQ(ScreenAdaptationHelper::getAdaptedFontSize(&small), 10.0);
}

// The bar is drawn from a QScrollBar it doesn't replace: range, page step and value stay in the
// controller, and a drag on the thumb writes its value back there.
TEST(CustomScrollBarTest, TheThumbFollowsTheRangeAndADragOverTheFreeTrackScrollsItAll) {
  QScrollBar controller(Qt::Horizontal);
  controller.setRange(0, 9000);
  controller.setPageStep(1000);
  CustomScrollBar bar(&controller, Qt::Horizontal, {Qt::gray, Qt::darkGray, Qt::black, Qt::black});
  bar.resize(1000, CustomScrollBar::kThickness);
  bar.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(bar.height(), 12);
  ASSERT_TRUE(bar.isThumbVisible());
  // The whole content is 9000 + 1000 = 10000 units, of which 1000 are seen, so the thumb takes a
  // tenth of the 1000 pixel track. It is 8 high in a bar of 12, which leaves 2 above and below.
  EXPECT_DOUBLE_EQ(bar.thumbLength(), 100);
  EXPECT_EQ(bar.thumbRect(), QRectF(0, 2, 100, 8));
  // A viewport far smaller than the content still gets a thumb of 20.
  controller.setRange(0, 1000000);
  EXPECT_DOUBLE_EQ(bar.thumbLength(), 20);
  controller.setRange(0, 9000);
  QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(50, 6));
  // The thumb of 100 can travel 900 pixels in a track of 1000, and these stand for the full range
  // of 9000. Dividing by the whole track instead would leave the end out of reach. The press at 50
  // lies inside the thumb, so it is the distance dragged that counts, not the place.
  QTest::mouseMove(&bar, QPoint(50 + 900, 6));
  QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(950, 6));
  EXPECT_EQ(controller.value(), 9000);
  EXPECT_DOUBLE_EQ(bar.thumbOffset(), 900);
  controller.setRange(0, 0);
  EXPECT_FALSE(bar.isThumbVisible());
}

// When the picture is fitted to the view, a scroll offset has no meaning and is set back to 0 at
// once. The same value is kept in origin mode, which shows that the mode decides and not the
// scroll bar's range.
TEST_F(ViewTest, FitModeReturnsPositiveOffsetsToZero) {
  auto vm = session(u"SB"_s);
  vm->propertyData.currentFitMode = DesktopResolutionType::auto_;
  RemoteDesktopWidgetSurfaceViewPc view(vm, window.get());
  view.resize(400, 300);
  vm->surfaceViewSize = QSizeF(800, 600);
  vm->_notifyListeners();
  window->show();
  QCoreApplication::processEvents();
  // The range has to reach beyond 50; otherwise QScrollBar itself would clamp the value and the
  // test would prove nothing. The layout pass before it is what gives the bar its range.
  ASSERT_GT(view.content()->horizontalScrollBar()->maximum(), 50);
  view.content()->horizontalScrollBar()->setValue(50);
  EXPECT_EQ(view.content()->horizontalScrollBar()->value(), 0);
  vm->propertyData.currentFitMode = DesktopResolutionType::origin;
  view.content()->horizontalScrollBar()->setValue(50);
  EXPECT_EQ(view.content()->horizontalScrollBar()->value(), 50);
}

// The remote mouse moves relative to the remote point under the middle of what the view shows, so
// scrolling the picture or resizing it tells the core the new point; without the remote mouse the
// core hears nothing.
TEST_F(ViewTest, ScrollingOrResizingThePictureRecentresTheRemoteMouse) {
  auto vm = session(u"SM"_s);
  vm->propertyData.currentFitMode = DesktopResolutionType::origin;
  RemoteDesktopWidgetSurfaceViewPc view(vm, window.get());
  view.resize(400, 300);
  vm->surfaceViewSize = QSizeF(1600, 1200);
  vm->surfaceOverflow = true;
  vm->_notifyListeners();
  window->show();
  QCoreApplication::processEvents();
  // The view model is given the input area by hand, because this test builds the surface view
  // alone and not the session widget around it.
  vm->originViewBox = view.findChild<RdPanZoomWidget*>();
  ASSERT_NE(vm->originViewBox, nullptr);
  const auto points = [this] {
    QList<QPoint> sent;
    for (const QJsonArray& call : args(u"control_desktop_mouseps_relative"_s)) sent << QPoint(call.at(2).toInt(), call.at(3).toInt());
    return sent;
  };
  QScrollBar* across = view.content()->horizontalScrollBar();
  ASSERT_GT(across->maximum(), 200);
  // This first scroll happens before initRemoteMouse, so it must leave no call behind. The counts
  // below start from zero only because of that.
  across->setValue(100);
  EXPECT_TRUE(points().isEmpty()) << "the remote mouse is off";

  vm->initRemoteMouse(true);
  across->setValue(200);
  // The new point is looked for after the event loop has run. The counts are exact, so one scroll
  // has to lead to one call and not to several.
  QCoreApplication::processEvents();
  ASSERT_EQ(points().size(), 1);
  const QPoint scrolled = points().last();
  across->setValue(0);
  QCoreApplication::processEvents();
  ASSERT_EQ(points().size(), 2);
  EXPECT_LT(points().last().x(), scrolled.x()) << "the middle moved left with the picture";

  // The scroll bar is at 0 already, so this third call comes from the change of the picture's size
  // alone.
  vm->surfaceViewSize = QSizeF(800, 600);
  vm->_notifyListeners();
  QCoreApplication::processEvents();
  EXPECT_EQ(points().size(), 3);
}

// Changes to the view model only mark the surface as due; the native view is updated when the
// event loop runs. Several notifications in one pass thus cost one update, and a notification that
// changes no input costs none.
TEST_F(ViewTest, TheSurfaceMovesTheNativeViewOncePerFrameAndOnlyOnChange) {
  auto vm = session(u"SF"_s);
  RDesktopSurfaceWidget surface(vm, window.get());
  surface.resize(960, 540);
  surface.show();
  QCoreApplication::processEvents();
  const int first = surface.nativeViewSizeUpdates();
  EXPECT_EQ(first, 1);
  // Two separate changes with a notification each, but no event loop in between. The counter may
  // go up by one only.
  vm->surfaceScale = 2;
  vm->_notifyListeners();
  vm->propertyData.currentRotation = BoxRotation::ninety;
  vm->_notifyListeners();
  QCoreApplication::processEvents();
  EXPECT_EQ(surface.nativeViewSizeUpdates(), first + 1);
  vm->_notifyListeners();
  QCoreApplication::processEvents();
  EXPECT_EQ(surface.nativeViewSizeUpdates(), first + 1);

  // A quarter turn swaps the picture's sides and paints it turned.
  surface.resize(1000, 1000);
  // Turned by a quarter, the 1920 x 1080 picture is 1080 wide and 1920 high. Fitted to a height of
  // 1000 it is 562.5 wide, which leaves 218.75 on each side; the expected rectangle is that in
  // whole pixels.
  EXPECT_EQ(surface.pictureRect(), QRect(219, 0, 562, 1000));
  EXPECT_EQ(qobject_cast<TextureView*>(surface.picture()), nullptr) << "the upright view paints no turn";

  // A native view id next to a bound texture keeps the fitted picture.
  vm->propertyData.currentRotation = BoxRotation::zero;
  // A bound texture is needed for this case, as the point is which of the two wins when both ids
  // are set.
  ASSERT_GT(vm->textureId, 0);
  vm->nativeViewId = 7;
  vm->_notifyListeners();
  EXPECT_FALSE(*surface.lastInputs().useNativeView);
  EXPECT_EQ(surface.pictureRect(), QRect(0, 219, 1000, 562));
  EXPECT_NE(qobject_cast<TextureView*>(surface.picture()), nullptr);
}

// Adds a visible tab to the session tests. Drops come in through the one RemoteDesktopDrop
// instance, and the session reacts to them only while its tab is shown.
class DropTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    tab = new TabVisibilityNotifier(window.get());
    // The tab is shown before a view model exists, so that each session of these tests starts with
    // drops switched on.
    tab->onTabShow();
  }
  // Builds the view model from explicit arguments because it needs the tab notifier, which
  // session() doesn't pass. It waits for the end of startup before setting the mark, so startup
  // calls stay out of the checks, and adds the model to the fixture's list.
  std::shared_ptr<RemoteDesktopVM> tabbedVm(const QString& id) {
    auto connector = connectDesktop(id);
    pid = connector ? connector->_pluginId().value_or(-1) : -1;
    RemoteDesktopVM::Arguments arguments;
    arguments.context = window.get();
    arguments.remoteId = id;
    arguments.multipleTabController = tabs;
    arguments.tabVisibilityNotifier = tab;
    auto vm = RemoteDesktopVM::create(arguments);
    made.push_back(vm);
    EXPECT_TRUE(StandinHarness::waitFor([&] { return vm->isStartupDone; }));
    mark = harness().mark();
    return vm;
  }
  // Plays the part of the platform side: method name and arguments go in just as a drag event
  // would deliver them, without a real drag.
  static void drop(const QString& method, const QVariant& arguments) {
    RemoteDesktopDrop::instance().handleMethodCall({method, arguments});
  }
  QPointer<TabVisibilityNotifier> tab;
};

TEST_F(DropTest, FilesDroppedOnTheSurfaceAreMappedByTheCoreAndHandedOver) {
  auto vm = tabbedVm(u"D1"_s);
  window->resize(640, 400);
  RDesktopSurfaceWidget surface(vm, window.get());
  surface.setGeometry(0, 0, 640, 400);
  window->show();
  QCoreApplication::processEvents();
  // The picture is fitted into the surface and needn't start at its corner. Drop positions below
  // are given relative to this rectangle, so the core has to see plain (10, 20) for picture.x() +
  // 10 and picture.y() + 20.
  const QRect picture = surface.pictureRect();
  // The scripted answer (700, 300) is far from the position sent in, so the drag call can only
  // have got it from the core's mapping and not from the raw position.
  ASSERT_TRUE(harness().script(u"control_desktop_client2image"_s, QJsonArray{QJsonValue(QJsonArray{700, 300})}));
  drop(u"entered"_s, QVariantList{picture.x() + 10, picture.y() + 20, QVariantList{u"F/a.txt"_s, u"F/b.txt"_s}});
  const QList<QJsonObject> calls = harness().callsSince(mark);
  QStringList order;
  for (const QJsonObject& c : calls) order.append(c.value(u"fn"_s).toString());
  // The drag call carries the mapped point, so the mapping has to be asked for first.
  EXPECT_GE(order.indexOf(u"control_desktop_drag_enter"_s), order.indexOf(u"control_desktop_client2image"_s));
  const QJsonArray mapped = last(u"control_desktop_client2image"_s);
  EXPECT_EQ(mapped.at(1).toInt(), 10);
  EXPECT_EQ(mapped.at(2).toInt(), 20);
  EXPECT_EQ(mapped.at(5).toInt(), 1);
  // Several files travel in a single text, separated by line feeds.
  EXPECT_EQ(last(u"control_desktop_drag_enter"_s), (QJsonArray{pid, 700, 300, 0, u"F/a.txt\nF/b.txt"_s}))
      << QJsonDocument(last(u"control_desktop_drag_enter"_s)).toJson().toStdString();

  drop(u"updated"_s, QVariantList{picture.x() + 30, picture.y() + 40});
  drop(u"exited"_s, QVariantList{});
  // The exit passes the local position, unmapped.
  EXPECT_EQ(last(u"control_desktop_drag_leave"_s), (QJsonArray{pid, 30, 40, 0}));

  drop(u"entered"_s, QVariantList{picture.x() + 1, picture.y() + 1, QVariantList{}});
  EXPECT_EQ(last(u"control_desktop_drag_enter"_s).at(4).toString(), u""_s);
  // Hiding the tab mid-drag ends the drag at (0, 0), and later drops are ignored.
  tab->onTabHide();
  EXPECT_EQ(last(u"control_desktop_drag_leave"_s), (QJsonArray{pid, 0, 0, 0}));
  const qsizetype enters = args(u"control_desktop_drag_enter"_s).size();
  drop(u"entered"_s, QVariantList{picture.x() + 1, picture.y() + 1, QVariantList{u"F/c.txt"_s}});
  EXPECT_EQ(args(u"control_desktop_drag_enter"_s).size(), enters);
}

// Both calls have to cope with a session that was never connected. The mapping then hands back its
// input, so a caller always has a usable point, and the drag call stops before it reaches the
// core.
TEST_F(ViewTest, WithoutAConnectorTheDropPointComesBackAndNothingIsSent) {
  auto vm = makeVm(u"NOCONN"_s, false);
  mark = harness().mark();
  EXPECT_EQ(vm->client2Image(12, 34, 100, 100, 0), QPoint(12, 34));
  vm->handleDragEnter(1, 2, u"F/a.txt"_s, 0);
  EXPECT_TRUE(args(u"control_desktop_drag_enter"_s).isEmpty());
}

// Sets up the two things the speed limit depends on: the connection kind the core reports, and the
// limit written in the host's auth text.
class SpeedLimitTest : public ViewTest {
 protected:
  void connectionKind(const QString& json) {
    // ASSERT ends only this helper and not the calling test, so a failed command is reported while
    // the test runs on with the earlier connection kind.
    ASSERT_TRUE(harness().command(QJsonObject{{u"cmd"_s, u"property"_s},
                                              {u"fn"_s, u"control_desktop_get_property"_s},
                                              {u"number"_s, 34},
                                              {u"value"_s, json}}));
  }
  void TearDown() override {
    // Puts the scripted property back before the base class cleans up, so that a forced connection
    // kind doesn't reach the next test.
    harness().command(QJsonObject{{u"cmd"_s, u"property"_s}, {u"fn"_s, u"control_desktop_get_property"_s},
                                  {u"number"_s, 34}, {u"value"_s, QJsonValue::Null}});
    ViewTest::TearDown();
  }
  std::shared_ptr<VNHost> hostWithAuth(const QString& id, const QString& plain) {
    auto host = makeHost(id);
    RemoteAddrInfo address;
    RemoteAddrSvrInfo server;
    // The auth text is stored encrypted, as the view model expects to decrypt it. With an empty
    // text the field is left untouched, which is the case of missing auth.
    if (!plain.isEmpty()) server.auth = ExtensionEncryptOnString::encrypt(plain, true);
    address.server = server;
    host->remoteAddrInfo = address;
    return host;
  }
};

// The connection is looked at anew every 5000 ms, so the limit follows a session that changes
// between relayed and direct. Only the change matters to the core: at first contact over
// peer-to-peer UDP there is no limit to lift, so nothing is sent.
TEST_F(SpeedLimitTest, ARelayedConnectionLimitsDraggedFilesAndPeerToPeerUdpLiftsIt) {
  connectionKind(u"{\"isP2p\": true, \"isUdp\": true}"_s);
  auto vm = session(u"SL1"_s, 1920, 1080, hostWithAuth(u"SL1"_s, u"{\"clipboard\": 500}"_s));
  vm->handleLimitSpeedIfNeed();
  clock->advance(5000);
  EXPECT_TRUE(args(u"control_desktop_enable_speed_limit"_s).isEmpty()) << "the first peer-to-peer UDP tick";
  connectionKind(u"{\"isP2p\": false}"_s);
  clock->advance(5000);
  // The value 500 is taken unchanged from the auth text's "clipboard" entry. It is set as a
  // property, and a second call switches the limit on; lifting it later needs the switch alone.
  EXPECT_EQ(last(u"control_desktop_set_property"_s), (QJsonArray{pid, 32, 500}));
  EXPECT_EQ(last(u"control_desktop_enable_speed_limit"_s), (QJsonArray{pid, 1}));
  connectionKind(u"{\"isP2p\": true, \"isUdp\": true}"_s);
  clock->advance(5000);
  EXPECT_EQ(last(u"control_desktop_enable_speed_limit"_s), (QJsonArray{pid, 0}));
}

TEST_F(SpeedLimitTest, AMissingAuthOrANoughtLimitSendsNothing) {
  connectionKind(u"{\"isP2p\": false}"_s);
  auto vm = session(u"SL2"_s, 1920, 1080, hostWithAuth(u"SL2"_s, QString()));
  vm->handleLimitSpeedIfNeed();
  clock->advance(5000);
  EXPECT_EQ(log.matching(u"[remote_desktop_vm_dragdrop][_handleLimitSpeed]: auth is null or empty"_s).size(), 1);
  EXPECT_TRUE(args(u"control_desktop_enable_speed_limit"_s).isEmpty());

  // A new session sets a new mark, so the two empty lists below speak of the zero limit and not of
  // the missing auth. A limit of 0 means that there is none, not that files stop.
  auto other = session(u"SL3"_s, 1920, 1080, hostWithAuth(u"SL3"_s, u"{\"clipboard\": 0}"_s));
  other->handleLimitSpeedIfNeed();
  clock->advance(5000);
  EXPECT_TRUE(args(u"control_desktop_set_property"_s).isEmpty());
  EXPECT_TRUE(args(u"control_desktop_enable_speed_limit"_s).isEmpty());
}

// Runs the whole session widget against a test clock, so the debounce is checked without real
// waiting.
TEST_F(ViewTest, TheWidgetDebouncesResizesOpensTheQuitDialogAndReleasesKeysOnExit) {
  connectDesktop(u"RW"_s);
  RemoteDesktopWidget::Params params;
  params.remoteId = u"RW"_s;
  params.windowKeyCode = u"tab-1"_s;
  params.multipleTabController = tabs;
  std::function<void()> quit;
  params.onQuitDialogReady = [&quit](std::function<void()> open) { quit = std::move(open); };
  auto* widget = new RemoteDesktopWidget(std::move(params), window.get());
  widget->resize(640, 400);
  window->show();
  ASSERT_TRUE(StandinHarness::waitFor([&] { return widget->viewModel()->isStartupDone; }));
  const int runs = widget->metricsRuns();
  // Ten different widths, 4 ms apart, keep the debounce restarting for 40 ms. The 50 ms that
  // follow let it run out once, so a single run covers all ten. Equal widths wouldn't do, as Qt
  // sends no resize event when the size stays the same.
  for (int i = 0; i < 10; ++i) {
    widget->resize(600 + i, 400);
    clock->advance(4);
  }
  clock->advance(50);
  EXPECT_EQ(widget->metricsRuns(), runs + 1);

  ASSERT_TRUE(quit);
  quit();
  EXPECT_EQ(vmServices->actions.last().first, u"showQuitDialog"_s);
  // A back request asks the same and keeps the session's route.
  vmServices->actions.clear();
  const QList<PexaPopScope*> guards = widget->findChildren<PexaPopScope*>();
  ASSERT_EQ(guards.size(), 1);
  // willPop() answers false, which keeps the route in place, and asks for the dialog as a side
  // effect. The recorded actions were cleared before, so the entry found below must come from this
  // request.
  EXPECT_FALSE(guards.first()->willPop());
  ASSERT_FALSE(vmServices->actions.isEmpty());
  EXPECT_EQ(vmServices->actions.last().first, u"showQuitDialog"_s);
  EXPECT_TRUE(widget->isVisible()) << "the route stays";

  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(widget, &leave);
  EXPECT_TRUE(StandinHarness::waitFor([&] {
    return !log.matching(u"[remote_desktop_vm] [mouseExited] mouse exited remote desktop window"_s).isEmpty();
  }));
  EXPECT_FALSE(widget->viewModel()->isMouseInside);
  // The window is the parent and would delete the widget later. Deleting it here makes it go while
  // the tab controller and the fixture's services still exist.
  delete widget;
}

// Keys typed into the session's remote view: it takes the keyboard once the session started, and
// every key (Tab and a window's shortcut keys too) goes to the remote as its virtual key; the
// window's tab controller knows the session, so keys of the window's keyboard hook reach it too.
TEST_F(ViewTest, TheRemoteViewTakesTheKeyboardAndSendsEveryKeyTypedIntoIt) {
  connectDesktop(u"KY"_s);
  pid = *VNPluginMgr::share().desktopInterface(PluginType::desktop, u"KY"_s)->_pluginId();
  RemoteDesktopWidget::Params params;
  params.remoteId = u"KY"_s;
  params.windowKeyCode = u"tab-1"_s;
  params.multipleTabController = tabs;
  auto* widget = new RemoteDesktopWidget(std::move(params), window.get());
  widget->resize(640, 400);
  int closed = 0;
  // A competing shortcut on the same window. If the remote view didn't claim Ctrl+W first, Qt
  // would fire this one and the key would not reach the host.
  auto* closeTab = new QShortcut(QKeySequence(u"Ctrl+W"_s), window.get());
  QObject::connect(closeTab, &QShortcut::activated, [&closed] { ++closed; });
  window->show();
  ASSERT_TRUE(StandinHarness::waitFor([&] { return widget->viewModel()->isStartupDone; }));
  RdPanZoomWidget* area = widget->surfaceView()->inputArea();
  EXPECT_EQ(window->focusWidget(), area);
  mark = harness().mark();
  // A press is sent with an up flag of 0 and a state of 1, a release with 1 and 0. The codes are
  // virtual keys, so letters are their capital's code (A is 65), Tab is 9 and Return 13.
  const auto key = [this](int code, bool up, int state) { return QJsonArray{pid, code, up ? 1 : 0, state, 0}; };

  QTest::keyClick(area, Qt::Key_A);
  QTest::keyClick(area, Qt::Key_Tab);
  QTest::keyClick(area, Qt::Key_Return);
  QTest::keyClick(area, Qt::Key_W, Qt::ControlModifier);
  const QList<QJsonArray> sent = args(u"control_desktop_send_key_with_vkey"_s);
  // Four clicks make eight calls, but QTest also sends Ctrl as a key of its own around the W. That
  // is why the size is a lower limit and the W is looked for anywhere in the list.
  ASSERT_GE(sent.size(), 8);
  EXPECT_EQ(sent.mid(0, 6), (QList<QJsonArray>{key(65, false, 1), key(65, true, 0), key(9, false, 1), key(9, true, 0),
                                                key(13, false, 1), key(13, true, 0)}));
  EXPECT_TRUE(sent.contains(key(87, false, 1))) << "the W of Ctrl+W";
  EXPECT_EQ(closed, 0) << "a key the session takes is no shortcut of the window";
  EXPECT_EQ(window->focusWidget(), area) << "Tab stays in the remote view";

  // A held key: its repeats go out as presses, with one release at the end.
  mark = harness().mark();
  // On some platforms Qt reports a held key as pairs of release and press marked as repeats. The
  // repeated release must be dropped, or the host would see the key let go again and again while
  // it is held.
  for (const auto& [type, repeat] : {std::pair{QEvent::KeyPress, false}, std::pair{QEvent::KeyRelease, true},
                                     std::pair{QEvent::KeyPress, true}, std::pair{QEvent::KeyRelease, false}}) {
    QKeyEvent event(type, Qt::Key_B, Qt::NoModifier, u"b"_s, repeat);
    QCoreApplication::sendEvent(area, &event);
  }
  EXPECT_EQ(args(u"control_desktop_send_key_with_vkey"_s),
            (QList<QJsonArray>{key(66, false, 1), key(66, false, 1), key(66, true, 0)}));

  // The window's hook hands its keys to the session the controller knows for the tab.
  ASSERT_EQ(tabs->currentSession(), dynamic_cast<MultipleTabSession*>(widget->viewModel().get()));
  mark = harness().mark();
  // The second argument here is true for a press, the reverse of the up flag in the core's call.
  awaitTask(tabs->runMethodSendKeyboardEvents(66, true, true));
  awaitTask(tabs->runMethodSendKeyboardEvents(66, false, true));
  EXPECT_EQ(args(u"control_desktop_send_key_with_vkey"_s), (QList<QJsonArray>{key(66, false, 1), key(66, true, 0)}));

  // Watching only: no key leaves.
  widget->viewModel()->enableControl = false;
  mark = harness().mark();
  QTest::keyClick(area, Qt::Key_C);
  EXPECT_TRUE(args(u"control_desktop_send_key_with_vkey"_s).isEmpty());
  delete widget;
}

// The bar follows the height of the pointer in a widget 400 high. At 390 it shows, in the middle
// it goes after a delay that lets the pointer come back, and near the top it goes without one.
TEST_F(ViewTest, AnAndroidHostsBarShowsAtTheBottomEdgeAndGoesThreeHundredMillisecondsAfterTheMiddle) {
  services->answerOnSuccess->osInfo = QCborMap{{u"platform"_s, u"android"_s}};
  auto host = makeHost(u"AB"_s);
  RemoteAddrInfo address;
  // The platform is given in two places, in the connection's answer and in the host's recent
  // state, and the widget is built only after both are set.
  address.remote = HostStateInfo::fromRecentFastCodeJson(
      QString(), QCborMap{{u"osname"_s, QCborMap{{u"platform"_s, u"android"_s}}}});
  host->remoteAddrInfo = address;
  connectDesktop(u"AB"_s, host);
  RemoteDesktopWidget::Params params;
  params.remoteId = u"AB"_s;
  params.multipleTabController = tabs;
  auto* widget = new RemoteDesktopWidget(std::move(params), window.get());
  widget->resize(640, 400);
  window->show();
  ASSERT_TRUE(StandinHarness::waitFor([&] { return widget->viewModel()->isStartupDone; }));
  QWidget* bar = widget->findChild<QWidget*>(u"androidBottomBar"_s);
  ASSERT_TRUE(bar);
  widget->onSessionHover(400 - 10);
  EXPECT_TRUE(bar->isVisible());
  widget->onSessionHover(200);
  // The steps of 299 and 1 ms pin the delay to exactly 300: still there just before, gone at the
  // limit.
  clock->advance(299);
  EXPECT_TRUE(bar->isVisible());
  clock->advance(1);
  EXPECT_FALSE(bar->isVisible());
  // Into the top edge it goes at once.
  widget->onSessionHover(400 - 10);
  widget->onSessionHover(10);
  EXPECT_FALSE(bar->isVisible());
  EXPECT_TRUE(widget->isPointerNearTop());
  // The bar's keys go to the host through the session's own mobile keys.
  const qint64 beforeHome = harness().mark();
  auto* home = widget->findChild<BottomBarButton*>(u"bottomBar_home"_s);
  ASSERT_TRUE(home);
  // The top edge has just hidden the bar, so it has to be brought back before its button can be
  // clicked.
  widget->onSessionHover(400 - 10);
  QTest::mouseClick(home, Qt::LeftButton, {}, home->rect().center());
  EXPECT_FALSE(harness().argsOf(beforeHome, u"control_desktop_send_key_with_vkey"_s).isEmpty());
  delete widget;
}

// Starts the command line tool as a process of its own and lets it script the core inside this
// test by process id.
TEST_F(ViewTest, TheCoreControlToolScriptsTheCoreOfARunningProcess) {
  auto vm = session(u"CTL"_s);
  const auto run = [](const QStringList& arguments) {
    QProcess tool;
    tool.start(QString::fromUtf8(VN_CORE_CTL_PATH), arguments);
    // This wait doesn't run the test's event loop, so a core that answered only through that loop
    // couldn't reply to the tool in the meantime.
    tool.waitForFinished(10000);
    return std::pair{tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput()).trimmed()};
  };
  const QString pid = QString::number(QCoreApplication::applicationPid());
  const auto [code, answer] =
      run({pid, u"{\"cmd\":\"answer\",\"fn\":\"control_desktop_client2image\",\"results\":[[5,6]]}"_s});
  EXPECT_EQ(code, 0) << answer.toStdString();
  EXPECT_EQ(vm->client2Image(100, 100, 640, 400, 0), QPoint(5, 6));
  EXPECT_EQ(run({pid, u"not json"_s}).first, 1);
  // The exit codes tell the cases apart: 0 for an accepted command or the help text, 1 for a
  // command that isn't valid, 2 for a process without a core.
  EXPECT_EQ(run({u"1"_s, u"{}"_s}).first, 2) << "no core in process 1";
  EXPECT_EQ(run({u"--help"_s}).first, 0);
}

TEST_F(ViewTest, AKvmHostWithoutSignalWakesByTheMouseOverItsPanel) {
  services->answerOnSuccess->osInfo = QCborMap{{u"platform"_s, u"pexakvm"_s}};
  connectDesktop(u"KV"_s);
  pid = *VNPluginMgr::share().desktopInterface(PluginType::desktop, u"KV"_s)->_pluginId();
  RemoteDesktopWidget::Params params;
  params.remoteId = u"KV"_s;
  params.multipleTabController = tabs;
  auto* widget = new RemoteDesktopWidget(std::move(params), window.get());
  widget->resize(640, 400);
  window->show();
  ASSERT_TRUE(StandinHarness::waitFor([&] { return widget->viewModel()->isStartupDone; }));
  // The session starts without a signal in this setup; otherwise the panel wouldn't be there to be
  // clicked.
  ASSERT_TRUE(widget->viewModel()->isNOSignal());
  QWidget* panel = widget->findChild<QWidget*>(u"kvmNoSignalView"_s);
  ASSERT_TRUE(panel && panel->isVisible());
  mark = harness().mark();
  QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(10, 10));
  QStringList seen;
  for (const QJsonArray& sent : args(kButton)) seen.append(sent.at(1).toString() + u":"_s + QString::number(sent.at(4).toInt()));
  // The panel covers the input area, so it has to pass on the press and the release itself. Both
  // are needed, or the host would be left with a held button.
  EXPECT_EQ(seen, (QStringList{u"LBUTTON:2"_s, u"LBUTTON:3"_s}));
  // "Wake Up Now" shows the waiting view; a returning signal shows the session again.
  Q_EMIT widget->findChild<QLabel*>(u"kvmWakeupNow"_s)->linkActivated(u"#"_s);
  EXPECT_TRUE(widget->isWakeUpLoading());
  EXPECT_TRUE(widget->findChild<QWidget*>(u"kvmWakeUpLoadingView"_s)->isVisible());
  // The returning signal has to clear the waiting state as well as hide the panel. The next loss
  // of signal would otherwise open with the waiting view, which the last check rules out.
  widget->viewModel()->setNOSignal(false);
  EXPECT_FALSE(panel->isVisible());
  EXPECT_FALSE(widget->isWakeUpLoading());
  widget->viewModel()->setNOSignal(true);
  EXPECT_TRUE(panel->isVisible()) << "a later loss of signal shows the no-signal view, not the waiting one";
  delete widget;
}

// The widget looks for the two groups by their ids and gives them to the tab element as a pair.
// With one missing the tab gets neither.
TEST_F(ViewTest, TheSessionsDisplayAndSecurityGroupsBecomeItsTabsMenus) {
  connectDesktop(u"TM"_s);
  RemoteDesktopWidget::Params params;
  params.remoteId = u"TM"_s;
  params.windowKeyCode = u"tab-1"_s;
  params.multipleTabController = tabs;
  auto* widget = new RemoteDesktopWidget(std::move(params), window.get());
  ASSERT_TRUE(StandinHarness::waitFor([&] { return widget->viewModel()->isStartupDone; }));
  ASSERT_TRUE(tabs->element(u"tab-1"_s));
  auto display = std::make_shared<BubbleMenuItemModel>();
  display->id = RemoteDesktopWidget::kDisplayMenuId;
  auto security = std::make_shared<BubbleMenuItemModel>();
  security->id = RemoteDesktopWidget::kSecurityMenuId;
  BubbleMenuData data = widget->viewModel()->bubbleMenuData;
  data.menuList = {display};
  // The menu data is changed on a copy and put back whole, and the notification that follows is
  // what lets the widget read it.
  widget->viewModel()->bubbleMenuData = data;
  widget->viewModel()->_notifyListeners();
  EXPECT_FALSE(tabs->element(u"tab-1"_s)->displayMenuData) << "both groups are needed";
  data.menuList = {display, security};
  widget->viewModel()->propertyData.enablePrivacyScreen = true;
  widget->viewModel()->bubbleMenuData = data;
  widget->viewModel()->_notifyListeners();
  EXPECT_EQ(tabs->element(u"tab-1"_s)->displayMenuData, display);
  EXPECT_EQ(tabs->element(u"tab-1"_s)->securityMenuData, security);
  EXPECT_TRUE(tabs->element(u"tab-1"_s)->enablePrivacyScreen);
  delete widget;
}

TEST_F(ViewTest, TheSeamlessDesktopFollowsAMonitorChangeOnceAndNotAResizeOnTheSameMonitor) {
  // The first monitor has to be known before the widget starts, because later sizes are compared
  // with it. Set afterwards, the first resize would already look like a change.
  vmServices->metrics = QVariantMap{{u"deviceWidth"_s, 1920}, {u"deviceHeight"_s, 1080}};
  connectDesktop(u"SM"_s);
  pid = *VNPluginMgr::share().desktopInterface(PluginType::desktop, u"SM"_s)->_pluginId();
  RemoteDesktopWidget::Params params;
  params.remoteId = u"SM"_s;
  params.multipleTabController = tabs;
  auto* widget = new RemoteDesktopWidget(std::move(params), window.get());
  widget->resize(640, 400);
  window->show();
  ASSERT_TRUE(StandinHarness::waitFor([&] { return widget->viewModel()->isStartupDone; }));
  widget->viewModel()->isSeamlessRunning = true;
  widget->viewModel()->isSeamlessMode = true;
  mark = harness().mark();
  const QString follow = u"control_desktop_set_followdisplayex"_s;
  widget->resize(600, 400);
  clock->advance(50);
  // Running the loop before a check for nothing gives a queued call the chance to show up; without
  // it the empty list would prove little.
  QCoreApplication::processEvents();
  EXPECT_TRUE(args(follow).isEmpty()) << "the same monitor";
  // The metrics change silently. It takes the resize and its 50 ms debounce for the widget to read
  // them again and find 2560 instead of 1920.
  vmServices->metrics = QVariantMap{{u"deviceWidth"_s, 2560}, {u"deviceHeight"_s, 1440}};
  widget->resize(620, 400);
  clock->advance(50);
  EXPECT_TRUE(StandinHarness::waitFor([&] { return !args(follow).isEmpty(); }));
  ASSERT_EQ(args(follow).size(), 1);
  EXPECT_EQ(args(follow).first().at(1).toInt(), 2);
  EXPECT_EQ(args(follow).first().at(2).toInt(), 2560);
  widget->resize(640, 400);
  clock->advance(50);
  QCoreApplication::processEvents();
  EXPECT_EQ(args(follow).size(), 1) << "only on change";
  delete widget;
}

// The session widget follows its tab in the window's tab controller: the diagnosis network timer
// runs while the tab is selected, and the tab's signal button opens and closes the diagnosis panel
// only while the tab is the selected one.
TEST_F(ViewTest, TheTabsSelectionRunsTheNetworkTimerAndItsSignalButtonTheDiagnosisPanel) {
  connectDesktop(u"TD"_s);
  RemoteDesktopWidget::Params params;
  params.remoteId = u"TD"_s;
  params.windowKeyCode = u"tab-1"_s;
  params.multipleTabController = tabs;
  auto* widget = new RemoteDesktopWidget(std::move(params), window.get());
  ASSERT_TRUE(StandinHarness::waitFor([&] { return widget->viewModel()->isStartupDone; }));
  // Collects the arguments of each recorded action with this name. The list isn't cleared during
  // the test, so the counts below add up: a 2 means one more start since the first.
  const auto named = [this](const QString& name) {
    QList<QVariantList> found;
    for (const auto& [action, arguments] : vmServices->actions) {
      if (action == name) found.append(arguments);
    }
    return found;
  };
  EXPECT_EQ(named(u"startNetworkTimer"_s).size(), 1);
  // Another tab is selected: the timer stops, and this tab's signal button does nothing.
  tabs->addTab(u"tab-2"_s, u"Two"_s);
  // Adding a tab may already select it, in which case changeTab(1) has nothing to change. Either
  // way the second tab must be the selected one here.
  ASSERT_TRUE(tabs->changeTab(1) || tabs->isSelected(u"tab-2"_s));
  Q_EMIT tabs->changed();
  // The controller's signal can arrive more than once for one selection. The count of one shows
  // that the widget compares the selection with the last one it knew and doesn't stop the timer
  // twice.
  EXPECT_EQ(named(u"closeNetworkTimer"_s).size(), 1);
  tabs->notifySignalCtrl(0, 12.0);
  EXPECT_TRUE(named(u"switchDesktopEnableDiagnosis"_s).isEmpty());
  // Back on this tab: the timer runs again; switching there closes a panel, the button opens it.
  ASSERT_TRUE(tabs->changeTab(0));
  EXPECT_EQ(named(u"startNetworkTimer"_s).size(), 2);
  EXPECT_EQ(named(u"closeDesktopDiagnosis"_s).size(), 1);
  tabs->notifySignalCtrl(0, 12.0);
  EXPECT_EQ(named(u"switchDesktopEnableDiagnosis"_s), (QList<QVariantList>{QVariantList{true}}));
  // Unchanged selection: no second start.
  Q_EMIT tabs->changed();
  EXPECT_EQ(named(u"startNetworkTimer"_s).size(), 2);
  delete widget;
  // Gone: the controller no longer calls it.
  tabs->notifySignalCtrl(0, 3.0);
  EXPECT_EQ(named(u"switchDesktopEnableDiagnosis"_s).size(), 1);
}

// The diagnosis switch shows the panel over the whole session area and takes it away again; the
// backdrop's press goes through the real switch.
TEST_F(ViewTest, TheDiagnosisSwitchShowsThePanelOverTheSessionArea) {
  connectDesktop(u"TDP"_s);
  RemoteDesktopWidget::Params params;
  params.remoteId = u"TDP"_s;
  params.windowKeyCode = u"tab-1"_s;
  params.multipleTabController = tabs;
  auto* widget = new RemoteDesktopWidget(std::move(params), window.get());
  widget->resize(900, 600);
  ASSERT_TRUE(StandinHarness::waitFor([&] { return widget->viewModel()->isStartupDone; }));
  const auto vm = widget->viewModel();
  // The panel doesn't exist until the switch is turned on. It is created then and removed again,
  // not kept hidden.
  EXPECT_EQ(widget->findChild<RdWidgetDiagnosis*>(), nullptr);
  vm->switchDesktopEnableDiagnosis(true);
  QCoreApplication::processEvents();
  auto* panel = widget->findChild<RdWidgetDiagnosis*>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->size(), panel->parentWidget()->size());
  EXPECT_TRUE(panel->isVisibleTo(widget));
  // The press is placed 20 pixels in from the bottom right corner, where the backdrop is and not
  // the panel's content.
  QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(panel->width() - 20, panel->height() - 20));
  EXPECT_FALSE(vm->propertyData.enableDesktopDiagnosis);
  // Hidden at once, deleted by the event loop (the press that closed it may still be on its stack).
  EXPECT_FALSE(panel->isVisibleTo(widget));
  // processEvents() leaves deferred deletes alone, so they are asked for by type. The raw panel
  // pointer is no longer valid afterwards, and the check looks the panel up again.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(widget->findChild<RdWidgetDiagnosis*>(), nullptr);
  delete widget;
}

TEST_F(ViewTest, KeysKeepReachingTheCoreWhileAReminderCardShowsAndItsButtonRemovesIt) {
  connectDesktop(u"SZV"_s);
  pid = *VNPluginMgr::share().desktopInterface(PluginType::desktop, u"SZV"_s)->_pluginId();
  RemoteDesktopWidget::Params params;
  params.remoteId = u"SZV"_s;
  params.windowKeyCode = u"tab-1"_s;
  params.multipleTabController = tabs;
  auto* widget = new RemoteDesktopWidget(std::move(params), window.get());
  widget->resize(800, 600);
  window->show();
  ASSERT_TRUE(StandinHarness::waitFor([&] { return widget->viewModel()->isStartupDone; }));
  RdPanZoomWidget* area = widget->surfaceView()->inputArea();
  widget->viewModel()->changeSmartZ(RemoteDesktopVM::SmartZAutoReminderType::cpuHigh);
  // A QPointer becomes null if the click on the button deletes the card, so the last check can
  // accept a deleted card as well as a hidden one.
  QPointer<QWidget> card = widget->findChild<QWidget*>(u"smartZAutoRemindPopup"_s);
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->isVisible());
  EXPECT_EQ(card->width(), 400);
  EXPECT_EQ(window->focusWidget(), area) << "the card took the keyboard";
  mark = harness().mark();
  QTest::keyClick(area, Qt::Key_A);
  // One click is a press and a release, both of which must get past the visible card.
  EXPECT_EQ(args(u"control_desktop_send_key_with_vkey"_s).size(), 2);
  // The processor card's only button is its confirm: it removes the card.
  auto* confirm = card->findChild<QWidget*>(u"smartZConfirm"_s);
  ASSERT_NE(confirm, nullptr);
  EXPECT_EQ(card->findChild<QWidget*>(u"smartZCancel"_s), nullptr);
  QTest::mouseClick(confirm, Qt::LeftButton, {}, confirm->rect().center());
  EXPECT_EQ(widget->viewModel()->smartZReminderType, RemoteDesktopVM::SmartZAutoReminderType::none);
  EXPECT_TRUE(!card || !card->isVisible()) << "the card still shows";
  delete widget;
}

// Both tabs listen on the same event bus, so each has to compare the host named in the session id
// with its own and leave foreign events alone.
TEST_F(ViewTest, AnAutomationClickReachesOnlyTheTabWhoseHostItsSessionIdNames) {
  const auto open = [this](const QString& id) {
    connectDesktop(id);
    RemoteDesktopWidget::Params params;
    params.remoteId = id;
    params.multipleTabController = tabs;
    auto* widget = new RemoteDesktopWidget(std::move(params), window.get());
    EXPECT_TRUE(StandinHarness::waitFor([&] { return widget->viewModel()->isStartupDone; }));
    return widget;
  };
  RemoteDesktopWidget* r = open(u"TABR"_s);
  RemoteDesktopWidget* s = open(u"TABS"_s);
  const qint64 rPid = r->viewModel()->pluginId();
  mark = harness().mark();
  const QCborMap payload{{u"eventType"_s, 1},
                         {u"session_id"_s, u"r=TABR;p=desktop;t=desktop;h=remoteId;"_s},
                         {u"coordinates"_s, QCborMap{{u"x"_s, 0.5}, {u"y"_s, 0.5}}},
                         {u"button"_s, 0},
                         {u"clicks"_s, 1}};
  std::optional<QCborValue> answer;
  // The coroutine gets what it needs as parameters and captures nothing. Parameters are kept in
  // the coroutine's frame, while captures live in the lambda object and could be gone when it
  // resumes. The answer is passed by reference and is declared before the task, so it outlives it.
  auto firing = [](std::optional<QCborValue>& into, QCborMap request) -> QCoro::Task<> {
    QCoro::Task<QCborValue> waiting =
        UIEventBus::share().fireAndWait(VNUIEvent{u"desktop"_s, VNUIEventType::remote_mouse_click, request}, 5000);
    into = co_await std::move(waiting);
  };
  // The task is held in a variable because dropping it would let go of the waiting coroutine
  // before the answer is there.
  QCoro::Task<> fired = firing(answer, payload);
  // The bus and the click work on the test clock, which stands still unless it is moved.
  clock->advance(50);
  ASSERT_TRUE(StandinHarness::waitFor([&] { return answer.has_value(); }));
  EXPECT_EQ(*answer, QCborValue(true));
  const QList<QJsonArray> buttons = args(u"control_desktop_send_mouse_button"_s);
  // One click is a press and a release. If the second tab had reacted too, there would be four
  // calls, two of them with another plugin id.
  ASSERT_EQ(buttons.size(), 2);
  for (const QJsonArray& button : buttons) EXPECT_EQ(button[0].toInteger(), rPid);
  delete s;
  delete r;
}

}  // namespace

