#pragma once

#include "vn_base_request.h"

// Unbinds an external provider ("wechat") from the signed-in account ("/authorize/<type>").
class AuthorizeDeleteRequest final : public VNBaseRequest {
 public:
  explicit AuthorizeDeleteRequest(QString type) : _type(std::move(type)) {}

  HttpMethod getHttpMethod() const override { return HttpMethod::delete_; }
  HostType getHostType() const override { return HostType::userApi; }
  QString getPath() const override;
  QCborMap getHeaders() const override;
  std::optional<QString> getContentType() const override;

 private:
  const QString _type;
};
