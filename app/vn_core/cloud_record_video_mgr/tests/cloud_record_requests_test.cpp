#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

#include "cloud_record_data.h"
#include "cloud_record_requests.h"
#include "cloud_record_video_mgr.h"
#include "qstring_print.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QJsonObject bodyOf(const BaseRequest& request) {
  return QJsonDocument::fromJson(request.getBody().value.toString().toUtf8()).object();
}

}  // namespace

TEST(CloudRecordRequestsTest, RemoteIdsAreNumbersOrTheNeutralValue) {
  struct Case {
    QString remoteId;
    QJsonValue tokenAndStatus;
    QJsonValue check;
  };
  const QList<Case> cases{{u"123"_s, 123, 123}, {u"abc"_s, 0, QJsonValue::Null}, {QString(), 0, QJsonValue::Null}};
  for (const Case& each : cases) {
    SCOPED_TRACE(each.remoteId.toStdString());
    const QJsonObject token = bodyOf(GetCloudRecordRequest(each.remoteId, u"F1"_s, 7, 2, 1700));
    EXPECT_EQ(token.value(u"remote_id"_s), each.tokenAndStatus);
    EXPECT_EQ(token.value(u"sid"_s), 7);
    EXPECT_EQ(token.value(u"seq_num"_s), 2);
    EXPECT_EQ(token.value(u"seq_start_time"_s), 1700);
    FileUploadStatusRequest::Fields fields;
    fields.remoteId = each.remoteId;
    const QJsonObject status = bodyOf(FileUploadStatusRequest(fields));
    EXPECT_EQ(status.value(u"remote_id"_s), each.tokenAndStatus);
    EXPECT_EQ(status.value(u"rc_user_id"_s), 0);
    EXPECT_EQ(status.value(u"rc_ent_id"_s), 0);
    const QJsonObject check = bodyOf(UploadCheckAllowRequest(each.remoteId));
    ASSERT_TRUE(check.contains(u"remote_id"_s));
    EXPECT_EQ(check.value(u"remote_id"_s), each.check);
  }
}

TEST(CloudRecordRequestsTest, TheVideoTokenAuthorisesStatusAndChunksInsteadOfTheAccount) {
  FileUploadStatusRequest::Fields fields;
  fields.tempToken = u"vt"_s;
  const FileUploadStatusRequest status(fields);
  EXPECT_EQ(status.getHeaders().value(u"Authorization"_s).toString(), u"Bearer vt"_s);
  EXPECT_FALSE(status.accessTokenSupport());
  const VideoChunkUploadRequest chunk(u"/video/upload"_s, {{u"upload_offset"_s, u"4096"_s}}, "abc", u"vt"_s);
  EXPECT_EQ(chunk.getHeaders().value(u"Authorization"_s).toString(), u"Bearer vt"_s);
  EXPECT_FALSE(chunk.accessTokenSupport());
  EXPECT_EQ(chunk.getContentType(), u"application/octet-stream"_s);
  EXPECT_EQ(chunk.getBody().value.toByteArray(), QByteArray("abc"));
  EXPECT_EQ(chunk.uri().query(), u"upload_offset=4096"_s);
}

TEST(CloudRecordRequestsTest, TheFormLeavesOutTheUploadAddressAndGoesToTheAbsoluteOne) {
  const FileUploadRequest upload("bytes", FileUploadRequest::partFileName(u"/rec/a/b.mp4"_s),
                                 QJsonObject{{u"key"_s, u"k"_s}, {u"policy"_s, u"p"_s}, {u"upload_url"_s, u"u"_s},
                                             {u"expire"_s, 60}},
                                 u"vt"_s, QUrl(u"https://store.example:8443/bucket?x=1"_s));
  EXPECT_EQ(upload.url(), u"https://store.example:8443/bucket?x=1"_s);
  const HttpBody body = upload.getBody();
  ASSERT_TRUE(body.form.has_value());
  ASSERT_EQ(body.form->files().size(), 1);
  EXPECT_EQ(body.form->files().first().field, u"file"_s);
  EXPECT_EQ(body.form->files().first().filename, u"b.mp4"_s);
  QStringList names;
  for (const auto& [name, value] : body.form->fields()) names << name + u'=' + value;
  EXPECT_EQ(names, (QStringList{u"expire=60"_s, u"key=k"_s, u"policy=p"_s}));
  EXPECT_EQ(upload.getHeaders().value(u"Authorization"_s).toString(), u"Bearer vt"_s);
}

TEST(CloudRecordDataTest, RecordsSurviveTheirJsonAndBadValuesReadAsEmpty) {
  CloudRecordData record;
  record.filename = u"/rec/a.mp4"_s;
  record.remoteId = u"123"_s;
  record.startTime = 1700;
  record.sliceSize = 4096;
  record.isUploading = true;
  record.ossData = u"{\"key\":\"k\"}"_s;
  const CloudRecordData again = CloudRecordData::fromJson(record.toJson());
  EXPECT_EQ(again.toJson(), record.toJson());
  EXPECT_EQ(record.toString(),
            u"CloudRecordData{filename: /rec/a.mp4, isUploading: true, remoteId: 123, startTime: 1700, endTime: 0}"_s);
  const CloudRecordData bad = CloudRecordData::fromJson(
      QJsonObject{{u"start_time"_s, u"soon"_s}, {u"is_uploading"_s, u"yes"_s}, {u"filename"_s, 5}});
  EXPECT_EQ(bad.startTime, 0);
  EXPECT_FALSE(bad.isUploading);
  EXPECT_TRUE(bad.filename.isEmpty());
}

TEST(CloudRecordDataTest, TheSignatureIsKeptOnlyForFormUploads) {
  const QJsonObject signature{{u"key"_s, u"k"_s}};
  for (int type : {0, 1, 2, 3}) {
    const FileUploadResponse answer = FileUploadResponse::fromJson(
        {{u"upload_type"_s, type}, {u"oss_signature"_s, signature}, {u"upload_url"_s, u"/u"_s}});
    EXPECT_EQ(answer.ossData.isEmpty(), type != 1 && type != 2) << type;
  }
  EXPECT_TRUE(FileUploadResponse::fromJson({{u"upload_type"_s, 1}, {u"oss_signature"_s, u"k"_s}}).ossData.isEmpty());
}

TEST(CloudRecordDataTest, FreeSpaceIsWrittenWithTwoDecimalsAndItsUnit) {
  EXPECT_EQ(CloudRecordVideoMgr::formatSpaceSize(10737418240 - 5368709120), u"5.00 GB"_s);
  EXPECT_EQ(CloudRecordVideoMgr::formatSpaceSize(0), u"0.00 B"_s);
  EXPECT_EQ(CloudRecordVideoMgr::formatSpaceSize(1536), u"1.50 KB"_s);
  EXPECT_EQ(CloudRecordVideoMgr::formatSpaceSize(1023), u"1023.00 B"_s);
}
