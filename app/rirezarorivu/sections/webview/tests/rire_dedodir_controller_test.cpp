// The web-view controller on real pages of the back-end stand-in's web test kit: init, request
// interceptors, navigation events, page messages, scripts and disposal.
#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>
#include <QtGui/QFontDatabase>
#include <QtNetwork/QTcpServer>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineWidgets/QWebEngineView>
#include <QtWidgets/QApplication>

#include <memory>

#include "await_task.h"
#include "icon/pexa_icon_data.h"
#include "backend_standin_process.h"
#include "bridge_settings.h"
#include "pexa_ssl_cert.h"
#include "rire_dedodir_controller.h"
#include "rire_dedodir_webview.h"
#include "web_engine_test_setup.h"
#include "wait_until.h"
#include "webview_controller.h"
#include "webview_environment.h"
#include "base_webview_event_handler.h"
#include "webview_option_utils.h"
#include "webview_scripts.h"
#include <QtGui/QWheelEvent>
#include <QtTest/QTest>

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

using web_engine_test::kPageWaitMs;
using web_engine_test::kPrepared;

// Turns each event into one line: its name, the address or a dash, and the error message if there
// is one. Tests can then compare whole runs of events as string lists. The list is borrowed and
// must outlive the handler.
class RecordingHandler final : public IWebviewEventHandler {
 public:
  explicit RecordingHandler(QStringList* lines) : _lines(lines) {}
  void onWebviewEvent(const WebviewEvent& event) override {
    // Indexed by the numeric value of event.type, so the names must stand in the order of the
    // enumerators and cover them all.
    static const char* names[] = {"start", "progress", "redirect", "finish", "httpError", "urlChange", "scriptError"};
    QString line = QString::fromLatin1(names[int(event.type)]) + u" "_s + event.context.url.value_or(u"-"_s);
    if (event.context.error) line += u" "_s + event.context.error->message;
    _lines->append(line);
  }

 private:
  QStringList* _lines;
};

// One back-end process and its directory serve the whole suite, while each test gets its own
// controller and event list. A derived fixture uses the same static members, and the suite set-up
// runs again for it, which works because the tear-down empties them.
class RireDedodirControllerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    _dir = std::make_unique<QTemporaryDir>();
    _standin = std::make_unique<vn::backend::BackendStandinProcess>(QString::fromUtf8(VN_BACKEND_STANDIN_PATH),
                                                                    _dir->path(), QStringList{u"web=https"_s});
    // The kit's pages are the app's own here: the bridge listens to them.
    ASSERT_TRUE(writeBridgeSettings(_dir->filePath(u"install-settings.ini"_s),
                                    {{u"web_pages/bridge_hosts"_s, _standin->authority(u"web"_s)}}));
  }
  static void TearDownTestSuite() {
    // The variable names a file in the directory and the process was given that directory's path,
    // so the directory goes last.
    qunsetenv("VN_INSTALL_SETTINGS");
    _standin.reset();
    _dir.reset();
  }
  void SetUp() override {
    ASSERT_TRUE(kPrepared);
    QFile ca(_standin->caPem());
    ASSERT_TRUE(ca.open(QIODevice::ReadOnly));
    PexaSslCert::setDeploymentRoots(ca.readAll());
    _standin->reset();
    // reports reads the whole call log; entries left by an earlier test could satisfy a wait too
    // early.
    _standin->clearLog();
  }
  void TearDown() override {
    // Handlers and callbacks hold plain pointers into the fixture, so the controller is disposed
    // and dropped, and posted work run, while the fixture still exists. In a test that made no
    // controller the pointer is null.
    if (controller) controller->dispose();
    controller.reset();
    QCoreApplication::processEvents();
    PexaSslCert::reset();
  }

  static QString page(const QString& name) { return u"https://"_s + _standin->authority(u"web"_s) + u"/webtest/"_s + name; }

  // Adds the recording handler only where the test brings none; with a handler of the test's own,
  // events stays empty. The controller is kept in the fixture so that TearDown disposes it even
  // when a test stops early.
  std::shared_ptr<RireDedOdir2Controller> make(WebViewOption option = {}) {
    if (!option.eventHandler) {
      option.eventHandler = [this](const std::shared_ptr<RireDedOdir2Controller>&) {
        return std::shared_ptr<IWebviewEventHandler>(std::make_shared<RecordingHandler>(&events));
      };
    }
    controller = std::make_shared<RireDedOdir2Controller>(std::make_shared<WebViewOption>(std::move(option)));
    return controller;
  }

  // The kit's reports of `event`, in order.
  QList<QJsonObject> reports(const QString& event) const {
    QList<QJsonObject> found;
    for (const QJsonObject& call : _standin->calls()) {
      if (call.value(u"route"_s) == u"webtest"_s && call.value(u"event"_s) == event) found.append(call);
    }
    return found;
  }
  // Page names come without the extension: b.html is reported as b.
  bool reported(const QString& event, const QString& pageName) const {
    for (const QJsonObject& call : reports(event)) {
      if (call.value(u"page"_s).toString() == pageName) return true;
    }
    return false;
  }
  void act(const QJsonObject& action) { _standin->command({{u"cmd"_s, u"webtest.action"_s}, {u"action"_s, action}}); }

  static inline std::unique_ptr<QTemporaryDir> _dir;
  static inline std::unique_ptr<vn::backend::BackendStandinProcess> _standin;
  std::shared_ptr<RireDedOdir2Controller> controller;
  QStringList events;
};

