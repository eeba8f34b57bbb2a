// The page bridge in a real web view on the back-end stand-in's test pages: which pages the app
// hears (listed https hosts, in the main frame, while they are shown) and the token hand-over's
// answer in the page.
#include <QtCore/QCryptographicHash>
#include <QtCore/QDateTime>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <memory>

#include "await_task.h"
#include "backend_standin_process.h"
#include "bridge_settings.h"
#include "pexa_ssl_cert.h"
#include "recording_logger.h"
#include "rire_dedodir_controller.h"
#include "rire_dedodir_webview.h"
#include "vn_logger.h"
#include "wait_until.h"
#include "web_channel_handle.h"
#include "web_page_services.h"
#include "webview_option_utils.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

// Dynamic initialisation of this constant runs prepareProcess() once as the program starts, ahead
// of the code in main() and so ahead of any web view a test opens. SetUp() asserts on the value,
// which also keeps the constant in use.
const bool kBridgePrepared = [] {
  RireDedodir::prepareProcess();
  return true;
}();

constexpr int kBridgePageWaitMs = 30000;

// Builds a token of three dot-separated parts whose payload expires 3600 seconds from now, so it
// counts as unexpired for the whole test. The last part is the plain text "sig" and no real
// signature, so the token only serves code that reads the payload without verifying it.
QString validToken() {
  const qint64 exp = QDateTime::currentSecsSinceEpoch() + 3600;
  const QByteArray payload = QStringLiteral("{\"exp\":%1,\"iss\":\"a\"}").arg(exp).toUtf8();
  // Token parts use the URL alphabet of Base64 and carry no "=" padding, hence both flags.
  return u"eyJhbGciOiJIUzI1NiJ9."_s +
         QString::fromLatin1(payload.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)) + u".sig"_s;
}

class WebBridgeAllowListTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    _dir = std::make_unique<QTemporaryDir>();
    // web: the client pages; port2: the same host on another port; plain: http; other: a second
    // origin with a certificate for "localhost".
    _standin = std::make_unique<vn::backend::BackendStandinProcess>(
        QString::fromUtf8(VN_BACKEND_STANDIN_PATH), _dir->path(),
        QStringList{u"web=https"_s, u"port2=https"_s, u"plain=http"_s, u"other=https@localhost"_s});
  }
  // The process goes before the directory it was given.
  static void TearDownTestSuite() {
    _standin.reset();
    _dir.reset();
  }
  void SetUp() override {
    ASSERT_TRUE(kBridgePrepared);
    QFile ca(_standin->caPem());
    ASSERT_TRUE(ca.open(QIODevice::ReadOnly));
    PexaSslCert::setDeploymentRoots(ca.readAll());
    _standin->reset();
    _standin->clearLog();
    // The plain host is listed on purpose: when its page is dropped later, the reason can only be
    // the http scheme and not a missing entry.
    list(_standin->authority(u"web"_s) + u","_s + _standin->authority(u"plain"_s));
    VnLogger::setImpl(&log);
    WebChannelEvent::resetForTest();
    WebPageServices::reset();
    token = validToken();
    // The lambda reads `token` when it is called, so a test may change the member after SetUp().
    // It holds `this`, which is why TearDown() resets the services before the fixture is gone.
    WebPageServices::instance().accessToken = [this]() -> QCoro::Task<QString> {
      QString value = token;
      co_return value;
    };
  }
  // The controller is disposed first, and the events still queued run while the logger and the
  // services are in place. Only then is the logger detached, as `log` is a member and would leave
  // a dangling pointer behind. The environment variable is removed so that later tests do not pick
  // up this suite's settings.
  void TearDown() override {
    if (controller) controller->dispose();
    controller.reset();
    QCoreApplication::processEvents();
    VnLogger::setImpl(nullptr);
    WebPageServices::reset();
    qunsetenv("VN_INSTALL_SETTINGS");
    PexaSslCert::reset();
  }
  // Rewrites the settings file with a new bridge list. The client, console and account hosts all
  // stay on the "web" authority, so that page is also one that may get the token.
  void list(const QString& bridgeHosts) {
    ASSERT_TRUE(writeBridgeSettings(_dir->filePath(u"install-settings.ini"_s),
                                    {{u"web_pages/bridge_hosts"_s, bridgeHosts},
                                     {u"client_web/host"_s, _standin->authority(u"web"_s)},
                                     {u"web_console/host"_s, _standin->authority(u"web"_s)},
                                     {u"account_web/host"_s, _standin->authority(u"web"_s)}}));
  }
  static QString page(const QString& host, const QString& name, const QString& scheme = u"https"_s) {
    QString authority = _standin->authority(host);
    if (host == u"other"_s) authority.replace(u"127.0.0.1"_s, u"localhost"_s);
    return scheme + u"://"_s + authority + u"/webtest/"_s + name;
  }
  // A view on `url` whose "WebChannel" messages go to the common dispatcher, as the app's pages.
  void open(const QString& url) {
    WebViewOption option;
    option.base.url = url;
    // Each message is noted as "event host" before it is dispatched. An entry in `heard` therefore
    // shows that the bridge let the message through, even when the handler then does nothing with
    // it.
    option.channels = {WebviewOptionUtils::buildWebChannel([this](const QJsonObject& message, const QUrl& from) {
      heard << message.value(u"event"_s).toString() + u" "_s + from.host();
      webChannelEventHandler(message, controller, nullptr);
    })};
    // The channel callback reads the member `controller` when a message arrives, so it is assigned
    // before init() starts loading the page.
    controller = std::make_shared<RireDedOdir2Controller>(std::make_shared<WebViewOption>(std::move(option)));
    awaitTask(controller->init());
  }
  // Tells whether the named page has sent the given report since the log was last cleared. Tests
  // use "title" as the sign that a page is loaded and can take actions.
  bool reported(const QString& event, const QString& pageName) const {
    for (const QJsonObject& call : _standin->calls()) {
      if (call.value(u"route"_s) == u"webtest"_s && call.value(u"event"_s) == event &&
          call.value(u"page"_s).toString() == pageName) {
        return true;
      }
    }
    return false;
  }
  QList<QJsonObject> reports(const QString& event) const {
    QList<QJsonObject> found;
    for (const QJsonObject& call : _standin->calls()) {
      if (call.value(u"route"_s) == u"webtest"_s && call.value(u"event"_s) == event) found << call;
    }
    return found;
  }
  // Without a page name the "page" key is left out of the command altogether, and no empty name is
  // sent.
  void act(const QJsonObject& action, const QString& pageName = {}) {
    QJsonObject command{{u"cmd"_s, u"webtest.action"_s}, {u"action"_s, action}};
    if (!pageName.isEmpty()) command.insert(u"page"_s, pageName);
    _standin->command(command);
  }
  // The message travels as compact JSON text inside a "post" action, so the page posts a string to
  // the bridge.
  void post(const QJsonObject& message, const QString& pageName = {}) {
    act({{u"kind"_s, u"post"_s}, {u"text"_s, QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact))}},
        pageName);
  }
  // Posts "writeLog" and waits until the page ran it: a message that is heard is heard by then.
  void postAndSettle(const QString& pageName, const QString& marker) {
    // The marker tells this action's "ran" report from those of earlier posts by the same page, so
    // each call needs a marker of its own.
    post({{u"event"_s, u"writeLog"_s}, {u"data"_s, QJsonObject{{u"level"_s, u"info"_s}, {u"message"_s, marker}}}}, pageName);
    ASSERT_TRUE(vn::test::waitUntil(
        [&] {
          for (const QJsonObject& ran : reports(u"ran"_s)) {
            if (ran.value(u"page"_s).toString() == pageName &&
                ran.value(u"data"_s).toObject().value(u"text"_s).toString().contains(marker)) {
              return true;
            }
          }
          return false;
        },
        kBridgePageWaitMs));
    // The bridge hands a message over asynchronously after the page posted it.
    const qint64 until = QDateTime::currentMSecsSinceEpoch() + 400;
    while (QDateTime::currentMSecsSinceEpoch() < until) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }

  static inline std::unique_ptr<QTemporaryDir> _dir;
  static inline std::unique_ptr<vn::backend::BackendStandinProcess> _standin;
  std::shared_ptr<RireDedOdir2Controller> controller;
  QStringList heard;
  vn::test::RecordingLogger log;
  QString token;
};

