#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrlQuery>

#include "await_task.h"
#include "box_store.h"
#include "cloud_record_config_cache_impl.h"
#include "cloud_record_video_mgr.h"
#include "http_test_support.h"
#include "key_value_box.h"
#include "manual_time_source.h"
#include "secret_protector.h"
#include "vn_http.h"
#include "vn_http_config.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

const QString kVideoToken = u"video-token-0123456789"_s;

QString digest(const QString& secret) {
  return u"sha256:"_s + QString::fromLatin1(QCryptographicHash::hash(secret.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString header(const QJsonObject& call, const QString& name) {
  const QJsonObject headers = call.value(u"headers"_s).toObject();
  for (auto it = headers.begin(); it != headers.end(); ++it) {
    if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it.value().toString();
  }
  return {};
}

QString queryItem(const QJsonObject& call, const QString& name) {
  return QUrlQuery(call.value(u"query"_s).toString()).queryItemValue(name);
}

class CloudRecordVideoMgrTest : public vn::test::StandinHttpTest {
 protected:
  void SetUp() override {
    vn::test::StandinHttpTest::SetUp();
    SecretProtector::setKeyFilePath(_dir.filePath(u"secret.key"_s));
    BoxStore::share().setBaseFolder(_dir.filePath(u"boxes"_s));
    QDir().mkpath(_dir.filePath(u"boxes"_s));
    QDir().mkpath(recordings());
    const auto client = trustingClient();
    BaseOption option;
    option.connectionClientFactory = [client] { return client; };
    option.defaultHeaders.insert(u"client-id"_s, u"this-pc"_s);
    VNHttp::share().initBaseOption(std::move(option));
    VNHttpConfig::setBaseUrl(HostType::stdApi, standin().authority(u"api"_s));
    manager().resetForTest();
    manager().setRecordingsFolder([this] { return recordings(); });
    standin().script({{u"path"_s, u"/video/general_token"_s},
                      {u"body"_s, QJsonObject{{u"token"_s, kVideoToken},
                                              {u"token_expire"_s, nowSeconds() + 7200},
                                              {u"user_id"_s, 11},
                                              {u"ent_id"_s, 22}}}});
  }
  void TearDown() override {
    manager().resetForTest();
    awaitTask(CloudRecordConfigCacheImpl::instance().close());
    VNHttpConfig::resetHosts();
    vn::test::StandinHttpTest::TearDown();
  }

  static CloudRecordVideoMgr& manager() { return CloudRecordVideoMgr::share(); }
  qint64 nowSeconds() const { return _clock->nowMs() / 1000; }
  static QString storeUrl() { return u"https://"_s + standin().authority(u"log"_s) + u"/bucket/put"_s; }
  QString recordings() const { return _dir.filePath(u"recordings"_s); }
  QString recording(const QString& name, qsizetype size) const {
    const QString path = recordings() + u'/' + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) bytes[i] = char(i % 251);
    file.write(bytes);
    return path;
  }
  void openStore() { awaitTask(CloudRecordConfigCacheImpl::init()); }
  std::shared_ptr<KeyValueBox> box() const { return BoxStore::share().box(u"cloud_record_video"_s); }
  void scriptStatus(const QJsonObject& answer, int times = -1) {
    standin().script({{u"path"_s, u"/video/status"_s}, {u"body"_s, answer}, {u"times"_s, times}});
  }
  // Starts and ends a segment of `path` (the file as it is now).
  void recordSegment(const QString& path, const QString& remoteId = u"123"_s) {
    awaitTask(manager().startRecord(u"F1"_s, path, remoteId, 0, 77, nowSeconds()));
    const QString sha = awaitTask(CloudRecordVideoMgr::calcFileSha256Stream(path));
    awaitTask(manager().endRecord(nowSeconds() + 10, sha, CloudRecordVideoMgr::getVideoFileSize(path), path));
  }
  QList<QJsonObject> callsTo(const QString& path) const {
    QList<QJsonObject> found;
    for (const QJsonObject& call : standin().calls()) {
      if (call.value(u"path"_s).toString() == path) found << call;
    }
    return found;
  }
  std::optional<CloudRecordData> recordOf(const QString& path) const {
    for (const CloudRecordData& record : manager().records()) {
      if (record.filename == path) return record;
    }
    return std::nullopt;
  }
  QJsonObject stored(const QString& path) const {
    return QJsonDocument::fromJson(box()->get(path).toString().toUtf8()).object();
  }

  QTemporaryDir _dir;
  std::shared_ptr<vn::toolkit::ManualTimeSource> _clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource _time{_clock};
};

TEST_F(CloudRecordVideoMgrTest, ASegmentStartsWithAVideoTokenOrIsNotKept) {
  openStore();
  const QString path = recording(u"a.mp4"_s, 10);
  awaitTask(manager().startRecord(u"F1"_s, path, u"123"_s, 2, 77, 1700));
  awaitTask(manager().startRecord(u"F2"_s, path + u"x"_s, u"abc"_s, 0, 78, 1701));
  const QList<QJsonObject> asks = callsTo(u"/video/general_token"_s);
  ASSERT_EQ(asks.size(), 2);
  const QJsonObject first = QJsonDocument::fromJson(asks.at(0).value(u"body"_s).toString().toUtf8()).object();
  EXPECT_EQ(first.value(u"remote_id"_s), 123);
  EXPECT_EQ(first.value(u"seq_num"_s), 2);
  EXPECT_EQ(first.value(u"sid"_s), 77);
  const QJsonObject second = QJsonDocument::fromJson(asks.at(1).value(u"body"_s).toString().toUtf8()).object();
  EXPECT_EQ(second.value(u"remote_id"_s), 0);
  ASSERT_TRUE(manager().recordData().has_value());
  EXPECT_EQ(manager().recordData()->fastcode, u"F2"_s);
  EXPECT_EQ(manager().records().size(), 2);
  EXPECT_TRUE(manager().isLoopRunning());

  // No token (a refusal, then an answer that is no object): nothing kept, the failure logged.
  standin().script({{u"path"_s, u"/video/general_token"_s}, {u"status"_s, 500}, {u"times"_s, 1}});
  awaitTask(manager().startRecord(u"F1"_s, recording(u"b.mp4"_s, 10), u"123"_s, 1, 77, 1702));
  standin().script({{u"path"_s, u"/video/general_token"_s}, {u"body"_s, QJsonArray{1}}, {u"times"_s, 1}});
  awaitTask(manager().startRecord(u"F1"_s, recording(u"c.mp4"_s, 10), u"123"_s, 1, 77, 1703));
  EXPECT_EQ(log.matching(u"[vn_cloud_record_video_mgr] [startRecord] Failed to get video token"_s).size(), 2);
  EXPECT_TRUE(log.contains(u"Invalid response format: expected Map"_s));
  EXPECT_EQ(manager().records().size(), 2);
  EXPECT_FALSE(box()->containsKey(recordings() + u"/b.mp4"_s));
}

TEST_F(CloudRecordVideoMgrTest, AnEndedSegmentIsSentInChunksAndThenForgotten) {
  openStore();
  scriptStatus({{u"upload_url"_s, u"/video/upload"_s}, {u"slice_size"_s, 4096}, {u"upload_type"_s, 0},
                {u"status_size"_s, 0}});
  const QString path = recording(u"a.mp4"_s, 10000);
  recordSegment(path);
  const QList<QJsonObject> status = callsTo(u"/video/status"_s);
  ASSERT_EQ(status.size(), 1);
  const QJsonObject statusBody = QJsonDocument::fromJson(status.first().value(u"body"_s).toString().toUtf8()).object();
  const QString sha = QString::fromLatin1(
      QCryptographicHash::hash([&] { QFile f(path); f.open(QIODevice::ReadOnly); return f.readAll(); }(),
                               QCryptographicHash::Sha256).toHex().toUpper());
  EXPECT_EQ(statusBody.value(u"file_sha256"_s).toString(), sha);
  EXPECT_EQ(statusBody.value(u"file_rawsize"_s), 10000);
  EXPECT_EQ(statusBody.value(u"cc_user_id"_s), 11);
  EXPECT_EQ(header(status.first(), u"authorization"_s), digest(u"Bearer "_s + kVideoToken));

  // The first chunk is refused once: the next tick sends it again.
  standin().script({{u"path"_s, u"/video/upload"_s}, {u"status"_s, 503}, {u"times"_s, 1}});
  awaitTask(manager()._readCacheThread());
  ASSERT_EQ(callsTo(u"/video/upload"_s).size(), 1);
  ASSERT_TRUE(recordOf(path).has_value());
  EXPECT_FALSE(recordOf(path)->isUploading);
  EXPECT_FALSE(recordOf(path)->isError);
  EXPECT_TRUE(QFile::exists(path));
  standin().clearLog();

  awaitTask(manager()._readCacheThread());
  const QList<QJsonObject> chunks = callsTo(u"/video/upload"_s);
  ASSERT_EQ(chunks.size(), 3);
  const QList<std::pair<QString, QString>> expected{{u"0"_s, u"4096"_s}, {u"4096"_s, u"4096"_s}, {u"8192"_s, u"1808"_s}};
  for (qsizetype i = 0; i < chunks.size(); ++i) {
    EXPECT_EQ(queryItem(chunks[i], u"upload_offset"_s), expected[i].first);
    EXPECT_EQ(queryItem(chunks[i], u"upload_size"_s), expected[i].second);
    EXPECT_EQ(queryItem(chunks[i], u"remote_id"_s), u"123"_s);
    EXPECT_EQ(queryItem(chunks[i], u"file_rawsize"_s), u"10000"_s);
    EXPECT_EQ(queryItem(chunks[i], u"slice_size"_s), u"4096"_s);
    EXPECT_EQ(header(chunks[i], u"content-type"_s), u"application/octet-stream"_s);
    EXPECT_EQ(header(chunks[i], u"authorization"_s), digest(u"Bearer "_s + kVideoToken));
  }
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_FALSE(box()->containsKey(path));
  EXPECT_FALSE(recordOf(path).has_value());
  EXPECT_TRUE(log.contains(u"[_uploadLocalFileWithInfo] Upload video file success: "_s + path));

  // Nothing left: the next tick clears the store and stops the loop.
  awaitTask(manager()._readCacheThread());
  EXPECT_FALSE(manager().isLoopRunning());
}

TEST_F(CloudRecordVideoMgrTest, AResumeSendsOnlyTheChunksTheServiceLacks) {
  openStore();
  scriptStatus({{u"upload_url"_s, u"/video/upload"_s}, {u"slice_size"_s, 4096}, {u"upload_type"_s, 0},
                {u"status_size"_s, 4096}});
  const QString path = recording(u"a.mp4"_s, 10000);
  recordSegment(path);
  awaitTask(manager()._readCacheThread());
  QStringList offsets;
  for (const QJsonObject& chunk : callsTo(u"/video/upload"_s)) offsets << queryItem(chunk, u"upload_offset"_s);
  EXPECT_EQ(offsets, (QStringList{u"4096"_s, u"8192"_s}));
}

TEST_F(CloudRecordVideoMgrTest, AFormUploadCarriesTheVideoTokenAloneToTheObjectStore) {
  openStore();
  const QString store = u"https://"_s + standin().authority(u"log"_s) + u"/bucket/put"_s;
  scriptStatus({{u"upload_url"_s, store}, {u"upload_type"_s, 1},
                {u"oss_signature"_s, QJsonObject{{u"key"_s, u"k"_s}, {u"policy"_s, u"p"_s}, {u"upload_url"_s, u"u"_s}}}});
  const QString path = recording(u"a.mp4"_s, 3000);
  recordSegment(path);
  awaitTask(manager()._readCacheThread());
  const QList<QJsonObject> uploads = callsTo(u"/bucket/put"_s);
  ASSERT_EQ(uploads.size(), 1);
  const QJsonObject upload = uploads.first();
  EXPECT_EQ(upload.value(u"host"_s).toString(), u"log"_s);
  const QString body = upload.value(u"body"_s).toString();
  EXPECT_TRUE(body.contains(u"name=\"file\"; filename=\"a.mp4\""_s)) << body.left(400).toStdString();
  EXPECT_TRUE(body.contains(u"name=\"key\""_s));
  EXPECT_TRUE(body.contains(u"name=\"policy\""_s));
  EXPECT_FALSE(body.contains(u"name=\"upload_url\""_s));
  EXPECT_EQ(header(upload, u"authorization"_s), digest(u"Bearer "_s + kVideoToken));
  EXPECT_TRUE(header(upload, u"client-id"_s).isEmpty());
  // The back end's own calls do carry the client headers.
  EXPECT_EQ(header(callsTo(u"/video/status"_s).first(), u"client-id"_s), u"this-pc"_s);
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_FALSE(box()->containsKey(path));
}

TEST_F(CloudRecordVideoMgrTest, AFailedFormUploadKeepsTheFileAndMarksTheRecord) {
  openStore();
  const QString path = recording(u"a.mp4"_s, 3000);
  // Refused by the store, then no signature at all.
  scriptStatus({{u"upload_url"_s, storeUrl()},
                {u"upload_type"_s, 2}, {u"oss_signature"_s, QJsonObject{{u"key"_s, u"k"_s}}}}, 1);
  standin().script({{u"path"_s, u"/bucket/put"_s}, {u"status"_s, 403}});
  recordSegment(path);
  awaitTask(manager()._readCacheThread());
  EXPECT_TRUE(log.contains(u"[uploadVideoFile] request failed with status: 403"_s));
  ASSERT_TRUE(recordOf(path).has_value());
  EXPECT_TRUE(recordOf(path)->isError);
  EXPECT_FALSE(recordOf(path)->isUploading);
  EXPECT_TRUE(QFile::exists(path));

  const QString bare = recording(u"b.mp4"_s, 3000);
  scriptStatus({{u"upload_url"_s, storeUrl()},
                {u"upload_type"_s, 1}});
  recordSegment(bare);
  awaitTask(manager()._readCacheThread());
  ASSERT_TRUE(recordOf(bare).has_value());
  EXPECT_TRUE(recordOf(bare)->isError);
  EXPECT_FALSE(recordOf(bare)->isUploading);
  EXPECT_TRUE(stored(bare).value(u"is_error"_s).toBool());
}

TEST_F(CloudRecordVideoMgrTest, FilesOutsideTheRecordingsFolderAreNeverReadNorDeleted) {
  openStore();
  scriptStatus({{u"upload_url"_s, u"/video/upload"_s}, {u"slice_size"_s, 4096}, {u"upload_type"_s, 0}});
  const QString outside = _dir.filePath(u"elsewhere.mp4"_s);
  QFile file(outside);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray(5000, 'x'));
  file.close();
  const QList<QString> names{outside, recordings() + u"/../elsewhere.mp4"_s};
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    standin().clearLog();
    recordSegment(name);
    awaitTask(manager()._readCacheThread());
    EXPECT_TRUE(callsTo(u"/video/upload"_s).isEmpty());
    ASSERT_TRUE(recordOf(name).has_value());
    EXPECT_TRUE(recordOf(name)->isError);
    EXPECT_TRUE(QFile::exists(outside));
  }
}

