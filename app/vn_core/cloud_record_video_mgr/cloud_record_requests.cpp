#include "cloud_record_requests.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QUrlQuery>

#include "cloud_record_data.h"

using namespace Qt::Literals::StringLiterals;

namespace {

qint64 remoteIdOrZero(const QString& remoteId) { return cloudRecordRemoteIdNumber(remoteId).value_or(0); }

QString textOf(const QJsonValue& value) {
  if (value.isString()) return value.toString();
  if (value.isDouble()) return QString::number(value.toDouble(), 'g', 17);
  if (value.isBool()) return value.toBool() ? u"true"_s : u"false"_s;
  if (value.isNull() || value.isUndefined()) return {};
  const QJsonDocument document = value.isObject() ? QJsonDocument(value.toObject()) : QJsonDocument(value.toArray());
  return QString::fromUtf8(document.toJson(QJsonDocument::Compact));
}

}  // namespace

GetCloudRecordRequest::GetCloudRecordRequest(QString remoteId, QString fastcode, qint64 sid, qint64 seqNum,
                                             qint64 seqStartTime)
    : _remoteId(std::move(remoteId)),
      _fastcode(std::move(fastcode)),
      _sid(sid),
      _seqNum(seqNum),
      _seqStartTime(seqStartTime) {}

std::optional<QCborMap> GetCloudRecordRequest::getParams() const {
  return QCborMap{{u"remote_id"_s, remoteIdOrZero(_remoteId)},
                  {u"fastcode"_s, _fastcode},
                  {u"sid"_s, _sid},
                  {u"seq_num"_s, _seqNum},
                  {u"seq_start_time"_s, _seqStartTime}};
}

std::optional<QCborMap> FileUploadStatusRequest::getParams() const {
  return QCborMap{{u"remote_id"_s, remoteIdOrZero(_fields.remoteId)},
                  {u"fastcode"_s, _fields.fastcode},
                  {u"sid"_s, _fields.sid},
                  {u"seq_num"_s, _fields.seqNum},
                  {u"seq_start_time"_s, _fields.seqStartTime},
                  {u"seq_end_time"_s, _fields.seqEndTime},
                  {u"file_sha256"_s, _fields.fileSha256},
                  {u"file_rawsize"_s, _fields.fileRawsize},
                  {u"cc_user_id"_s, _fields.ccUserId},
                  {u"cc_ent_id"_s, _fields.ccEntId},
                  {u"rc_user_id"_s, 0},
                  {u"rc_ent_id"_s, 0}};
}

QCborMap FileUploadStatusRequest::getHeaders() const {
  return {{u"Authorization"_s, QString(u"Bearer "_s + _fields.tempToken)}, {u"Content-Type"_s, u"application/json"_s}};
}

VideoChunkUploadRequest::VideoChunkUploadRequest(QString uploadPath, QCborMap query, QByteArray chunk,
                                                 QString tempToken)
    : _uploadPath(std::move(uploadPath)),
      _query(std::move(query)),
      _chunk(std::move(chunk)),
      _tempToken(std::move(tempToken)) {}

QCborMap VideoChunkUploadRequest::getHeaders() const {
  return {{u"Authorization"_s, QString(u"Bearer "_s + _tempToken)}, {u"Content-Type"_s, u"application/octet-stream"_s}};
}

HttpBody VideoChunkUploadRequest::requestBody() const { return HttpBody(QCborValue(_chunk)); }

FileUploadRequest::FileUploadRequest(QByteArray file, QString fileName, QJsonObject signature, QString tempToken,
                                     QUrl uploadUrl)
    : _file(std::move(file)),
      _fileName(std::move(fileName)),
      _signature(std::move(signature)),
      _tempToken(std::move(tempToken)),
      _uploadUrl(std::move(uploadUrl)) {}

QString FileUploadRequest::getAuthority() const {
  const int port = _uploadUrl.port();
  return port < 0 ? _uploadUrl.host() : _uploadUrl.host() + u':' + QString::number(port);
}

std::optional<QCborMap> FileUploadRequest::getQueryParams() const {
  if (!_uploadUrl.hasQuery()) return std::nullopt;
  QCborMap items;
  for (const auto& [key, value] : QUrlQuery(_uploadUrl).queryItems(QUrl::FullyDecoded)) items.insert(key, value);
  return items;
}

QCborMap FileUploadRequest::getHeaders() const { return {{u"Authorization"_s, QString(u"Bearer "_s + _tempToken)}}; }

HttpBody FileUploadRequest::requestBody() const {
  PexaFormData form;
  form.addFile({u"file"_s, _fileName, u"application/octet-stream"_s, _file});
  for (auto it = _signature.begin(); it != _signature.end(); ++it) {
    if (it.key() == u"upload_url"_s) continue;
    form.addField(it.key(), textOf(it.value()));
  }
  return HttpBody(std::move(form));
}

QString FileUploadRequest::partFileName(const QString& path) { return path.section(u'/', -1); }

std::optional<QCborMap> UploadCheckAllowRequest::getParams() const {
  const std::optional<qint64> remoteId = cloudRecordRemoteIdNumber(_remoteId);
  return QCborMap{{u"remote_id"_s, remoteId ? QCborValue(*remoteId) : QCborValue(QCborValue::Null)}};
}
