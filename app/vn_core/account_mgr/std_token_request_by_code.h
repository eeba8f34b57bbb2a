#pragma once

#include "account_base_request.h"

// The token by an authorisation code: "external" with an external provider's map, or
// "interior" with the code of a registration that just happened.
class StdTokenRequestByCode final : public AccountBaseRequest {
 public:
  struct Fields {
    std::optional<QCborMap> authorize;
    QString clientId;
    std::optional<QString> code;
    std::optional<qint64> timestamp;
    std::optional<QString> loginName;
    QString terminalName;
    QString type;
  };

  explicit StdTokenRequestByCode(Fields fields);
  // {"authorize": authorize, "terminal_name", "type": "external"}.
  static std::shared_ptr<StdTokenRequestByCode> external(QCborMap authorize, QString clientId,
                                                         QString terminalName);
  // {"code", "loginname", "terminal_name", "type": "interior", "timestamp"}.
  static std::shared_ptr<StdTokenRequestByCode> interior(QString code, qint64 timestamp,
                                                         QString loginName, QString clientId,
                                                         QString terminalName);

  HttpMethod getHttpMethod() const override { return HttpMethod::post; }
  HostType getHostType() const override { return HostType::stdApi; }
  QString getPath() const override;
  QCborMap getHeaders() const override;
  // All thirteen keys, in the back end's order; a field that is not set is null.
  std::optional<QCborMap> getParams() const override;

 private:
  const Fields _fields;
};
