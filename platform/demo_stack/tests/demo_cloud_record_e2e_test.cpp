// Cloud recording on the real app: the app on the demo stack under a virtual display, signed in to
// the demo account through its sign-in page; a session window's two messages (a segment started,
// a segment finished) reach the main window through the window hub (vn-win-ctl), and the app's own
// recording manager asks the stack's back end for a video token and the upload status, then at its
// next minute sends the file in chunks and removes it. The back end's answers for the video service
// are scripted through vn-backend-ctl; what the app sent is read from the back end's call log.

#include <QtCore/QDateTime>
#include <QtCore/QDirIterator>
#include <QtCore/QFileInfo>
#include <QtCore/QUrlQuery>

#include "demo_app_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::waitUntil;

namespace {

class DemoCloudRecordE2eTest : public vn::test::DemoAppTest {
 protected:
  ScriptRun backendCtl(const QJsonObject& command) const {
    QProcess process;
    process.start(QString::fromUtf8(VN_PROGRAM_DIR) + u"/vn-backend-ctl"_s,
                  {u"--socket"_s, stackState().value(u"backend"_s).toObject().value(u"control"_s).toString(),
                   QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact))});
    process.waitForFinished(20000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
  }
  void scriptBackend(const QJsonObject& rule) const {
    const ScriptRun run = backendCtl({{u"cmd"_s, u"script"_s}, {u"rule"_s, rule}});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    ASSERT_TRUE(run.out.contains(u"\"ok\":true"_s)) << run.out.toStdString();
  }
  QList<QJsonObject> backendCalls(const QString& path) const {
    QList<QJsonObject> found;
    QFile calls(runtimeDir() + u"/backend/calls.jsonl"_s);
    if (!calls.open(QIODevice::ReadOnly)) return found;
    for (const QByteArray& line : calls.readAll().split('\n')) {
      const QJsonObject call = QJsonDocument::fromJson(line).object();
      if (call.value(u"path"_s).toString() == path) found << call;
    }
    return found;
  }
  // The folder the app keeps its files in ("<product> Files"), which its start-up makes.
  QString productFilesFolder() const {
    for (QDirIterator it(dirPath(), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories); it.hasNext();) {
      const QString path = it.next();
      if (QFileInfo(path).fileName().endsWith(u" Files"_s)) return path;
    }
    return {};
  }
  ScriptRun tellMain(const QString& method, const QJsonObject& payload) const {
    return ctl({u"invoke"_s, u"0"_s, method, QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact))});
  }
};

TEST_F(DemoCloudRecordE2eTest, AFinishedSegmentOfASessionIsUploadedInChunksAndRemoved) {
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  // The manager's loop turns every 5 s instead of every minute: what it sends at a turn is the same.
  environment.insert(u"VN_TEST_CLOUD_RECORD_LOOP_MS"_s, u"5000"_s);
  openApp();
  ASSERT_NO_FATAL_FAILURE(signIn(password));

  const qint64 now = QDateTime::currentSecsSinceEpoch();
  ASSERT_NO_FATAL_FAILURE(scriptBackend({{u"path"_s, u"/video/general_token"_s},
                                  {u"body"_s, QJsonObject{{u"token"_s, u"demo-video-token-0123456789"_s},
                                                          {u"token_expire"_s, now + 7200},
                                                          {u"user_id"_s, 11},
                                                          {u"ent_id"_s, 22}}}}));
  ASSERT_NO_FATAL_FAILURE(scriptBackend({{u"path"_s, u"/video/status"_s},
                                  {u"body"_s, QJsonObject{{u"upload_url"_s, u"/video/upload"_s},
                                                          {u"slice_size"_s, 4096},
                                                          {u"upload_type"_s, 0},
                                                          {u"status_size"_s, 0}}}}));

  QString folder;
  ASSERT_TRUE(waitUntil([&] { return !(folder = productFilesFolder()).isEmpty(); }, 30000));
  const QString recording = folder + u"/session-123-0.mp4"_s;
  {
    QFile file(recording);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray bytes(10000, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = char(i % 251);
    file.write(bytes);
  }

  // The session window's two messages.
  const ScriptRun started = tellMain(u"startCloudRecordVideoFile"_s, {{u"fastcode"_s, u"k987654321"_s},
                                                                      {u"filename"_s, recording},
                                                                      {u"remoteid"_s, u"123"_s},
                                                                      {u"seqnum"_s, 0},
                                                                      {u"sid"_s, 77},
                                                                      {u"starttime"_s, now}});
  ASSERT_EQ(started.code, 0) << started.err.toStdString();
  ASSERT_TRUE(waitUntil([&] { return !backendCalls(u"/video/general_token"_s).isEmpty(); }, 30000))
      << consoleTail().toStdString();
  const QJsonObject tokenAsk =
      QJsonDocument::fromJson(backendCalls(u"/video/general_token"_s).first().value(u"body"_s).toString().toUtf8()).object();
  EXPECT_EQ(tokenAsk.value(u"remote_id"_s), 123);

  const ScriptRun ended =
      tellMain(u"uploadCloudRecordVideoFile"_s, {{u"filename"_s, recording}, {u"endtime"_s, now + 1800}});
  ASSERT_EQ(ended.code, 0) << ended.err.toStdString();
  ASSERT_TRUE(waitUntil([&] { return !backendCalls(u"/video/status"_s).isEmpty(); }, 30000))
      << consoleTail().toStdString();
  const QJsonObject status =
      QJsonDocument::fromJson(backendCalls(u"/video/status"_s).first().value(u"body"_s).toString().toUtf8()).object();
  EXPECT_EQ(status.value(u"file_rawsize"_s), 10000);
  EXPECT_EQ(status.value(u"file_sha256"_s).toString().size(), 64);

  // The manager's next turn sends the three chunks and removes the file.
  ASSERT_TRUE(waitUntil([&] { return backendCalls(u"/video/upload"_s).size() >= 3 && !QFileInfo::exists(recording); },
                        100000))
      << consoleTail().toStdString();
  QStringList offsets;
  for (const QJsonObject& chunk : backendCalls(u"/video/upload"_s)) {
    offsets << QUrlQuery(chunk.value(u"query"_s).toString()).queryItemValue(u"upload_offset"_s);
  }
  EXPECT_EQ(offsets, (QStringList{u"0"_s, u"4096"_s, u"8192"_s}));
}

}  // namespace
