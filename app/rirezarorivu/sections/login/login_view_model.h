#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "account_base_listener.h"
#include "auth_token.h"
#include "login_error.h"

class VNAccount;
class VNEventSubscription;

// The app-wide view of the sign-in state in the main window: mirrors the account manager for
// the screens, runs the work after every successful sign-in, tells the connect-group window
// and the main window of each state change, and tears the account's windows down when it signs
// out. One per engine, made by the provider registry. UI thread only.
class LoginViewModel final : public AccountBaseListener {
  Q_OBJECT

 public:
  explicit LoginViewModel(QObject* parent = nullptr);
  ~LoginViewModel() override;

  // The registry's instance; null before it is made or after it is gone.
  static LoginViewModel* instance();
  // successFunction of the instance; without one the sign-in completes with nothing to do.
  static QCoro::Task<> completeSignIn(bool autoLogin, bool changeAccount);
  // Set when an automatic sign-in wanted to bind this PC while the service link was down; the
  // home view model binds when the link comes online and clears it.
  static bool bindDeviceWhenRpcOnline();
  static void setBindDeviceWhenRpcOnline(bool value);

  LoginState state() const;
  std::shared_ptr<VNAccount> curAccount() const;
  bool _isLoginSuccessState() const { return state() == LoginState::success; }
  bool _isLoggingState() const { return state() == LoginState::logging; }
  // Nick name when it is not empty, else the name; "" while signed out.
  QString accountName() const;
  // -1 while signed out or without a product.
  int productid() const;
  const QString& terminalName() const { return _terminalName; }

  bool isNativeRegFlowInProgress() const { return _isNativeRegFlowInProgress; }
  void setNativeRegFlowInProgress(bool value);

  QCoro::Task<std::optional<LoginError>> authLogin(AuthToken token, bool autoLogin, QString name);
  QCoro::Task<std::optional<LoginError>> addAccountByAuth(AuthToken token, bool autoLogin, QString name);
  QCoro::Task<std::optional<LoginError>> loginBy3rdAuthCode(QVariantMap authorize);
  QCoro::Task<std::optional<LoginError>> addAccountByAuthCode(QString code, bool autoLogin);
  QCoro::Task<bool> updateNick(QString nick);

  void accountMgrStateModify(LoginState state) override;
  void accountMgrInfoModify(VNAccount& account) override;

  QCoro::Task<> successFunction(bool autoLogin = false, bool changeAccount = false);
  QCoro::Task<> initAccountLocalRemoteidMap();
  QCoro::Task<> _sendMsgToConnectGroupWindow();

  // Forgets that the remote-id map was read in this process (tests).
  static void resetProcessStateForTest();

 private:
  QCoro::Task<> bindAfterAutoLogin();
  QCoro::Task<std::optional<LoginError>> addResult(std::shared_ptr<VNAccount> account, bool added);

  bool _isNativeRegFlowInProgress = false;
  QString _terminalName;
  std::shared_ptr<VNEventSubscription> _logoutSubscription;
};
