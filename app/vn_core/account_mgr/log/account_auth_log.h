#pragma once

#include <QtCore/QString>

#include <optional>

#include "auth_token_snapshot.h"

// Audit lines about the account's token: saved, loaded, cleared, refreshed, signed out. Account
// names are masked and tokens appear only as summaries. While an automatic sign-in trace runs,
// every line carries its trace id.
class AccountAuthLog final {
 public:
  AccountAuthLog() = delete;

  static void logSaveToLocal(const QString& account, const std::optional<AuthTokenSnapshot>& token,
                             bool isAutoLogin, const QString& reason, bool willIncludeAuth);
  static void logLoadFromLocal(const QString& account, const std::optional<AuthTokenSnapshot>& token,
                               bool isAutoLogin, bool jsonHasAuthKey, const QString& loadBranch);
  static void logClearAuth(const QString& account, const QString& reason);
  static void logLogout(const QString& account, bool clearAuth, const QString& reason);
  static void logRefreshToken(const QString& account, const std::optional<AuthTokenSnapshot>& after,
                              const std::optional<AuthTokenSnapshot>& before,
                              const std::optional<QString>& error, bool success);
  static void logRefreshTokenPersistFailed(const QString& account, const QString& error);
  static void logTokenRefreshLogoutEvent();

  // The token's summary: "auth=<null>" without one.
  static QString authSnapshot(const std::optional<AuthTokenSnapshot>& token);

  // Trace state of the engine's automatic sign-in.
  static QString beginTrace();
  static void setTraceSource(const std::optional<QString>& source);
  static void endTrace();
  static std::optional<QString> traceId();
  static std::optional<QString> traceSource();

  // Lines under the tag "auto_login_log".
  static void info(const QString& method, const QString& message,
                   const std::optional<QString>& reason = std::nullopt);
  static void warning(const QString& method, const QString& message,
                      const std::optional<QString>& reason = std::nullopt);
  static void debug(const QString& method, const QString& message,
                    const std::optional<QString>& reason = std::nullopt);

  // "[tag] [method]", the trace id, the reason when not empty, then the message.
  static QString buildLine(const QString& tag, const QString& method,
                           const std::optional<QString>& reason, const QString& message);
  // A tag or method already in brackets (and longer than the brackets) loses them.
  static QString _normalizeTag(const QString& tag);
};
