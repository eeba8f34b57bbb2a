#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <optional>

// The kind of a failed verification call.
enum class VerifyErrorType {
  other,
};

// A failed contact or password verification call. The failed call's HTTP response and
// `fromError` join this type with the back-end client; what can be said from the response body
// alone is here.
class VerifyError {
 public:
  VerifyErrorType type = VerifyErrorType::other;

  // The "error" member of a response body as text: the body as a map (a map as is, a text or
  // bytes decoded as a JSON object); the empty text without a map or such a member.
  static QString descFromBody(const QVariant& body);
  // The message shown for a server error code; none for codes without one.
  static std::optional<QString> localErrorTextFor(const QString& desc);
};
