#include <QtCore/QCborMap>
#include <QtCore/QCoreApplication>

#include <optional>

#include "await_task.h"
#include "cbor_frame.h"
#include "multi_window.h"
#include "right_bottom_window_y_helper.h"
#include "right_bottom_window_y_manager.h"
#include "window_test_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;
using vn::toolkit::cborMap;
using vn::toolkit::WindowAlignment;

namespace {

constexpr double kScreenHeight = 1080;
constexpr double kDock = 40;

// One move the stack asked of a window: a bottom margin, or a top edge.
struct Move {
  qint64 windowId;
  std::optional<double> margin;
  std::optional<double> top;
  bool operator==(const Move&) const = default;
};

void PrintTo(const Move& move, std::ostream* out) {
  *out << "{window " << move.windowId;
  if (move.margin) *out << " margin " << *move.margin;
  if (move.top) *out << " top " << *move.top;
  *out << "}";
}

Move margin(qint64 windowId, double value) { return Move{windowId, value, std::nullopt}; }
Move top(qint64 windowId, double value) { return Move{windowId, std::nullopt, value}; }

QCborMap report(const QString& keyCode, const QCborValue& windowId, double height, bool isUpdatePosition = true) {
  return cborMap(u"keyCode"_s, keyCode, u"subWindowId"_s, windowId, u"height"_s, height, u"width"_s, 400, u"x"_s, 0,
                 u"y"_s, 0, u"isUpdatePosition"_s, isUpdatePosition);
}

class RightBottomWindowYTest : public WindowMessagingTest {
 protected:
  void SetUp() override {
    WindowMessagingTest::SetUp();
    becomeMainWindow();
    manager().resetForTest();
    manager().setScreen(kScreenHeight, kDock);
  }
  void TearDown() override {
    manager().resetForTest();
    WindowMessagingTest::TearDown();
  }
  static RightBottomWindowYManager& manager() { return RightBottomWindowYManager::share(); }
  void update(const QCborMap& payload) { awaitTask(manager().update(payload)); }
  void remove(const QString& keyCode) { awaitTask(manager().remove(cborMap(u"keyCode"_s, keyCode))); }
  // The moves asked since the last call.
  QList<Move> takeMoves() {
    QList<Move> moves;
    for (const auto& op : host.operations) {
      if (op.operation == u"setAlignmentPosition"_s) {
        EXPECT_EQ(op.arguments.value(u"alignment"_s).toInteger(), int(WindowAlignment::bottomRight));
        EXPECT_TRUE(op.arguments.value(u"w"_s).isUndefined());  // the window keeps its size
        moves.append(margin(op.windowId, op.arguments.value(u"v"_s).toDouble()));
      } else if (op.operation == u"setTop"_s) {
        moves.append(top(op.windowId, op.arguments.value(u"t"_s).toDouble()));
      }
    }
    host.operations.clear();
    return moves;
  }
};

// Each window sits 2 px above the one below it; a window reported again keeps its place and the
// newer ones follow its new height.
TEST_F(RightBottomWindowYTest, ReportsStackWindowsTwoPixelsApart) {
  update(report(u"badgeWillConnect_1"_s, u"11"_s, 200));
  EXPECT_EQ(takeMoves(), (QList<Move>{margin(11, 0)}));
  EXPECT_EQ(manager().subWindowList().at(0).stackIndex, 0);

  update(report(u"badgeWillConnect_2"_s, u"12"_s, 170));
  EXPECT_EQ(takeMoves(), (QList<Move>{margin(12, 202)}));

  update(report(u"badgeWillConnect_1"_s, u"11"_s, 230));
  EXPECT_EQ(takeMoves(), (QList<Move>{margin(11, 0), margin(12, 232)}));
  ASSERT_EQ(manager().subWindowList().size(), 2);
  EXPECT_EQ(manager().subWindowList().at(0).keyCode, u"badgeWillConnect_1"_s);
  EXPECT_EQ(manager().subWindowList().at(0).stackIndex, 0);
  EXPECT_EQ(manager().subWindowList().at(1).stackIndex, 1);
}

// Deleting the lowest moves the others down by its height + 2; the highest moves nothing; an
// unknown key code changes nothing. A new window lands on top of what is left.
TEST_F(RightBottomWindowYTest, DeletesMoveOnlyTheWindowsAbove) {
  update(report(u"a"_s, u"1"_s, 100));
  update(report(u"b"_s, u"2"_s, 150));
  update(report(u"c"_s, u"3"_s, 120));
  takeMoves();

  remove(u"a"_s);
  EXPECT_EQ(takeMoves(), (QList<Move>{margin(2, 0), margin(3, 152)}));
  remove(u"c"_s);
  EXPECT_TRUE(takeMoves().isEmpty());
  remove(u"never-reported"_s);
  EXPECT_TRUE(takeMoves().isEmpty());
  ASSERT_EQ(manager().subWindowList().size(), 1);

  update(report(u"d"_s, u"4"_s, 80));
  EXPECT_EQ(manager().subWindowList().last().stackIndex, 2);
  EXPECT_EQ(takeMoves(), (QList<Move>{margin(4, 152)}));
}

TEST_F(RightBottomWindowYTest, UpdatesWithoutAUsableWindowIdChangeNothing) {
  update(report(u"a"_s, u"5"_s, 100));
  takeMoves();
  const QList<QCborMap> payloads = {
      report(u"b"_s, u"-1"_s, 100), report(u"b"_s, u"0"_s, 100), report(u"b"_s, u"x"_s, 100),
      report(u"b"_s, QCborValue(), 100), report(u"a"_s, u"-1"_s, 300), QCborMap(),
      cborMap(u"keyCode"_s, 7, u"subWindowId"_s, 9, u"height"_s, u"tall"_s)};
  for (const QCborMap& payload : payloads) {
    update(payload);
    EXPECT_TRUE(takeMoves().isEmpty()) << payload.toCborValue().toDiagnosticNotation().toStdString();
  }
  ASSERT_EQ(manager().subWindowList().size(), 1);
  EXPECT_EQ(manager().subWindowList().at(0).height, 100);
}

// Placement by top edge: no edge goes above H - D - (D + the five lowest heights).
TEST_F(RightBottomWindowYTest, UpdateAllPlacesByTopEdgeUnderTheLimit) {
  for (int i = 1; i <= 6; ++i) update(report(u"w"_s + QString::number(i), QString::number(i), 170, false));
  takeMoves();
  awaitTask(manager().updateAll());
  const double base = kScreenHeight - kDock;
  EXPECT_EQ(takeMoves(), (QList<Move>{top(1, base - 172), top(2, base - 344), top(3, base - 516), top(4, base - 688),
                                      top(5, base - 860), top(6, base - 890)}));
  update(report(u"w7"_s, u"7"_s, 170, false));
  takeMoves();
  awaitTask(manager().updateAll());
  EXPECT_EQ(takeMoves().last(), top(7, base - 890));
}

// A stack taller than the screen piles up at its top instead of leaving it.
TEST_F(RightBottomWindowYTest, MarginsStayOnTheScreen) {
  manager().setScreen(1000, kDock);
  QList<Move> last;
  for (int i = 1; i <= 7; ++i) {
    update(report(u"w"_s + QString::number(i), QString::number(i), 170));
    last.append(takeMoves());
  }
  EXPECT_EQ(last, (QList<Move>{margin(1, 0), margin(2, 172), margin(3, 344), margin(4, 516), margin(5, 688),
                               margin(6, 830), margin(7, 830)}));
}

// A failed move is printed and the others still move; the failed window keeps its place in the
// offsets of the windows above it.
TEST_F(RightBottomWindowYTest, AFailedMoveIsPrintedAndTheOthersStillMove) {
  update(report(u"a"_s, u"1"_s, 100));
  update(report(u"b"_s, u"2"_s, 100));
  update(report(u"c"_s, u"3"_s, 100));
  takeMoves();
  host.operationAnswer = [](const FakeMultiWindow::Operation& op) -> QCborValue {
    if (op.windowId == 2) throw vn::toolkit::MultiWindowError(u"gone"_s);
    return QCborValue(QCborValue::Null);
  };
  printed.clear();
  update(report(u"a"_s, u"1"_s, 50));
  EXPECT_EQ(takeMoves(), (QList<Move>{margin(1, 0), margin(2, 52), margin(3, 154)}));
  EXPECT_TRUE(printed.contains(u"设置y失败：gone"_s)) << printed.join(u'\n').toStdString();
}

// The senders and the main window's table meet: a report and a delete through window messages.
TEST_F(RightBottomWindowYTest, HelperMessagesReachTheRegisteredHandlers) {
  RightBottomWindowYManager::rbwYManagerListener();
  manager().setScreen(kScreenHeight, kDock);
  RBWindowYModel model;
  model.keyCode = u"badgeAdddBlack_3"_s;
  model.subWindowId = u"8"_s;
  model.height = 174;
  model.width = 400;
  model.x = 0;
  model.y = 0;
  model.isUpdatePosition = true;
  awaitTask(RightBottomWindowYHelper::update(model));
  EXPECT_EQ(takeMoves(), (QList<Move>{margin(8, 0)}));
  ASSERT_EQ(manager().subWindowList().size(), 1);
  EXPECT_EQ(manager().subWindowList().at(0).toJson(), model.toJson());
  awaitTask(RightBottomWindowYHelper::deleteWindow(u"badgeAdddBlack_3"_s));
  EXPECT_TRUE(manager().subWindowList().isEmpty());
}

TEST(RBWindowYModelTest, JsonCarriesTheSevenKeysInOrder) {
  const RBWindowYModel model = RBWindowYModel::fromJson(
      cborMap(u"keyCode"_s, u"k"_s, u"subWindowId"_s, u"3"_s, u"height"_s, 170.5, u"isUpdatePosition"_s, u"true"_s));
  EXPECT_FALSE(model.isUpdatePosition);  // only a bool counts
  EXPECT_EQ(model.windowId(), 3);
  const QCborMap json = model.toJson();
  QStringList keys;
  for (auto it = json.constBegin(); it != json.constEnd(); ++it) keys.append(it.key().toString());
  EXPECT_EQ(keys, (QStringList{u"keyCode"_s, u"subWindowId"_s, u"height"_s, u"width"_s, u"x"_s, u"y"_s,
                               u"isUpdatePosition"_s}));
  EXPECT_EQ(json.value(u"height"_s).toDouble(), 170.5);
  EXPECT_TRUE(json.value(u"width"_s).isNull());
}

}  // namespace