TEST_F(CloudRecordVideoMgrTest, AnUploadCutOffByACrashIsResumedAtTheNextTick) {
  // The box as a run that ended mid-upload left it, the token protected.
  awaitTask(CloudRecordConfigCacheImpl::instance().initialize());
  const QString path = recording(u"a.mp4"_s, 5000);
  CloudRecordData left;
  left.filename = path;
  left.remoteId = u"123"_s;
  left.startTime = nowSeconds();
  left.endTime = nowSeconds() + 5;
  left.fileRawsize = 5000;
  left.sliceSize = 4096;
  left.uploadUrl = u"/video/upload"_s;
  left.tempToken = kVideoToken;
  left.isUploading = true;
  left.statusOffset = 4096;
  ASSERT_TRUE(awaitTask(CloudRecordConfigCacheImpl::instance().saveRecord(path, left)));
  awaitTask(box()->put(u"garbage"_s, u"{not json"_s));
  openStore();
  EXPECT_TRUE(log.contains(u"Manager initialized with 1 records"_s));
  ASSERT_TRUE(recordOf(path).has_value());
  EXPECT_FALSE(recordOf(path)->isUploading);
  EXPECT_FALSE(stored(path).value(u"is_uploading"_s).toBool());
  awaitTask(manager()._readCacheThread());
  const QList<QJsonObject> chunks = callsTo(u"/video/upload"_s);
  ASSERT_EQ(chunks.size(), 1);
  EXPECT_EQ(queryItem(chunks.first(), u"upload_offset"_s), u"4096"_s);
  EXPECT_EQ(queryItem(chunks.first(), u"upload_size"_s), u"904"_s);
  EXPECT_EQ(header(chunks.first(), u"authorization"_s), digest(u"Bearer "_s + kVideoToken));
  EXPECT_FALSE(QFile::exists(path));
}

