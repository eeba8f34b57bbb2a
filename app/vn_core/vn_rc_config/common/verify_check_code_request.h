#pragma once

#include "vn_base_request.h"

namespace vn::rc_config {

// Hands the code the user typed back to the user API; a 204 answer accepts it.
class VerifyCheckCodeRequest final : public VNBaseRequest {
 public:
  // `method` and `target` as the send request had them.
  VerifyCheckCodeRequest(QString checkcode, QString method, QString target);

  HostType getHostType() const override { return HostType::userApi; }
  HttpMethod getHttpMethod() const override { return HttpMethod::post; }
  QString getPath() const override;
  std::optional<QCborMap> getParams() const override;

 private:
  QString _checkcode;
  QString _method;
  QString _target;
};

}  // namespace vn::rc_config
