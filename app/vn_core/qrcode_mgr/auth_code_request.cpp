#include "auth_code_request.h"

AuthCodeRequest::AuthCodeRequest(AuthToken token, QString action, QString code)
    : _token(std::move(token)), _action(std::move(action)), _code(std::move(code)) {}

std::optional<QCborMap> AuthCodeRequest::getParams() const {
  return QCborMap{{QStringLiteral("action"), _action}, {QStringLiteral("code"), _code}};
}
