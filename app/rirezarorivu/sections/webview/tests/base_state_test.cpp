// The web pages' base state and the window listener: suspension after 10 s out of view, resumption
// when shown, the exit flag, window events on pages that follow their window and on those that do
// not, the command manager's view of it, the tab lifecycle and the cancellable delay.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtWidgets/QWidget>

#include <memory>

#include "await_task.h"
#include "base_state.h"
#include "bool_value_notifier.h"
#include "global.h"
#include "manual_time_source.h"
#include "navigator_notifier.h"
#include "recording_logger.h"
#include "vn_logger.h"
#include "web/web_view_controller.h"
#include "web_view_command_manager.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Counts calls rather than keeping a suspended flag, so a second suspend in a row shows as 2
// instead of going unnoticed. Scripts are kept, not run, which lets the tests work without a
// browser.
class CountingController final : public WebViewController {
 public:
  // A page of the build's client pages, which the bridge answers.
  QString pageAddress() const override { return QStringLiteral("https://127.0.0.1:18443/app.html#/"); }
  void suspend() override { ++suspends; }
  void resume() override { ++resumes; }
  int suspends = 0;
  int resumes = 0;

 protected:
  void executeScript(const QString& script) override { scripts.append(script); }

 public:
  QStringList scripts;
};

// A page that follows its window, like the chart pages.
class ChartPageState final : public QObject, public WebViewWindowListenerMixin {
 public:
  std::shared_ptr<CountingController> controller = std::make_shared<CountingController>();
  bool visible = true;

 protected:
  std::shared_ptr<WebViewController> listenerController() const override { return controller; }
  bool listenerIsVisible() const override { return visible; }
  void listenerSetVisible(bool value) override { visible = value; }
  QString listenerWebviewId() const override { return {}; }
};

// The logger, the command manager and the exit flag are process-wide, so they are reset on both
// sides of a test. Delays run on the manual clock, so ten seconds pass only when a test advances
// it.
class BaseStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VnLogger::setImpl(&log);
    WebViewCommandManager::instance().resetForTest();
    Global::isExitApp().setValue(false);
  }
  void TearDown() override {
    // A test that stops early at an ASSERT may leave its own local navigator registered. That
    // object is gone by now, so the pointer is replaced before the next test.
    BaseState::setNavigatorForTest(nullptr, true);
    Global::isExitApp().setValue(false);
    WebViewCommandManager::instance().resetForTest();
    // The logger points at the log member, which dies with the fixture right after this.
    VnLogger::setImpl(nullptr);
  }

  // Members are built in the order declared: the clock must exist before the scoped source that
  // takes it, and is let go after it.
  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scoped{clock};
  vn::test::RecordingLogger log;
  std::shared_ptr<CountingController> controller = std::make_shared<CountingController>();
};

TEST_F(BaseStateTest, AHiddenPageIsSuspendedAfter10sAndResumedAtOnceWhenShown) {
  BaseState state(u"toolkit"_s);
  state.start(true);
  state.setController(controller);
  ASSERT_TRUE(WebViewCommandManager::instance().isRegistered(u"toolkit"_s));
  state.setPageVisible(false);
  // 9999 ms is one short of the limit; the next single millisecond makes 10000 and the suspension
  // falls due.
  clock->advance(9999);
  EXPECT_EQ(controller->suspends, 0);
  clock->advance(1);
  EXPECT_EQ(controller->suspends, 1);
  EXPECT_TRUE(WebViewCommandManager::instance().state(u"toolkit"_s)->isSuspended);
  EXPECT_FALSE(WebViewCommandManager::instance().state(u"toolkit"_s)->isVisible);
  EXPECT_TRUE(log.contains(u"[WebViewCommandManager] Updated WebView state: toolkit"_s));
  state.setPageVisible(true);
  EXPECT_EQ(controller->resumes, 1);
  EXPECT_FALSE(WebViewCommandManager::instance().state(u"toolkit"_s)->isSuspended);
  EXPECT_TRUE(WebViewCommandManager::instance().state(u"toolkit"_s)->isVisible);
  state.end();
  EXPECT_FALSE(WebViewCommandManager::instance().isRegistered(u"toolkit"_s));
}

TEST_F(BaseStateTest, ShownAgainWithin10sTheViewIsNeverSuspended) {
  BaseState state{QString()};
  state.start(true);
  state.setController(controller);
  state.setPageVisible(false);
  clock->advance(5000);
  state.setPageVisible(true);
  // Hidden at 0 and shown at 5000, the page now sees the clock reach 25000, well past 10000, when
  // a suspension left running would have fired.
  clock->advance(20000);
  EXPECT_EQ(controller->suspends, 0);
  EXPECT_FALSE(WebViewCommandManager::instance().isRegistered(QString()));
}