// Counts the views of the whole application, so tests compare with the count taken before and not
// with zero or one.
int liveViews() {
  int count = 0;
  for (QWidget* widget : QApplication::allWidgets()) {
    if (qobject_cast<QWebEngineView*>(widget)) ++count;
  }
  return count;
}

TEST_F(RireDedodirControllerTest, TwoInitsBeforeTheFirstEndsMakeOneViewAndBothComplete) {
  int created = 0;
  WebViewOption option;
  option.onControllerCreated = [&created](std::shared_ptr<RireDedOdir2Controller>) { ++created; };
  make(std::move(option));
  const int before = liveViews();
  // A QCoro task starts running when it is called, so both inits are under way before the event
  // loop gets a turn; the second has to join the first instead of making a view too.
  QCoro::Task<> first = controller->init();
  QCoro::Task<> second = controller->init();
  EXPECT_FALSE(controller->isInitialized()) << "the view is made from the event loop";
  awaitTask(std::move(first));
  awaitTask(std::move(second));
  EXPECT_TRUE(controller->isInitialized());
  EXPECT_EQ(liveViews(), before + 1);
  EXPECT_EQ(created, 1);
  // Once initialised, init ends at once and makes nothing.
  awaitTask(controller->init());
  EXPECT_EQ(liveViews(), before + 1);
  EXPECT_EQ(created, 1);
}

TEST_F(RireDedodirControllerTest, InterceptorsRewriteTheAddressAndTheirHeadersNeverReachTheServer) {
  WebViewOption option;
  option.base.url = page(u"a.html"_s);
  QStringList seen;
  // Headers are counted on entry to show the chain: the first is handed 0, adds one and changes
  // the address, and the second is handed 1 and b.html. The header added here is looked for in the
  // server's log below.
  option.requestInterceptors = {
      [&seen](QString url, QHash<QString, QString> headers) -> QCoro::Task<RequestContext> {
        seen.append(url + u" "_s + QString::number(headers.size()));
        headers.insert(u"X-Vn-Secret"_s, u"not-for-the-wire"_s);
        url.replace(u"/a.html"_s, u"/b.html"_s);
        co_return RequestContext{url, headers};
      },
      [&seen](QString url, QHash<QString, QString> headers) -> QCoro::Task<RequestContext> {
        // The second runs on the first one's result.
        seen.append(url + u" "_s + QString::number(headers.size()));
        co_return RequestContext{url, headers};
      }};
  make(std::move(option));
  awaitTask(controller->init());
  ASSERT_TRUE(vn::test::waitUntil([this] { return reported(u"location"_s, u"b"_s); }, kPageWaitMs));
  EXPECT_EQ(seen, (QStringList{page(u"a.html"_s) + u" 0"_s, page(u"b.html"_s) + u" 1"_s}));
  EXPECT_EQ(controller->currentUrl(), page(u"b.html"_s));
  EXPECT_FALSE(reported(u"location"_s, u"a"_s));
  int served = 0;
  for (const QJsonObject& call : _standin->calls()) {
    if (call.value(u"path"_s).toString() != u"/webtest/b.html"_s) continue;
    ++served;
    const QJsonObject headers = call.value(u"headers"_s).toObject();
    EXPECT_FALSE(headers.contains(u"x-vn-secret"_s)) << QJsonDocument(headers).toJson().toStdString();
  }
  // Without this the loop could pass by finding no request to check. More than one is allowed, as
  // only the headers matter.
  EXPECT_GE(served, 1);
}

