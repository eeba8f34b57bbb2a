#pragma once

#include "account_base_request.h"

// The token by a code of the messenger's sign-in.
class StdTokenRequestByWeChatCode final : public AccountBaseRequest {
 public:
  StdTokenRequestByWeChatCode(QString code, QString clientId, QString terminalName,
                              QString authorizeApp = {});

  HttpMethod getHttpMethod() const override { return HttpMethod::post; }
  HostType getHostType() const override { return HostType::stdApi; }
  QString getPath() const override;
  QCborMap getHeaders() const override;
  // "terminal_name" only when there is one.
  std::optional<QCborMap> getParams() const override;

 private:
  const QString _code;
  const QString _clientId;
  const QString _terminalName;
  const QString _authorizeApp;
};
