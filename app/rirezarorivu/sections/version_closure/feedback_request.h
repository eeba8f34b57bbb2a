#pragma once

#include <QtCore/QCborMap>

#include "vn_base_request.h"

// The user's feedback to the product API: POST "/feedback/create" with its form fields.
class FeedbackRequest final : public VNBaseRequest {
 public:
  explicit FeedbackRequest(QCborMap params) : _params(std::move(params)) {}
  HttpMethod getHttpMethod() const override { return HttpMethod::post; }
  HostType getHostType() const override { return HostType::vnApi; }
  QString getPath() const override { return QStringLiteral("/feedback/create"); }
  std::optional<QCborMap> getParams() const override { return _params; }

 private:
  QCborMap _params;
};
