#include <QtCore/QCborArray>
#include <QtCore/QCryptographicHash>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>

#include "await_task.h"
#include "console_upload_data.h"
#include "console_upload_params.h"
#include "console_upload_type.h"
#include "upload_fixture.h"
#include "upload_log_files_utils.h"
#include "upload_log_window_handler.h"
#include "vn_upload_api_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using vn::test::UploadTest;

TEST(ConsoleUploadTypes, PositionsReadBackOnlyFromTheirExactText) {
  struct Case {
    QString text;
    std::optional<ConsoleUploadPosition> position;
  };
  const QList<Case> cases{{u"remotePlugin"_s, ConsoleUploadPosition::remotePlugin},
                          {u"remoteDiagnosis"_s, ConsoleUploadPosition::remoteDiagnosis},
                          {u"homeRcError"_s, ConsoleUploadPosition::homeRcError},
                          {u"switchOldVersion"_s, ConsoleUploadPosition::switchOldVersion},
                          {u"ticket"_s, ConsoleUploadPosition::ticket},
                          {u"Ticket"_s, std::nullopt},
                          {u""_s, std::nullopt}};
  for (const Case& c : cases) {
    EXPECT_EQ(consoleUploadPositionFromValue(c.text), c.position) << c.text.toStdString();
  }
  EXPECT_EQ(consoleUploadTypeText(ConsoleUploadType::vnClientLog), u"vn-client-log"_s);
}

TEST(ConsoleUploadTypes, ParamsNeedATypeAndReadMistypedEntriesAsNone) {
  ConsoleUploadParams params;
  EXPECT_THROW(params.updateFromJson({{u"version"_s, u"1"_s}}), ConsoleUploadParamsError);
  EXPECT_THROW(params.updateFromJson({{u"type"_s, u"vn-client-log"_s}}), ConsoleUploadParamsError);

  params.updateFromJson({{u"type"_s, QVariant::fromValue(ConsoleUploadType::vnClientLog)},
                         {u"remote_id"_s, u"12"_s},
                         {u"version"_s, 3},
                         {u"os"_s, u"win"_s},
                         {u"sub_type"_s, u"ignored"_s},
                         {u"track_position"_s, u"ticket"_s}});
  EXPECT_FALSE(params.remote_id);
  EXPECT_FALSE(params.version);
  EXPECT_EQ(params.os, u"win"_s);
  EXPECT_FALSE(params.track_position);  // a text, not a position

  QStringList order;
  for (const auto& [name, value] : params.toJson()) order << name;
  EXPECT_EQ(order, (QStringList{u"file"_s, u"type"_s, u"sub_type"_s, u"remote_id"_s, u"os"_s,
                                u"version"_s, u"user_id"_s, u"upload_time"_s, u"track_position"_s}));
}

TEST(ConsoleUploadTypes, DataReadsErrorsAndTextsAndTellsListeners) {
  ConsoleUploadData data;
  int told = 0;
  data.addListener([&told] { ++told; });
  data.updateFromJson({{u"file_name"_s, u"a.zip"_s}, {u"name"_s, 5},
                       {u"error"_s, QCborMap{{u"code"_s, u"403"_s}, {u"message"_s, u"no"_s}}}});
  EXPECT_EQ(told, 1);
  EXPECT_EQ(data.file_name, u"a.zip"_s);
  EXPECT_FALSE(data.name);
  ASSERT_TRUE(data.error);
  EXPECT_EQ(data.error->code, 403);
  EXPECT_EQ(data.toJson(),
            (QCborMap{{u"file_name"_s, u"a.zip"_s}, {u"type"_s, QCborValue::Null},
                      {u"download_url"_s, QCborValue::Null}, {u"name"_s, QCborValue::Null},
                      {u"error"_s, QCborMap{{u"code"_s, 403}, {u"message"_s, u"no"_s}}}}));
  // An error map without its message is no error.
  data.updateFromJson({{u"error"_s, QCborMap{{u"code"_s, 1}}}});
  EXPECT_FALSE(data.error);
  EXPECT_FALSE(data.toJson().contains(u"error"_s));
}