TEST_F(RireDedodirControllerTest, AnInterceptorsFailureReachesTheCallerOfTheLoadAndTheControllerStaysUsable) {
  WebViewOption option;
  bool fail = true;
  // Captured by reference so that the test can end the failure on the same controller. Init comes
  // first with no address set, so the failure belongs to the load below.
  option.requestInterceptors = {[&fail](QString url, QHash<QString, QString> headers) -> QCoro::Task<RequestContext> {
    if (fail) throw std::runtime_error("no token");
    co_return RequestContext{url, headers};
  }};
  make(std::move(option));
  awaitTask(controller->init());
  EXPECT_THROW(awaitTask(controller->loadUrlAsync(page(u"a.html"_s))), std::runtime_error);
  fail = false;
  awaitTask(controller->loadUrlAsync(page(u"c.html"_s)));
  ASSERT_TRUE(vn::test::waitUntil([this] { return reported(u"location"_s, u"c"_s); }, kPageWaitMs));
}

TEST_F(RireDedodirControllerTest, NavigationsReportStartThenFinishWithTheCurrentAddress) {
  WebViewOption option;
  option.base.url = page(u"a.html"_s);
  make(std::move(option));
  awaitTask(controller->init());
  ASSERT_TRUE(vn::test::waitUntil([this] { return events.size() >= 2; }, kPageWaitMs));
  EXPECT_EQ(events, (QStringList{u"start "_s + page(u"a.html"_s), u"finish "_s + page(u"a.html"_s)}));
}

TEST_F(RireDedodirControllerTest, AClosedPortIsAnHttpErrorNamedByTheWebErrorStatus) {
  // A port is found by listening on a free one and then closing the server at the end of the
  // scope, which leaves an address where nothing answers.
  quint16 closed = 0;
  {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    closed = server.serverPort();
  }
  make();
  awaitTask(controller->init());
  const QString url = u"http://127.0.0.1:"_s + QString::number(closed) + u"/"_s;
  controller->loadUrl(url);
  ASSERT_TRUE(vn::test::waitUntil([this] { return events.filter(u"httpError"_s).size() == 1; }, kPageWaitMs));
  EXPECT_EQ(events.filter(u"httpError"_s).first(),
            u"httpError "_s + url + u" WebErrorStatus.WebErrorStatusCannotConnect"_s);
  EXPECT_TRUE(events.filter(u"finish"_s).isEmpty()) << "a failed navigation does not finish";
}

TEST_F(RireDedodirControllerTest, EveryChannelHearsEveryPostedTextInListOrderAndNothingElse) {
  QStringList heard;
  WebViewOption option;
  option.base.url = page(u"m.html"_s);
  option.channels = {{u"A"_s, [&heard](const QString& text, const QUrl&) { heard.append(u"A:"_s + text); }},
                     {u"B"_s, [&heard](const QString& text, const QUrl& from) {
                        heard.append(u"B:"_s + text + u" "_s + from.path());
                      }}};
  make(std::move(option));
  awaitTask(controller->init());
  ASSERT_TRUE(vn::test::waitUntil([this] { return reported(u"title"_s, u"m"_s); }, kPageWaitMs));
  // The first two posts carry an object and a number, the last two a text. They go out in this
  // order, so a channel that took the former would show them ahead of A:one.
  act({{u"kind"_s, u"post"_s}, {u"object"_s, QJsonObject{{u"event"_s, u"x"_s}}}});
  act({{u"kind"_s, u"post"_s}, {u"object"_s, 42}});
  act({{u"kind"_s, u"post"_s}, {u"text"_s, u"one"_s}});
  act({{u"kind"_s, u"postHandlers"_s}, {u"text"_s, u"two"_s}});
  ASSERT_TRUE(vn::test::waitUntil([&heard] { return heard.size() >= 4; }, kPageWaitMs));
  EXPECT_EQ(heard, (QStringList{u"A:one"_s, u"B:one /webtest/m.html"_s, u"A:two"_s, u"B:two /webtest/m.html"_s}));
  // What the view hands over that is not JSON reaches no channel and leaves it working.
  heard.clear();
  // The signal is emitted directly and the channels are called within it, so no wait is needed.
  // The payload is JSON text: the quoted three decodes to a plain text, while the broken object
  // before it decodes to nothing.
  Q_EMIT controller->webview()->webMessageReceived(u"{not json"_s, QUrl(page(u"m.html"_s)));
  Q_EMIT controller->webview()->webMessageReceived(u"\"three\""_s, QUrl(page(u"m.html"_s)));
  EXPECT_EQ(heard, (QStringList{u"A:three"_s, u"B:three /webtest/m.html"_s}));
}

