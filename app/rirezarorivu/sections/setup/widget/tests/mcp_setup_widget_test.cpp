// The MCP page's bridge: the address it gives the console page, and the two actions it carries out
// for that page only, through a recorded server manager.
#include <QtCore/QCoreApplication>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrlQuery>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include "await_task.h"
#include "box_store.h"
#include "hive_key_store_impl.h"
#include "mcp_server_manager.h"
#include "mcp_setup_widget.h"
#include "recording_logger.h"
#include "shared_preferences_utils.h"
#include "store_folder_provider.h"
#include "store_io_queue.h"
#include "vn_config.h"
#include "vn_event_bus.h"
#include "web_page_events.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Drives the page's message handling without a real server program or a web view. The fixture
// installs RecordingManager as the process-wide manager, sends messages as the console page would,
// and catches the replies in a list. The tests then compare three traces: the recorded calls, the
// reply objects and the values stored in VNConfig. Logger, stores and manager are shared by the
// whole process, so the fixture sets them before it builds the page and releases them after the
// page is gone.
class RecordingManager final : public McpServerManager {
 public:
  QCoro::Task<int> initServers() override {
    calls << u"init"_s;
    // Stores a new HTTP port in the middle of the start, which lets a test tell whether the page
    // reads the port before or after initServers() returns.
    if (reassignTo) {
      QCoro::Task<> storing = VNConfig::share().setHttpPort(*reassignTo);
      co_await std::move(storing);
    }
    const int answer = initAnswer;
    co_return answer;
  }
  QCoro::Task<int> uninitServers() override {
    calls << u"uninit"_s;
    co_return 0;
  }
  QCoro::Task<int> stopMcpServer(bool skip) override {
    calls << (u"stop skip="_s + (skip ? u"1"_s : u"0"_s));
    const int answer = stopAnswer;
    co_return answer;
  }
  QCoro::Task<int> startMcpServer(bool stdio, int port) override {
    calls << (u"start stdio="_s + (stdio ? u"1"_s : u"0"_s) + u" port="_s + QString::number(port));
    co_return 0;
  }
  QString getMcpFullPath() override { return u"/opt/vornic/mcp/tarvel-mcp-server"_s; }
  std::optional<McpEndpoint> mcpEndpoint() override { return endpoint; }

  QStringList calls;
  std::optional<McpEndpoint> endpoint;
  int initAnswer = 0;
  int stopAnswer = 0;
  std::optional<int> reassignTo;
};

class McpSetupWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VnLogger::setImpl(&log);
    const QString path = dir.path();
    // The lambda holds its own copy of the path; a reference to this local would dangle as soon as
    // SetUp() returns.
    StoreFolderProvider::set([path] { return path; });
    BoxStore::share().setBaseFolder(path);
    SharedPreferencesUtils::setStoreEnabled(true);
    McpServerManager::install(manager);
    page = std::make_unique<McpSetupWidget>();
    // Replies are parsed into objects, so the tests compare values and not the key order or
    // spacing of the JSON text.
    page->setReplySink([this](QString event, QString json) {
      replies.append({event, QJsonDocument::fromJson(json.toUtf8()).object()});
    });
  }
  void TearDown() override {
    // The page goes first because its reply sink writes into this fixture. The stores are then
    // closed and the write queue drained while the temporary folder still exists, and the logger
    // is unset before the log member is destroyed.
    page.reset();
    McpServerManager::install(nullptr);
    vn::test::awaitTask(VNConfig::share().close());
    vn::test::awaitTask(BoxStore::share().closeAll());
    HiveKeyStoreImpl::share().forget();
    StoreIoQueue::share().waitForIdle();
    VnLogger::setImpl(nullptr);
  }
  QUrl console() const { return QUrl(u"https://"_s + McpSetupWidget::consoleHost() + u"/ai.html#/mcpserver"_s); }
  // An empty sender address stands for the console page. The call returns only when the handler
  // has finished, so expectations can follow it directly.
  void send(const QString& event, QJsonObject data, QUrl from = {}) {
    vn::test::awaitTask(page->handleMessage({{u"event"_s, event}, {u"data"_s, data}}, from.isEmpty() ? console() : from));
  }
  bool enabled() { return vn::test::awaitTask(VNConfig::share().getMcpEnabled()); }
  QString transport() { return vn::test::awaitTask(VNConfig::share().getMcpTransport()); }

  vn::test::RecordingLogger log;
  QTemporaryDir dir;
  // The fixture keeps a pointer to the same object the page talks to, so a test can change its
  // answers between two messages.
  std::shared_ptr<RecordingManager> manager = std::make_shared<RecordingManager>();
  std::unique_ptr<McpSetupWidget> page;
  QList<std::pair<QString, QJsonObject>> replies;
};

