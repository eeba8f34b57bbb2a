// Settings, the rate draw, the de-duplication table and the bounded HTTP client of the
// crash-report client, without a report server.
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "await_task.h"
#include "manual_time_source.h"
#include "recording_logger.h"
#include "sentry_dsn.h"
#include "sentry_fixture.h"
#include "sentry_native_crash.h"
#include "sentry_timeout_http_client.h"
#include "vn_logger.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Records the log lines of a test, since several outcomes, such as why the start was skipped, are
// checked through the log.
class SentryConfigTest : public SentryTest {
 protected:
  void SetUp() override {
    SentryTest::SetUp();
    VnLogger::setImpl(&logger);
  }
  void TearDown() override {
    // The recorder is a member of this fixture, so it is unhooked before the fixture is destroyed.
    VnLogger::setImpl(nullptr);
    SentryTest::TearDown();
  }
  vn::test::RecordingLogger logger;
};

// One settings file and the configuration expected from it; an empty `dsn` means that the file
// gives no usable address.
struct ConfigCase {
  const char* name;
  const char* content;  // nullptr: no file
  std::optional<QString> dsn;
  double rate;
  bool parseFailure;
};

// A numeric rate is clamped to 0..1 (2 becomes 1.0, -1 becomes 0.0), while a rate of another type
// falls back to 0.1. Valid JSON of the wrong shape, such as an array, quietly gives the defaults;
// only text that does not parse is logged as a failure.
TEST_F(SentryConfigTest, SettingsFileValuesAndTheirDefaults) {
  const ConfigCase cases[] = {
      {"no file", nullptr, std::nullopt, 0.1, false},
      {"rate above one", R"({"collectionRate": 2})", std::nullopt, 1.0, false},
      {"rate below zero", R"({"collectionRate": -1})", std::nullopt, 0.0, false},
      {"rate as text", R"({"collectionRate": "0.5"})", std::nullopt, 0.1, false},
      {"empty dsn", R"({"dsn": "", "collectionRate": 0.3})", std::nullopt, 0.3, false},
      {"dsn not a text", R"({"dsn": 5})", std::nullopt, 0.1, false},
      {"dsn given", R"({"dsn": "https://k@h:1/2"})", u"https://k@h:1/2"_s, 0.1, false},
      {"not an object", R"([1, 2])", std::nullopt, 0.1, false},
      {"not JSON", "{collectionRate: 1", std::nullopt, 0.1, true},
  };
  for (const ConfigCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one path, so the previous file and its log lines have to go first, or the
    // "no file" case could read an old file.
    QFile::remove(SentryInitializer::settingsFilePath());
    if (c.content != nullptr) writeSettings(c.content);
    logger.clear();
    const _SentryConfig config = SentryInitializer::_loadSentryConfig();
    EXPECT_EQ(config.dsn, c.dsn);
    EXPECT_DOUBLE_EQ(config.collectionRate, c.rate);
    EXPECT_EQ(logger.contains(u"[sentry_initializer] parse config failed: "_s), c.parseFailure);
  }
}

TEST_F(SentryConfigTest, TheSettingsFileLivesInTheMachineWideSentryFolder) {
  EXPECT_EQ(SentryInitializer::settingsFilePath(), filePath(u"programdata/Pexa/Tarvel/sentry-db/pexa_setting.json"_s));
}

TEST_F(SentryConfigTest, ANegativeRateSkipsTheClientAndNothingIsReported) {
  // The address is a valid https one, so the rate alone can be the reason for the skip. It is
  // clamped from -1 to 0, which is why the log names 0.
  writeSettings(R"({"collectionRate": -1, "dsn": "https://k@127.0.0.1:1/10"})");
  vn::test::awaitTask(SentryInitializer::initSentry(true), 2s);
  EXPECT_TRUE(logger.contains(u"[sentry_initializer] skip sentry init by collection rate 0"_s));
  EXPECT_FALSE(SentryInitializer::isEnabled());
  EXPECT_FALSE(SentryInitializer::isNativeHandlingOn());
  SentryInitializer::reportUncaughtError(u"std::runtime_error"_s, u"boom"_s, {});
  // Reporting while switched off must not create a client on the side.
  EXPECT_EQ(SentryInitializer::clientForTest(), nullptr);
}

TEST_F(SentryConfigTest, OnlyAnHttpsAddressTurnsReportingOn) {
  for (const QString& address : {u"http://k@127.0.0.1:9000/10"_s, u"ftp://k@h/1"_s, u"not an address"_s}) {
    SCOPED_TRACE(address.toStdString());
    // Each address needs a fresh start, and the rate of 1 keeps the random draw from being the
    // reason for a skip.
    SentryInitializer::resetForTest();
    logger.clear();
    writeSettings(QJsonDocument(QJsonObject{{u"collectionRate"_s, 1}, {u"dsn"_s, address}}).toJson());
    vn::test::awaitTask(SentryInitializer::initSentry(false), 2s);
    EXPECT_TRUE(logger.contains(u"[sentry_initializer] skip sentry init, insecure dsn"_s));
    EXPECT_FALSE(SentryInitializer::isEnabled());
  }
}

TEST_F(SentryConfigTest, TheInstallationsAddressKeepsTheKnownKeyProjectAndPortOverHttps) {
  const auto dsn = SentryDsn::parse(SentryInitializer::sentryDsnForCurrentPlatform());
  ASSERT_TRUE(dsn);
  EXPECT_TRUE(dsn->isSecure());
  EXPECT_EQ(dsn->publicKey, u"a7c29e05fb13d846e2b07f95c4d1e683"_s);
  // The port differs from the https default of 443, so it has to be carried in the address.
  EXPECT_EQ(dsn->port, 9000);
  EXPECT_EQ(dsn->projectId, u"10"_s);
  EXPECT_EQ(dsn->envelopeUrl().path(), u"/api/10/envelope/"_s);
}

// A draw equal to the rate still passes: 0.25 against 0.25 is in, 0.25 against 0.2 is out. Rate 0
// is an exception, refused even for a draw of 0.0, so that it reliably means off.
TEST_F(SentryConfigTest, TheRateDrawComparesAgainstTheRate) {
  double drawn = 0.0;
  SentryInitializer::setRandomForTest([&drawn] { return drawn; });
  drawn = 0.25;
  EXPECT_TRUE(SentryInitializer::shouldInitializeByRate(0.25));
  EXPECT_FALSE(SentryInitializer::shouldInitializeByRate(0.2));
  drawn = 0.999;
  EXPECT_TRUE(SentryInitializer::shouldInitializeByRate(1.0));
  drawn = 0.0;
  EXPECT_FALSE(SentryInitializer::shouldInitializeByRate(0.0));
}

// Type and text together identify an error, so changing either one lets the report through. The
// window is counted from the report that went out: the refused attempt at 9999 ms does not extend
// it, and 1 ms later the same error passes.
TEST_F(SentryConfigTest, TheSameErrorGoesOutOnceInTenSeconds) {
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scoped(clock);
  const QString type = u"std::runtime_error"_s;
  EXPECT_TRUE(SentryInitializer::shouldReportUncaughtError(type, u"a"_s));
  EXPECT_TRUE(SentryInitializer::shouldReportUncaughtError(type, u"b"_s));
  EXPECT_TRUE(SentryInitializer::shouldReportUncaughtError(u"std::logic_error"_s, u"a"_s));
  clock->advance(9999);
  EXPECT_FALSE(SentryInitializer::shouldReportUncaughtError(type, u"a"_s));
  clock->advance(1);
  EXPECT_TRUE(SentryInitializer::shouldReportUncaughtError(type, u"a"_s));

  // Only the first 200 characters of the text enter the key. With 200 equal characters in front,
  // the differing digit is character 201 and is cut off; with 199 in front it is character 200 and
  // still tells the two apart.
  const QString base(200, u'x');
  EXPECT_EQ(SentryInitializer::_uncaughtErrorDedupKey(type, base + u"1"_s),
            SentryInitializer::_uncaughtErrorDedupKey(type, base + u"2"_s));
  EXPECT_TRUE(SentryInitializer::shouldReportUncaughtError(type, base + u"1"_s));
  EXPECT_FALSE(SentryInitializer::shouldReportUncaughtError(type, base + u"2"_s));
  EXPECT_NE(SentryInitializer::_uncaughtErrorDedupKey(type, base.left(199) + u"1"_s),
            SentryInitializer::_uncaughtErrorDedupKey(type, base.left(199) + u"2"_s));
}

TEST_F(SentryConfigTest, AnExceptionIsNamedByItsDynamicType) {
  struct LocalFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
  };
  const std::exception_ptr error = std::make_exception_ptr(std::out_of_range("x"));
  EXPECT_EQ(SentryInitializer::exceptionTypeName(error), u"std::out_of_range"_s);
  // Anything can be thrown in C++, so a type outside the std::exception family needs a name too.
  EXPECT_EQ(SentryInitializer::exceptionTypeName(std::make_exception_ptr(42)), u"int"_s);
  // An empty exception_ptr holds nothing that could be rethrown to learn its type, so it gets a
  // fixed name.
  EXPECT_EQ(SentryInitializer::exceptionTypeName({}), u"unknown"_s);
}

// The argument of initSentry() decides about the native handler: with false, reporting is on but
// the SIGSEGV handler stays as it was; with true, it is replaced. Rate 2 is clamped to 1, so the
// draw does not get in the way.
TEST_F(SentryConfigTest, ASubWindowReportsWithoutANativeHandler) {
  writeSettings(R"({"collectionRate": 2, "dsn": "https://k@127.0.0.1:1/10"})");
  // The test process's own (its crash stacks), which the app's handler must leave alone here.
  struct sigaction before = {};
  ::sigaction(SIGSEGV, nullptr, &before);
  vn::test::awaitTask(SentryInitializer::initSentry(false), 2s);
  EXPECT_TRUE(SentryInitializer::isEnabled());
  EXPECT_FALSE(SentryInitializer::isNativeHandlingOn());
  struct sigaction current = {};
  ::sigaction(SIGSEGV, nullptr, &current);
  EXPECT_EQ(current.sa_handler, before.sa_handler);

  // Without this the second start would build on the state of the first one.
  SentryInitializer::resetForTest();
  vn::test::awaitTask(SentryInitializer::initSentry(true), 2s);
  EXPECT_TRUE(SentryInitializer::isNativeHandlingOn());
  ::sigaction(SIGSEGV, nullptr, &current);
  EXPECT_NE(current.sa_handler, before.sa_handler);
}

// The crash happens in a forked child, which inherits the installed handler. If the handler
// swallowed the signal, the child would reach _exit(0) and WIFSIGNALED would be false.
TEST_F(SentryConfigTest, ANativeCrashLeavesOneRecordAndStillEndsTheProcessBySignal) {
  const QString folder = filePath(u"db"_s);
  ASSERT_TRUE(SentryNativeCrash::install(folder, u"Tarvel@3.4.5.678"_s));
  const pid_t child = ::fork();
  if (child == 0) {
    ::raise(SIGSEGV);
    ::_exit(0);
  }
  // Removes the handler from the parent only; the child has its own copy from the fork.
  SentryNativeCrash::uninstall();
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);

  // The name looks like a record but the content is not one: such a file must be left out of the
  // result and removed from the folder.
  QFile foreign(QDir(folder).filePath(u"crash-0-1.record"_s));
  ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
  foreign.write("not a record");
  foreign.close();
  const QList<SentryNativeCrash::Record> records = SentryNativeCrash::pendingRecords(folder);
  ASSERT_EQ(records.size(), 1);
  EXPECT_EQ(records[0].signal, SIGSEGV);
  EXPECT_EQ(records[0].release, u"Tarvel@3.4.5.678"_s);
  EXPECT_GT(records[0].timeSeconds, 0);
  EXPECT_FALSE(foreign.exists());
}

// A server that accepts and reads but answers only what a case writes.
class SilentServer {
 public:
  SilentServer() {
    // No port is given, so the system picks a free one, and url() asks the server for it.
    server.listen(QHostAddress::LocalHost);
    QObject::connect(&server, &QTcpServer::newConnection, [this] {
      // One signal can stand for several waiting connections, so they are taken until none is
      // left.
      while (QTcpSocket* socket = server.nextPendingConnection()) {
        sockets << socket;
        QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] { received += socket->readAll(); });
      }
    });
  }
  QUrl url() const { return QUrl(u"http://127.0.0.1:%1/api/10/envelope/"_s.arg(server.serverPort())); }
  QTcpServer server;
  QList<QTcpSocket*> sockets;
  QByteArray received;
};