TEST_F(RireDedodirControllerTest, AnOptionWithAChannelOfItsOwnGetsNoWebChannel) {
  WebviewOptionUtils::Named named;
  named.channels = {{u"Other"_s, {}}};
  const WebViewOption option = WebviewOptionUtils::buildWebViewOption(nullptr, page(u"a.html"_s), named);
  ASSERT_EQ(option.channels.size(), 1);
  EXPECT_EQ(option.channels.first().name, u"Other"_s);
  const WebViewOption plain = WebviewOptionUtils::buildWebViewOption(nullptr, page(u"a.html"_s));
  ASSERT_EQ(plain.channels.size(), 1);
  EXPECT_EQ(plain.channels.first().name, u"WebChannel"_s);
  EXPECT_FALSE(plain.hasProxy());
}

TEST_F(RireDedodirControllerTest, ScriptResultsComeBackAsTextAndNothingAsTheEmptyText) {
  WebViewOption option;
  option.base.url = page(u"s.html"_s);
  make(std::move(option));
  awaitTask(controller->init());
  ASSERT_TRUE(vn::test::waitUntil([this] { return events.contains(u"finish "_s + page(u"s.html"_s)); }, kPageWaitMs));
  struct Case {
    QString script;
    QString text;
  };
  // The cases share one page and run in order: a var declared by one is read from window by the
  // next, which shows that scripts run in the page's global scope. Texts come back without quotes,
  // objects and lists as compact JSON.
  for (const Case& c : {Case{u"document.title"_s, u"s"_s},
                        Case{u"1 + 1"_s, u"2"_s},
                        Case{u"2.5"_s, u"2.5"_s},
                        Case{u"true"_s, u"true"_s},
                        Case{u"({a: 1, b: 'x'})"_s, uR"({"a":1,"b":"x"})"_s},
                        Case{u"[1, 'x', null]"_s, uR"([1,"x",null])"_s},
                        Case{u"var globalFromScript = 7; globalFromScript"_s, u"7"_s},
                        Case{u"window.globalFromScript"_s, u"7"_s},
                        Case{u"null"_s, QString()},
                        Case{u"void 0"_s, QString()},
                        Case{u"''"_s, QString()},
                        Case{u"throw new Error('no')"_s, QString()}}) {
    // QString holds a null and an empty text equal, so this does not tell them apart; null,
    // undefined, an empty text and a thrown error all have to compare as empty.
    EXPECT_EQ(awaitTask(controller->runJavaScriptReturningResult(c.script)), c.text) << c.script.toStdString();
  }
}

TEST_F(RireDedodirControllerTest, AfterDisposeEveryCallDoesNothing) {
  WebViewOption option;
  option.base.url = page(u"d.html"_s);
  make(std::move(option));
  awaitTask(controller->init());
  ASSERT_TRUE(vn::test::waitUntil([this] { return reported(u"title"_s, u"d"_s); }, kPageWaitMs));
  controller->dispose();
  EXPECT_EQ(controller->view(), nullptr);
  _standin->clearLog();
  events.clear();
  controller->loadUrl(page(u"e.html"_s));
  controller->reload();
  controller->suspend();
  controller->resume();
  QCoro::Task<> script = controller->runJavascript(u"document.title = 'x'"_s);
  Q_UNUSED(script);
  EXPECT_EQ(awaitTask(controller->runJavaScriptReturningResult(u"1"_s)), QString());
  // Never made again.
  awaitTask(controller->init());
  EXPECT_TRUE(controller->isDisposed());
  EXPECT_EQ(controller->view(), nullptr);
  // Absence can only be shown by waiting: a load that slipped through has 1500 ms to report
  // itself.
  EXPECT_FALSE(vn::test::waitUntil([this] { return !reports(u"location"_s).isEmpty(); }, 1500));
  EXPECT_TRUE(events.isEmpty());
}

