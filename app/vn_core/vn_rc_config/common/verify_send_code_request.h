#pragma once

#include "vn_base_request.h"

namespace vn::rc_config {

// Asks the user API to send a code to a phone number or mail address before the account's
// contact may change. A namesake of the verification-code module sends the second-factor code;
// the namespaces keep the two apart.
class VerifySendCodeRequest final : public VNBaseRequest {
 public:
  // `method` is "mobile" or "email"; `checksum` and `time` (seconds, decimal text) are the
  // caller's, the checksum being computed over that time.
  VerifySendCodeRequest(QString checksum, QString method, QString target, QString time);

  HostType getHostType() const override { return HostType::userApi; }
  HttpMethod getHttpMethod() const override { return HttpMethod::post; }
  QString getPath() const override;
  std::optional<QCborMap> getParams() const override;

  static constexpr int kBrandId = 3;

 private:
  QString _checksum;
  QString _method;
  QString _target;
  QString _time;
};

}  // namespace vn::rc_config