TEST_F(BaseStateTest, WindowEventsAndTheAppsLifecycleDoNothingToAWebPage) {
  BaseState state(u"notification"_s);
  state.start(true);
  state.setController(controller);
  for (WebViewWindowEvent event : {WebViewWindowEvent::minimize, WebViewWindowEvent::close, WebViewWindowEvent::focus,
                                   WebViewWindowEvent::restore}) {
    state.onWindowEvent(event);
  }
  state.onAppLifecycleChanged(WebViewAppLifecycle::paused);
  state.onAppLifecycleChanged(WebViewAppLifecycle::resumed);
  // Twice the ten-second limit, so a suspension that an event had merely scheduled would be
  // counted too.
  clock->advance(20000);
  EXPECT_EQ(controller->suspends, 0);
  EXPECT_EQ(controller->resumes, 0);
}

TEST_F(BaseStateTest, TheExitFlagSuspendsAtOnceAndReleasesTheViewAfterTheFrame) {
  BaseState state(u"toolkit"_s);
  state.start(true);
  state.setController(controller);
  auto* view = new QWidget();
  state.setWebview(view);
  Global::isExitApp().setValue(true);
  EXPECT_EQ(controller->suspends, 1);
  EXPECT_TRUE(WebViewCommandManager::instance().state(u"toolkit"_s)->isSuspended);
  // Letting go of the view is left to the event loop, so the state is checked for it only after
  // this.
  QCoreApplication::processEvents();
  EXPECT_EQ(state.webview(), nullptr);
  // processEvents called outside a running loop leaves deferred deletes queued. The view has no
  // parent, so they are sent here by type to free it within the test if it was handed to
  // deleteLater.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(BaseStateTest, APageThatFollowsItsWindow) {
  struct Case {
    const char* name;
    // Times are milliseconds from the start of the case, in rising order, not gaps between events.
    QList<std::pair<qint64, WebViewWindowEvent>> events;
    bool visible;
    int suspends;
    int resumes;
  };
  using E = WebViewWindowEvent;
  for (const Case& c : {Case{"minimised and restored within 10 s", {{0, E::minimize}, {9000, E::restore}}, false, 0, 0},
                        Case{"minimised while it still counts as visible", {{0, E::minimize}}, true, 0, 0},
                        Case{"minimised out of view", {{0, E::minimize}}, false, 1, 0},
                        Case{"closed: at once", {{0, E::close}}, true, 1, 0},
                        Case{"focus resumes a visible page", {{0, E::focus}}, true, 0, 1},
                        Case{"move, resize and blur do nothing", {{0, E::move}, {0, E::resize}, {0, E::blur}}, true, 0, 0}}) {
    SCOPED_TRACE(c.name);
    ChartPageState page;
    page.visible = c.visible;
    page.startWindowListener();
    qint64 at = 0;
    for (const auto& [time, event] : c.events) {
      // Turns absolute times into steps: for 0 then 9000 the clock moves by 0 and then by 9000,
      // leaving the restore one second inside the limit.
      clock->advance(time - at);
      at = time;
      page.onWindowEvent(event);
    }
    clock->advance(20000);
    EXPECT_EQ(page.controller->suspends, c.suspends);
    EXPECT_EQ(page.controller->resumes, c.resumes);
    page.disposeWindowListener();
    page.resume();
    EXPECT_EQ(page.controller->resumes, c.resumes) << "resume after dispose calls nothing";
  }
}

TEST_F(BaseStateTest, TheAppsLifecycleOnAPageThatFollowsItsWindow) {
  ChartPageState page;
  page.startWindowListener();
  page.visible = false;
  page.onAppLifecycleChanged(WebViewAppLifecycle::paused);
  clock->advance(10000);
  EXPECT_EQ(page.controller->suspends, 1);
  page.visible = true;
  page.onAppLifecycleChanged(WebViewAppLifecycle::resumed);
  page.onAppLifecycleChanged(WebViewAppLifecycle::inactive);
  EXPECT_EQ(page.controller->resumes, 1);
}

