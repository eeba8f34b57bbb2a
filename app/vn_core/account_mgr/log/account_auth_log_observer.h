#pragma once

#include <functional>

#include "account_auth_events.h"

// Writes the account's audit events; a refresh that failed on a malformed token starts the forced
// sign-out.
class AccountAuthLogObserver final : public IAccountAuthObserver {
 public:
  // What the forced sign-out needs of the account and the app: the signed-in account's login
  // state set to failure (nothing when nobody is signed in), and the app-wide event asking for the
  // sign-out (`TokenRefreshLogout`). Either may be missing until its owner is in place.
  struct Hooks {
    std::function<void()> setLoginStateFailure;
    std::function<void()> publishTokenRefreshLogout;
  };

  explicit AccountAuthLogObserver(Hooks hooks = {});

  static QString invalidTokenFormatError() { return QStringLiteral("invalid_access_token_format"); }

  void onSaveToLocal(const AccountSaveToLocalEvent& event) override;
  void onLoadFromLocal(const AccountLoadFromLocalEvent& event) override;
  void onClearAuth(const AccountClearAuthEvent& event) override;
  void onLogout(const AccountLogoutEvent& event) override;
  void onRefreshToken(const AccountRefreshTokenEvent& event) override;

 private:
  Hooks _hooks;
};

// Start-up of every engine that installs a log sink: the hub keeps exactly one audit observer.
void registerAccountAuthObserver(AccountAuthLogObserver::Hooks hooks = {});
