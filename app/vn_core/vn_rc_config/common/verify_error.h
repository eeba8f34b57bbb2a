#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <exception>
#include <optional>

#include "p_http_response.h"

// The kind of a failed verification call.
enum class VerifyErrorType {
  other,
};

// A failed contact or password verification call, with the HTTP response when the server
// answered.
class VerifyError {
 public:
  VerifyErrorType type = VerifyErrorType::other;
  std::optional<PHttpResponse> response;

  // Type `other`; keeps the response when the error is a PHttpError that carries one (the
  // client gives even a dropped call one, without a status); any other thrown value gives none.
  static VerifyError fromError(const std::exception_ptr& error);
  static VerifyError fromError(const std::exception& error);

  // The "error" member of the response body; the empty text without a response, a body map or
  // such a member.
  QString desc() const;
  // The message for `desc`; none for codes without one.
  std::optional<QString> localErrorText() const;

  // The "error" member of a response body as text: the body as a map (a map as is, a text or
  // bytes decoded as a JSON object); the empty text without a map or such a member.
  static QString descFromBody(const QVariant& body);
  // The message shown for a server error code; none for codes without one.
  static std::optional<QString> localErrorTextFor(const QString& desc);
};
