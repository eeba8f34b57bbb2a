// The chart pages' event handlers: the scripts run after a load, the error lines of each page.
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <memory>

#include "chart_page_handlers.h"
#include "recording_logger.h"
#include "vn_logger.h"
#include "web/web_view_controller.h"
#include "webview_scripts.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Takes the place of a real web view: scripts are kept in the order they were run, nothing is
// loaded, and evaluate always answers with no value.
class ScriptRecorder final : public WebViewController {
 public:
  QStringList scripts;
  QString pageAddress() const override { return {}; }
  void loadUrl(const QString&) override {}
  QCoro::Task<std::optional<QString>> evaluate(QString) override { co_return std::nullopt; }

 protected:
  void executeScript(const QString& script) override { scripts << script; }
};

// An empty message leaves the error unset instead of setting an empty one, so an error event
// without details can be built too.
WebviewEvent event(WebviewEventType type, const QString& message = {}) {
  WebviewEvent result;
  result.type = type;
  if (!message.isEmpty()) result.context.error = WebViewHttpResponseError{message};
  return result;
}

class ChartPageHandlersTest : public ::testing::Test {
 protected:
  // The logger is handed over as a pointer to a member of the fixture, so TearDown has to detach
  // it before the fixture is destroyed.
  void SetUp() override { VnLogger::setImpl(&log); }
  void TearDown() override { VnLogger::setImpl(nullptr); }
  vn::test::RecordingLogger log;
};

TEST_F(ChartPageHandlersTest, EachPageLogsItsOwnErrorLinesAndRunsItsScriptsAfterALoad) {
  struct Case {
    std::function<std::shared_ptr<IWebviewEventHandler>(std::weak_ptr<WebViewController>)> make;
    QString httpLine;
    QString scriptLine;
    bool noContextMenu;
  };
  // The two electric pages share the same wording, while each PDU page has its own prefix. Only
  // the weekly chart and the thumbnail also block the context menu.
  const QList<Case> cases = {
      {[](auto c) { return std::make_shared<ElectricChartWeekHandler>(c); },
       u"error:Webview httpError event error: httpError, message: 502"_s,
       u"error:Webview scriptError event error: scriptError, message: x is undefined"_s, true},
      {[](auto c) { return std::make_shared<ElectricChartDetailHandler>(c); },
       u"error:Webview httpError event error: httpError, message: 502"_s,
       u"error:Webview scriptError event error: scriptError, message: x is undefined"_s, false},
      {[](auto c) { return std::make_shared<PduVoltageLogHandler>(c); }, u"error:PDU voltage log httpError: 502"_s,
       u"error:PDU voltage log scriptError: x is undefined"_s, false},
      {[](auto c) { return std::make_shared<PduVoltageLogThumbnailHandler>(c); },
       u"error:PDU voltage thumbnail httpError: 502"_s, u"error:PDU voltage thumbnail scriptError: x is undefined"_s,
       true},
  };
  for (const Case& c : cases) {
    // The log is shared by all cases and must be emptied for each, whereas the recorder is created
    // anew.
    log.clear();
    auto controller = std::make_shared<ScriptRecorder>();
    const std::shared_ptr<IWebviewEventHandler> handler = c.make(controller);
    handler->onWebviewEvent(event(WebviewEventType::start));
    handler->onWebviewEvent(event(WebviewEventType::urlChange));
    // Starting a load or changing the address must neither run a script nor write a line.
    EXPECT_TRUE(controller->scripts.isEmpty());
    EXPECT_TRUE(log.lines().isEmpty());
    handler->onWebviewEvent(event(WebviewEventType::finish));
    // The views without a context menu block it in the loaded document too: their timed run may
    // have reached the document the page replaced.
    QStringList afterLoad{WebviewScripts::blankLinkOpener(), WebviewScripts::zoomBlocker()};
    if (c.noContextMenu) afterLoad << WebviewScripts::contextMenuBlocker();
    // The whole list is compared, so the order of the scripts matters and an extra one fails the
    // case.
    EXPECT_EQ(controller->scripts, afterLoad) << c.httpLine.toStdString();
    handler->onWebviewEvent(event(WebviewEventType::httpError, u"502"_s));
    handler->onWebviewEvent(event(WebviewEventType::scriptError, u"x is undefined"_s));
    // Comparing all lines also proves that the finished load logged nothing.
    EXPECT_EQ(log.lines(), QStringList({c.httpLine, c.scriptLine}));
  }
}

TEST_F(ChartPageHandlersTest, ALoadAfterTheViewIsGoneRunsNothingAndDoesNotCrash) {
  auto controller = std::make_shared<ScriptRecorder>();
  ElectricChartWeekHandler handler(controller);
  // This drops the only owner, so the handler's weak reference can no longer be locked when the
  // load finishes.
  controller.reset();
  handler.onWebviewEvent(event(WebviewEventType::finish));
  handler.onWebviewEvent(event(WebviewEventType::httpError));
  // The event carries no error, so the line ends after "message: ". Errors are still logged
  // without a controller.
  EXPECT_EQ(log.lines(), QStringList({u"error:Webview httpError event error: httpError, message: "_s}));
}

}  // namespace
