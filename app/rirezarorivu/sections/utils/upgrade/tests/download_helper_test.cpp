#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include "await_task.h"
#include "download_exception.h"
#include "download_helper.h"
#include "http_test_support.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class DownloadHelperTest : public vn::test::StandinHttpTest {
 protected:
  void SetUp() override {
    StandinHttpTest::SetUp();
    ASSERT_TRUE(dir.isValid());
    VnLogger::setImpl(&log);
    target = dir.filePath(u"helper.bin"_s);
  }
  void TearDown() override {
    VnLogger::setImpl(nullptr);
    StandinHttpTest::TearDown();
  }
  QString url(const QString& path) const { return u"https://"_s + standin().authority(u"api"_s) + path; }
  void publish(const QByteArray& content) {
    const QJsonObject answer = standin().command(
        {{u"cmd"_s, u"software"_s}, {u"key"_s, u"PKG"_s}, {u"content"_s, QString::fromLatin1(content)}});
    ASSERT_TRUE(answer.value(u"ok"_s).toBool()) << QJsonDocument(answer).toJson().toStdString();
  }
  static QString md5Of(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
  }
  void writeTarget(const QByteArray& bytes) {
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  QByteArray targetBytes() const {
    QFile file(target);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }
  // The message of the DownloadException a download raised; "" when it completed.
  QString failureOf(const QString& source, const QString& md5, DownloadHelper::Progress progress = {}) {
    DownloadHelper helper(std::move(progress), {{u"User-Agent"_s, u"VornicTest/1"_s}}, trustingClient());
    try {
      vn::test::awaitTask(helper.download(source, target, md5));
    } catch (const DownloadException& error) {
      EXPECT_EQ(QString::fromUtf8(error.what()), u"DownloadException: "_s + error.message());
      return error.message();
    }
    return {};
  }
  bool leftoverPart() const { return QFileInfo::exists(target + u".downloading"_s); }

  QTemporaryDir dir;
  QString target;
};

TEST_F(DownloadHelperTest, AVerifiedDownloadReplacesTheTargetAndReportsProgress) {
  const QByteArray content = QByteArray("helper program ").repeated(1000);
  publish(content);
  writeTarget("old");
  qint64 lastReceived = -1;
  EXPECT_EQ(failureOf(url(u"/downloads/softwares/PKG"_s), md5Of(content).toUpper(),
                      [&](qint64 received, qint64) { lastReceived = received; }),
            QString());
  EXPECT_EQ(targetBytes(), content);
  EXPECT_EQ(lastReceived, content.size());
  EXPECT_FALSE(leftoverPart());
  EXPECT_EQ(standin().calls().last().value(u"headers"_s).toObject().value(u"user-agent"_s).toString(),
            u"VornicTest/1"_s);
}

TEST_F(DownloadHelperTest, EachFailureRaisesItsMessageAndKeepsTheOldTarget) {
  const QByteArray content("new package");
  struct Case {
    const char* name;
    QString source;
    QString md5;
    QString message;  // prefix
    bool reachesServer;
  };
  const QList<Case> cases{
      {"plain http", u"http://127.0.0.1/x"_s, QString(),
       u"insecure url (https required): http://127.0.0.1/x"_s, false},
      {"no url", QString(), QString(), u"invalid params: src=\"\", dst=\""_s + target + u"\""_s, false},
      {"not a url", u"https://"_s, QString(), u"insecure url (https required): https://"_s, false},
      {"digest differs", url(u"/downloads/softwares/PKG"_s), md5Of("other"), u"MD5 verification failed"_s, true},
      {"server error", url(u"/broken"_s), QString(), u"download failed: status 500"_s, true},
      {"not published", url(u"/downloads/softwares/NONE"_s), QString(), u"download failed: status 404"_s, true},
      {"refused", u"https://127.0.0.1:"_s + QString::number(closedPort()) + u"/x"_s, QString(),
       u"download failed: "_s, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin().reset();
    publish(content);
    standin().script({{u"path"_s, u"/broken"_s}, {u"status"_s, 500}});
    log.clear();
    writeTarget("old");
    const qsizetype callsBefore = standin().calls().size();
    const QString message = failureOf(c.source, c.md5);
    EXPECT_TRUE(message.startsWith(c.message)) << message.toStdString();
    EXPECT_EQ(targetBytes(), QByteArray("old"));
    EXPECT_FALSE(leftoverPart());
    EXPECT_EQ(standin().calls().size() > callsBefore, c.reachesServer);
  }
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"helper.bin"_s});
}

TEST_F(DownloadHelperTest, AnInsecureUrlTouchesNoFile) {
  writeTarget("old");
  QFile stale(target + u".downloading"_s);
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.close();
  EXPECT_EQ(failureOf(u"http://127.0.0.1/x"_s, QString()), u"insecure url (https required): http://127.0.0.1/x"_s);
  // Refused before any file work: even a stale temporary file stays as it was.
  EXPECT_TRUE(leftoverPart());
  EXPECT_EQ(targetBytes(), QByteArray("old"));
}

TEST_F(DownloadHelperTest, AClientErrorIsLoggedAsADownloadError) {
  standin().script({{u"path"_s, u"/broken"_s}, {u"status"_s, 500}});
  failureOf(url(u"/broken"_s), QString());
  EXPECT_EQ(log.matching(u"error:[download_helper] [_downloadImpl] download error: status 500"_s).size(), 1)
      << log.lines().join(u'\n').toStdString();
}

TEST_F(DownloadHelperTest, FileMd5StreamsTheFile) {
  const QByteArray content = QByteArray(3 * 1024 * 1024 + 7, 'z');
  writeTarget(content);
  EXPECT_EQ(vn::test::awaitTask(DownloadHelper::fileMd5(target)), md5Of(content));
  EXPECT_EQ(vn::test::awaitTask(DownloadHelper::fileMd5(dir.filePath(u"none"_s))), QString());
}

}  // namespace
