// The split-screen drag across two windows on a scripted mouse-capture plug-in: one computer-wide
// mouse state, one plug-in instance per window answering from it, the helpers on a manual clock.

#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <memory>

#include "controller/rd_split_screen_drag_helper.h"
#include "controller/rd_split_screen_mouse_capture.h"
#include "manual_time_source.h"
#include "recording_logger.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The computer's mouse as the plug-in follows it: which window (0, 1; -1 none) is under the
// cursor and where the cursor is in each window's client area.
struct Desk {
  // One Desk is shared by both windows' captures. Tests change it directly to play the user:
  // setting `dragging` to false is the release of the button.
  bool dragging = false;
  int over = -1;
  QPoint client[2];
};

// No method here awaits anything, and a QCoro task starts running when called, so each answer is
// ready at once. The tests can therefore check the helper straight after a press or a clock step,
// without an event loop.
class ScriptedCapture final : public RdSplitScreenMouseCapture {
 public:
  ScriptedCapture(std::shared_ptr<Desk> desk, int window) : _desk(std::move(desk)), _window(window) {}
  QCoro::Task<> init(QString, int) override { co_return; }
  QCoro::Task<bool> startDrag() override {
    ++startCalls;
    // A refused start leaves the shared state untouched, so the other window does not see a drag
    // either.
    if (startAnswer) _desk->dragging = true;
    co_return startAnswer;
  }
  // The call is counted but `dragging` stays as it is, so a test can tell who ended the drag from
  // the state that ended it.
  QCoro::Task<bool> endDrag() override {
    ++endCalls;
    co_return true;
  }
  QCoro::Task<bool> isDragging() override { co_return _desk->dragging; }
  QCoro::Task<bool> isOverThisWindow() override { co_return _desk->over == _window; }
  QCoro::Task<bool> isOutAllWindows() override { co_return _desk->over == -1; }
  QCoro::Task<std::optional<QPoint>> screenToClient() override {
    // There is a position only for the window under the cursor. With `over` at 1, window 0 gets
    // nullopt, and at -1 both do; `givePosition` makes the same answer happen over the right
    // window.
    if (_desk->over != _window || !givePosition) co_return std::nullopt;
    const QPoint point = _desk->client[_window];
    co_return point;
  }

  bool startAnswer = true;
  bool givePosition = true;
  int startCalls = 0;
  int endCalls = 0;

 private:
  std::shared_ptr<Desk> _desk;
  int _window;
};

struct Sent {
  QString kind;
  QPointF position;
  int buttons = 0;
};

// One split-screen window: its render box, its helper and what it sent to its remote screen.
struct Window {
  // The callbacks capture `this`, so a Window must stay where it was built. The getters are set
  // before init(), which may already start the watch timer.
  Window(std::shared_ptr<Desk> desk, int index, double ratio) {
    top.resize(400, 300);
    box = new QWidget(&top);
    // The box fills its window from the origin, so window and box coordinates agree until a test
    // moves it.
    box->setGeometry(0, 0, 400, 300);
    capture = std::make_shared<ScriptedCapture>(std::move(desk), index);
    RdSplitScreenDragHelper::Session session;
    // `split` is read at each call, so a test can change the mode while the helper lives.
    session.isSplitMode = [this] { return split; };
    session.sendMouseMove = [this](int buttons, QPointF position, QSizeF) {
      sent.push_back({u"move"_s, position, buttons});
    };
    session.sendMouseUp = [this](QPointF position, QSizeF) { sent.push_back({u"up"_s, position, 0}); };
    helper = std::make_unique<RdSplitScreenDragHelper>(session, capture);
    helper->contextGetter = [ratio] { return ratio; };
    helper->renderBoxGetter = [this] { return box; };
    helper->init(u"fast"_s, index);
  }

  int count(const QString& kind) const {
    int n = 0;
    for (const Sent& s : sent) n += s.kind == kind ? 1 : 0;
    return n;
  }

  bool split = true;
  QWidget top;
  QWidget* box = nullptr;
  std::shared_ptr<ScriptedCapture> capture;
  std::unique_ptr<RdSplitScreenDragHelper> helper;
  std::vector<Sent> sent;
};

class SplitScreenDrag : public ::testing::Test {
 protected:
  // The clock must exist before `scoped` installs it, which the order of the members ensures.
  // Windows are built in the test bodies, so their timers run on this clock.
  SplitScreenDrag() : clock(std::make_shared<vn::toolkit::ManualTimeSource>()), scoped(clock) {
    VnLogger::setImpl(&logs);
  }
  // The logger points at a member of this fixture and is detached before that member is destroyed.
  ~SplitScreenDrag() override { VnLogger::setImpl(nullptr); }

