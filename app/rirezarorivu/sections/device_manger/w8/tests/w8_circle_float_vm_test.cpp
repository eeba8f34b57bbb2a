// The badge's moves and clicks against a recording window layer.
#include <QtCore/QCborMap>
#include <QtCore/QHash>
#include <QtCore/QSet>

#include <QtCore/QFile>
#include <QtGui/QEnterEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include "await_task.h"
#include "multi_window.h"
#include "qstring_print.h"
#include "ubw_badge_w8_circle_float_widget.h"
#include "w8_circle_float_vm.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;
namespace vm = w8_circle_float_vm;

namespace {

// Window 7 is the badge, 9 the float window; frames in physical pixels.
class FakeWindows final : public W8CircleFloatServices {
 public:
  QString own = u"7"_s;
  int attach = 9;
  QHash<qint64, QPointF> at{{7, QPointF(1500, 600)}, {9, QPointF(0, 0)}};
  QSet<qint64> visible;
  double screenWidth = 1920;
  double screenHeight = 1080;
  bool frameIsMap = true;
  QStringList log;
  QStringList events;

  QString ownWindowId() override { return own; }
  QCoro::Task<int> attachWinId() override {
    const int id = attach;
    co_return id;
  }
  QCoro::Task<QString> attachId() override {
    const QString id = QString::number(attach);
    co_return id;
  }
  QCoro::Task<QCborValue> frame(qint64 id) override {
    if (!frameIsMap) co_return QCborValue(u"no"_s);
    QCborMap map;
    map.insert(u"x"_s, at.value(id).x());
    map.insert(u"y"_s, at.value(id).y());
    co_return QCborValue(map);
  }
  QCoro::Task<double> devicePixelRatio(qint64) override { co_return 1.0; }
  QCoro::Task<QCborValue> screenUnderMouse() override {
    QCborMap map;
    map.insert(u"deviceWidth"_s, screenWidth);
    map.insert(u"deviceHeight"_s, screenHeight);
    co_return QCborValue(map);
  }
  QCoro::Task<> move(qint64 id, double x, double y) override {
    log << u"move %1 %2,%3"_s.arg(id).arg(x).arg(y);
    at[id] = QPointF(x, y);
    co_return;
  }
  QCoro::Task<> safeMove(qint64 id, double x, double y) override {
    log << u"safeMove %1 %2,%3"_s.arg(id).arg(x).arg(y);
    at[id] = QPointF(x, y);
    co_return;
  }
  QCoro::Task<> setFrame(qint64 id, QRectF frame, double ratio) override {
    log << u"setFrame %1 %2,%3 %4x%5 r%6"_s.arg(id).arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()).arg(ratio);
    co_return;
  }
  QCoro::Task<bool> isVisible(qint64 id) override {
    const bool shown = visible.contains(id);
    co_return shown;
  }
  QCoro::Task<> showOnRoot(qint64 id) override {
    log << u"show %1"_s.arg(id);
    visible.insert(id);
    co_return;
  }
  QCoro::Task<> hideAtOnce(qint64 id) override {
    log << u"hideAtOnce %1"_s.arg(id);
    visible.remove(id);
    co_return;
  }
  QCoro::Task<> setSkipTaskbar(qint64 id, bool on) override {
    log << u"setSkipTaskbar %1 %2"_s.arg(id).arg(on);
    co_return;
  }
  QCoro::Task<> setLayeredBackground(qint64 id, QByteArray picture) override {
    auto bytesOf = [](const QString& path) {
      QFile file(path);
      return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QString which = picture == bytesOf(UbwBadgeW8CircleFloatWidget::hotPicture())      ? u"hot"_s
                          : picture == bytesOf(UbwBadgeW8CircleFloatWidget::normalPicture()) ? u"normal"_s
                                                                                             : u"other"_s;
    log << u"setLayeredBackground %1 %2"_s.arg(id).arg(which);
    co_return;
  }
  QCoro::Task<> createFloatWindow() override {
    log << u"create badgeW8FloatWndView"_s;
    co_return;
  }
  void track(QString action, QString value) override { events << action + u" "_s + value; }
};

class W8CircleFloatVmTest : public ::testing::Test {
 protected:
  void SetUp() override { W8CircleFloatServices::install(windows); }
  void TearDown() override { W8CircleFloatServices::install(nullptr); }
  std::shared_ptr<FakeWindows> windows = std::make_shared<FakeWindows>();
};

TEST_F(W8CircleFloatVmTest, AtStartTheBadgeMovesSixtyLeftAndOneHundredEightUp) {
  awaitTask(vm::setWindowsPosition());
  EXPECT_EQ(windows->log, QStringList{u"move 7 1440,492"_s});
  // Without its id, or without a frame, it stays.
  for (const QString& id : {QString(), u"-1"_s}) {
    windows->log.clear();
    windows->own = id;
    awaitTask(vm::setWindowsPosition());
    EXPECT_TRUE(windows->log.isEmpty());
  }
  windows->own = u"7"_s;
  windows->frameIsMap = false;
  awaitTask(vm::setWindowsPosition());
  EXPECT_TRUE(windows->log.isEmpty());
}

// With r 1.5 on a screen 1080 high the top stays within 375…918, and the float window is 435 to
// the left of and 375 above the badge and is shown.
TEST_F(W8CircleFloatVmTest, ADragKeepsTheTopInItsBandAndBringsTheFloatWindowAlong) {
  struct Case {
    double dy;
    double top;
  };
  for (const Case& c : {Case{-1000, 375}, Case{-100, 500}, Case{1000, 918}}) {
    windows->at[7] = QPointF(1500, 600);
    windows->visible.clear();
    windows->log.clear();
    awaitTask(vm::moveWindow(QPointF(110, 200 + c.dy), QPointF(100, 200), 1.5));
    const QString top = QString::number(c.top);
    EXPECT_EQ(windows->log,
              (QStringList{u"setFrame 7 1510,%1 60x60 r1.5"_s.arg(top), u"safeMove 7 1510,%1"_s.arg(top),
                           u"setFrame 9 1075,%1 345x240 r1.5"_s.arg(c.top - 375),
                           u"safeMove 9 1075,%1"_s.arg(c.top - 375), u"show 9"_s}))
        << c.dy;
  }
  // Shown already, it is only moved.
  windows->log.clear();
  awaitTask(vm::moveWindow(QPointF(100, 200), QPointF(100, 200), 1.0));
  EXPECT_FALSE(windows->log.contains(u"show 9"_s));
  // No float window yet: the badge moves alone.
  windows->attach = -1;
  windows->log.clear();
  awaitTask(vm::moveWindow(QPointF(100, 200), QPointF(100, 200), 1.0));
  EXPECT_EQ(windows->log.size(), 2);
  // Without its own id nothing moves.
  windows->own = u"-1"_s;
  windows->log.clear();
  awaitTask(vm::moveWindow(QPointF(100, 200), QPointF(100, 200), 1.0));
  EXPECT_TRUE(windows->log.isEmpty());
}

TEST_F(W8CircleFloatVmTest, AClickShowsTheFloatWindowBesideTheBadgeAndTheNextHidesIt) {
  awaitTask(vm::showFloatAttachDlg(1.5));
  EXPECT_EQ(windows->log, (QStringList{u"safeMove 9 1065,225"_s, u"show 9"_s}));
  EXPECT_EQ(windows->events, QStringList{u"W0.8悬浮球 显示"_s});
  windows->log.clear();
  awaitTask(vm::showFloatAttachDlg(1.5));
  EXPECT_EQ(windows->log, (QStringList{u"hideAtOnce 9"_s, u"setSkipTaskbar 9 1"_s}));
  EXPECT_EQ(windows->events, (QStringList{u"W0.8悬浮球 显示"_s, u"W0.8悬浮球 隐藏"_s}));
  // Before the float window exists a click does nothing and reports nothing.
  for (const int none : {0, -1}) {
    windows->attach = none;
    windows->log.clear();
    awaitTask(vm::showFloatAttachDlg(1.0));
    EXPECT_TRUE(windows->log.isEmpty());
  }
  EXPECT_EQ(windows->events.size(), 2);
}

// The badge's own widget: its picture follows the pointer, a click toggles the float window, a
// quick second click counts as a click, and a drag moves the badge.
class UbwBadgeW8CircleFloatWidgetTest : public W8CircleFloatVmTest {
 protected:
  void SetUp() override {
    qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
    W8CircleFloatVmTest::SetUp();
    badge = std::make_unique<UbwBadgeW8CircleFloatWidget>();
    badge->move(300, 300);
    badge->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    badge.reset();
    W8CircleFloatVmTest::TearDown();
  }
  void mouse(QEvent::Type type, QPointF global) {
    QWidget* button = badge->button();
    QMouseEvent event(type, button->mapFromGlobal(global), global, Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &event);
    QApplication::processEvents();
  }
  std::unique_ptr<UbwBadgeW8CircleFloatWidget> badge;
};

TEST_F(UbwBadgeW8CircleFloatWidgetTest, StartsShiftedWithTheNormalPictureAndMakesTheFloatWindow) {
  EXPECT_TRUE(windows->log.contains(u"move 7 1440,492"_s)) << windows->log.join(u" | "_s).toStdString();
  EXPECT_TRUE(windows->log.contains(u"setLayeredBackground 7 normal"_s)) << windows->log.join(u" | "_s).toStdString();
  EXPECT_EQ(badge->size(), QSize(60, 60));
  EXPECT_EQ(badge->button()->accessibleName(), u"W0.8"_s);
  EXPECT_TRUE(vn::test::waitUntil([&] { return windows->log.contains(u"create badgeW8FloatWndView"_s); }, 5000));
}

TEST_F(UbwBadgeW8CircleFloatWidgetTest, ThePictureIsHotWhileThePointerIsOverTheBadge) {
  windows->log.clear();
  QEnterEvent enter(QPointF(30, 30), QPointF(30, 30), badge->mapToGlobal(QPointF(30, 30)));
  QApplication::sendEvent(badge.get(), &enter);
  EXPECT_TRUE(badge->hovered());
  QCursor::setPos(QPoint(5, 5));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(badge.get(), &leave);
  EXPECT_FALSE(badge->hovered());
  EXPECT_EQ(windows->log, (QStringList{u"setLayeredBackground 7 hot"_s, u"setLayeredBackground 7 normal"_s}));
}

TEST_F(UbwBadgeW8CircleFloatWidgetTest, ClicksToggleTheFloatWindowAndADragMovesTheBadge) {
  const QPointF middle = badge->mapToGlobal(QPointF(30, 30));
  mouse(QEvent::MouseButtonPress, middle);
  mouse(QEvent::MouseButtonRelease, middle);
  ASSERT_TRUE(vn::test::waitUntil([&] { return windows->events.size() == 1; }, 5000));
  EXPECT_TRUE(windows->visible.contains(9));
  // The second click of a quick pair arrives as a double click.
  mouse(QEvent::MouseButtonDblClick, middle);
  mouse(QEvent::MouseButtonRelease, middle);
  ASSERT_TRUE(vn::test::waitUntil([&] { return windows->events.size() == 2; }, 5000));
  EXPECT_EQ(windows->events, (QStringList{u"W0.8悬浮球 显示"_s, u"W0.8悬浮球 隐藏"_s}));
  EXPECT_FALSE(windows->visible.contains(9));
  // A drag 40 px down moves the badge by as much and brings the float window into view.
  windows->log.clear();
  windows->at[7] = QPointF(1500, 600);
  mouse(QEvent::MouseButtonPress, middle);
  mouse(QEvent::MouseMove, middle + QPointF(0, 40));
  mouse(QEvent::MouseButtonRelease, middle + QPointF(0, 40));
  ASSERT_TRUE(vn::test::waitUntil([&] { return windows->log.contains(u"show 9"_s); }, 5000))
      << windows->log.join(u" | "_s).toStdString();
  EXPECT_TRUE(windows->log.contains(u"safeMove 7 1500,640"_s)) << windows->log.join(u" | "_s).toStdString();
  EXPECT_EQ(windows->events.size(), 2) << "a drag is no click";
}

}  // namespace
