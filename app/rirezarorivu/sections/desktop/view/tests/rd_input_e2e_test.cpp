// The whiteboard, the gamepad and the pen end to end: the session view model and its whiteboard
// layer on the stand-in core, the core's calls read from its call log.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtTest/QTest>

#include "rd_white_board_session_adapter.h"
#include "remote_desktop_vm.h"
#include "subview/white_board_btn_ctl.h"
#include "subview/white_board_dc_widget.h"
#include "subview/white_board_dlg.h"
#include "vm_fixture.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

const QString kEnable = u"control_desktop_enable_whiteboard"_s;
const QString kPalette = u"control_desktop_create_rgb_palette"_s;
const QString kStyle = u"control_desktop_whiteboard_setstyle"_s;

class InputE2eTest : public VmTest {
 protected:
  std::shared_ptr<RemoteDesktopVM> session(const QString& id, const QString& platform) {
    auto connector = connectDesktop(id);
    EXPECT_TRUE(connector);
    pid = connector ? connector->_pluginId().value_or(-1) : -1;
    if (connector) connector->host()->expressInfo->osInfo = QCborMap{{u"platform"_s, platform}};
    auto vm = makeVm(id);
    vm->remoteImageWidth = 1920;
    vm->remoteImageHeight = 1080;
    mark = harness().mark();
    return vm;
  }
  QList<QJsonArray> args(const QString& fn) const { return harness().argsOf(mark, fn); }

  qint64 pid = -1;
  qint64 mark = 0;
};

TEST_F(InputE2eTest, TheWhiteboardOnAWindowsHostSendsItsStyleAndClosesTwice) {
  auto vm = session(u"WB1"_s, u"windows"_s);
  vm->setWhiteBoardVisiable(true);
  ASSERT_TRUE(vm->isShowWhiteBoard);
  RdWhiteBoardSessionAdapter adapter(vm);
  auto layer = std::make_unique<WhiteBoardDcWidget>(adapter);
  const int ch = vm->channelId;
  ASSERT_FALSE(args(kEnable).isEmpty());
  EXPECT_EQ(args(kEnable).first(), (QJsonArray{pid, 1, ch}));
  ASSERT_FALSE(args(kPalette).isEmpty());
  EXPECT_EQ(args(kPalette).last(), (QJsonArray{95, 58, 221})) << "blue, green, red of the reset red";
  ASSERT_FALSE(args(kStyle).isEmpty());
  EXPECT_EQ(args(kStyle).last().at(1), 0);
  EXPECT_EQ(args(kStyle).last().at(2), 4);

  WhiteBoardDlg& panel = *layer->panel();
  panel.btnClick(WhiteBoardBtnType::char_);
  panel.btnClick(WhiteBoardBtnType::fontBig);
  panel.btnClick(WhiteBoardBtnType::fontBlue);
  EXPECT_EQ(args(kPalette).last(), (QJsonArray{245, 115, 55}));
  const QJsonArray style = args(kStyle).last();
  ASSERT_EQ(style.size(), 6);
  EXPECT_EQ(style.at(0), pid);
  EXPECT_EQ(style.at(1), 3);
  EXPECT_EQ(style.at(2), 30);
  EXPECT_EQ(style.at(4), u""_s);
  EXPECT_EQ(style.at(5), ch);
  EXPECT_TRUE(vm->isShowTextEdit);

  const qsizetype enables = args(kEnable).size();
  panel.btnClick(WhiteBoardBtnType::close);
  const QList<QJsonArray> closing = args(kEnable).mid(enables);
  EXPECT_EQ(closing, (QList<QJsonArray>{QJsonArray{pid, 0, ch}, QJsonArray{pid, 0, ch}}));
  EXPECT_FALSE(vm->isShowWhiteBoard);
}

TEST_F(InputE2eTest, AMacHostGetsNoWhiteboard) {
  auto vm = session(u"WB2"_s, u"macos"_s);
  vm->setWhiteBoardVisiable(true);
  EXPECT_FALSE(vm->isShowWhiteBoard);
  EXPECT_TRUE(args(kEnable).isEmpty());
}

