#pragma once

#include <QtCore/QString>

#include <exception>
#include <memory>
#include <optional>

#include "auth_token_snapshot.h"

// What the account code tells the audit observers; account names arrive whole and are masked by
// the log.
struct AccountSaveToLocalEvent {
  QString account;
  QString saveReason;
  bool willIncludeAuth = false;
  bool isAutoLogin = false;
  std::optional<AuthTokenSnapshot> token;
};

struct AccountLoadFromLocalEvent {
  QString account;
  bool jsonHasAuthKey = false;
  bool isAutoLogin = false;
  QString loadBranch;
  std::optional<AuthTokenSnapshot> token;
};

struct AccountClearAuthEvent {
  QString account;
  QString reason;
};

struct AccountLogoutEvent {
  QString account;
  QString reason;
  bool clearAuth = false;
};

struct AccountRefreshTokenEvent {
  QString account;
  bool success = false;
  // The refresh's error as text ("invalid_access_token_format", ...); null when none.
  std::optional<QString> error;
  // The error object, when the refresh failed by throwing; with a stack trace it is described by
  // its type and text instead of `error`.
  std::exception_ptr errorObject;
  std::optional<QString> stackTrace;
  std::optional<AuthTokenSnapshot> authBefore;
  std::optional<AuthTokenSnapshot> authAfter;
  // The failure of saving the refreshed token, when there was one.
  std::exception_ptr persistError;
};

class IAccountAuthObserver {
 public:
  virtual ~IAccountAuthObserver() = default;
  virtual void onSaveToLocal(const AccountSaveToLocalEvent& event) = 0;
  virtual void onLoadFromLocal(const AccountLoadFromLocalEvent& event) = 0;
  virtual void onClearAuth(const AccountClearAuthEvent& event) = 0;
  virtual void onLogout(const AccountLogoutEvent& event) = 0;
  virtual void onRefreshToken(const AccountRefreshTokenEvent& event) = 0;
};
