// Reports against the stand-in back end's crash-report server over HTTPS with its test root: what
// an envelope carries, and that the de-duplication and the native record reach the server.
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslConfiguration>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <chrono>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "await_task.h"
#include "backend_standin_process.h"
#include "manual_time_source.h"
#include "sentry_envelope.h"
#include "sentry_fixture.h"
#include "sentry_native_crash.h"
#include "sentry_timeout_http_client.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

class SentryReportE2eTest : public SentryTest {
 protected:
  static void SetUpTestSuite() {
    folder = std::make_unique<QTemporaryDir>();
    standin = std::make_unique<vn::backend::BackendStandinProcess>(QString::fromUtf8(VN_BACKEND_STANDIN_PATH),
                                                                   folder->path(), QStringList{u"crash=https"_s});
    QFile ca(standin->caPem());
    ASSERT_TRUE(ca.open(QIODevice::ReadOnly));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // The test root is added to the certificates already there, and has to be in the default
    // configuration before a test connects.
    tls.setCaCertificates(tls.caCertificates() + QSslCertificate::fromData(ca.readAll()));
    QSslConfiguration::setDefaultConfiguration(tls);
  }
  static void TearDownTestSuite() {
    // The process goes first, as it was started with this folder as its working place.
    standin.reset();
    folder.reset();
  }
  void SetUp() override {
    SentryTest::SetUp();
    // The log is shared by the suite; without this, envelopes() would also count the reports of
    // earlier tests.
    standin->clearLog();
    const QString dsn = u"https://a7c29e05fb13d846e2b07f95c4d1e683@"_s + standin->authority(u"crash"_s) + u"/10"_s;
    // Rate 2 is clamped to 1, so no report is lost to the random draw.
    writeSettings(QJsonDocument(QJsonObject{{u"collectionRate"_s, 2}, {u"dsn"_s, dsn}}).toJson());
  }
  static QList<QJsonObject> envelopes() {
    QList<QJsonObject> found;
    const QList<QJsonObject> calls = standin->calls();
    for (const QJsonObject& call : calls) {
      if (call.value(u"crash_report"_s).toString() == u"envelope"_s) found << call;
    }
    return found;
  }
  // Waits for at least `count` envelopes. A test that must rule out extra ones has to compare the
  // size itself afterwards.
  static bool waitForEnvelopes(int count) {
    return vn::test::waitUntil([count] { return envelopes().size() >= count; }, 10000);
  }
  // The parts of one envelope that the tests look at; a part that the envelope lacks stays empty.
  struct Stored {
    QJsonObject event;
    QByteArray screenshot;
    QByteArray hierarchy;
  };
  // Reads an envelope back from the file named in the log entry. The event is found by its item
  // type, the two attachments by their file names. The checks are EXPECT because ASSERT cannot be
  // used in a function that returns a value.
  static Stored stored(const QJsonObject& entry) {
    QFile file(entry.value(u"file"_s).toString());
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    Stored out;
    const auto items = parseSentryEnvelope(file.readAll());
    EXPECT_TRUE(items.has_value());
    // After a failed parse the loop runs over an empty list, and the caller gets an empty report
    // besides the failed check.
    for (const SentryEnvelopeItem& item : items.value_or(QList<SentryEnvelopeItem>{})) {
      const QString type = item.header.value(u"type"_s).toString();
      const QString name = item.header.value(u"filename"_s).toString();
      if (type == u"event"_s) out.event = QJsonDocument::fromJson(item.payload).object();
      if (name == u"screenshot.jpg"_s) out.screenshot = item.payload;
      if (name == u"view-hierarchy.json"_s) out.hierarchy = item.payload;
    }
    return out;
  }
  // Follows exception.values[0].type; a missing step gives an empty string instead of a crash, so
  // the comparison simply fails.
  static QString exceptionType(const Stored& report) {
    return report.event.value(u"exception"_s).toObject().value(u"values"_s).toArray().at(0).toObject().value(u"type"_s).toString();
  }

  static inline std::unique_ptr<QTemporaryDir> folder;
  static inline std::unique_ptr<vn::backend::BackendStandinProcess> standin;
};