TEST_F(CloudRecordVideoMgrTest, ARecordThatCannotStartDoesNotHoldUpTheNext) {
  openStore();
  const QString odd = recording(u"a.mp4"_s, 100);
  scriptStatus({{u"upload_url"_s, u"/video/upload"_s}, {u"slice_size"_s, 4096}, {u"upload_type"_s, 3}}, 1);
  recordSegment(odd);
  const QString zeroSlice = recording(u"b.mp4"_s, 100);
  scriptStatus({{u"upload_url"_s, u"/video/upload"_s}, {u"slice_size"_s, 0}, {u"upload_type"_s, 0}}, 1);
  recordSegment(zeroSlice);
  const QString next = recording(u"c.mp4"_s, 100);
  scriptStatus({{u"upload_url"_s, u"/video/upload"_s}, {u"slice_size"_s, 4096}, {u"upload_type"_s, 0}});
  recordSegment(next);
  const QJsonObject before = stored(odd);
  awaitTask(manager()._readCacheThread());
  ASSERT_EQ(callsTo(u"/video/upload"_s).size(), 1);
  EXPECT_FALSE(QFile::exists(next));
  EXPECT_TRUE(QFile::exists(odd));
  EXPECT_EQ(stored(odd), before);
  ASSERT_TRUE(recordOf(zeroSlice).has_value());
  EXPECT_FALSE(recordOf(zeroSlice)->isUploading);
}

