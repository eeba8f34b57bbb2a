#include <QtCore/QBuffer>
#include <QtGui/QEnterEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <limits>

#include "await_task.h"
#include "wait_until.h"
#include "cbor_frame.h"
#include "multi_window.h"
#include "window_management.h"
#include "window_operations.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::toolkit;
using vn::test::awaitTask;

namespace {

class RecordingListener final : public WindowManagementListener {
 public:
  QStringList events;  // state changes
  QStringList focus;
  void onWindowMinimize() override { events.append(u"minimize"_s); }
  void onWindowMaximize() override { events.append(u"maximize"_s); }
  void onWindowUnmaximize() override { events.append(u"unmaximize"_s); }
  void onWindowRestore() override { events.append(u"restore"_s); }
  void onWindowBlur() override { focus.append(u"blur"_s); }
  void onWindowFocus() override { focus.append(u"focus"_s); }
  void onWindowMouseEntered() override { pointer.append(u"entered"_s); }
  void onWindowMouseLeft() override { pointer.append(u"left"_s); }
  QStringList pointer;
};

// Windows 0 and 2 with fixed handles; records the operations carried to them.
class HandleHost final : public MultiWindow {
 public:
  QStringList carried;
  QCoro::Task<qint64> createWindow(QString) override { co_return 0; }
  QCoro::Task<qint64> createAttachedWindow(AttachedWindowOptions) override { co_return 0; }
  QCoro::Task<QList<qint64>> getAllSubWindowIds() override { co_return QList<qint64>{2}; }
  QCoro::Task<QCborValue> invokeMethod(qint64, QString, QCborValue) override { co_return {}; }
  void setMethodReceiver(WindowMethodReceiver) override {}
  QCoro::Task<QCborValue> windowOperation(qint64 id, QString operation, QCborMap arguments) override {
    if (operation == u"nativeHandle"_s) co_return QCborValue(id == 2 ? 500 : 400);
    carried.append(QString::number(id) + u':' + operation + u':' +
                   (arguments.value(u"on"_s).toBool() ? u"on"_s : u"off"_s));
    co_return QCborValue(QCborValue::Null);
  }
};

class WindowManagementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    management.ensureInitialized(&window);
    management.addListener(&listener);
    window.resize(300, 200);
    window.show();
  }
  void TearDown() override {
    management.removeListener(&listener);
    management.setCloseRequestHandler({});
    management.ensureInitialized(nullptr);
    MultiWindow::setInstance(nullptr);
  }

  WindowManagement& management = WindowManagement::instance();
  QWidget window;
  RecordingListener listener;
};

}  // namespace

TEST_F(WindowManagementTest, NativeStateChangesReachTheListeners) {
  struct Step {
    const char* operation;
    QStringList events;
  };
  const QList<Step> steps = {
      {"maximize", {u"maximize"_s}},     {"minimize", {u"minimize"_s}},
      {"restore", {u"restore"_s}},       {"unmaximize", {u"unmaximize"_s}},
      {"unmaximize", {}},                // not maximised: nothing changes
  };
  for (const Step& step : steps) {
    listener.events.clear();
    awaitTask([](WindowManagement& m, QString op) -> QCoro::Task<> {
      if (op == u"maximize"_s) co_await m.maximize();
      if (op == u"minimize"_s) co_await m.minimize();
      if (op == u"restore"_s) co_await m.restore();
      if (op == u"unmaximize"_s) co_await m.unmaximize();
    }(management, QString::fromLatin1(step.operation)));
    QCoreApplication::processEvents();
    EXPECT_EQ(listener.events.join(u','), step.events.join(u',')) << step.operation;
  }
  EXPECT_FALSE(management.isMinimized());
  EXPECT_FALSE(management.isMaximized());
}

TEST_F(WindowManagementTest, FocusLossIsReported) {
  QApplication::setActiveWindow(&window);
  QWidget other;
  other.show();
  listener.focus.clear();
  QApplication::setActiveWindow(&other);
  EXPECT_EQ(listener.focus, QStringList{u"blur"_s});
  QApplication::setActiveWindow(&window);
  EXPECT_EQ(listener.focus, (QStringList{u"blur"_s, u"focus"_s}));
}

TEST_F(WindowManagementTest, CloseGoesToTheEnginesCloseHandling) {
  int requests = 0;
  management.setCloseRequestHandler([&requests] { ++requests; });
  awaitTask(management.close());
  EXPECT_EQ(requests, 1);
  EXPECT_TRUE(window.isVisible());
  management.setCloseRequestHandler({});
  awaitTask(management.close());
  EXPECT_FALSE(window.isVisible());
}