  // The surface view's part of a left press in window `w`.
  void pressIn(Window& w) {
    // The flag is set before the call, as the view does it. A refused start clears it again, which
    // one of the tests below relies on.
    w.helper->isDragging = true;
    QCoro::Task<> down = w.helper->onPointerDown();
  }

  std::shared_ptr<vn::toolkit::ManualTimeSource> clock;
  vn::toolkit::ScopedTimeSource scoped;
  vn::test::RecordingLogger logs;
  std::shared_ptr<Desk> desk = std::make_shared<Desk>();
};

TEST_F(SplitScreenDrag, ADragFromAReleasedOverBIsCarriedByTheWindowUnderTheCursor) {
  Window a(desk, 0, 1.0);
  Window b(desk, 1, 1.0);
  EXPECT_TRUE(a.helper->isWatching());
  EXPECT_FALSE(a.helper->isPolling());

  desk->over = 0;
  desk->client[0] = QPoint(10, 20);
  pressIn(a);
  EXPECT_TRUE(logs.contains(u"[RdSplitScreenDragHelper] start_drag ok=true"_s));
  EXPECT_TRUE(a.helper->isPolling());
  EXPECT_TRUE(a.helper->isCaptureDragStarted());
  // One 16 ms step gives exactly one poll, hence one move.
  clock->advance(16);
  ASSERT_EQ(a.count(u"move"_s), 1);
  EXPECT_EQ(a.sent.back().position, QPointF(10, 20));
  EXPECT_EQ(a.sent.back().buttons, 1);

  // B picks the drag up within one watch interval.
  EXPECT_FALSE(b.helper->isPolling());
  clock->advance(100);
  EXPECT_TRUE(b.helper->isPolling());
  EXPECT_EQ(b.count(u"move"_s), 0) << "B sends nothing while the cursor is over A";

  const int aMoves = a.count(u"move"_s);
  desk->over = 1;
  desk->client[1] = QPoint(50, 60);
  // Two poll intervals of 16 ms pass, so B must have sent at least two moves.
  clock->advance(32);
  EXPECT_EQ(a.count(u"move"_s), aMoves) << "A sends nothing while the cursor is over B";
  EXPECT_GE(b.count(u"move"_s), 2);
  EXPECT_EQ(b.sent.back().position, QPointF(50, 60));

  desk->dragging = false;
  clock->advance(16);
  // Only B is under the cursor at the release, so B alone sends the button-up, at the position it
  // last polled.
  EXPECT_EQ(b.count(u"up"_s), 1);
  EXPECT_EQ(b.sent.back().kind, u"up"_s);
  EXPECT_EQ(b.sent.back().position, QPointF(50, 60));
  EXPECT_EQ(a.count(u"up"_s), 0);
  EXPECT_FALSE(a.helper->isPolling());
  EXPECT_FALSE(b.helper->isPolling());
  EXPECT_TRUE(a.helper->isWatching());
  // A started the plug-in's drag and ends it; its press stays set until a later release there.
  EXPECT_EQ(a.capture->endCalls, 1);
  EXPECT_EQ(b.capture->endCalls, 0);
  EXPECT_FALSE(a.helper->isCaptureDragStarted());
  EXPECT_TRUE(a.helper->isDragging);
  EXPECT_FALSE(b.helper->isDragging);
  clock->advance(500);
  EXPECT_EQ(a.count(u"up"_s) + b.count(u"up"_s), 1) << "one release, one button-up";
}

TEST_F(SplitScreenDrag, AReleaseOutsideAllWindowsEndsTheDragInEveryPollingWindowAtItsLastPosition) {
  Window a(desk, 0, 1.0);
  Window b(desk, 1, 1.0);
  desk->over = 0;
  desk->client[0] = QPoint(5, 6);
  pressIn(a);
  // This gives B's watch time to notice the drag; B has to be polling before the cursor reaches
  // it.
  clock->advance(100);
  desk->over = 1;
  desk->client[1] = QPoint(70, 80);
  clock->advance(16);
  // With the cursor outside, neither capture gives a position any more. Each window has to fall
  // back on its last one: (5, 6) for A and (70, 80) for B.
  desk->over = -1;
  clock->advance(16);
  desk->dragging = false;
  clock->advance(16);
  ASSERT_EQ(a.count(u"up"_s), 1);
  ASSERT_EQ(b.count(u"up"_s), 1);
  EXPECT_EQ(a.sent.back().position, QPointF(5, 6));
  EXPECT_EQ(b.sent.back().position, QPointF(70, 80));
  EXPECT_FALSE(a.helper->isDragging);
}