// Runs the client on a manual clock, so that the 5 s limits are checked without waiting for them.
// The order of the members matters: `scoped` installs the clock before `client` is built, and is
// destroyed after it.
class SentryClientTest : public ::testing::Test {
 protected:
  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scoped{clock};
  SilentServer server;
  SentryTimeoutHttpClient client;
  QList<std::pair<int, QString>> finished;
  void SetUp() override {
    QObject::connect(&client, &SentryTimeoutHttpClient::postFinished,
                     [this](int status, const QString& error) { finished.append({status, error}); });
  }
  SentryTimeoutHttpClient::Post post() const { return {server.url(), "Sentry sentry_key=k", "text/plain", "hello"}; }
};

TEST_F(SentryClientTest, AServerThatNeverAnswersFailsTheHeadAfterFiveSecondsAndBlocksNothing) {
  ASSERT_TRUE(client.enqueue(post()));
  bool pinged = false;
  // Fires only if the event loop keeps turning while the post is under way.
  QTimer::singleShot(0, [&pinged] { pinged = true; });
  QString stage;
  QObject::connect(&client, &SentryTimeoutHttpClient::waiting, [&stage](const QString& now) { stage = now; });
  // Both conditions are needed: the server may have the body before the client has seen
  // requestSent, and advancing the clock then would run against the connect limit instead.
  ASSERT_TRUE(vn::test::waitUntil([&] { return server.received.contains("hello") && stage == u"response head"_s; }, 5000));
  EXPECT_TRUE(pinged);
  clock->advance(4999);
  EXPECT_TRUE(finished.isEmpty());
  clock->advance(1);
  ASSERT_TRUE(vn::test::waitUntil([&] { return !finished.isEmpty(); }, 2000));
  EXPECT_EQ(finished[0].first, 0);
  EXPECT_EQ(finished[0].second, u"timed out waiting for the response head"_s);
}

