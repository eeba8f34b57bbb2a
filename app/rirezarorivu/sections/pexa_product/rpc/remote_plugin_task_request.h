#pragma once

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

#include <optional>

#include "vn_base_request.h"

// The back end's remote plug-in task: the form fields in their insertion order, URL-encoded.
class RemotePluginTaskRequest final : public VNBaseRequest {
 public:
  using Fields = QList<QPair<QString, QString>>;

  RemotePluginTaskRequest(Fields fields, qint64 receiveTimeoutMs, std::optional<QString> cancelTag);

  HostType getHostType() const override { return HostType::stdApi; }
  HttpMethod getHttpMethod() const override { return HttpMethod::post; }
  QString getPath() const override;
  std::optional<QCborMap> getParams() const override;
  HttpBody requestBody() const override;
  std::optional<QString> getContentType() const override;

  const Fields& fields() const { return _fields; }
  // key=value pairs joined by "&", both parts percent-encoded as URI components.
  QByteArray formBody() const;

 private:
  Fields _fields;
};
