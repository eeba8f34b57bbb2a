#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <optional>

// One recorded file waiting for its upload; the fields mirror the persisted JSON keys one to one.
struct CloudRecordData {
  bool isUploading = false;
  QString remoteId;
  QString sessionId;
  qint64 startTime = 0;
  qint64 endTime = 0;
  qint64 sequence = 0;
  qint64 fileRawsize = 0;
  qint64 ccUserid = 0;
  qint64 ccEntid = 0;
  qint64 tokenExpire = 0;
  qint64 sliceSize = 0;
  qint64 uploadType = 0;
  qint64 statusOffset = 0;
  qint64 statusRetryCount = 0;
  QString uploadUrl;
  QString tempToken;
  QString fileSha256;
  QString fastcode;
  QString filename;
  bool isError = false;
  QString ossData;

  // Missing or mistyped keys read as false, 0 or the empty text.
  static CloudRecordData fromJson(const QJsonObject& json);
  QJsonObject toJson() const;
  QString toString() const;
};

// The answer of "/video/general_token".
struct VideoTokenResponse {
  QString token;
  qint64 tokenExpire = 0;
  qint64 userId = 0;
  qint64 entId = 0;

  static VideoTokenResponse fromJson(const QJsonObject& json);
};

// The answer of "/video/status".
struct FileUploadResponse {
  QString uploadUrl;
  qint64 sliceSize = 0;
  qint64 uploadType = 0;
  qint64 statusSize = 0;
  // The object store's form fields as JSON text, only for upload types 1 and 2.
  QString ossData;

  static FileUploadResponse fromJson(const QJsonObject& json);
};

// A remote id as the video service takes it: its decimal value, none when it is not a number.
std::optional<qint64> cloudRecordRemoteIdNumber(const QString& remoteId);
