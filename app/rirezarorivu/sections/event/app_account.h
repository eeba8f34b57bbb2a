#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include "login_state.h"

// The signed-in account as the shell reads it: the account manager's state and the sign-in view
// model's success flag, the names the rail shows, and the sign-out. The account subsystem
// installs its implementation at start-up; until then this base answers "signed out" and its
// sign-out does nothing. UI thread only.
class AppAccount : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  ~AppAccount() override;

  // The account manager's login state (VNAccountMgr.share).
  virtual LoginState loginState() const { return LoginState::logout; }
  // The sign-in view model's success state (LoginViewModel.isLoginSuccessState).
  virtual bool isLoginSuccessState() const { return false; }
  // The current account's name, nick name and user id; empty without an account.
  virtual QString accountName() const { return {}; }
  virtual QString nickName() const { return {}; }
  virtual QString userId() const { return {}; }
  // The client id the account was signed in with; empty without an account.
  virtual QString clientId() const { return {}; }
  // The plan name in the app's language; empty while signed out.
  virtual QString serviceNameLocale() const { return {}; }

  // The account manager's sign-out (ExtensionLogin.logout).
  virtual QCoro::Task<> logout(QString reason, bool clearAuth, bool clearPasswordData);

  bool isSignedIn() const { return loginState() == LoginState::success; }

  // The installed account (the signed-out base until one is installed). Not owned. A listener
  // connected to the base before an install hears the installed account's signals through it,
  // once each, until another account is installed.
  static AppAccount& current();
  // nullptr puts the base back.
  static void install(AppAccount* account);

 Q_SIGNALS:
  // Any of the values above changed.
  void changed();
  // The account manager reported a new login state (accountMgrStateModify).
  void loginStateModified(LoginState state);
};