TEST_F(WindowManagementTest, ActionsOnAnotherEnginesHandleAreCarriedToIt) {
  HandleHost host;
  MultiWindow::setInstance(&host);
  awaitTask(management.setFullScreenOf(500, true));
  EXPECT_EQ(host.carried, QStringList{u"2:setFullScreen:on"_s});
  // The own window stays what the buttons act on.
  EXPECT_TRUE(management.actsOnOwnWindow());
  EXPECT_FALSE(window.isFullScreen());

  management.setHandle(400);
  EXPECT_FALSE(management.actsOnOwnWindow());
  awaitTask(management.minimize());
  awaitTask(management.close());
  EXPECT_EQ(host.carried.mid(1), (QStringList{u"0:minimize:off"_s, u"0:requestClose:off"_s}));
  EXPECT_FALSE(window.isMinimized());
  EXPECT_THROW(awaitTask(management.setFullScreenOf(999, true)), MultiWindowError);
  management.setHandle(qint64(window.winId()));
  EXPECT_TRUE(management.actsOnOwnWindow());
}

TEST_F(WindowManagementTest, NoticeWindowSettingsKeepAShownWindowShown) {
  window.show();
  runWindowOperation(window, u"setTitleBarHidden"_s, cborMap(u"on"_s, true));
  runWindowOperation(window, u"setAlwaysOnTop"_s, cborMap(u"on"_s, true));
  // The chat window's settings come after it was shown.
  runWindowOperation(window, u"setMaximizable"_s, cborMap(u"on"_s, false));
  EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(window.isVisible());
  runWindowOperation(window, u"setCornerRadius"_s, cborMap(u"radius"_s, 8));
  EXPECT_FALSE(window.mask().contains(QPoint(0, 0)));  // the corner is cut
  EXPECT_TRUE(window.mask().contains(QPoint(150, 100)));
  runWindowOperation(window, u"setCornerRadius"_s, cborMap(u"radius"_s, 0));
  EXPECT_TRUE(window.mask().isEmpty());
}

TEST_F(WindowManagementTest, WindowRulesAndUnknownOperations) {
  EXPECT_EQ(management.titleBarHeight(), 32);
  EXPECT_FALSE(management.setTransparent());  // the native window exists already
  EXPECT_TRUE(management.isDraggable());
  runWindowOperation(window, u"setDraggable"_s, cborMap(u"on"_s, false));
  EXPECT_FALSE(management.isDraggable());
  EXPECT_FALSE(management.startDragging());
  runWindowOperation(window, u"setDraggable"_s, cborMap(u"on"_s, true));
  runWindowOperation(window, u"setFullScreen"_s, cborMap(u"on"_s, true));
  EXPECT_FALSE(management.isDraggable());  // a full-screen window stays where it is
  runWindowOperation(window, u"setFullScreen"_s, cborMap(u"on"_s, false));
  EXPECT_EQ(window.size(), QSize(300, 200));
  EXPECT_THROW(runWindowOperation(window, u"fly"_s, {}), MultiWindowError);

  QWidget fresh;
  management.ensureInitialized(&fresh);
  EXPECT_TRUE(management.setTransparent());
  management.setAsFrameless();
  fresh.winId();
  EXPECT_TRUE(fresh.testAttribute(Qt::WA_TranslucentBackground));
  EXPECT_TRUE(fresh.windowFlags().testFlag(Qt::FramelessWindowHint));
  bool ready = false;
  management.waitUntilReadyToShow([&ready] { ready = true; });
  EXPECT_FALSE(ready);  // on the next turn of the event loop
  QCoreApplication::processEvents();
  EXPECT_TRUE(ready);
}

