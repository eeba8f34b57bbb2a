#pragma once

#include "base_request.h"

// One file-transfer record: POST "/vnct" with the record's JSON text as the body on the
// file-transfer collection host, with the account's token. It names no content type, so the
// client's "application/json" goes with it.
class UploadLogFileTransmissionRequest final : public BaseRequest {
 public:
  explicit UploadLogFileTransmissionRequest(QString text) : _text(std::move(text)) {}

  // "host[:port]" in place of the installation's host (tests); empty: the setting.
  static void setCollectionHost(const QString& authority);
  // The override, else the installation setting [upload_log] file_transfer_host, else the
  // default back-end host.
  static QString collectionHost();

  HttpMethod getHttpMethod() const override { return HttpMethod::post; }
  QString getAuthority() const override { return collectionHost(); }
  QString getPath() const override { return QStringLiteral("/vnct"); }
  HttpBody requestBody() const override { return HttpBody(QCborValue(_text)); }
  QCborMap extraMap() const override;

  const QString& text() const { return _text; }

 private:
  QString _text;
};
