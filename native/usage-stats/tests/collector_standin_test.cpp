// statsdrv against the stand-in back end's analytics collector: what the collector decodes is what
// the module queued.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QEventLoop>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

#include <gtest/gtest.h>

#include <memory>

#include "backend_standin_process.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct DriverOutput {
  QString out;
  QString err;
};

class CollectorStandinTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    _dir = std::make_unique<QTemporaryDir>();
    _standin = std::make_unique<vn::backend::BackendStandinProcess>(
        QString::fromUtf8(VN_BACKEND_STANDIN_PATH), _dir->path() + u"/standin"_s, QStringList{u"sa=http"_s});
  }
  static void TearDownTestSuite() {
    _standin.reset();
    _dir.reset();
  }
  void SetUp() override {
    _standin->reset();
    _standin->clearLog();
  }

  QString init(const QString& id = u"D1"_s) const {
    return u"init http://"_s + _standin->authority(u"sa"_s) + u"/sa "_s + id + u' ' + stage() + u" ''\n"_s;
  }
  QString stage() const { return _folder.filePath(u"stage"_s); }

  static DriverOutput run(const QString& commands) {
    QProcess driver;
    driver.start(QString::fromUtf8(STATSDRV_PATH), {QString::fromUtf8(USAGE_STATS_PATH)});
    EXPECT_TRUE(driver.waitForStarted(5000));
    driver.write(commands.toUtf8());
    driver.closeWriteChannel();
    EXPECT_TRUE(driver.waitForFinished(30'000));
    return {QString::fromUtf8(driver.readAllStandardOutput()), QString::fromUtf8(driver.readAllStandardError())};
  }

  // The collector's log lines of one kind ("batch", "record", "error").
  static QList<QJsonObject> entries(const QString& kind) {
    QList<QJsonObject> found;
    const QList<QJsonObject> calls = _standin->calls();
    for (const QJsonObject& call : calls) {
      if (call.value(u"analytics"_s).toString() == kind) found << call;
    }
    return found;
  }

  static QString stagedText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  static inline std::unique_ptr<QTemporaryDir> _dir;
  static inline std::unique_ptr<vn::backend::BackendStandinProcess> _standin;
  QTemporaryDir _folder;
};

}  // namespace

TEST_F(CollectorStandinTest, TheCollectorReceivesAndDecodesEachBatch) {
  const DriverOutput result = run(init() + u"track open_page {\"page\":\"home\"}\nwait 800\nlogin u1\n"
                                           "track later {}\nwait 800\n"_s);
  const QList<QJsonObject> batches = entries(u"batch"_s);
  ASSERT_EQ(batches.size(), 2) << result.out.toStdString() << result.err.toStdString();
  const QJsonObject headers = batches[0].value(u"headers"_s).toObject();
  EXPECT_EQ(headers.value(u"user-agent"_s).toString(), u"SensorsAnalytics CPP SDK 0.3"_s);
  EXPECT_FALSE(headers.contains(u"content-type"_s));
  EXPECT_TRUE(batches[0].value(u"gzip"_s).toBool());
  EXPECT_EQ(batches[0].value(u"records"_s).toInt(), 1);

  // The request itself, as the call log has it.
  QString body;
  for (const QJsonObject& call : _standin->calls()) {
    if (call.value(u"method"_s).toString() == u"POST"_s && call.value(u"path"_s).toString() == u"/sa"_s) {
      body = call.value(u"body"_s).toString();
      break;
    }
  }
  EXPECT_TRUE(body.startsWith(u"data_list="_s)) << body.toStdString();
  EXPECT_TRUE(body.endsWith(u"&gzip=1"_s)) << body.toStdString();

  const QList<QJsonObject> records = entries(u"record"_s);
  ASSERT_GE(records.size(), 3);
  QJsonObject first = records[0].value(u"record"_s).toObject();
  EXPECT_TRUE(first.value(u"time"_s).isDouble());
  first.remove(u"time"_s);
  const QJsonObject expected{
      {u"distinct_id"_s, u"D1"_s},
      {u"event"_s, u"open_page"_s},
      {u"lib"_s, QJsonObject{{u"$lib"_s, u"cpp"_s}, {u"$lib_method"_s, u"code"_s}, {u"$lib_version"_s, u"0.3"_s}}},
      {u"properties"_s, QJsonObject{{u"$is_login_id"_s, true},
                                    {u"$lib"_s, u"cpp"_s},
                                    {u"$lib_version"_s, u"0.3"_s},
                                    {u"os"_s, u"windows"_s},
                                    {u"page"_s, u"home"_s}}},
      {u"type"_s, u"track"_s}};
  EXPECT_EQ(first, expected);

  // After the login the sign-up record and the new identity go with the next batch.
  bool signup = false;
  bool later = false;
  for (const QJsonObject& entry : records.mid(1)) {
    const QJsonObject record = entry.value(u"record"_s).toObject();
    if (record.value(u"type"_s).toString() == u"track_signup"_s) {
      signup = record.value(u"event"_s).toString() == u"$SignUp"_s &&
               record.value(u"original_id"_s).toString() == u"D1"_s &&
               record.value(u"distinct_id"_s).toString() == u"u1"_s;
    }
    if (record.value(u"event"_s).toString() == u"later"_s) {
      later = record.value(u"distinct_id"_s).toString() == u"u1"_s &&
              record.value(u"properties"_s).toObject().value(u"userid"_s).toString() == u"u1"_s;
    }
  }
  EXPECT_TRUE(signup);
  EXPECT_TRUE(later);
  EXPECT_TRUE(entries(u"error"_s).isEmpty());
}