TEST_F(WindowManagementTest, NumbersBeyondAnyScreenRefuseTheOperationAndChangeNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  window.setGeometry(10, 20, 300, 200);
  const QRect before = window.geometry();
  struct Case {
    const char* name;
    QString operation;
    QCborMap arguments;
  };
  for (const Case& c : {Case{"frameNaN", u"setFrame"_s, cborMap(u"l"_s, nan, u"t"_s, 0, u"w"_s, 10, u"h"_s, 10)},
                        Case{"frameHuge", u"setFrame"_s, cborMap(u"w"_s, 1e300, u"h"_s, 10)},
                        Case{"sizeBelow", u"setSize"_s, cborMap(u"w"_s, -1e300, u"h"_s, 10)},
                        Case{"sizeInteger", u"setSize"_s, cborMap(u"w"_s, qint64(1) << 40, u"h"_s, 10)},
                        Case{"minSizeInfinite", u"setMinSize"_s,
                             cborMap(u"w"_s, std::numeric_limits<double>::infinity())},
                        Case{"pointNaN", u"pointOnScreen"_s, cborMap(u"x"_s, nan, u"y"_s, 0)},
                        Case{"exitFullScreenHuge", u"exitFullScreen"_s, cborMap(u"top"_s, 1e300)},
                        Case{"windowReference", u"setFrame"_s,
                             cborMap(u"placement"_s, int(MonitorPlacement::window), u"ref"_s,
                                     cborMap(u"l"_s, nan))}}) {
    EXPECT_THROW(runWindowOperation(window, c.operation, c.arguments), MultiWindowError) << c.name;
    EXPECT_EQ(window.geometry(), before) << c.name;
  }
  // A placement out of range falls back to the current screen, as an unknown one always did.
  runWindowOperation(window, u"setSize"_s, cborMap(u"w"_s, 250.7, u"h"_s, 150, u"placement"_s, 1e300));
  EXPECT_EQ(window.size(), QSize(250, 150));
}

// A window against each corner of its monitor's work area, the margins measured from that corner;
// a hidden window is placed without being shown, and a bad corner leaves it where it was.
TEST_F(WindowManagementTest, AlignedPlacementKeepsTheMarginsFromTheCorner) {
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const QRect area = screen->availableGeometry();
  window.hide();
  struct Case {
    WindowAlignment alignment;
    QPoint topLeft;
  };
  for (const Case& c : {Case{WindowAlignment::bottomRight, QPoint(area.right() + 1 - 24 - 280, area.bottom() + 1 - 20 - 40)},
                        Case{WindowAlignment::topRight, QPoint(area.right() + 1 - 24 - 280, area.top() + 20)},
                        Case{WindowAlignment::topLeft, QPoint(area.left() + 24, area.top() + 20)},
                        Case{WindowAlignment::bottomLeft, QPoint(area.left() + 24, area.bottom() + 1 - 20 - 40)}}) {
    runWindowOperation(window, u"setAlignmentPosition"_s,
                       cborMap(u"w"_s, 280, u"h"_s, 40, u"alignment"_s, int(c.alignment), u"v"_s, 20, u"hm"_s, 24,
                               u"placement"_s, int(MonitorPlacement::mouse)));
    EXPECT_EQ(window.geometry(), QRect(c.topLeft, QSize(280, 40))) << int(c.alignment);
  }
  EXPECT_FALSE(window.isVisible());
  const QRect before = window.geometry();
  EXPECT_THROW(runWindowOperation(window, u"setAlignmentPosition"_s,
                                  cborMap(u"w"_s, 280, u"h"_s, 40, u"alignment"_s, 9, u"v"_s, 20, u"hm"_s, 24)),
               MultiWindowError);
  EXPECT_EQ(window.geometry(), before);
}

// A notice moved within its stack keeps its size: by bottom margin, or by its top edge with the left
// edge kept.
TEST_F(WindowManagementTest, StackMovesKeepTheWindowSize) {
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const QRect area = screen->availableGeometry();
  window.hide();
  window.setGeometry(QRect(30, 40, 300, 120));
  runWindowOperation(window, u"setAlignmentPosition"_s,
                     cborMap(u"alignment"_s, int(WindowAlignment::bottomRight), u"v"_s, 202, u"hm"_s, 0));
  EXPECT_EQ(window.geometry(), QRect(QPoint(area.right() + 1 - 300, area.bottom() + 1 - 202 - 120), QSize(300, 120)));
  const int left = window.geometry().x();
  runWindowOperation(window, u"setTop"_s, cborMap(u"t"_s, 150.9));
  EXPECT_EQ(window.geometry(), QRect(QPoint(left, screen->geometry().top() + 150), QSize(300, 120)));
  EXPECT_THROW(runWindowOperation(window, u"setTop"_s, cborMap(u"t"_s, 1e300)), MultiWindowError);
  EXPECT_EQ(window.geometry().y(), screen->geometry().top() + 150);
}