TEST_F(UploadTest, UploadsTheArchiveAsAMultipartFormOnTheLogHost) {
  const QCborMap params{{u"track_position"_s, u"ticket"_s}, {u"remote_id"_s, 77},
                        {u"os"_s, u"win"_s}, {u"version"_s, u"2.1.0.77"_s}};
  const auto data = vn::test::awaitTask(UploadLogFilesUtils::uploadLogZipFile(params));
  ASSERT_TRUE(data);
  EXPECT_FALSE(data->error);

  const QJsonObject upload = lastUpload();
  ASSERT_FALSE(upload.isEmpty());
  EXPECT_TRUE(upload.value(u"contentType"_s).toString().startsWith(u"multipart/form-data"_s));
  EXPECT_FALSE(upload.value(u"boundary"_s).toString().isEmpty());
  const QJsonObject fields = upload.value(u"fields"_s).toObject();
  EXPECT_EQ(fields, (QJsonObject{{u"type"_s, u"vn-client-log"_s}, {u"remote_id"_s, u"77"_s},
                                 {u"os"_s, u"win"_s}, {u"version"_s, u"2.1.0.77"_s},
                                 {u"track_position"_s, u"ticket"_s}}));
  const QJsonArray files = upload.value(u"files"_s).toArray();
  ASSERT_EQ(files.size(), 1);
  const QString fileName = files.first().toObject().value(u"filename"_s).toString();
  EXPECT_EQ(files.first().toObject().value(u"field"_s).toString(), u"file"_s);
  EXPECT_TRUE(fileName.startsWith(u"ku-fast-2.1.0.77-win-"_s)) << fileName.toStdString();
  EXPECT_GT(files.first().toObject().value(u"size"_s).toInteger(), 0);

  EXPECT_EQ(data->file_name, fileName);
  EXPECT_EQ(data->type, u"vn-client-log"_s);
  EXPECT_TRUE(data->download_url.value_or(QString()).endsWith(fileName));

  const auto posts = requestsTo(u"/console/upload"_s);
  ASSERT_EQ(posts.size(), 1);
  EXPECT_EQ(posts.first().value(u"method"_s).toString(), u"POST"_s);
  EXPECT_EQ(posts.first().value(u"host"_s).toString(), u"log"_s);
  // The archive is gone afterwards.
  EXPECT_TRUE(QDir(workDir()).entryList(QDir::Files).isEmpty());
}

TEST_F(UploadTest, CallerFieldsOverrideAndAnUnknownPositionSendsNone) {
  const QCborMap params{{u"track_position"_s, u"Ticket"_s}, {u"user_id"_s, u"u-9"_s}};
  ASSERT_TRUE(vn::test::awaitTask(UploadLogFilesUtils::uploadLogZipFile(params, 1)));
  const QJsonObject fields = lastUpload().value(u"fields"_s).toObject();
  EXPECT_FALSE(fields.contains(u"track_position"_s));
  EXPECT_EQ(fields.value(u"user_id"_s).toString(), u"u-9"_s);

  // A text "type" is no upload type: nothing is sent, the failure is logged, the archive stays.
  log.clear();
  const auto none = vn::test::awaitTask(
      UploadLogFilesUtils::uploadLogZipFile(QCborMap{{u"type"_s, u"other"_s}}));
  EXPECT_FALSE(none);
  EXPECT_EQ(log.matching(u"[upload_log_file_utils][uploadLogZipFile] - "_s).size(), 1);
  EXPECT_EQ(requestsTo(u"/console/upload"_s).size(), 1);
  EXPECT_EQ(QDir(workDir()).entryList(QDir::Files).size(), 1);
}

TEST_F(UploadTest, AnswersMapToDataNoneOrError) {
  struct Case {
    const char* name;
    QJsonObject rule;  // scripted answer; empty: the route answers
    bool hasData;
    std::optional<int> errorCode;
  };
  const QList<Case> cases{
      {"200 with a map", {}, true, std::nullopt},
      {"200 without file_name", {{u"status"_s, 200}, {u"body"_s, QJsonObject{{u"name"_s, u"n"_s}}}}, true, std::nullopt},
      {"201", {{u"status"_s, 201}, {u"body"_s, QJsonObject{{u"name"_s, u"n"_s}}}}, false, std::nullopt},
      {"200 with a list", {{u"status"_s, 200}, {u"body"_s, QJsonArray{1}}}, false, std::nullopt},
      {"500", {{u"status"_s, 500}, {u"body"_s, QJsonObject{{u"message"_s, u"down"_s}}}}, true, 500},
      {"connection dropped", {{u"close"_s, true}}, true, -1},
  };
  for (const Case& c : cases) {
    standin().reset();
    if (!c.rule.isEmpty()) {
      QJsonObject rule = c.rule;
      rule.insert(u"path"_s, u"/console/upload"_s);
      standin().script(rule);
    }
    const auto data = vn::test::awaitTask(UploadLogFilesUtils::uploadLogZipFile(std::nullopt));
    EXPECT_EQ(data.has_value(), c.hasData) << c.name;
    if (!data) continue;
    EXPECT_EQ(data->error ? data->error->code : std::nullopt, c.errorCode) << c.name;
    if (c.errorCode) {
      EXPECT_FALSE(data->file_name) << c.name;
    }
  }
  EXPECT_TRUE(QDir(workDir()).entryList(QDir::Files).isEmpty());
}