TEST_F(McpSetupWidgetTest, TheAddressCarriesTheStoredStateForTheConsolePage) {
  ASSERT_FALSE(McpSetupWidget::consoleHost().isEmpty());
  const QString url = vn::test::awaitTask(page->currentUrl());
  const QString prefix = u"https://"_s + McpSetupWidget::consoleHost() + u"/ai.html#/mcpserver?lang="_s;
  ASSERT_TRUE(url.startsWith(prefix)) << url.toStdString();
  // The query stands behind the '#', where QUrl counts it as part of the fragment, so the test
  // cuts the text after the first '?' and parses that part itself.
  const QUrlQuery query(url.mid(url.indexOf(u'?') + 1));
  QStringList names;
  for (const auto& [name, value] : query.queryItems()) names << name;
  // Comparing lists checks the order of the parameters as well as their presence.
  EXPECT_EQ(names, (QStringList{u"lang"_s, u"theme"_s, u"token"_s, u"data"_s, u"userId"_s, u"product_group"_s}));
  const QJsonObject state = QJsonDocument::fromJson(
      QByteArray::fromBase64(query.queryItemValue(u"data"_s).toLatin1(), QByteArray::Base64UrlEncoding)).object();
  // Nothing has been stored yet, so these are the defaults: disabled, stdio, and ports 8080 and
  // 8908.
  EXPECT_EQ(state, (QJsonObject{{u"enable"_s, false},
                                {u"mcpServerBinary"_s, u"/opt/vornic/mcp/tarvel-mcp-server"_s},
                                {u"mcpServerTransport"_s, u"stdio"_s},
                                {u"mcpServerPort"_s, 8080},
                                {u"httpServerPort"_s, 8908}}));
}

TEST_F(McpSetupWidgetTest, ToggleStoresStartsAndRepliesWithTheCodeAndPorts) {
  // The flag may come as text, as a number or as a boolean; this test sends "yes", 1, true and
  // "no".
  send(u"toggleMcpServer"_s, {{u"enable"_s, u"yes"_s}, {u"mcpServerTransport"_s, u"streamable_http"_s}});
  EXPECT_TRUE(enabled());
  EXPECT_EQ(transport(), u"streamable_http"_s);
  ASSERT_EQ(replies.size(), 1);
  EXPECT_EQ(replies[0].first, u"toggleMcpServer"_s);
  EXPECT_EQ(replies[0].second, (QJsonObject{{u"code"_s, 0}, {u"message"_s, u"success"_s},
                                            {u"mcpServerTransport"_s, u"streamable_http"_s},
                                            {u"mcpServerPort"_s, 8080}, {u"httpServerPort"_s, 8908}}));
  EXPECT_EQ(log.matching(u"[mcp_setup_widget] recv toggleMcpServer"_s).size(), 1);

  // The start stores 8909 and then answers 5001. The reply has to carry 8909 and not the 8908 that
  // was valid when the message came in.
  manager->initAnswer = 5001;
  manager->reassignTo = 8909;
  send(u"toggleMcpServer"_s, {{u"enable"_s, 1}, {u"mcpServerTransport"_s, u"stdio"_s}});
  EXPECT_EQ(replies.last().second.value(u"message"_s).toString(), u"http server port conflict, automatically reassigned."_s);
  EXPECT_EQ(replies.last().second.value(u"httpServerPort"_s).toInt(), 8909) << "the port read again after the start";

  // A code without a text of its own ends in the general message with the number in it. The
  // message leaves out the transport, which is allowed.
  manager->initAnswer = 102;
  send(u"toggleMcpServer"_s, {{u"enable"_s, true}});
  EXPECT_EQ(replies.last().second.value(u"message"_s).toString(), u"Operation failed (error code: 102)."_s);

  send(u"toggleMcpServer"_s, {{u"enable"_s, u"no"_s}});
  EXPECT_FALSE(enabled());
  EXPECT_EQ(manager->calls.last(), u"uninit"_s);
}

