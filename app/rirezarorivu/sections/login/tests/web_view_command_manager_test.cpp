// The command queue of registered web views, on the time seam.
#include <QtCore/QCoreApplication>

#include <gtest/gtest.h>

#include <stdexcept>

#include "manual_time_source.h"
#include "recording_logger.h"
#include "vn_logger.h"
#include "web/web_view_controller.h"
#include "web_view_command_manager.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// loadUrl() and executeCommand() take no id and address this one, so the tests have to register
// their controller under it.
const QString kId = u"inapp_web_login"_s;

// Records what it was asked, in order; loads of `failing` throw.
class RecordingController final : public WebViewController {
 public:
  QStringList calls;
  QString failing;
  void loadUrl(const QString& url) override {
    // The throw comes before the recording, so a refused load leaves no entry in `calls`.
    if (url == failing) throw std::runtime_error("load refused");
    calls << u"load "_s + url;
  }
  void resume() override { calls << u"resume"_s; }
  void suspend() override { calls << u"suspend"_s; }

 protected:
  void executeScript(const QString& script) override { calls << u"run "_s + script; }
};

// The manager is one object for the whole process, so its state is reset on both sides of a test.
// Time is driven by hand: delays pass only when a test advances the clock.
class CommandManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VnLogger::setImpl(&log);
    WebViewCommandManager::instance().resetForTest();
  }
  void TearDown() override {
    WebViewCommandManager::instance().resetForTest();
    // The logger is a member of the fixture, so it is taken out again before it is destroyed.
    VnLogger::setImpl(nullptr);
  }
  // Reads the result of a future that must already be settled; the first check is what proves that
  // a command finished without further waiting.
  static WebViewCommandResult settled(const vn::kit::SharedFuture<WebViewCommandResult>& future) {
    EXPECT_TRUE(future.isSettled());
    WebViewCommandResult result;
    // The future and the target are passed as parameters and not captured. A coroutine keeps its
    // parameters in its own frame, whereas captures would belong to a lambda object that is gone
    // after this statement.
    [](vn::kit::SharedFuture<WebViewCommandResult> f, WebViewCommandResult& out) -> QCoro::Task<> {
      out = co_await f.wait();
    }(future, result);
    QCoreApplication::processEvents();
    return result;
  }

  std::shared_ptr<vn::toolkit::ManualTimeSource> time = std::make_shared<vn::toolkit::ManualTimeSource>();
  // Declared after `time`, which it installs as the time source, and destroyed before it.
  vn::toolkit::ScopedTimeSource scoped{time};
  vn::test::RecordingLogger log;
  std::shared_ptr<RecordingController> controller = std::make_shared<RecordingController>();
  WebViewCommandManager& manager = WebViewCommandManager::instance();
};

TEST_F(CommandManagerTest, AnUnregisteredViewFailsAtOnceAndOnlyTheLoadIsLogged) {
  const WebViewCommandResult load = settled(manager.loadUrl(u"https://a.invalid/"_s));
  EXPECT_FALSE(load.success);
  EXPECT_EQ(load.error, u"WebView not registered: inapp_web_login"_s);
  EXPECT_EQ(log.matching(u"error:[WebViewCommandManager] WebView not registered: inapp_web_login"_s).size(), 1);
  // Emptied so that the last check sees only what the script command logged.
  log.clear();
  const WebViewCommandResult script = settled(manager.executeCommand(u"x()"_s));
  EXPECT_FALSE(script.success);
  EXPECT_EQ(script.error, u"WebView not registered: inapp_web_login"_s);
  EXPECT_FALSE(log.contains(u"not registered"_s));
}

TEST_F(CommandManagerTest, AVisibleRunningViewGetsTheCommandAtOnce) {
  manager.registerWebView(kId, controller, true);
  EXPECT_TRUE(log.contains(u"[WebViewCommandManager] Registered WebView: inapp_web_login"_s));
  EXPECT_TRUE(settled(manager.loadUrl(u"https://a.invalid/"_s)).success);
  EXPECT_TRUE(settled(manager.executeCommand(u"go()"_s)).success);
  EXPECT_EQ(controller->calls, QStringList({u"load https://a.invalid/"_s, u"run go()"_s}));
}

