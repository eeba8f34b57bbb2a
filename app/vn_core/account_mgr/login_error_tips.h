#pragma once

#include <QtCore/QString>

#include <optional>

#include "login_error.h"

// The text a sign-in screen shows for a LoginError, in the current language: the descriptor
// decides first, then the numeric code, then the HTTP status.
class LoginErrorTips final {
 public:
  LoginErrorTips() = delete;

  // "" without an error.
  static QString getLocalErrorText(const std::optional<LoginError>& error);

  // The lock time the back end leaves out of a lock notice.
  static constexpr qint64 kDefaultLockMinutes = 20;
};