TEST_F(RireDedodirControllerTest, ADisposeBeforeTheViewExistsMakesNone) {
  make();
  const int before = liveViews();
  QCoro::Task<> init = controller->init();
  // The dispose falls between the call and the event loop turn in which the view would be made.
  // Init still has to end, as its task is awaited next.
  controller->dispose();
  awaitTask(std::move(init));
  QCoreApplication::processEvents();
  EXPECT_EQ(liveViews(), before);
  EXPECT_FALSE(controller->isInitialized());
}

TEST_F(RireDedodirControllerTest, APageOpensNoWindowOfItsOwn) {
  WebViewOption option;
  option.base.url = page(u"p.html"_s);
  make(std::move(option));
  awaitTask(controller->init());
  ASSERT_TRUE(vn::test::waitUntil([this] { return reported(u"title"_s, u"p"_s); }, kPageWaitMs));
  const int before = liveViews();
  act({{u"kind"_s, u"open"_s}, {u"url"_s, page(u"popup.html"_s)}, {u"target"_s, u"_blank"_s}});
  // Sent after the open as a marker: its report shows that the page is still working and has had
  // the open before it. Only then is the popup given its 1500 ms to appear.
  act({{u"kind"_s, u"eval"_s}, {u"script"_s, u"PX.Client.triggerEvent('after', 1)"_s}});
  ASSERT_TRUE(vn::test::waitUntil([this] { return reported(u"after"_s, u"p"_s); }, kPageWaitMs));
  EXPECT_FALSE(vn::test::waitUntil([this] { return reported(u"title"_s, u"popup"_s); }, 1500));
  EXPECT_EQ(liveViews(), before);
}

// A page made like the app's pages: the standard handler with a log tag, "WebChannel" recorded.
class PageScriptsTest : public RireDedodirControllerTest {
 protected:
  void openPage(const QString& name) {
    WebViewOption option;
    option.base.url = page(name + u".html"_s);
    option.channels = {WebviewOptionUtils::buildWebChannel([this](const QJsonObject& message, const QUrl&) {
      messages.append(message);
    })};
    // The standard handler brings in the page scripts under test. With it set, make adds no
    // recording handler, so these tests count finishes instead of reading events.
    option.eventHandler = baseWebviewEventHandlerFactory([this](const QUrl&) { ++finishes; }, {}, u"inapp_web_login"_s);
    make(std::move(option));
    awaitTask(controller->init());
    ASSERT_TRUE(vn::test::waitUntil([this] { return finishes > 0; }, kPageWaitMs));
    // The scripts run after the finish; the page answers once they ran.
    ASSERT_TRUE(vn::test::waitUntil([this] {
      // Polls for a function the scripts define, because the finish comes before them; a test that
      // acted straight after it could click before any handler is bound.
      return awaitTask(controller->runJavaScriptReturningResult(u"typeof window.uikitClickFn"_s)) == u"function"_s;
    }, kPageWaitMs));
  }
  QList<QJsonObject> named(const QString& event) const {
    QList<QJsonObject> found;
    for (const QJsonObject& message : messages) {
      if (message.value(u"event"_s) == event) found.append(message);
    }
    return found;
  }
  QString run(const QString& script) { return awaitTask(controller->runJavaScriptReturningResult(script)); }

  QList<QJsonObject> messages;
  int finishes = 0;
};