TEST_F(McpSetupWidgetTest, ASwitchWhileDisabledOnlyStoresAndAStopFailureAnswers5005) {
  // With MCP disabled the switch stores the transport, leaves the manager alone and still answers
  // 0.
  send(u"switchMcpServerTransport"_s, {{u"mcpServerTransport"_s, u"streamable_http"_s}});
  EXPECT_EQ(transport(), u"streamable_http"_s);
  EXPECT_TRUE(manager->calls.isEmpty());
  EXPECT_EQ(replies.last().second.value(u"code"_s).toInt(), 0);

  // Enabled through the configuration and not by a message, so the call list holds just what the
  // switch causes. "STDIO" in capitals is understood as stdio, and the stop comes before the
  // start.
  vn::test::awaitTask(VNConfig::share().setMcpEnabled(true));
  send(u"switchMcpServerTransport"_s, {{u"mcpServerTransport"_s, u"STDIO"_s}});
  EXPECT_EQ(manager->calls, (QStringList{u"stop skip=0"_s, u"start stdio=1 port=8080"_s}));
  // The manager's own code 5003 does not reach the page; a failed stop is answered with 5005.
  manager->stopAnswer = 5003;
  send(u"switchMcpServerTransport"_s, {{u"mcpServerTransport"_s, u"streamable_http"_s}});
  EXPECT_EQ(replies.last().second.value(u"code"_s).toInt(), 5005);
  EXPECT_EQ(transport(), u"streamable_http"_s) << "the new transport stays stored";
}

TEST_F(McpSetupWidgetTest, TheActionsFromAnotherOriginDoNothing) {
  // The addresses differ from the console's in the host, in the scheme (http for https) and in
  // being a local file, so a matching host or path alone is not enough.
  for (const QUrl& other : {QUrl(u"https://evil.example/ai.html"_s), QUrl(u"http://"_s + McpSetupWidget::consoleHost() + u"/ai.html"_s),
                            QUrl(u"file:///tmp/ai.html"_s)}) {
    send(u"toggleMcpServer"_s, {{u"enable"_s, u"yes"_s}}, other);
    send(u"switchMcpServerTransport"_s, {{u"mcpServerTransport"_s, u"streamable_http"_s}}, other);
  }
  // A refused message gets no error reply either, and the stored values stay at their defaults.
  EXPECT_TRUE(manager->calls.isEmpty());
  EXPECT_TRUE(replies.isEmpty());
  EXPECT_FALSE(enabled());
  EXPECT_EQ(transport(), u"stdio"_s);
}

TEST_F(McpSetupWidgetTest, ThePageListensForLoadRequestsWhileItExists) {
  const QString key = u"inapp-web-mcp-event"_s;
  // The bus is shared by the process, so the count is taken relative to this value. The page
  // already exists here but subscribes only once events are processed, hence the reading before
  // processEvents().
  const int before = VNEventBus::subscriptionCount(key);
  QCoreApplication::processEvents();
  EXPECT_EQ(VNEventBus::subscriptionCount(key), before + 1) << "after the first frame";
  // Without a web view yet the request is ignored.
  VNEventBus::publish(WebMcpEvent());
  QCoreApplication::processEvents();
  // Destroying the page must end its subscription; the event published afterwards would otherwise
  // reach a deleted object.
  page.reset();
  EXPECT_EQ(VNEventBus::subscriptionCount(key), before);
  VNEventBus::publish(WebMcpEvent());
  QCoreApplication::processEvents();
}