TEST_F(InputE2eTest, GamepadStatesAndPenSamplesReachTheCoreInTheirRecords) {
  auto vm = session(u"GP1"_s, u"windows"_s);
  LumoGamepadDataValue pad;
  pad.btn = 1;
  pad.lx = 32767;
  EXPECT_TRUE(vm->sendGamepadEvent(pad, 3));
  const QList<QJsonArray> pads = args(u"control_desktop_send_gamepad"_s);
  ASSERT_EQ(pads.size(), 1);
  EXPECT_EQ(pads[0].at(0), pid);
  EXPECT_EQ(pads[0].at(1), 1);
  EXPECT_EQ(pads[0].at(2), 3);
  EXPECT_EQ(pads[0].at(4), vm->channelId);

  DigiPenData pen;
  pen.x = 480;
  pen.y = 270;
  pen.pressure = 4294967295u;
  EXPECT_TRUE(vm->sendTabletEvent(pen, QSizeF(960, 540)));
  EXPECT_NEAR(pen.x, 16384, 16) << "the middle of the box is the middle of the remote screen";
  const QList<QJsonArray> pens = args(u"control_desktop_send_digitalizerpen"_s);
  ASSERT_EQ(pens.size(), 1);
  const QJsonObject record = pens[0].at(1).toObject();
  EXPECT_EQ(record.value(u"pressure"_s).toInteger(), 4294967295LL);
}

}  // namespace

#include <QtTest/QTest>

#include "controller/rd_split_screen_drag_helper.h"
#include "controller/rd_split_screen_mouse_capture.h"
#include "manual_time_source.h"
#include "remote_desktop_widget_surface_view_pc.h"
#include "subview/rd_pan_zoom_widget.h"

namespace {

// The computer's drag as a scripted mouse-capture plug-in follows it, for one window.
struct DragDesk {
  bool startAnswer = true;
  bool dragging = false;
  bool over = true;
  QPoint client;
};

class DeskCapture final : public RdSplitScreenMouseCapture {
 public:
  explicit DeskCapture(std::shared_ptr<DragDesk> desk) : _desk(std::move(desk)) {}
  QCoro::Task<> init(QString, int) override { co_return; }
  QCoro::Task<bool> startDrag() override {
    _desk->dragging = _desk->startAnswer;
    co_return _desk->startAnswer;
  }
  QCoro::Task<bool> endDrag() override { co_return true; }
  QCoro::Task<bool> isDragging() override { co_return _desk->dragging; }
  QCoro::Task<bool> isOverThisWindow() override { co_return _desk->over; }
  QCoro::Task<bool> isOutAllWindows() override { co_return !_desk->over; }
  QCoro::Task<std::optional<QPoint>> screenToClient() override {
    const QPoint point = _desk->client;
    co_return point;
  }

 private:
  std::shared_ptr<DragDesk> _desk;
};

class SplitDragE2eTest : public InputE2eTest {
 protected:
  void SetUp() override {
    InputE2eTest::SetUp();
    RdSplitScreenMouseCapture::installMaker([desk = desk] { return std::make_shared<DeskCapture>(desk); });
  }
  void TearDown() override {
    RdSplitScreenMouseCapture::installMaker({});
    InputE2eTest::TearDown();
  }
  QStringList buttons() const {
    QStringList seen;
    for (const QJsonArray& sent : args(u"control_desktop_send_mouse_button"_s)) {
      seen << sent.at(1).toString() + u':' + QString::number(sent.at(4).toInt());
    }
    return seen;
  }
  int moves() const { return int(args(u"control_desktop_send_mouse_move"_s).size()); }

  std::shared_ptr<DragDesk> desk = std::make_shared<DragDesk>();
};

TEST_F(SplitDragE2eTest, APollingWindowCarriesTheDragAndItsRelease) {
  auto vm = session(u"SD1"_s, u"windows"_s);
  vm->propertyData.splitScreenEnable = true;
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scoped(clock);
  RemoteDesktopWidgetSurfaceViewPc view(vm, window.get());
  view.resize(960, 540);
  view.show();
  RdPanZoomWidget* area = view.inputArea();
  area->setGeometry(0, 0, 960, 540);
  mark = harness().mark();
  QTest::mousePress(area, Qt::LeftButton, {}, QPoint(100, 100));
  ASSERT_TRUE(view.splitScreenDragHelper()->isPolling());
  desk->client = area->mapTo(area->window(), QPoint(300, 200));
  clock->advance(16);
  EXPECT_EQ(moves(), 1) << "the poll sends the move";
  QTest::mouseMove(area, QPoint(120, 120));
  QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(120, 120));
  EXPECT_EQ(moves(), 1) << "the view's own moves are left to the poll";
  EXPECT_EQ(buttons(), QStringList{u"LBUTTON:2"_s}) << "and so is its release";
  desk->dragging = false;
  clock->advance(16);
  EXPECT_EQ(buttons(), (QStringList{u"LBUTTON:2"_s, u"LBUTTON:3"_s}));
  EXPECT_FALSE(view.splitScreenDragHelper()->isDragging);
}