TEST_F(SentryReportE2eTest, TwoDifferentErrorsGiveTwoFullReports) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* button = new QPushButton(u"Connect"_s);
  // This name and the label's text below are planted so that their absence from the report can be
  // checked.
  button->setObjectName(u"privateButtonName"_s);
  layout->addWidget(button);
  layout->addWidget(new QLabel(u"typed secret text"_s));
  window.resize(320, 200);
  window.show();
  ASSERT_TRUE(vn::test::waitUntil([&] { return window.isVisible(); }));

  vn::test::awaitTask(SentryInitializer::initSentry(false), 2s);
  ASSERT_TRUE(SentryInitializer::isEnabled());
  // More than the 20 that are kept: of 0 to 24 the oldest five fall out, so the first one left is
  // "5".
  for (int i = 0; i < 25; ++i) SentryInitializer::addBreadcrumb(u"ui"_s, QString::number(i));
  SentryInitializer::reportException(std::make_exception_ptr(std::runtime_error("first failure")));
  SentryInitializer::reportException(std::make_exception_ptr(std::logic_error("second failure")));
  ASSERT_TRUE(waitForEnvelopes(2));

  QStringList types;
  for (const QJsonObject& entry : envelopes()) {
    EXPECT_EQ(entry.value(u"project"_s).toString(), u"10"_s);
    const Stored report = stored(entry);
    types << exceptionType(report);
    EXPECT_EQ(report.event.value(u"release"_s).toString(), u"Tarvel@3.4.5.678"_s);
    EXPECT_EQ(report.event.value(u"environment"_s).toString(), u"development"_s);
    EXPECT_EQ(report.event.value(u"event_id"_s).toString(), entry.value(u"event_id"_s).toString());
    const QJsonArray crumbs = report.event.value(u"breadcrumbs"_s).toObject().value(u"values"_s).toArray();
    ASSERT_EQ(crumbs.size(), 20);
    EXPECT_EQ(crumbs.first().toObject().value(u"message"_s).toString(), u"5"_s);
    EXPECT_TRUE(report.screenshot.startsWith("\xFF\xD8")) << "a JPEG picture";
    EXPECT_TRUE(report.hierarchy.contains("QPushButton"));
    EXPECT_TRUE(report.hierarchy.contains("QLabel"));
    // The hierarchy may name widget classes, but neither object names nor the texts on screen.
    EXPECT_FALSE(report.hierarchy.contains("privateButtonName"));
    EXPECT_FALSE(report.hierarchy.contains("typed secret text"));
  }
  // Sorted, so that the check does not depend on which report arrived first.
  types.sort();
  EXPECT_EQ(types, (QStringList{u"std::logic_error"_s, u"std::runtime_error"_s}));
}

TEST_F(SentryReportE2eTest, TheSameErrorTwiceInTenSecondsIsOneReportAndAgainAfterwards) {
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scoped(clock);
  vn::test::awaitTask(SentryInitializer::initSentry(false), 2s);
  SentryInitializer::reportUncaughtError(u"StateError"_s, u"same"_s, {});
  SentryInitializer::reportUncaughtError(u"StateError"_s, u"same"_s, {});
  ASSERT_TRUE(waitForEnvelopes(1));
  // Reaches the end of the window exactly, as the clock has stood still since the first report.
  clock->advance(10'000);
  SentryInitializer::reportUncaughtError(u"StateError"_s, u"same"_s, {});
  ASSERT_TRUE(waitForEnvelopes(2));
  // Gives pending events a turn before the exact count; had the repeated error been sent as well,
  // there would be three envelopes.
  QCoreApplication::processEvents();
  EXPECT_EQ(envelopes().size(), 2);
}

TEST_F(SentryReportE2eTest, TheNextMainWindowStartSendsTheNativeCrashRecordOnce) {
  const QString db = SentryInitializer::nativeDatabaseFolder();
  ASSERT_TRUE(SentryNativeCrash::install(db, u"Tarvel@1.0.0.1"_s));
  const pid_t child = ::fork();
  // The child must not return into the test framework: it ends by the signal, or by _exit() if the
  // signal did not end it.
  if (child == 0) {
    ::raise(SIGABRT);
    ::_exit(0);
  }
  SentryNativeCrash::uninstall();
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_EQ(SentryNativeCrash::pendingRecords(db).size(), 1);

  // True stands for the main window, the start that picks up records left by an earlier process.
  vn::test::awaitTask(SentryInitializer::initSentry(true), 2s);
  ASSERT_TRUE(waitForEnvelopes(1));
  const Stored report = stored(envelopes().first());
  EXPECT_EQ(exceptionType(report), u"NativeCrash"_s);
  EXPECT_EQ(report.event.value(u"level"_s).toString(), u"fatal"_s);
  EXPECT_EQ(report.event.value(u"release"_s).toString(), u"Tarvel@1.0.0.1"_s);
  // The record is gone once sent, so a later start has nothing to send again.
  EXPECT_TRUE(SentryNativeCrash::pendingRecords(db).isEmpty());
}

TEST_F(SentryReportE2eTest, AMalformedEnvelopeIsRefusedAndLogged) {
  SentryTimeoutHttpClient client;
  // Starts at -1 because 0 is the result expected here and could not be told from "not finished
  // yet".
  int status = -1;
  QObject::connect(&client, &SentryTimeoutHttpClient::postFinished, [&status](int s, const QString&) { status = s; });
  const QUrl url(u"https://"_s + standin->authority(u"crash"_s) + u"/api/10/envelope/"_s);
  // The item header announces 999 bytes but only the three of "abc" follow, which makes the
  // envelope malformed.
  client.enqueue({url, "Sentry sentry_key=k", "application/x-sentry-envelope", "{\"event_id\":\"1\"}\n{\"type\":\"event\",\"length\":999}\nabc"});
  ASSERT_TRUE(vn::test::waitUntil([&] { return status != -1; }, 10000));
  EXPECT_EQ(status, 0);  // 400 is a failed post
  bool logged = false;
  for (const QJsonObject& call : standin->calls()) logged |= call.value(u"crash_report"_s).toString() == u"error"_s;
  EXPECT_TRUE(logged);
  EXPECT_TRUE(envelopes().isEmpty());
}

}  // namespace
