#pragma once

// Named after its module as well as its class: the user-configuration module has a
// VerifySendCodeRequest too, and both folders are on the include path of whatever links both.

#include "vn_base_request.h"

namespace vn::verify_code {

// Asks the standard API to send the second-factor code of this PC's sign-in by text message or
// mail.
class VerifySendCodeRequest final : public VNBaseRequest {
 public:
  // `byPhone` picks the phone method ("mobile"), otherwise mail ("email"); `withCount` is the
  // caller's choice.
  VerifySendCodeRequest(QString clientId, bool byPhone, bool withCount);

  HostType getHostType() const override { return HostType::stdApi; }
  HttpMethod getHttpMethod() const override { return HttpMethod::post; }
  QString getPath() const override;
  std::optional<QCborMap> getParams() const override;

 private:
  QString _clientId;
  bool _byPhone;
  bool _withCount;
};

}  // namespace vn::verify_code