TEST_F(CloudRecordVideoMgrTest, EndingASegmentDuringATokenRenewalKeepsBoth) {
  openStore();
  const QString path = recording(u"a.mp4"_s, 100);
  awaitTask(manager().startRecord(u"F1"_s, path, u"123"_s, 0, 77, nowSeconds()));
  _clock->advance(7201 * 1000);
  // The renewal's answer comes late; the segment ends meanwhile.
  standin().script({{u"path"_s, u"/video/general_token"_s}, {u"delayMs"_s, 400}, {u"times"_s, 1},
                    {u"body"_s, QJsonObject{{u"token"_s, u"renewed-token-0123456789"_s},
                                            {u"token_expire"_s, nowSeconds() + 7200}}}});
  scriptStatus({{u"upload_url"_s, u"/video/upload"_s}, {u"slice_size"_s, 4096}, {u"upload_type"_s, 0}});
  auto tick = manager()._readCacheThread();
  const QString sha = awaitTask(CloudRecordVideoMgr::calcFileSha256Stream(path));
  awaitTask(manager().endRecord(nowSeconds(), sha, 100, path));
  awaitTask(std::move(tick));
  ASSERT_TRUE(recordOf(path).has_value());
  EXPECT_EQ(recordOf(path)->uploadUrl, u"/video/upload"_s);
  EXPECT_EQ(recordOf(path)->tempToken, u"renewed-token-0123456789"_s);
  EXPECT_EQ(stored(path).value(u"upload_url"_s).toString(), u"/video/upload"_s);
  EXPECT_TRUE(log.contains(u"[_readCacheThread] Video token expired! "_s));
  // Neither token lies in the box's file in the clear.
  awaitTask(CloudRecordConfigCacheImpl::instance().close());
  QFile file(BoxStore::share().boxPath(u"cloud_record_video"_s));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_FALSE(bytes.contains(kVideoToken.toUtf8()));
  EXPECT_FALSE(bytes.contains("renewed-token-0123456789"));
  EXPECT_TRUE(bytes.contains("upload_url"));
}