TEST_F(WebBridgeAllowListTest, AListedHttpsPageIsHeardAndAnsweredWithTheToken) {
  open(page(u"web"_s, u"own.html"_s));
  ASSERT_TRUE(vn::test::waitUntil([this] { return reported(u"title"_s, u"own"_s); }, kBridgePageWaitMs));
  // The address in the request has a query, "?x=1", while the expected log line ends at own.html:
  // parameters are cut off before logging. The account "a" appears there as "a***".
  post({{u"event"_s, u"getClientToken"_s},
        {u"data"_s, QJsonObject{{u"account"_s, u"a"_s}, {u"brand"_s, u"b"_s}, {u"url"_s, page(u"web"_s, u"own.html?x=1"_s)}}}});
  ASSERT_TRUE(vn::test::waitUntil([this] { return !reports(u"getClientToken"_s).isEmpty(); }, kBridgePageWaitMs));
  // The stand-in's call log keeps a secret only as its hash.
  EXPECT_EQ(reports(u"getClientToken"_s).first().value(u"data"_s).toObject().value(u"token"_s).toString(),
            u"sha256:"_s + QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex()));
  EXPECT_TRUE(log.contains(u"[webview_token] [getClientToken] account=a*** brand=b url="_s + page(u"web"_s, u"own.html"_s)));
  for (const QString& line : log.lines()) EXPECT_FALSE(line.contains(token)) << line.toStdString();
  EXPECT_TRUE(log.matching(u"[webview_bridge] dropped"_s).isEmpty());
}

TEST_F(WebBridgeAllowListTest, PagesOffTheListAreDroppedWithAWarningAndNoData) {
  struct Case {
    QString url;
    QString pageName;
    QString origin;
  };
  // Each row breaks one rule: a listed host over http, a host that is not listed, and the listed
  // host on a port that is not listed.
  const Case cases[] = {
      {page(u"plain"_s, u"plain.html"_s, u"http"_s), u"plain"_s, u"http://"_s + _standin->authority(u"plain"_s)},
      {page(u"other"_s, u"second.html"_s), u"second"_s, u"https://localhost:"_s + _standin->authority(u"other"_s).section(u':', 1)},
      {page(u"port2"_s, u"port.html"_s), u"port"_s, u"https://"_s + _standin->authority(u"port2"_s)},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.url.toStdString());
    log.clear();
    heard.clear();
    open(row.url);
    ASSERT_TRUE(vn::test::waitUntil([&] { return reported(u"title"_s, row.pageName); }, kBridgePageWaitMs));
    // The alert is posted first and the marked log message after it. Once the second has settled
    // the first has had its chance too, so an empty `heard` covers both.
    post({{u"event"_s, u"alert"_s}, {u"data"_s, u"secret text"_s}}, row.pageName);
    postAndSettle(row.pageName, u"m-"_s + row.pageName);
    EXPECT_TRUE(heard.isEmpty()) << heard.join(u", "_s).toStdString();
    // The warning names the event and the origin, while the message's data must not show up in any
    // line.
    EXPECT_TRUE(log.contains(u"warning:[webview_bridge] dropped alert from "_s + row.origin)) << log.lines().join(u"\n"_s).toStdString();
    for (const QString& line : log.lines()) EXPECT_FALSE(line.contains(u"secret text"_s)) << line.toStdString();
    controller->dispose();
    controller.reset();
  }
}

