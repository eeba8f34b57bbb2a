#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include <exception>
#include <optional>

#include "p_http_response.h"

// `other` for every error read from an answer; `newDeviceVerify` when a password sign-in was
// answered 202 "lt/new_device_alert"; `dangerAccount` when the account detail answered "1033".
enum class LoginErrorType { other, newDeviceVerify, dangerAccount };

// "LoginErrorType.other" and so on.
QString toString(LoginErrorType type);

// The error of an account's last failed sign-in, detail load or token refresh: the back end's
// answer, from which the descriptor, code and message are read. A body that is missing, not
// JSON or not an object reads as empty, so no getter fails.
class LoginError {
 public:
  LoginError(LoginErrorType type, std::optional<PHttpResponse> response);

  // Type `other`; the answer is kept when `error` is a PHttpError that carries one.
  static LoginError fromError(const std::exception& error);
  // The same for whatever was thrown (a non-exception keeps no answer).
  static LoginError fromCaught(std::exception_ptr error);

  LoginErrorType type() const { return _type; }
  const std::optional<PHttpResponse>& response() const { return _response; }

  QCborMap body() const;
  // The body's "error", for example "user/wrong_password"; "" when missing.
  QString desc() const;
  // The body's "code" as an integer; kNoCode when missing.
  qint64 code() const;
  // The body's "message" when it is an object, or a text holding a JSON object.
  std::optional<QCborMap> message() const;
  // None without an answer.
  std::optional<int> statusCode() const;

  static constexpr qint64 kNoCode = -9999;

 private:
  LoginErrorType _type;
  std::optional<PHttpResponse> _response;
};
