#pragma once

#include <QtCore/QString>

#include <exception>
#include <optional>

// Safe summaries of values that must never reach a log whole: account names and tokens.
class LogMaskUtils {
 public:
  LogMaskUtils() = delete;

  // "<empty>"; 1-4 characters: the first and "***"; longer: the first two, "***", the last two.
  static QString maskAccountName(const QString& name);
  // "accessToken=<empty>" or "accessToken(len=N, valid=B, exp=E, remains=R)s".
  static QString formatAccessToken(const QString& token);
  // "refreshToken=<empty>" or "refreshToken(len=N)".
  static QString formatRefreshToken(const QString& token);
  // "<null>" or "<type name>: <text>"; the stack trace is not used.
  static QString formatError(const std::exception* error,
                             const std::optional<QString>& stackTrace = std::nullopt);
  static QString formatError(const std::exception_ptr& error,
                             const std::optional<QString>& stackTrace = std::nullopt);
};
