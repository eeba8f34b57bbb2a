#include "cloud_record_data.h"

#include <QtCore/QJsonDocument>

using namespace Qt::Literals::StringLiterals;

namespace {

bool flag(const QJsonObject& json, const QString& key) { return json.value(key).toBool(false); }

qint64 number(const QJsonObject& json, const QString& key) {
  const QJsonValue value = json.value(key);
  return value.isDouble() ? value.toInteger() : 0;
}

QString text(const QJsonObject& json, const QString& key) {
  const QJsonValue value = json.value(key);
  return value.isString() ? value.toString() : QString();
}

}  // namespace

CloudRecordData CloudRecordData::fromJson(const QJsonObject& json) {
  CloudRecordData record;
  record.isUploading = flag(json, u"is_uploading"_s);
  record.remoteId = text(json, u"remote_id"_s);
  record.sessionId = text(json, u"session_id"_s);
  record.startTime = number(json, u"start_time"_s);
  record.endTime = number(json, u"end_time"_s);
  record.sequence = number(json, u"sequence"_s);
  record.fileRawsize = number(json, u"file_rawsize"_s);
  record.ccUserid = number(json, u"cc_userid"_s);
  record.ccEntid = number(json, u"cc_entid"_s);
  record.tokenExpire = number(json, u"token_expire"_s);
  record.sliceSize = number(json, u"slice_size"_s);
  record.uploadType = number(json, u"upload_type"_s);
  record.statusOffset = number(json, u"status_offset"_s);
  record.statusRetryCount = number(json, u"status_retry_count"_s);
  record.uploadUrl = text(json, u"upload_url"_s);
  record.tempToken = text(json, u"temp_token"_s);
  record.fileSha256 = text(json, u"file_sha256"_s);
  record.fastcode = text(json, u"fastcode"_s);
  record.filename = text(json, u"filename"_s);
  record.isError = flag(json, u"is_error"_s);
  record.ossData = text(json, u"oss_data"_s);
  return record;
}

QJsonObject CloudRecordData::toJson() const {
  return {{u"is_uploading"_s, isUploading},
          {u"remote_id"_s, remoteId},
          {u"session_id"_s, sessionId},
          {u"start_time"_s, startTime},
          {u"end_time"_s, endTime},
          {u"sequence"_s, sequence},
          {u"file_rawsize"_s, fileRawsize},
          {u"cc_userid"_s, ccUserid},
          {u"cc_entid"_s, ccEntid},
          {u"token_expire"_s, tokenExpire},
          {u"slice_size"_s, sliceSize},
          {u"upload_type"_s, uploadType},
          {u"status_offset"_s, statusOffset},
          {u"status_retry_count"_s, statusRetryCount},
          {u"upload_url"_s, uploadUrl},
          {u"temp_token"_s, tempToken},
          {u"file_sha256"_s, fileSha256},
          {u"fastcode"_s, fastcode},
          {u"filename"_s, filename},
          {u"is_error"_s, isError},
          {u"oss_data"_s, ossData}};
}

QString CloudRecordData::toString() const {
  return u"CloudRecordData{filename: "_s + filename + u", isUploading: "_s +
         (isUploading ? u"true"_s : u"false"_s) + u", remoteId: "_s + remoteId + u", startTime: "_s +
         QString::number(startTime) + u", endTime: "_s + QString::number(endTime) + u"}"_s;
}

VideoTokenResponse VideoTokenResponse::fromJson(const QJsonObject& json) {
  VideoTokenResponse answer;
  answer.token = text(json, u"token"_s);
  answer.tokenExpire = number(json, u"token_expire"_s);
  answer.userId = number(json, u"user_id"_s);
  answer.entId = number(json, u"ent_id"_s);
  return answer;
}

FileUploadResponse FileUploadResponse::fromJson(const QJsonObject& json) {
  FileUploadResponse answer;
  answer.uploadUrl = text(json, u"upload_url"_s);
  answer.sliceSize = number(json, u"slice_size"_s);
  answer.uploadType = number(json, u"upload_type"_s);
  answer.statusSize = number(json, u"status_size"_s);
  const QJsonValue signature = json.value(u"oss_signature"_s);
  if ((answer.uploadType == 1 || answer.uploadType == 2) && signature.isObject()) {
    answer.ossData = QString::fromUtf8(QJsonDocument(signature.toObject()).toJson(QJsonDocument::Compact));
  }
  return answer;
}

std::optional<qint64> cloudRecordRemoteIdNumber(const QString& remoteId) {
  bool ok = false;
  const qint64 value = remoteId.trimmed().toLongLong(&ok);
  if (!ok) return std::nullopt;
  return value;
}