TEST_F(WebBridgeAllowListTest, AnUpperCaseListedHostMatches) {
  list(u"LOCALHOST:"_s + _standin->authority(u"other"_s).section(u':', 1));
  open(page(u"other"_s, u"upper.html"_s));
  ASSERT_TRUE(vn::test::waitUntil([this] { return reported(u"title"_s, u"upper"_s); }, kBridgePageWaitMs));
  // An empty address makes the event harmless: it is heard, but there is nothing to open.
  post({{u"event"_s, u"openUrl"_s}, {u"data"_s, QJsonObject{{u"url"_s, u""_s}}}}, u"upper"_s);
  ASSERT_TRUE(vn::test::waitUntil([this] { return !heard.isEmpty(); }, kBridgePageWaitMs));
  EXPECT_EQ(heard.first(), u"openUrl localhost"_s);
}

TEST_F(WebBridgeAllowListTest, ACrossOriginFrameInAListedPageCannotReachTheBridge) {
  open(page(u"web"_s, u"host.html"_s));
  ASSERT_TRUE(vn::test::waitUntil([this] { return reported(u"title"_s, u"host"_s); }, kBridgePageWaitMs));
  act({{u"kind"_s, u"iframe"_s}, {u"url"_s, page(u"other"_s, u"inner.html"_s)}}, u"host"_s);
  ASSERT_TRUE(vn::test::waitUntil([this] { return reported(u"title"_s, u"inner"_s); }, kBridgePageWaitMs));
  // Every road a frame of another origin has to the app's object.
  const QString probe = uR"JS(
    var found = { bridge: typeof window.WebChannel, handlers: typeof window.messageHandlers,
                  transport: (typeof qt !== 'undefined' && !!qt.webChannelTransport) };
    try { window.WebChannel.postMessage({event: 'alert', data: 'frame'}); } catch (e) {}
    try { parent.WebChannel.postMessage({event: 'alert', data: 'parent'}); } catch (e) {}
    try { top.messageHandlers.WebChannel.postMessage({event: 'alert', data: 'top'}); } catch (e) {}
    navigator.sendBeacon('/webtest/report', JSON.stringify({page: 'inner', event: 'probe', data: found, origin: location.origin}));
  )JS"_s;
  act({{u"kind"_s, u"eval"_s}, {u"script"_s, probe}}, u"inner"_s);
  ASSERT_TRUE(vn::test::waitUntil([this] { return !reports(u"probe"_s).isEmpty(); }, kBridgePageWaitMs));
  const QJsonObject found = reports(u"probe"_s).first().value(u"data"_s).toObject();
  EXPECT_EQ(found.value(u"bridge"_s).toString(), u"undefined"_s);
  EXPECT_EQ(found.value(u"transport"_s).toBool(), false);
  // The listed page speaks last. Its single entry shows that the bridge was working all along, so
  // the missing "alert" entries mean that the frame's three attempts were refused and not that
  // nothing could be heard.
  postAndSettle(u"host"_s, u"after-frame"_s);
  EXPECT_EQ(heard, QStringList{u"writeLog 127.0.0.1"_s}) << "only the listed page's own message";
}

TEST_F(WebBridgeAllowListTest, AListedPageThatNavigatedAwayIsNoLongerHeardNorAnswered) {
  open(page(u"web"_s, u"start.html"_s));
  ASSERT_TRUE(vn::test::waitUntil([this] { return reported(u"title"_s, u"start"_s); }, kBridgePageWaitMs));
  act({{u"kind"_s, u"navigate"_s}, {u"url"_s, page(u"other"_s, u"away.html"_s)}}, u"start"_s);
  ASSERT_TRUE(vn::test::waitUntil([this] { return reported(u"title"_s, u"away"_s); }, kBridgePageWaitMs));
  // The view and its controller are the ones opened for the listed page, but the message now comes
  // from localhost, so the bridge has to judge the page shown now and not the address it was
  // opened with.
  post({{u"event"_s, u"getClientToken"_s}, {u"data"_s, QJsonObject{}}}, u"away"_s);
  postAndSettle(u"away"_s, u"after-away"_s);
  EXPECT_TRUE(heard.isEmpty());
  EXPECT_TRUE(log.contains(u"dropped getClientToken from https://localhost:"_s));
  // An answer meant for the listed page does not reach the page shown now.
  controller->runJavascript(u"void 0"_s);
  EXPECT_TRUE(reports(u"getClientToken"_s).isEmpty());
}

}  // namespace