TEST_F(SplitDragE2eTest, ARefusedStartLeavesMovesAndReleaseToTheView) {
  desk->startAnswer = false;
  auto vm = session(u"SD2"_s, u"windows"_s);
  vm->propertyData.splitScreenEnable = true;
  RemoteDesktopWidgetSurfaceViewPc view(vm, window.get());
  view.resize(960, 540);
  view.show();
  RdPanZoomWidget* area = view.inputArea();
  area->setGeometry(0, 0, 960, 540);
  mark = harness().mark();
  QTest::mousePress(area, Qt::LeftButton, {}, QPoint(100, 100));
  EXPECT_FALSE(view.splitScreenDragHelper()->isDragging);
  QTest::mouseMove(area, QPoint(150, 150));
  QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(150, 150));
  EXPECT_EQ(buttons(), (QStringList{u"LBUTTON:2"_s, u"LBUTTON:3"_s})) << "the remote button does not stay down";
}

TEST_F(SplitDragE2eTest, ARightPressStartsNothing) {
  auto vm = session(u"SD3"_s, u"windows"_s);
  vm->propertyData.splitScreenEnable = true;
  RemoteDesktopWidgetSurfaceViewPc view(vm, window.get());
  view.resize(960, 540);
  view.show();
  RdPanZoomWidget* area = view.inputArea();
  area->setGeometry(0, 0, 960, 540);
  QTest::mousePress(area, Qt::RightButton, {}, QPoint(100, 100));
  EXPECT_FALSE(view.splitScreenDragHelper()->isDragging);
  EXPECT_FALSE(view.splitScreenDragHelper()->isPolling());
  QTest::mouseRelease(area, Qt::RightButton, {}, QPoint(100, 100));
}

}  // namespace

#include "tablet_plugin_platform.h"

namespace {

// A tablet plug-in whose pen stream the test feeds.
class FedTablet final : public TabletPluginPlatform {
 public:
  QCoro::Task<bool> startListening() override { co_return true; }
  QCoro::Task<bool> stopListening() override { co_return true; }
  std::unique_ptr<TabletPenStream> penEvents() override {
    auto stream = std::make_unique<TabletPenStream>();
    current = stream.get();
    return stream;
  }
  QCoro::Task<QList<HidDeviceInfo>> getHidDeviceInfo() override { co_return QList<HidDeviceInfo>(); }

  QPointer<TabletPenStream> current;
};

TEST_F(InputE2eTest, PenSamplesReachTheCoreOnlyWhileTabletMappingIsOn) {
  auto tablet = std::make_shared<FedTablet>();
  TabletPluginPlatform::setInstance(tablet);
  auto vm = session(u"PEN1"_s, u"windows"_s);
  {
    RemoteDesktopWidgetSurfaceViewPc view(vm, window.get());
    view.resize(960, 540);
    view.show();
    view.inputArea()->setGeometry(0, 0, 960, 540);
    ASSERT_TRUE(tablet->current);
    DigiPenData pen;
    pen.x = 100;
    pen.y = 100;
    pen.pressure = 512;
    vm->enableTabletMap = false;
    Q_EMIT tablet->current->penEvent(pen);
    EXPECT_TRUE(args(u"control_desktop_send_digitalizerpen"_s).isEmpty()) << "mapping off: dropped";
    vm->enableTabletMap = true;
    Q_EMIT tablet->current->penEvent(pen);
    const QList<QJsonArray> sent = args(u"control_desktop_send_digitalizerpen"_s);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].at(1).toObject().value(u"pressure"_s).toInteger(), 512);
  }
  TabletPluginPlatform::setInstance(nullptr);
}

}  // namespace
