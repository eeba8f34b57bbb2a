#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include <optional>

#include "vn_base_request.h"

// One request of the device family: its wire form is fixed at construction. `form` bodies are the
// parameters URL-encoded in their order; `json` bodies are `jsonBody`.
class HardwareApiRequest : public VNBaseRequest {
 public:
  enum class BodyKind { none, form, json };

  HardwareApiRequest(HttpMethod method, HostType host, QString path, QCborMap params,
                     BodyKind bodyKind = BodyKind::none, QCborMap jsonBody = {});

  HostType getHostType() const override { return _host; }
  HttpMethod getHttpMethod() const override { return _method; }
  QString getPath() const override { return _path; }
  std::optional<QCborMap> getParams() const override;
  HttpBody requestBody() const override;
  std::optional<QString> getContentType() const override;

 protected:
  QCborMap _params;

 private:
  HttpMethod _method;
  HostType _host;
  QString _path;
  BodyKind _bodyKind;
  QCborMap _jsonBody;
};

// The parameters as "key=value" pairs joined by "&", each part encoded as a query component.
QByteArray hardwareFormBody(const QCborMap& params);