TEST_F(WindowManagementTest, CornerFlagsRoundOnlyTheirCornersAndFollowTheWindowSize) {
  window.resize(200, 100);
  // 9: the two left corners, as a notice folded against the right edge wants them.
  runWindowOperation(window, u"setCornerRadius"_s, cborMap(u"radius"_s, 10, u"angleFlags"_s, 9));
  EXPECT_FALSE(window.mask().contains(QPoint(0, 0)));
  EXPECT_FALSE(window.mask().contains(QPoint(0, 99)));
  EXPECT_TRUE(window.mask().contains(QPoint(199, 0)));
  EXPECT_TRUE(window.mask().contains(QPoint(199, 99)));
  // A notice that grows keeps its whole body and its rounded corners.
  window.resize(200, 300);
  QCoreApplication::processEvents();
  EXPECT_TRUE(window.mask().contains(QPoint(100, 250)));
  EXPECT_FALSE(window.mask().contains(QPoint(0, 299)));
  EXPECT_TRUE(window.mask().contains(QPoint(199, 299)));
  // Without flags every corner is rounded.
  runWindowOperation(window, u"setCornerRadius"_s, cborMap(u"radius"_s, 10));
  EXPECT_FALSE(window.mask().contains(QPoint(199, 299)));
  for (const int bad : {16, -1}) {
    EXPECT_THROW(runWindowOperation(window, u"setCornerRadius"_s, cborMap(u"radius"_s, 10, u"angleFlags"_s, bad)),
                 MultiWindowError);
  }
}

TEST_F(WindowManagementTest, DashedDragFrameCoversTheWindowAndLetsPressesThrough) {
  runWindowOperation(window, u"setDragDashedBox"_s, cborMap(u"show"_s, true));
  ASSERT_TRUE(dragDashedBoxShown(window));
  auto* box = window.findChild<QWidget*>(u"vnDragDashedBox"_s);
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->testAttribute(Qt::WA_TransparentForMouseEvents));
  window.resize(400, 170);
  QCoreApplication::processEvents();
  EXPECT_EQ(box->geometry(), window.rect());
  runWindowOperation(window, u"setDragDashedBox"_s, cborMap(u"show"_s, true));  // shown once
  EXPECT_EQ(window.findChildren<QWidget*>(u"vnDragDashedBox"_s).size(), 1);
  runWindowOperation(window, u"setDragDashedBox"_s, cborMap(u"show"_s, false));
  EXPECT_FALSE(dragDashedBoxShown(window));
}

TEST_F(WindowManagementTest, DragEndIsToldOnceAndNotForAWindowThatMayNotMove) {
  int ends = 0;
  setWindowDragEndHandler([&ends](QWidget&) { ++ends; });
  // No button is down here, so the move ends at its first look at the pointer.
  EXPECT_TRUE(runWindowOperation(window, u"startDragging"_s, {}).toBool());
  EXPECT_TRUE(runWindowOperation(window, u"startDragging"_s, {}).toBool());  // the same move
  EXPECT_TRUE(vn::test::waitUntil([&] { return ends == 1; }));
  QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
  EXPECT_EQ(ends, 1);
  runWindowOperation(window, u"setDraggable"_s, cborMap(u"on"_s, false));
  EXPECT_FALSE(runWindowOperation(window, u"startDragging"_s, {}).toBool());
  QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
  EXPECT_EQ(ends, 1);
  runWindowOperation(window, u"setDraggable"_s, cborMap(u"on"_s, true));
  setWindowDragEndHandler({});
}

