#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QUrl>

#include "vn_base_request.h"

// A video token for one recording segment.
class GetCloudRecordRequest final : public VNBaseRequest {
 public:
  GetCloudRecordRequest(QString remoteId, QString fastcode, qint64 sid, qint64 seqNum, qint64 seqStartTime);

  HttpMethod getHttpMethod() const override { return HttpMethod::post; }
  HostType getHostType() const override { return HostType::stdApi; }
  QString getPath() const override { return QStringLiteral("/video/general_token"); }
  std::optional<QCborMap> getParams() const override;

 private:
  QString _remoteId;
  QString _fastcode;
  qint64 _sid;
  qint64 _seqNum;
  qint64 _seqStartTime;
};

// How and where a finished segment is uploaded; authorised by the video token alone.
class FileUploadStatusRequest final : public VNBaseRequest {
 public:
  struct Fields {
    QString remoteId;
    QString fastcode;
    qint64 sid = 0;
    qint64 seqNum = 0;
    qint64 seqStartTime = 0;
    qint64 seqEndTime = 0;
    QString fileSha256;
    qint64 fileRawsize = 0;
    qint64 ccUserId = 0;
    qint64 ccEntId = 0;
    QString tempToken;
  };
  explicit FileUploadStatusRequest(Fields fields) : _fields(std::move(fields)) {}

  HttpMethod getHttpMethod() const override { return HttpMethod::post; }
  HostType getHostType() const override { return HostType::stdApi; }
  QString getPath() const override { return QStringLiteral("/video/status"); }
  std::optional<QCborMap> getParams() const override;
  QCborMap getHeaders() const override;
  bool accessTokenSupport() const override { return false; }
  bool forbidRefreshToken() const override { return true; }

 private:
  Fields _fields;
};

// One chunk of a segment, to the upload path on the service's host.
class VideoChunkUploadRequest final : public VNBaseRequest {
 public:
  VideoChunkUploadRequest(QString uploadPath, QCborMap query, QByteArray chunk, QString tempToken);

  HttpMethod getHttpMethod() const override { return HttpMethod::post; }
  HostType getHostType() const override { return HostType::stdApi; }
  QString getPath() const override { return _uploadPath; }
  std::optional<QCborMap> getQueryParams() const override { return _query; }
  QCborMap getHeaders() const override;
  HttpBody requestBody() const override;
  std::optional<QString> getContentType() const override { return QStringLiteral("application/octet-stream"); }
  bool accessTokenSupport() const override { return false; }
  bool forbidRefreshToken() const override { return true; }

 private:
  QString _uploadPath;
  QCborMap _query;
  QByteArray _chunk;
  QString _tempToken;
};

// The form upload of a whole segment to the object store at an absolute address of the status
// answer. It is not the back end's: it goes out without the back-end interceptors.
class FileUploadRequest final : public BaseRequest {
 public:
  // `signature`: the object store's form fields; "upload_url" among them is left out.
  FileUploadRequest(QByteArray file, QString fileName, QJsonObject signature, QString tempToken, QUrl uploadUrl);

  HttpMethod getHttpMethod() const override { return HttpMethod::post; }
  QString getAuthority() const override;
  QString getPath() const override { return _uploadUrl.path(); }
  std::optional<QCborMap> getQueryParams() const override;
  QCborMap getHeaders() const override;
  HttpBody requestBody() const override;

  // The last "/"-separated part of a local path.
  static QString partFileName(const QString& path);

 private:
  QByteArray _file;
  QString _fileName;
  QJsonObject _signature;
  QString _tempToken;
  QUrl _uploadUrl;
};

// Whether the service records this host to the cloud.
class UploadCheckAllowRequest final : public VNBaseRequest {
 public:
  explicit UploadCheckAllowRequest(QString remoteId) : _remoteId(std::move(remoteId)) {}

  HttpMethod getHttpMethod() const override { return HttpMethod::post; }
  HostType getHostType() const override { return HostType::stdApi; }
  QString getPath() const override { return QStringLiteral("/video/check_allow"); }
  std::optional<QCborMap> getParams() const override;

 private:
  QString _remoteId;
};

// The account's cloud-recording storage.
class GetCloudRecordStorageRequest final : public VNBaseRequest {
 public:
  HttpMethod getHttpMethod() const override { return HttpMethod::get; }
  HostType getHostType() const override { return HostType::stdApi; }
  QString getPath() const override { return QStringLiteral("/video/storage_usage"); }
};
