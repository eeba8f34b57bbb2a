#pragma once

#include "vn_base_request.h"

// An external binding of the signed-in account ("/users/externals/<type>", user API). For
// "wechat" a 200 answer carries "nick": the nickname as Base64 of its UTF-8 bytes.
class UserExternalsTypeRequest final : public VNBaseRequest {
 public:
  explicit UserExternalsTypeRequest(QString type) : _type(std::move(type)) {}

  HttpMethod getHttpMethod() const override { return HttpMethod::get; }
  HostType getHostType() const override { return HostType::userApi; }
  QString getPath() const override { return QStringLiteral("/users/externals/") + _type; }

 private:
  const QString _type;
};