TEST_F(CollectorStandinTest, ARefusedBatchIsStagedAndSentFirstByTheNextProcess) {
  _standin->script({{u"path"_s, u"/sa"_s}, {u"status"_s, 500}, {u"body"_s, u"busy"_s}});
  const DriverOutput refused = run(init() + u"track e0 {}\nwait 1000\nuninit\n"_s);
  EXPECT_TRUE(refused.err.contains(u"SensorsAnalytics SDK send failed: busy\n"_s)) << refused.err.toStdString();
  EXPECT_TRUE(refused.out.contains(u"[SensorsDatas::TarckTask] [sensors] data send failed!"_s));
  // A scripted answer wins over the collector: nothing was decoded.
  EXPECT_TRUE(entries(u"batch"_s).isEmpty());
  EXPECT_EQ(stagedText(stage()).count(u'\n'), 1);

  _standin->reset();
  run(init() + u"track e1 {}\nwait 1000\n"_s);
  const QList<QJsonObject> records = entries(u"record"_s);
  ASSERT_EQ(records.size(), 2);
  EXPECT_EQ(records[0].value(u"record"_s).toObject().value(u"event"_s).toString(), u"e0"_s);
  EXPECT_EQ(records[1].value(u"record"_s).toObject().value(u"event"_s).toString(), u"e1"_s);
  EXPECT_EQ(stagedText(stage()), QString());
}

TEST_F(CollectorStandinTest, ARefusalShowsTheCollectorsReplyText) {
  const struct {
    int status;
    const char16_t* body;
  } cases[] = {{500, u"busy"}, {503, u"try later"}, {204, u""}};
  for (const auto& c : cases) {
    _standin->reset();
    QJsonObject rule{{u"path"_s, u"/sa"_s}, {u"status"_s, c.status}};
    if (*c.body) rule.insert(u"body"_s, QString::fromUtf16(c.body));
    _standin->script(rule);
    const DriverOutput result = run(init() + u"track e0 {}\nwait 1000\n"_s);
    const QString line = u"SensorsAnalytics SDK send failed: "_s + QString::fromUtf16(c.body) + u'\n';
    EXPECT_EQ(result.err.count(line), 1) << c.status << ' ' << result.err.toStdString();
    EXPECT_TRUE(result.out.contains(u"[SensorsDatas::TarckTask] [sensors] data send failed!"_s))
        << c.status << ' ' << result.out.toStdString();
  }
}

namespace {

// POSTs `body` to the collector; the answer's status.
int postToCollector(const QString& authority, const QByteArray& body) {
  QNetworkAccessManager network;
  QNetworkRequest request(QUrl(u"http://"_s + authority + u"/sa"_s));
  request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/x-www-form-urlencoded"_s);
  QNetworkReply* reply = network.post(request, body);
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
  loop.exec();
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  reply->deleteLater();
  return status;
}

}  // namespace

TEST_F(CollectorStandinTest, BatchesThatCannotBeReadAreRefusedAndLogged) {
  const QString authority = _standin->authority(u"sa"_s);
  const QByteArray plain = QByteArray(R"([{"event":"e","type":"track"}])").toBase64().toPercentEncoding();
  const QByteArray notGzip = QByteArray("plain text").toBase64().toPercentEncoding();
  const struct {
    QByteArray body;
    int status;
    const char16_t* error;
  } cases[] = {
      {"gzip=1", 400, u"no data_list"},
      {"data_list=%21%21not-base64&gzip=1", 400, u"data_list is not Base64"},
      {"data_list=" + notGzip + "&gzip=1", 400, u"data_list is not a gzip stream"},
      {"data_list=" + notGzip, 400, u"data_list is not JSON"},
      // Without gzip=1 the records are plain Base64 JSON.
      {"data_list=" + plain + "&gzip=0", 200, nullptr},
  };
  for (const auto& c : cases) {
    _standin->clearLog();
    EXPECT_EQ(postToCollector(authority, c.body), c.status) << c.body.toStdString();
    const QList<QJsonObject> errors = entries(u"error"_s);
    if (c.error == nullptr) {
      EXPECT_TRUE(errors.isEmpty());
      ASSERT_EQ(entries(u"record"_s).size(), 1);
      EXPECT_FALSE(entries(u"batch"_s).first().value(u"gzip"_s).toBool());
    } else {
      ASSERT_EQ(errors.size(), 1) << c.body.toStdString();
      EXPECT_TRUE(errors.first().value(u"error"_s).toString().startsWith(QString::fromUtf16(c.error)));
      EXPECT_TRUE(entries(u"record"_s).isEmpty());
    }
  }
}