TEST_F(SentryClientTest, ABodyThatStopsFailsFiveSecondsAfterTheLastChunk) {
  ASSERT_TRUE(client.enqueue(post()));
  // Once the request has arrived, the server has accepted a socket, which the first() below relies
  // on.
  ASSERT_TRUE(vn::test::waitUntil([&] { return server.received.contains("hello"); }, 5000));
  QString stage;
  QObject::connect(&client, &SentryTimeoutHttpClient::waiting, [&stage](const QString& now) { stage = now; });
  // The head alone: the body's first chunk never comes.
  server.sockets.first()->write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n");
  // The head has restarted the deadline, so the 5000 ms below count from here and not from the
  // request.
  ASSERT_TRUE(vn::test::waitUntil([&] { return stage == u"body chunk"_s; }, 5000));
  clock->advance(4999);
  EXPECT_TRUE(finished.isEmpty());
  clock->advance(1);
  ASSERT_TRUE(vn::test::waitUntil([&] { return !finished.isEmpty(); }, 2000));
  EXPECT_EQ(finished[0].second, u"timed out waiting for the body chunk"_s);
}

TEST_F(SentryClientTest, NoServerAtAllFailsWithoutWaitingForATimer) {
  // Built before the server closes, because url() reads the port of the listening server. The
  // manual clock stands still in this test, so the failure has to come from the refused
  // connection.
  SentryTimeoutHttpClient::Post refused = post();
  server.server.close();
  ASSERT_TRUE(client.enqueue(refused));
  ASSERT_TRUE(vn::test::waitUntil([&] { return !finished.isEmpty(); }, 5000));
  EXPECT_EQ(finished[0].first, 0);
  EXPECT_FALSE(finished[0].second.isEmpty());
}

TEST_F(SentryClientTest, AtMostTenPostsWaitOrTravel) {
  int accepted = 0;
  // The first post travels at once, nine wait behind it, and the last two of the twelve are
  // refused.
  for (int i = 0; i < 12; ++i) accepted += client.enqueue(post()) ? 1 : 0;
  EXPECT_EQ(accepted, 10);
  EXPECT_EQ(client.queuedCount(), 10);
  client.close();
  EXPECT_EQ(client.queuedCount(), 0);
  // The queue is empty again here, so the refusal comes from the closed state and not from the
  // limit.
  EXPECT_FALSE(client.enqueue(post()));
}

}  // namespace
