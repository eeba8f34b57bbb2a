#pragma once

#include "vn_base_request.h"

namespace vn::verify_code {

// Hands the second-factor code the user typed to the standard API; a 2xx answer accepts it.
class CheckVerifyCodeRequest final : public VNBaseRequest {
 public:
  // `byPhone` as the send request had it.
  CheckVerifyCodeRequest(QString clientId, bool byPhone, QString account, QString code);

  HostType getHostType() const override { return HostType::stdApi; }
  HttpMethod getHttpMethod() const override { return HttpMethod::put; }
  QString getPath() const override;
  std::optional<QCborMap> getParams() const override;

 private:
  QString _clientId;
  bool _byPhone;
  QString _account;
  QString _code;
};

}  // namespace vn::verify_code