// Follows one hidden view through a full cycle: queued, resumed, suspended again, and resumed once
// more by a later command.
TEST_F(CommandManagerTest, ASuspendedViewIsResumedWorksOffItsQueueInOrderAndIsSuspendedAgain) {
  manager.registerWebView(kId, controller, false);
  // Hidden but running: queued, nothing resumed.
  auto first = manager.executeCommand(u"one()"_s);
  EXPECT_FALSE(first.isSettled());
  // This changes the recorded state only. The controller is not called and the first command stays
  // queued until the next command triggers the resume.
  manager.updateWebViewState(kId, std::nullopt, std::nullopt, true);
  // The load joins the queue behind the first command before the view is resumed, hence the order
  // resume, one, load.
  auto second = manager.loadUrl(u"https://b.invalid/"_s);
  EXPECT_EQ(controller->calls, QStringList({u"resume"_s, u"run one()"_s, u"load https://b.invalid/"_s}));
  EXPECT_TRUE(settled(first).success);
  EXPECT_TRUE(settled(second).success);
  // Within the window, still hidden: the next command waits for a later resume.
  time->advance(5000);
  // The resume cleared the suspended mark but the view is still hidden, so this command is queued
  // without another resume.
  auto third = manager.executeCommand(u"three()"_s);
  EXPECT_FALSE(third.isSettled());
  // Ten seconds have now passed since the resume. The timer has fired, found the view hidden and
  // suspended it, with the third command still in the queue.
  time->advance(5000);
  EXPECT_EQ(controller->calls.last(), u"suspend"_s);
  EXPECT_TRUE(manager.state(kId)->isSuspended);
  EXPECT_FALSE(manager.hasResumeTimer(kId));
  // The next command resumes it and runs the waiting one first.
  auto fourth = manager.executeCommand(u"four()"_s);
  EXPECT_EQ(controller->calls.mid(controller->calls.size() - 3),
            QStringList({u"resume"_s, u"run three()"_s, u"run four()"_s}));
  EXPECT_TRUE(settled(third).success);
  EXPECT_TRUE(settled(fourth).success);
}

TEST_F(CommandManagerTest, AViewThatShowsWithinTheWindowStaysAwakeAndWorksOffItsQueue) {
  manager.registerWebView(kId, controller, false);
  manager.updateWebViewState(kId, std::nullopt, std::nullopt, true);
  EXPECT_TRUE(manager.executeCommand(u"one()"_s).isSettled());
  // Resumed but still hidden: waits.
  auto waiting = manager.executeCommand(u"two()"_s);
  EXPECT_FALSE(waiting.isSettled());
  // Becoming visible does two things here: it works off the queue and cancels the timer, so the 20
  // seconds below bring no suspend.
  manager.updateWebViewState(kId, std::nullopt, true);
  EXPECT_TRUE(settled(waiting).success);
  EXPECT_EQ(controller->calls.last(), u"run two()"_s);
  time->advance(20000);
  EXPECT_FALSE(controller->calls.contains(u"suspend"_s));
  EXPECT_FALSE(manager.state(kId)->isSuspended);
}

// Three commands wait and the fourth triggers the resume, so all four run in one pass with the
// failing load second.
TEST_F(CommandManagerTest, AThrowingControllerFailsOnlyItsOwnCommand) {
  controller->failing = u"https://bad.invalid/"_s;
  manager.registerWebView(kId, controller, false);
  auto before = manager.executeCommand(u"one()"_s);
  auto bad = manager.loadUrl(u"https://bad.invalid/"_s);
  auto after = manager.executeCommand(u"two()"_s);
  manager.updateWebViewState(kId, std::nullopt, std::nullopt, true);
  auto trigger = manager.executeCommand(u"three()"_s);
  EXPECT_TRUE(settled(before).success);
  const WebViewCommandResult failed = settled(bad);
  EXPECT_FALSE(failed.success);
  EXPECT_EQ(failed.error, u"load refused"_s);
  EXPECT_TRUE(settled(after).success);
  EXPECT_TRUE(settled(trigger).success);
  EXPECT_TRUE(log.contains(u"[WebViewCommandManager] Command execution failed: "_s));
  // The refused load is missing from the list while both commands after it are there, so the queue
  // went on past the exception.
  EXPECT_EQ(controller->calls, QStringList({u"resume"_s, u"run one()"_s, u"run two()"_s, u"run three()"_s}));
}

TEST_F(CommandManagerTest, AGoneControllerAndAnUnregisteredViewEndTheirCommands) {
  auto shortLived = std::make_shared<RecordingController>();
  manager.registerWebView(kId, shortLived, true);
  // The manager holds a weak pointer, so dropping the last owner ends the controller while the id
  // stays registered. That is why the error differs from the one for an unregistered view.
  shortLived.reset();
  const WebViewCommandResult result = settled(manager.executeCommand(u"x()"_s));
  EXPECT_FALSE(result.success);
  EXPECT_EQ(result.error, u"Controller not available"_s);
  EXPECT_TRUE(log.contains(u"[WebViewCommandManager] Controller not available for: inapp_web_login"_s));

  manager.registerWebView(kId, controller, false);
  manager.updateWebViewState(kId, std::nullopt, std::nullopt, true);
  // This command resumes the suspended view and starts the timer; the next one finds it awake but
  // hidden and has to wait.
  manager.executeCommand(u"x()"_s);
  EXPECT_TRUE(manager.hasResumeTimer(kId));
  auto queued = manager.executeCommand(u"y()"_s);
  manager.unregisterWebView(kId);
  EXPECT_FALSE(manager.hasResumeTimer(kId));
  EXPECT_FALSE(settled(queued).success);
  // The controller is still alive here, so a timer that survived the unregistering could have
  // suspended it.
  time->advance(20000);
  EXPECT_FALSE(controller->calls.contains(u"suspend"_s));
}

}  // namespace