TEST_F(PageScriptsTest, ABlankLinkGoesToTheAppOnceEvenWhenTheScriptRanTwice) {
  openPage(u"links"_s);
  // Added on the document after the page scripts ran, so a click bubbles to it after the handlers
  // on the link itself and it records whether they cancelled the navigation.
  run(u"document.addEventListener('click', function (e) { window.__prevented = e.defaultPrevented; })"_s);
  // The page scripts already included this one when the page finished; a second run must not bind
  // the link again, or one click would send two messages.
  QCoro::Task<> again = controller->runJavascript(WebviewScripts::blankLinkOpener());
  Q_UNUSED(again);
  run(u"document.getElementById('blank').click()"_s);
  ASSERT_TRUE(vn::test::waitUntil([this] { return !named(u"vnrc_framework_openBlankUrl"_s).isEmpty(); }, kPageWaitMs));
  QCoreApplication::processEvents();
  EXPECT_EQ(named(u"vnrc_framework_openBlankUrl"_s).size(), 1);
  EXPECT_EQ(named(u"vnrc_framework_openBlankUrl"_s).first().value(u"data"_s).toObject().value(u"url"_s).toString(),
            page(u"blank.html"_s));
  EXPECT_EQ(run(u"document.getElementById('blank').getAttribute('is-bind-event')"_s), u"true"_s);
  EXPECT_EQ(run(u"String(window.__prevented)"_s), u"true"_s);
  // A relative target-blank link is left to the page.
  run(u"document.getElementById('relative').click()"_s);
  EXPECT_EQ(run(u"String(window.__prevented)"_s), u"false"_s);
  // String makes a missing attribute readable: null itself would come back as the empty text,
  // which looks the same as an empty attribute.
  EXPECT_EQ(run(u"String(document.getElementById('relative').getAttribute('is-bind-event'))"_s), u"null"_s);
  EXPECT_EQ(named(u"vnrc_framework_openBlankUrl"_s).size(), 1);
}

TEST_F(PageScriptsTest, WindowOpenNavigatesItselfForSelfAndGoesToTheAppOtherwise) {
  openPage(u"opener"_s);
  act({{u"kind"_s, u"open"_s}, {u"url"_s, u"elsewhere.html?x=1"_s}, {u"target"_s, u"_blank"_s}});
  ASSERT_TRUE(vn::test::waitUntil([this] { return !named(u"openUrl"_s).isEmpty(); }, kPageWaitMs));
  EXPECT_EQ(named(u"openUrl"_s).first().value(u"data"_s).toObject().value(u"url"_s).toString(),
            page(u"elsewhere.html?x=1"_s));
  act({{u"kind"_s, u"open"_s}, {u"url"_s, page(u"itself.html"_s)}, {u"target"_s, u"_self"_s}});
  ASSERT_TRUE(vn::test::waitUntil([this] { return reported(u"location"_s, u"itself"_s); }, kPageWaitMs));
  EXPECT_EQ(named(u"openUrl"_s).size(), 1);
}

TEST_F(PageScriptsTest, AFailedRequestIsLoggedWithTheBodysMessageAndNoBodyCrossesTheBridge) {
  openPage(u"requests"_s);
  // The query tells the kit what to answer: status 404 and a body whose message is the decoded
  // text. The log line keeps the address encoded but shows the message as no such page.
  const QString url = page(u"json?status=404&message=no%20such%20page"_s);
  act({{u"kind"_s, u"xhr"_s}, {u"method"_s, u"GET"_s}, {u"url"_s, url}});
  ASSERT_TRUE(vn::test::waitUntil([this] { return !named(u"web_http_response"_s).isEmpty(); }, kPageWaitMs));
  // Checked as soon as the response message is in, so the log line has to be posted before it.
  ASSERT_EQ(named(u"writeLog"_s).size(), 1);
  const QJsonObject log = named(u"writeLog"_s).first().value(u"data"_s).toObject();
  EXPECT_EQ(log.value(u"level"_s).toString(), u"error"_s);
  EXPECT_EQ(log.value(u"message"_s).toString(),
            u"[xhrInterceptor][inapp_web_login][http_response]: GET "_s + url + u", statusCode: 404, error:no such page"_s);
  const QJsonObject response = named(u"web_http_response"_s).first().value(u"data"_s).toObject();
  EXPECT_EQ(response.value(u"status"_s).toInt(), 404);
  EXPECT_FALSE(response.contains(u"responseText"_s));
  EXPECT_FALSE(named(u"web_http_request"_s).first().value(u"data"_s).toObject().contains(u"data"_s));
}