namespace {

// A round picture on a transparent square, as a PNG file's bytes.
QByteArray roundPicture(int side, QColor colour) {
  QImage image(side, side, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  painter.drawEllipse(0, 0, side, side);
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

}  // namespace

// Moves take the frame's position in the pixels "frame" answers; a safe move keeps the whole frame
// in the work area of its screen.
TEST_F(WindowManagementTest, MovesPlaceTheFrameAndASafeMoveKeepsItOnTheScreen) {
  QScreen* screen = window.screen();
  ASSERT_NE(screen, nullptr);
  const QRect area = screen->availableGeometry();
  const double ratio = window.devicePixelRatioF();
  EXPECT_EQ(runWindowOperation(window, u"devicePixelRatio"_s, {}).toDouble(), ratio);
  runWindowOperation(window, u"move"_s, cborMap(u"x"_s, (area.left() + 40) * ratio, u"y"_s, (area.top() + 30) * ratio));
  EXPECT_EQ(window.frameGeometry().topLeft(), area.topLeft() + QPoint(40, 30));
  const QSize frame = window.frameGeometry().size();
  struct Case {
    QPoint asked;
    QPoint placed;
  };
  const Case cases[] = {
      {area.topLeft() + QPoint(10, 20), area.topLeft() + QPoint(10, 20)},
      {QPoint(area.right() + 500, area.top() + 20), QPoint(area.right() + 1 - frame.width(), area.top() + 20)},
      {QPoint(area.left() + 10, area.bottom() + 500), QPoint(area.left() + 10, area.bottom() + 1 - frame.height())},
      {QPoint(area.left() - 900, area.top() - 900), area.topLeft()},
  };
  for (const Case& c : cases) {
    runWindowOperation(window, u"safeMove"_s, cborMap(u"x"_s, c.asked.x() * ratio, u"y"_s, c.asked.y() * ratio));
    EXPECT_EQ(window.frameGeometry().topLeft(), c.placed) << c.asked.x() << "," << c.asked.y();
  }
  // A plain move goes where it is told, even off the screen.
  runWindowOperation(window, u"move"_s, cborMap(u"x"_s, (area.right() + 500) * ratio, u"y"_s, area.top() * ratio));
  EXPECT_EQ(window.frameGeometry().left(), area.right() + 500);
  EXPECT_THROW(runWindowOperation(window, u"move"_s, cborMap(u"x"_s, 1e300, u"y"_s, 0)), MultiWindowError);
}

// A layered window's picture lies under its content and shapes it by its alpha, at the window's
// size; null lifts both.
TEST_F(WindowManagementTest, LayeredBackgroundPaintsUnderTheContentAndShapesTheWindow) {
  auto* content = new QWidget(&window);
  content->setGeometry(0, 0, 10, 10);
  content->show();
  window.resize(60, 60);
  QCoreApplication::processEvents();
  runWindowOperation(window, u"setLayeredBackground"_s, cborMap(u"picture"_s, roundPicture(30, Qt::red)));
  auto* layer = window.findChild<QWidget*>(u"vnLayeredBackground"_s);
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(layer->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_FALSE(window.mask().contains(QPoint(1, 1)));  // outside the circle
  EXPECT_TRUE(window.mask().contains(QPoint(30, 30)));
  const QImage shown = window.grab().toImage();
  EXPECT_EQ(QColor(shown.pixel(30, 30)).red(), 255);
  // Under the content: the window's own widgets stay above the picture.
  EXPECT_LT(window.children().indexOf(window.findChild<QWidget*>(u"vnLayeredBackground"_s)),
            window.children().indexOf(content));
  // The picture follows the window's size.
  window.resize(120, 120);
  QCoreApplication::processEvents();
  EXPECT_TRUE(window.mask().contains(QPoint(60, 60)));
  EXPECT_FALSE(window.mask().contains(QPoint(3, 3)));
  // Another picture replaces it; something that is no picture leaves it as it was.
  runWindowOperation(window, u"setLayeredBackground"_s, cborMap(u"picture"_s, roundPicture(30, Qt::blue)));
  EXPECT_EQ(QColor(window.grab().toImage().pixel(60, 60)).blue(), 255);
  for (const QCborValue& bad : {QCborValue(QByteArray("not a png")), QCborValue(u"w8_bk_hot.png"_s)}) {
    EXPECT_THROW(runWindowOperation(window, u"setLayeredBackground"_s, cborMap(u"picture"_s, bad)), MultiWindowError);
  }
  EXPECT_FALSE(window.mask().contains(QPoint(3, 3)));
  runWindowOperation(window, u"setLayeredBackground"_s, cborMap(u"picture"_s, QCborValue(QCborValue::Null)));
  EXPECT_TRUE(window.mask().isEmpty());
  EXPECT_EQ(window.findChild<QWidget*>(u"vnLayeredBackground"_s), nullptr);
}

TEST_F(WindowManagementTest, CaptureExclusionIsKeptOnTheWindow) {
  runWindowOperation(window, u"excludeFromCapture"_s, cborMap(u"on"_s, true));
  EXPECT_TRUE(window.property("vnExcludeFromCapture").toBool());
  runWindowOperation(window, u"excludeFromCapture"_s, cborMap(u"on"_s, false));
  EXPECT_FALSE(window.property("vnExcludeFromCapture").toBool());
}

// The pointer's crossings of the window's edge reach the listeners; moving over a child is none.
TEST_F(WindowManagementTest, ThePointersCrossingsOfTheWindowReachTheListeners) {
  auto* child = new QWidget(&window);
  child->setGeometry(10, 10, 50, 50);
  child->show();
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), window.mapToGlobal(QPointF(5, 5)));
  QCoreApplication::sendEvent(&window, &enter);
  QEnterEvent enterChild(QPointF(5, 5), QPointF(15, 15), window.mapToGlobal(QPointF(15, 15)));
  QCoreApplication::sendEvent(child, &enterChild);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(&window, &leave);
  EXPECT_EQ(listener.pointer, (QStringList{u"entered"_s, u"left"_s}));
}
