#pragma once

#include "base_request.h"

// One record line for the log-collection endpoint: POST "/vncollection", the line as a
// "text/plain" body, on the collection host (a host of its own, not one of the API kinds). The
// session, account and feature start records all go this way.
class UploadLogRequest final : public BaseRequest {
 public:
  explicit UploadLogRequest(QString record) : _record(std::move(record)) {}

  // "host[:port]" in place of the installation's collection host (tests); empty: the setting.
  static void setCollectionHost(const QString& authority);
  // The override, else the installation setting [upload_log] collection_host, else the default
  // back-end host.
  static QString collectionHost();

  HttpMethod getHttpMethod() const override { return HttpMethod::post; }
  QString getAuthority() const override { return collectionHost(); }
  QString getPath() const override { return QStringLiteral("/vncollection"); }
  HttpBody requestBody() const override { return HttpBody(QCborValue(_record)); }
  std::optional<QString> getContentType() const override { return QStringLiteral("text/plain"); }
  QCborMap extraMap() const override;

  const QString& record() const { return _record; }

 private:
  QString _record;
};