TEST_F(PageScriptsTest, RequestsToTheCollectorsHostPostNothing) {
  // Built without the standard handler, so the reporter is put into the page by hand below, with
  // this server's authority as the collector.
  WebViewOption option;
  option.base.url = page(u"collector.html"_s);
  option.channels = {WebviewOptionUtils::buildWebChannel([this](const QJsonObject& message, const QUrl&) {
    messages.append(message);
  })};
  make(std::move(option));
  awaitTask(controller->init());
  ASSERT_TRUE(vn::test::waitUntil([this] { return events.contains(u"finish "_s + page(u"collector.html"_s)); }, kPageWaitMs));
  // This host is the collector here.
  run(WebviewScripts::xhrInterceptor(u"t"_s, _standin->authority(u"web"_s)) + u";1"_s);
  act({{u"kind"_s, u"xhr"_s}, {u"method"_s, u"GET"_s}, {u"url"_s, page(u"json?status=200&message=ok"_s)}});
  // Another host is reported: the reporter is in place.
  const QString other = u"https://localhost:"_s + QString::number(_standin->port(u"web"_s)) + u"/webtest/json?status=200"_s;
  // localhost on the same port is the same server under another name, so the interceptor has to
  // judge by the host in the address.
  act({{u"kind"_s, u"xhr"_s}, {u"method"_s, u"GET"_s}, {u"url"_s, other}});
  // Posted last as a marker. Requests end in their own time, so a further 300 ms follows before
  // the messages are counted.
  act({{u"kind"_s, u"post"_s}, {u"text"_s, uR"({"event":"afterXhr"})"_s}});
  ASSERT_TRUE(vn::test::waitUntil([this] { return !named(u"afterXhr"_s).isEmpty(); }, kPageWaitMs));
  QTest::qWait(300);
  ASSERT_EQ(named(u"web_http_request"_s).size(), 1);
  EXPECT_EQ(named(u"web_http_request"_s).first().value(u"data"_s).toObject().value(u"url"_s).toString(), other);
  // Log lines are checked as well, as a request could be kept out of the request messages and
  // still be named there.
  for (const QJsonObject& log : named(u"writeLog"_s)) {
    EXPECT_FALSE(log.value(u"data"_s).toObject().value(u"message"_s).toString().contains(u"127.0.0.1"_s));
  }
}

TEST_F(PageScriptsTest, NeitherCtrlWheelNorCtrlPlusZoomsThePage) {
  openPage(u"zoom"_s);
  auto* view = qobject_cast<QWebEngineView*>(controller->view());
  ASSERT_NE(view, nullptr);
  view->resize(600, 400);
  view->show();
  // The engine takes input on an inner widget, set as the focus proxy once it exists; events sent
  // to the view itself would not test what the page gets.
  ASSERT_TRUE(vn::test::waitUntil([view] { return view->focusProxy() != nullptr; }, kPageWaitMs));
  QWidget* target = view->focusProxy();
  for (int i = 0; i < 3; ++i) {
    QWheelEvent wheel(QPointF(300, 200), view->mapToGlobal(QPointF(300, 200)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &wheel);
    QTest::keyClick(target, Qt::Key_Plus, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_Equal, Qt::ControlModifier);
  }
  QTest::qWait(300);
  EXPECT_EQ(view->zoomFactor(), 1.0);
  // Ctrl with another key still reaches the page.
  run(u"window.__keys = ''; document.addEventListener('keydown', function (e) { if (e.ctrlKey && e.key !== 'Control') window.__keys += e.key; })"_s);
  // Guards against a filter that swallows the whole Ctrl combination: the page has to see this
  // key. The listener leaves out Control itself, so only the a is added.
  QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
  QTest::qWait(200);
  EXPECT_EQ(run(u"window.__keys"_s).toLower(), u"a"_s);
}

// Registering an application font changes the font configuration's sets in place, which the
// engine's worker threads read with no lock while pages lay out text (a crash beside a loading
// page): the app's icon font is in before the engine's first profile, whatever painted first.
TEST(WebEngineFontsTest, TheIconFontIsRegisteredBeforeTheEnginesFirstProfile) {
  // Holds only while nothing in the process has started the engine, so a test that used it earlier
  // in the same run makes this one fail.
  ASSERT_FALSE(WebviewEnvironment::isStarted()) << "run in a program of its own: the engine already started";
  ASSERT_NE(RireDedodir::profile(u"fonts-first"_s), nullptr);
  EXPECT_TRUE(QFontDatabase::hasFamily(PexaIconData::pexaIconFamily()));
}

}  // namespace