TEST_F(BaseStateTest, TheTabLifecycle) {
  NavigatorNotifier navigator;
  BaseState::setNavigatorForTest(&navigator);
  BaseState state(u"toolkit"_s);
  state.start(true);
  QWidget context;
  int builds = 0, activated = 0, deactivated = 0;
  QList<bool> becameActive;
  // Each build makes a new page and hands view and controller to the state again, because leaving
  // the tab drops both. The flag it receives is kept to show which build saw the tab become
  // active.
  const BaseState::TabBuilder builder = [&](QWidget* parent, bool became) -> QWidget* {
    ++builds;
    becameActive.append(became);
    auto* page = new QWidget(parent);
    state.setWebview(page);
    state.setController(controller);
    return page;
  };
  BaseStateTabLifecycle lifecycle{false, [&] { ++activated; }, [&] { ++deactivated; }};
  // Not the current destination at first: an empty box and no view.
  QWidget* first = state.buildWithTabLifecycle(&context, builder, DestinationHandlerType::toolkit, lifecycle);
  EXPECT_EQ(first->size(), QSize(0, 0));
  EXPECT_EQ(builds, 0);
  EXPECT_EQ(activated, 0);
  navigator.initializeSelectDeviceTab();
  BaseState::setNavigatorForTest(&navigator);
  // The destination becomes current: activated once, first with the flag, then without.
  const auto current = [&navigator]() { return navigator.handlerType(); };
  state.buildWithTabLifecycle(&context, builder, current(), lifecycle);
  state.buildWithTabLifecycle(&context, builder, current(), lifecycle);
  EXPECT_EQ(activated, 1);
  EXPECT_EQ(becameActive, (QList<bool>{true, false}));
  ASSERT_NE(state.webview(), nullptr);
  // Leaving: deactivated once; the view goes after the frame and the manager hears of no controller.
  const DestinationHandlerType other =
      current() == DestinationHandlerType::toolkit ? DestinationHandlerType::home : DestinationHandlerType::toolkit;
  // The handler type differs from the current one, whichever that is, so both builds see the tab
  // as left; the second must not report it again.
  state.buildWithTabLifecycle(&context, builder, other, lifecycle);
  state.buildWithTabLifecycle(&context, builder, other, lifecycle);
  EXPECT_EQ(deactivated, 1);
  EXPECT_NE(state.webview(), nullptr) << "not during the build";
  QCoreApplication::processEvents();
  EXPECT_EQ(state.webview(), nullptr);
  EXPECT_EQ(state.controller(), nullptr);
  // The fixture still holds the controller, so expired here means that the manager's pointer was
  // cleared, not that the object died.
  EXPECT_TRUE(WebViewCommandManager::instance().state(u"toolkit"_s)->controller.expired());
  // Forced: always active; without a navigation: active.
  EXPECT_NE(state.buildWithTabLifecycle(&context, builder, other, {true, {}, {}})->size(), QSize(0, 0));
  BaseState::setNavigatorForTest(nullptr, false);
  BaseState alone{QString()};
  // The same handler type that counted as an inactive tab above gives a page with a size here,
  // since no navigator is set to say otherwise.
  EXPECT_NE(alone.buildWithTabLifecycle(&context, builder, other)->size(), QSize(0, 0));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(BaseStateTest, TriggerEventCallsThePagesFunction) {
  BaseState state{QString()};
  state.setController(controller);
  // The name goes in as a quoted string and the data as it stands, so the data must already be
  // JSON. Quoted again, it would reach the page as a text instead of an object.
  state.triggerEvent(u"themeChange"_s, uR"({"theme":"dark"})"_s);
  EXPECT_EQ(controller->scripts, QStringList{uR"(PX.Client.triggerEvent("themeChange",{"theme":"dark"}))"_s});
}

TEST_F(BaseStateTest, TheCancellableDelay) {
  CancellableDelayed delay;
  bool first = false, second = false, third = false;
  // The pointers are parameters and not captures: a coroutine keeps copies of its parameters in
  // its frame, while captures live in the closure. The task runs at once up to its first wait, so
  // calling watch starts the delay.
  auto watch = [](CancellableDelayed* d, bool* done) -> QCoro::Task<> {
    co_await d->delayed();
    *done = true;
  };
  auto a = watch(&delay, &first);
  clock->advance(50);
  // Asked for at 50, so this wait ends at 150; the first would have run until 100.
  auto b = watch(&delay, &second);
  QCoreApplication::processEvents();
  EXPECT_TRUE(first) << "the second call ends the first wait";
  EXPECT_FALSE(second);
  clock->advance(99);
  QCoreApplication::processEvents();
  EXPECT_FALSE(second);
  clock->advance(1);
  QCoreApplication::processEvents();
  EXPECT_TRUE(second);
  auto c = watch(&delay, &third);
  delay.cancel();
  QCoreApplication::processEvents();
  EXPECT_TRUE(third) << "cancel ends the wait at once";
  // A cancel ends only the wait in progress: the same object then gives a new full wait, from 150
  // to 250.
  bool fourth = false;
  auto d = watch(&delay, &fourth);
  clock->advance(99);
  QCoreApplication::processEvents();
  EXPECT_FALSE(fourth);
  clock->advance(1);
  QCoreApplication::processEvents();
  EXPECT_TRUE(fourth);
}

}  // namespace