// While the app runs the program on streamable HTTP the page shows where an assistant reaches it
// and copies the configuration with the bearer secret; the secret never goes on screen or into
// the web page's address.
TEST_F(McpSetupWidgetTest, TheAddressBarCopiesTheAssistantsConfigurationWithTheSecret) {
  auto* bar = page->findChild<QWidget*>(u"mcpEndpointBar"_s);
  auto* address = page->findChild<QLabel*>(u"mcpEndpointAddress"_s);
  auto* copy = page->findChild<QPushButton*>(u"mcpCopyConfiguration"_s);
  ASSERT_TRUE(bar && address && copy);
  // The manager has no endpoint yet, so a refresh leaves the bar hidden.
  page->refreshEndpoint();
  EXPECT_TRUE(bar->isHidden()) << "no program runs";

  const QByteArray secret = "s3cr3t-Of-This-Start_0123456789abcdefghijklmn";
  manager->endpoint = McpServerManager::McpEndpoint{u"http://127.0.0.1:8081/mcp"_s, secret};
  // The answer to the page's switch brings the bar up.
  send(u"toggleMcpServer"_s, {{u"enable"_s, true}, {u"mcpServerTransport"_s, u"streamable_http"_s}});
  // isHidden() asks for the widget's own flag. isVisible() would be false here in any case,
  // because the page itself is never shown.
  EXPECT_FALSE(bar->isHidden());
  EXPECT_TRUE(address->text().contains(u"http://127.0.0.1:8081/mcp"_s)) << address->text().toStdString();
  EXPECT_FALSE(address->text().contains(QString::fromLatin1(secret)));
  EXPECT_FALSE(vn::test::awaitTask(page->currentUrl()).contains(QString::fromLatin1(secret)));
  EXPECT_FALSE(QJsonDocument(replies.last().second).toJson().contains(secret));

  // Cleared first, so that text left by something else cannot pass for the copied configuration.
  QGuiApplication::clipboard()->clear();
  copy->click();
  const QJsonObject copied = QJsonDocument::fromJson(QGuiApplication::clipboard()->text().toUtf8()).object();
  EXPECT_EQ(copied, (QJsonObject{{u"url"_s, u"http://127.0.0.1:8081/mcp"_s},
                                 {u"headers"_s, QJsonObject{{u"Authorization"_s, QString(u"Bearer "_s + QString::fromLatin1(secret))}}}}));
  // Covers the log since SetUp(), including the toggle message and the copy.
  for (const QString& line : log.lines()) EXPECT_FALSE(line.contains(QString::fromLatin1(secret))) << line.toStdString();

  // Once the endpoint is gone, the next toggle takes the bar down again.
  manager->endpoint.reset();
  send(u"toggleMcpServer"_s, {{u"enable"_s, false}});
  EXPECT_TRUE(bar->isHidden());
}

// Numbers count as true unless zero, and so does text that holds such a number, like "7". The
// words yes and true are taken in any case, while "on" and a null value are false.
TEST(McpSetupWidgetRules, BooleansAndMessages) {
  for (const QJsonValue& yes : {QJsonValue(true), QJsonValue(2), QJsonValue(u"YES"_s), QJsonValue(u"True"_s), QJsonValue(u"7"_s)}) {
    EXPECT_TRUE(McpSetupWidget::readBool(yes));
  }
  for (const QJsonValue& no : {QJsonValue(false), QJsonValue(0), QJsonValue(u"0"_s), QJsonValue(u"on"_s), QJsonValue()}) {
    EXPECT_FALSE(McpSetupWidget::readBool(no));
  }
  EXPECT_EQ(McpSetupWidget::errorMessage(5004), u"Invalid MCP protocol type."_s);
  EXPECT_EQ(McpSetupWidget::errorMessage(111), u"Failed to execute requested task."_s);
}

// With nothing installed, current() still returns a usable object that logs one line and answers
// 111, so callers need no null check. Installing nullptr first makes the case independent of the
// tests before it.
TEST(McpServerManagerPlaceholder, AnswersNotAvailableUntilStartUpInstallsTheManager) {
  vn::test::RecordingLogger log;
  VnLogger::setImpl(&log);
  McpServerManager::install(nullptr);
  EXPECT_EQ(vn::test::awaitTask(McpServerManager::current().initServers()), 111);
  EXPECT_EQ(log.matching(u"[mcp_setup_widget] server manager not installed"_s).size(), 1);
  // The logger is a local object and has to be unset before it goes out of scope.
  VnLogger::setImpl(nullptr);
}

}  // namespace