TEST_F(CloudRecordVideoMgrTest, AnOldRecordIsRequeriedFourTimesThenDeletedWithItsFile) {
  openStore();
  const QString path = recording(u"a.mp4"_s, 100);
  awaitTask(manager().startRecord(u"F1"_s, path, u"123"_s, 0, 77, nowSeconds()));
  standin().script({{u"path"_s, u"/video/status"_s}, {u"status"_s, 500}});
  _clock->setNowMs(_clock->nowMs() + 3601 * 1000);
  for (int tick = 0; tick < 4; ++tick) awaitTask(manager()._readCacheThread());
  EXPECT_EQ(callsTo(u"/video/status"_s).size(), 4);
  ASSERT_TRUE(recordOf(path).has_value());
  EXPECT_EQ(recordOf(path)->statusRetryCount, 4);
  EXPECT_TRUE(QFile::exists(path));
  awaitTask(manager()._readCacheThread());
  EXPECT_EQ(callsTo(u"/video/status"_s).size(), 4);
  EXPECT_TRUE(log.contains(u"[vn_cloud_record_video_mgr][_readCacheThread] Video delete this config! start_time: "_s));
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_FALSE(recordOf(path).has_value());
  EXPECT_FALSE(box()->containsKey(path));
}

TEST_F(CloudRecordVideoMgrTest, AnOldRecordOutsideTheFolderIsDroppedWithoutTouchingItsFile) {
  openStore();
  const QString outside = _dir.filePath(u"elsewhere.mp4"_s);
  QFile file(outside);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("x");
  file.close();
  awaitTask(manager().startRecord(u"F1"_s, outside, u"123"_s, 0, 77, nowSeconds()));
  standin().script({{u"path"_s, u"/video/status"_s}, {u"status"_s, 500}});
  _clock->setNowMs(_clock->nowMs() + 3601 * 1000);
  for (int tick = 0; tick < 5; ++tick) awaitTask(manager()._readCacheThread());
  EXPECT_FALSE(recordOf(outside).has_value());
  EXPECT_TRUE(QFile::exists(outside));
}

