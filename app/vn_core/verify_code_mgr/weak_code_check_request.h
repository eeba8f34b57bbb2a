#pragma once

#include "vn_base_request.h"

namespace vn::weak_code {

// Asks whether a verification code is on the back end's weak list; only the salted hash of the
// code is sent, as the JSON body {"code_hash": hash}.
class CheckVerifyCodeRequest final : public VNBaseRequest {
 public:
  explicit CheckVerifyCodeRequest(QString codeHash) : _codeHash(std::move(codeHash)) {}

  HostType getHostType() const override { return HostType::stdApi; }
  HttpMethod getHttpMethod() const override { return HttpMethod::post; }
  QString getPath() const override { return QStringLiteral("/fastcodes/hit-weak-code"); }
  HttpBody requestBody() const override { return QCborValue(QCborMap{{QStringLiteral("code_hash"), _codeHash}}); }
  std::optional<QString> getContentType() const override { return QStringLiteral("application/json"); }

 private:
  QString _codeHash;
};

}  // namespace vn::weak_code
