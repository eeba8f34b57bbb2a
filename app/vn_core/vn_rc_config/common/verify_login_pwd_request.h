#pragma once

#include "vn_base_request.h"

namespace vn::rc_config {

// Checks the account's password again before a sensitive setting changes; a 200 answer means
// it matched. Only the password's digest travels.
class VerifyLoginPwdRequest final : public VNBaseRequest {
 public:
  // `passwordMd5` is the lower-case hex MD5 of the password, made by the caller.
  VerifyLoginPwdRequest(QString account, QString passwordMd5);

  HostType getHostType() const override { return HostType::stdApi; }
  HttpMethod getHttpMethod() const override { return HttpMethod::post; }
  QString getPath() const override;
  std::optional<QCborMap> getParams() const override;

 private:
  QString _account;
  QString _passwordMd5;
};

}  // namespace vn::rc_config
