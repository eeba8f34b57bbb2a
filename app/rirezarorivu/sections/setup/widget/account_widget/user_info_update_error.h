#pragma once

#include <QtCore/QString>

// A refused profile update: the HTTP status (-1 without an answer) and the body's "error" and
// "message" (empty when missing).
class UserInfoUpdateError final {
 public:
  int statusCode = -1;
  QString error;
  QString message;

  // The message for the user, by status and error code.
  QString getErrorText() const;
  // "UserInfoUpdateError(statusCode: 403, error: ..., message: ...)".
  QString toString() const;
};
