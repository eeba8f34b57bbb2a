#pragma once

#include <functional>

#include "web_login_account.h"

// The web sign-in's account side as the shell gives it: the sign-in itself is the account
// manager's (installed with its native-login step), the finished sign-in is published on the app
// event bus as LoginAccountEvent with the root context.
class ShellWebLoginAccount final : public IWebLoginAccount {
 public:
  using NativeLogin = std::function<QCoro::Task<bool>(AuthToken token, QString accountName)>;

  explicit ShellWebLoginAccount(NativeLogin nativeLogin = {}) : _nativeLogin(std::move(nativeLogin)) {}

  QCoro::Task<bool> nativeLogin(AuthToken token, QString accountName) override;
  void publishLoginAccountEvent(bool result, bool needRedirect) override;

 private:
  NativeLogin _nativeLogin;
};
