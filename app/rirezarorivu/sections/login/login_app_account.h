#pragma once

#include <memory>

#include "app_account.h"

class IWebLoginAccount;

// The shell's view of the account over the account manager and the sign-in view model;
// installed once at start-up of the main window.
class LoginAppAccount final : public AppAccount {
  Q_OBJECT

 public:
  explicit LoginAppAccount(QObject* parent = nullptr);
  ~LoginAppAccount() override;

  LoginState loginState() const override;
  bool isLoginSuccessState() const override;
  QString accountName() const override;
  QString nickName() const override;
  QString userId() const override;
  QString clientId() const override;
  QString serviceNameLocale() const override;
  QCoro::Task<> logout(QString reason, bool clearAuth, bool clearPasswordData) override;

  // Installs this view of the account for the shell, and the browser sign-in's account side.
  // Main window only, after the account manager's seams; later calls do nothing.
  static void installForMainWindow();
  // The browser sign-in's account side: the sign-in is AccountMgrModel::nativeLogin, the
  // finished sign-in's event is the shell's.
  static std::shared_ptr<IWebLoginAccount> webLoginAccount();

 private:
  class Relay;
  std::shared_ptr<Relay> _relay;
};