TEST_F(CloudRecordVideoMgrTest, ARecordInErrorWhoseFileIsGoneIsRemoved) {
  openStore();
  const QString path = recording(u"a.mp4"_s, 100);
  scriptStatus({{u"upload_url"_s, storeUrl()},
                {u"upload_type"_s, 1}, {u"oss_signature"_s, QJsonObject{{u"key"_s, u"k"_s}}}});
  standin().script({{u"path"_s, u"/bucket/put"_s}, {u"status"_s, 403}});
  recordSegment(path);
  awaitTask(manager()._readCacheThread());
  ASSERT_TRUE(recordOf(path).has_value());
  ASSERT_TRUE(QFile::remove(path));
  awaitTask(manager()._readCacheThread());
  EXPECT_FALSE(recordOf(path).has_value());
  EXPECT_TRUE(log.contains(u"Cleanup completed upload record: "_s + path));
}

TEST_F(CloudRecordVideoMgrTest, TheSessionQueriesReadOnlyWhatTheServiceClearlySays) {
  struct Case {
    QJsonValue answer;
    int status;
    bool allowed;
  };
  const QList<Case> cases{{QJsonObject{{u"is_allow"_s, true}}, 200, true},
                          {QJsonObject{{u"is_allow"_s, u"true"_s}}, 200, false},
                          {QJsonObject{}, 200, false},
                          {QJsonObject{{u"is_allow"_s, true}}, 500, false},
                          {u"not json"_s, 200, false}};
  for (const Case& each : cases) {
    standin().script({{u"path"_s, u"/video/check_allow"_s}, {u"body"_s, each.answer}, {u"status"_s, each.status},
                      {u"times"_s, 1}});
    EXPECT_EQ(awaitTask(manager().checkAllowUpload(u"abc"_s)), each.allowed)
        << QJsonDocument(QJsonObject{{u"a"_s, each.answer}}).toJson().toStdString();
  }
  const QJsonObject sent = QJsonDocument::fromJson(callsTo(u"/video/check_allow"_s).first().value(u"body"_s)
                                                       .toString().toUtf8()).object();
  EXPECT_TRUE(sent.value(u"remote_id"_s).isNull());

  standin().script({{u"path"_s, u"/video/storage_usage"_s},
                    {u"body"_s, QJsonObject{{u"all"_s, qint64(10737418240)}, {u"used"_s, qint64(5368709120)}}}, {u"times"_s, 1}});
  EXPECT_EQ(awaitTask(manager().getCloudRecordStorage()), u"5.00 GB"_s);
  standin().script({{u"path"_s, u"/video/storage_usage"_s}, {u"status"_s, 502}, {u"times"_s, 1}});
  EXPECT_EQ(awaitTask(manager().getCloudRecordStorage()), QString());
  EXPECT_TRUE(log.contains(u"[getCloudRecordStorage] request failed with status: 502"_s));
}

}  // namespace