TEST_F(UploadTest, BasicAuthorisationOnlyWhileNoAccountIsSignedIn) {
  license = UploadLogSources::License{u"lic-1"_s, u"pw-1"_s};
  ASSERT_TRUE(vn::test::awaitTask(UploadLogFilesUtils::uploadLogZipFile(std::nullopt)));
  auto posts = requestsTo(u"/console/upload"_s);
  ASSERT_EQ(posts.size(), 1);
  // The stand-in logs secrets as their digest only.
  const QByteArray basic = "Basic " + QByteArray("lic-1:pw-1").toBase64();
  const QString expected =
      u"sha256:"_s + QString::fromLatin1(QCryptographicHash::hash(basic, QCryptographicHash::Sha256).toHex());
  EXPECT_EQ(posts.first().value(u"headers"_s).toObject().value(u"authorization"_s).toString(), expected);

  userId = u"u-42"_s;
  ASSERT_TRUE(vn::test::awaitTask(UploadLogFilesUtils::uploadLogZipFile(std::nullopt)));
  posts = requestsTo(u"/console/upload"_s);
  ASSERT_EQ(posts.size(), 2);
  EXPECT_FALSE(posts.last().value(u"headers"_s).toObject().contains(u"authorization"_s));
  EXPECT_TRUE(lastUpload().value(u"files"_s).toArray().first().toObject().value(u"filename"_s)
                  .toString().startsWith(u"u-42-"_s));
}

TEST_F(UploadTest, SubWindowMessageIsPackedForThreeDaysAndAnswered) {
  registerUploadLogZipHandler();
  // A mebibyte that no archive shrinks: its presence would show in the upload's size.
  QByteArray noise(1024 * 1024, Qt::Uninitialized);
  QRandomGenerator(3).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
  writeLog(u"history.log"_s, noise);
  QFile old(QDir(logDir()).filePath(u"history.log"_s));
  ASSERT_TRUE(old.open(QIODevice::ReadWrite));
  // Four days old: outside the three days the handler falls back to.
  old.setFileTime(QDateTime::currentDateTime().addDays(-4), QFileDevice::FileModificationTime);
  old.close();

  const QCborValue answer = vn::test::awaitTask(answerUploadLogZip(
      {{u"days"_s, u"x"_s}, {u"uploadParams"_s, QCborMap{{u"os"_s, u"win"_s}}}}));
  ASSERT_TRUE(answer.isMap());
  const QCborMap map = answer.toMap();
  QStringList keys;
  for (auto it = map.cbegin(); it != map.cend(); ++it) keys << it.key().toString();
  EXPECT_EQ(keys, (QStringList{u"file_name"_s, u"type"_s, u"download_url"_s, u"name"_s}));
  EXPECT_EQ(lastUpload().value(u"fields"_s).toObject().value(u"os"_s).toString(), u"win"_s);
  ASSERT_EQ(lastUpload().value(u"files"_s).toArray().size(), 1);
  EXPECT_LT(lastUpload().value(u"files"_s).toArray().first().toObject().value(u"size"_s).toInteger(),
            64 * 1024);
  // Five days do reach it.
  ASSERT_TRUE(vn::test::awaitTask(answerUploadLogZip({{u"days"_s, 5}})).isMap());
  EXPECT_GT(lastUpload().value(u"files"_s).toArray().first().toObject().value(u"size"_s).toInteger(),
            1024 * 1024);

  // The same through the screen entry of a sub-window; a clean answer thanks the user.
  window.subWindow = true;
  const auto result = vn::test::awaitTask(UploadLogFilesUtils::handleAppWindowUploadLogFile(3, std::nullopt));
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->contains(u"download_url"_s));
  EXPECT_TRUE(window.sent.contains(u"upload_log_zip"_s));
  EXPECT_EQ(toasts, 1);
}

TEST_F(UploadTest, AFailedUploadShowsNoThanks) {
  registerUploadLogZipHandler();
  standin().script({{u"path"_s, u"/console/upload"_s}, {u"status"_s, 500}});

  const auto main = vn::test::awaitTask(UploadLogFilesUtils::handleAppWindowUploadLogFile(3, std::nullopt));
  ASSERT_TRUE(main);
  EXPECT_EQ(main->value(u"error"_s).toMap().value(u"code"_s).toInteger(), 500);
  EXPECT_EQ(toasts, 0);

  window.subWindow = true;
  const auto sub = vn::test::awaitTask(UploadLogFilesUtils::handleAppWindowUploadLogFile(3, std::nullopt));
  ASSERT_TRUE(sub);
  EXPECT_TRUE(sub->contains(u"error"_s));
  EXPECT_EQ(toasts, 0);
}

}  // namespace