TEST_F(SplitScreenDrag, OnlyAPrimaryPressInSplitModeStartsTheDrag) {
  struct Row {
    bool split;
    int buttons;
    bool starts;
  };
  // Left and right together are refused too, so the button mask must equal the left button and not
  // merely contain it.
  for (const Row& row : {Row{true, int(Qt::LeftButton), true}, Row{true, int(Qt::RightButton), false},
                         Row{true, int(Qt::LeftButton | Qt::RightButton), false},
                         Row{false, int(Qt::LeftButton), false}}) {
    EXPECT_EQ(RdSplitScreenDragHelper::startsDrag(row.split, row.buttons), row.starts)
        << "split " << row.split << " buttons " << row.buttons;
  }
}

TEST_F(SplitScreenDrag, LeavingSplitModeStopsBothTimersAndComingBackWatchesAgain) {
  Window a(desk, 0, 1.0);
  desk->over = 0;
  pressIn(a);
  ASSERT_TRUE(a.helper->isPolling());
  a.split = false;
  // Changing `split` alone does not stop the timers; the helper acts on it when told of the
  // change.
  a.helper->onViewModelChanged();
  EXPECT_FALSE(a.helper->isPolling());
  EXPECT_FALSE(a.helper->isWatching());
  clock->advance(1000);
  EXPECT_TRUE(a.sent.empty());
  a.split = true;
  a.helper->onViewModelChanged();
  EXPECT_TRUE(a.helper->isWatching());
}

TEST_F(SplitScreenDrag, ThePlugInsPhysicalPositionIsDividedByTheRatioAndMadeLocalToTheRenderBox) {
  Window a(desk, 0, 1.5);
  desk->over = 0;
  desk->client[0] = QPoint(300, 150);
  pressIn(a);
  clock->advance(16);
  ASSERT_EQ(a.count(u"move"_s), 1);
  // 300 / 1.5 = 200 and 150 / 1.5 = 100; the box is still at the origin, so nothing is taken off.
  EXPECT_EQ(a.sent.back().position, QPointF(200, 100));
  // A render box lower in its window takes its own offset off.
  a.box->setGeometry(20, 32, 360, 260);
  clock->advance(16);
  // The offset is taken off after the division, in logical pixels: 200 - 20 = 180 and 100 - 32 =
  // 68.
  EXPECT_EQ(a.sent.back().position, QPointF(180, 68));
}

TEST_F(SplitScreenDrag, ARefusedStartLeavesTheDragToTheView) {
  Window a(desk, 0, 1.0);
  a.capture->startAnswer = false;
  desk->over = 0;
  pressIn(a);
  EXPECT_TRUE(logs.contains(u"[RdSplitScreenDragHelper] start_drag ok=false"_s));
  EXPECT_FALSE(a.helper->isDragging) << "the view's own moves and release must carry this drag";
  EXPECT_FALSE(a.helper->isPolling());
  EXPECT_FALSE(a.helper->isCaptureDragStarted());
  clock->advance(200);
  EXPECT_TRUE(a.sent.empty());
}

TEST_F(SplitScreenDrag, AMissingCursorPositionSendsNothingAndTheNextTickTriesAgain) {
  Window a(desk, 0, 1.0);
  desk->over = 0;
  pressIn(a);
  // The position is withheld only after the press, so the drag has started and the helper keeps
  // polling.
  a.capture->givePosition = false;
  clock->advance(16);
  EXPECT_TRUE(a.sent.empty());
  a.capture->givePosition = true;
  desk->client[0] = QPoint(1, 2);
  clock->advance(16);
  EXPECT_EQ(a.count(u"move"_s), 1);
}

TEST_F(SplitScreenDrag, OutsideSplitModeNothingIsWatched) {
  Window a(desk, 0, 1.0);
  a.split = false;
  // The Window constructor has already called init() in split mode, so that watch is stopped first
  // and init() runs again with the mode off.
  a.helper->stopAll();
  a.helper->init(u""_s, 0);
  EXPECT_FALSE(a.helper->isWatching());
  // A drag is under way on the desk, and without a watch timer the helper must not pick it up.
  desk->dragging = true;
  clock->advance(300);
  EXPECT_FALSE(a.helper->isPolling());
}

}  // namespace
