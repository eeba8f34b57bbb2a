#pragma once

#include <QtCore/QString>

#include "vn_base_request.h"

// Binding a host to one outlet of a device and unbinding it: a multipart form of "sn",
// "remoteid" and "index".
class HardwareBindRemoteRequest : public VNBaseRequest {
 public:
  HardwareBindRemoteRequest(QString sn, QString remoteId, qint64 index);

  HostType getHostType() const override { return HostType::vnApi; }
  HttpMethod getHttpMethod() const override { return HttpMethod::post; }
  QString getPath() const override { return QStringLiteral("/smart-plug/bind"); }
  HttpBody requestBody() const override;
  std::optional<QString> getContentType() const override { return QStringLiteral("multipart/form-data"); }

 private:
  QString _sn;
  QString _remoteId;
  qint64 _index;
};

class HardwareUnbindRemoteRequest final : public HardwareBindRemoteRequest {
 public:
  using HardwareBindRemoteRequest::HardwareBindRemoteRequest;
  QString getPath() const override { return QStringLiteral("/smart-plug/unbind"); }
};
