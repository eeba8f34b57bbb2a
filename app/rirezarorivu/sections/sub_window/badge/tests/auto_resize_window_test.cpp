/*
 * Drives the notice-window sizing code against a fake window host and checks the operations that
 * reach it. The resize tests put fixed-height content in a shown frame, run the event loop until a
 * setSize or a controller notification arrives, then compare the numbers. The last test starts
 * from a full-screen message instead, which runs a registered listener that awaits the frame
 * reset. The host keeps adding to one list of operations through a test, so a test either clears
 * it or counts on from the earlier total.
 */
#include <QtCore/QCborMap>
#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "wait_until.h"
#include "auto_resize_window_widget.h"
#include "await_task.h"
#include "cbor_frame.h"
#include "multi_window.h"
#include "ubw_reset_frame.h"
#include "window_test_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;
using vn::toolkit::cborMap;

namespace {

constexpr qint64 kWindowId = 7;

// Content whose natural height the test sets.
struct Content {
  // The struct deletes nothing: block belongs to root through Qt's parent link, and root is handed
  // to the frame under test.
  QWidget* root = new QWidget;
  QWidget* block = new QWidget(root);
  explicit Content(int height) {
    auto* layout = new QVBoxLayout(root);
    // Zero margins make root's natural height equal block's height; the style's default margins
    // would shift each expected number.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(block);
    block->setFixedHeight(height);
  }
};

class AutoResizeWindowTest : public WindowMessagingTest {
 protected:
  void SetUp() override {
    WindowMessagingTest::SetUp();
    becomeSubWindow(QString::number(kWindowId));
  }
  // Collects from all windows in the order the host recorded them, so first() is the oldest
  // request and last() the newest.
  QList<QCborMap> operationsNamed(const QString& name) const {
    QList<QCborMap> found;
    for (const auto& op : host.operations) {
      if (op.operation == name) found.append(op.arguments);
    }
    return found;
  }
  // The caller owns the frame, and controller may be null. The width of 400 set before show() is
  // the width the tests later expect in setSize and in the notified sizes.
  std::unique_ptr<AutoResizeWindowWidget> showFrame(Content& content, AutoResizeWindowController* controller,
                                                    bool resizeWindow) {
    auto frame = std::make_unique<AutoResizeWindowWidget>(content.root, controller, kWindowId, resizeWindow);
    frame->resize(400, 200);
    frame->show();
    return frame;
  }
};

// The window takes the content's height plus 2, between the least and the most a notice may be.
TEST_F(AutoResizeWindowTest, WindowTakesTheClampedContentHeight) {
  struct Case {
    int content;
    double window;
  };
  // 60 and 1000 fall outside the limits and come out as 102 and 802; 300 lies inside, so it gives
  // 300 + 2 = 302.
  for (const Case& c : {Case{60, 102}, Case{1000, 802}, Case{300, 302}}) {
    // Without this, first() below would still find the setSize of the previous round.
    host.operations.clear();
    Content content(c.content);
    auto frame = showFrame(content, nullptr, true);
    // The resize comes through the event loop, so it has to be waited for; the assert also keeps
    // first() off an empty list.
    ASSERT_TRUE(vn::test::waitUntil([this] { return !operationsNamed(u"setSize"_s).isEmpty(); })) << c.content;
    const QCborMap size = operationsNamed(u"setSize"_s).first();
    EXPECT_EQ(size.value(u"w"_s).toDouble(), 400) << c.content;
    EXPECT_EQ(size.value(u"h"_s).toDouble(), c.window) << c.content;
    EXPECT_EQ(host.operations.first().windowId, kWindowId);
    EXPECT_EQ(operationsNamed(u"setCornerRadius"_s).value(0).value(u"radius"_s).toInteger(), 8);
  }
}

// A burst of changes gives one resize; a re-layout at the same height touches nothing.
TEST_F(AutoResizeWindowTest, OnlyRealHeightChangesResizeTheWindow) {
  Content content(200);
  auto frame = showFrame(content, nullptr, true);
  // The resize for the opening height must be counted before the burst starts, or the two could
  // merge and the count would not reach 2.
  ASSERT_TRUE(vn::test::waitUntil([this] { return operationsNamed(u"setSize"_s).size() == 1; }));
  // Both heights are set with no event loop run between them, so one resize is due, for the last
  // height: 260 + 2 = 262.
  content.block->setFixedHeight(250);
  content.block->setFixedHeight(260);
  ASSERT_TRUE(vn::test::waitUntil([this] { return operationsNamed(u"setSize"_s).size() == 2; }));
  EXPECT_FALSE(frame->refreshPending());
  EXPECT_EQ(operationsNamed(u"setSize"_s).last().value(u"h"_s).toDouble(), 262);
  // The height is still 260 here. Once the refresh is done, the extra processEvents() lets a late
  // setSize arrive before the count is checked again.
  frame->refresh();
  ASSERT_TRUE(vn::test::waitUntil([&frame] { return !frame->refreshPending(); }));
  QCoreApplication::processEvents();
  EXPECT_EQ(operationsNamed(u"setSize"_s).size(), 2);
}

// Without resizing the window itself, the controller learns of each change; before the first
// layout there is nothing to tell. A language switch re-measures after the refresh delay.
TEST_F(AutoResizeWindowTest, ControllerLearnsTheSizeAndALanguageSwitchRemeasures) {
  AutoResizeWindowController controller;
  QList<QSizeF> notified;
  QObject::connect(&controller, &AutoResizeWindowController::sizeChanged,
                   [&notified](QSizeF size) { notified.append(size); });
  Content content(150);
  // Declared after the controller and the content, so the frame is destroyed first, while the
  // controller it was given still exists.
  AutoResizeWindowWidget frame(content.root, &controller, kWindowId, false);
  EXPECT_EQ(controller.currentSize(), std::nullopt);
  frame.resize(400, 200);
  frame.show();
  ASSERT_TRUE(vn::test::waitUntil([&notified] { return !notified.isEmpty(); }));
  // The controller gets the plain content height, 150, without the 2 added when the window itself
  // is resized.
  EXPECT_EQ(notified.first(), QSizeF(400, 150));
  ASSERT_TRUE(vn::test::waitUntil([&frame] { return frame.lastAppliedHeight() == 150; }));
  EXPECT_TRUE(operationsNamed(u"setSize"_s).isEmpty());

  notified.clear();
  QEvent change(QEvent::LanguageChange);
  // sendEvent() delivers before it returns, so the pending refresh can be checked at once.
  QCoreApplication::sendEvent(&frame, &change);
  EXPECT_TRUE(frame.refreshPending());
  ASSERT_TRUE(vn::test::waitUntil([&frame] { return !frame.refreshPending(); }));
  EXPECT_TRUE(notified.isEmpty());  // same height: nothing to tell

  content.block->setFixedHeight(180);
  // The checks below follow with no event loop run in between, so the new size must reach the
  // controller within this call.
  content.root->adjustSize();
  EXPECT_EQ(controller.currentSize(), QSizeF(400, 180));
  ASSERT_FALSE(notified.isEmpty());
  EXPECT_EQ(notified.last(), QSizeF(400, 180));

  controller.dispose();
  EXPECT_EQ(controller.currentSize(), std::nullopt);
}

// After another window switched full screen, a notice puts its frame back and rounds it again.
TEST_F(AutoResizeWindowTest, FullScreenSwitchOfAnotherWindowResetsTheFrame) {
  host.operationAnswer = [](const FakeMultiWindow::Operation& op) -> QCborValue {
    if (op.operation == u"frame"_s) {
      // The height is text while the other three are integers; all four must be read as numbers.
      return cborMap(u"x"_s, 3000, u"y"_s, 1600, u"width"_s, 800, u"height"_s, u"348"_s);
    }
    return QCborValue(QCborValue::Null);
  };
  UbwVmResetFrame viewModel;
  int calls = 0;
  // The listener holds references to viewModel and calls, so it has to be removed by its key
  // before the test returns.
  UbwResetFrame::addListener(
      [&] {
        ++calls;
        awaitTask(viewModel.resetFrame(kWindowId, 2.0));
      },
      u"notice-1"_s);
  awaitTask(AppSubWindowsListenerManager::share().dispatchMessage(u"oneWindowSwitchFullScreen"_s, {}, {}));
  EXPECT_EQ(calls, 1);
  ASSERT_FALSE(printed.filter(u"resetFrame rectMap:"_s).isEmpty());
  const QCborMap frame = operationsNamed(u"setFrame"_s).value(0);
  // The host's rectangle is divided by the 2.0 passed to resetFrame: 3000, 1600, 800 and 348
  // become 1500, 800, 400 and 174.
  EXPECT_EQ(frame, cborMap(u"l"_s, 1500.0, u"t"_s, 800.0, u"w"_s, 400.0, u"h"_s, 174.0, u"placement"_s,
                           int(vn::toolkit::MonitorPlacement::root), u"ratio"_s, 1.0));
  EXPECT_EQ(operationsNamed(u"setCornerRadius"_s).value(0).value(u"radius"_s).toInteger(), 10);

  // No map: nothing set. A failing host: printed, nothing set.
  host.operations.clear();
  // An integer stands where the rectangle map is expected.
  host.operationAnswer = [](const FakeMultiWindow::Operation&) -> QCborValue { return QCborValue(3); };
  awaitTask(viewModel.resetFrame(kWindowId));
  EXPECT_TRUE(operationsNamed(u"setFrame"_s).isEmpty());
  host.operationAnswer = [](const FakeMultiWindow::Operation&) -> QCborValue {
    throw vn::toolkit::MultiWindowError(u"gone"_s);
  };
  printed.clear();
  // The host's exception must end inside resetFrame as a printed line; if it escaped, the listener
  // awaiting it would fail too.
  awaitTask(viewModel.resetFrame(kWindowId));
  EXPECT_TRUE(printed.contains(u"resetFrame error:gone"_s)) << printed.join(u'\n').toStdString();

  UbwResetFrame::removeListener(u"notice-1"_s);
  // The same message after the removal must leave the count at 1.
  awaitTask(AppSubWindowsListenerManager::share().dispatchMessage(u"oneWindowSwitchFullScreen"_s, {}, {}));
  EXPECT_EQ(calls, 1);
}

}  // namespace
