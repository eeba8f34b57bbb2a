#pragma once

#include <QtCore/QString>

#include "vn_base_request.h"

// Asks the standard API whether an API token that the signed-in account issued may call one
// tool-server path. The bearer header is this request's own (left out without an access token).
class VerifyMcpTokenRequest final : public VNBaseRequest {
 public:
  VerifyMcpTokenRequest(QString apiToken, QString clientId, QString accessToken, QString path, QString method);

  HostType getHostType() const override { return HostType::stdApi; }
  HttpMethod getHttpMethod() const override { return HttpMethod::post; }
  QString getPath() const override;
  QCborMap getHeaders() const override;
  HttpBody requestBody() const override;
  bool accessTokenSupport() const override { return false; }
  bool forbidRefreshToken() const override { return true; }
  qint64 deadlineMs() const override { return deadline(); }

  // The whole call's time limit; tests shorten it.
  static qint64 deadline();
  static void setDeadline(qint64 ms);

 private:
  QString _apiToken;
  QString _clientId;
  QString _accessToken;
  QString _path;
  QString _method;
};
