#pragma once

#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

#include "account_listeners.h"
#include "account_mgr_listeners.h"
#include "auth_token.h"
#include "login_error.h"
#include "login_flow_status.h"
#include "login_state.h"
#include "vnrc_login_info.h"

class VNAccount;
class VNRegister;

// The named arguments of VNAccountMgr's sign-in and sign-out (outside the class: GCC cannot use
// a nested struct's member initialisers in a default argument of the enclosing class).
struct AccountMgrLoginOptions {
  std::optional<QVariantMap> authorize;
  std::optional<LoginFlowStatus> loginFlowStatus;
  QString saveReason = QStringLiteral("login_success");
  QString terminalName;
  QVariant type;
};

struct AccountMgrAddAccountOptions {
  std::optional<QVariantMap> authorize;
  QString terminalName;
  QVariant type;
};

struct AccountMgrLogoutOptions {
  bool clearAuth = true;
  bool clearPasswordData = false;
  QString reason = QStringLiteral("logout");
};

// The single owner of the signed-in account in the main window's engine: signs an account in
// (password, token pair, external code), keeps its token pair fresh, signs it out and tells the
// weakly held listeners about every change. Sub-window engines never make one; they ask the main
// window for the token by window message. Everything runs on the engine's event loop; the waits
// on requests and files are where other work interleaves, so the current account is checked
// again after each of them.
//
// States (those of the current account): logout -> logging (login) -> success or failure;
// success -> logout (logout, the account kept when clearAuth is false); success -> failure after
// a refresh that returned a malformed token or was answered 401, followed by a forced sign-out.
// While logging or success, login of another account is refused.
class VNAccountMgr final : public IAccountStateListener,
                           public IAccountInfoListener,
                           public std::enable_shared_from_this<VNAccountMgr> {
  struct Passkey {
    explicit Passkey() = default;
  };

 public:
  explicit VNAccountMgr(Passkey);
  ~VNAccountMgr() override;
  Q_DISABLE_COPY_MOVE(VNAccountMgr)

  // Made on first use; lives as long as the engine.
  static VNAccountMgr& share();
  static std::shared_ptr<VNAccountMgr> shared();
  // Tests start each case from a fresh manager.
  static void _resetShareForTest();

  // Token access.
  // The current account's access token while it is logging or signed in; none otherwise.
  std::optional<QString> getToken() const;
  std::optional<AuthToken> authToken() const;
  bool isValid() const;
  // "access_token", "refresh_token", "expire_time" (the refresh lifetime), each empty when missing.
  QMap<QString, QString> getTokenMap() const;
  std::optional<QString> getClientApi() const;
  // Refreshes the pair and saves it; the new access token, or "" when the refresh failed (the
  // previous token stays in use).
  QCoro::Task<QString> refreshToken();

  // This PC's identity, as last fetched from the push channel's store.
  const std::optional<QString>& clientId() const { return _clientId; }
  const std::optional<QString>& clientSecret() const { return _clientSecret; }
  QCoro::Task<QString> _loadClientIdIfNotExistPCClient();
  QCoro::Task<QString> _loadSecretIdIfNotExistPCClient();

  // ExtensionLogin / ExtensionAddAccount
  // True when the account is signed in and saved (the completion has run then), or when the same
  // account is already logging or signed in. A failed account stays current, in failure.
  QCoro::Task<bool> login(std::shared_ptr<VNAccount> account, std::function<void()> completion = {},
                          AccountMgrLoginOptions options = {});
  // Signs a further account in and saves it without making it current.
  QCoro::Task<bool> addAccount(std::shared_ptr<VNAccount> account, AccountMgrAddAccountOptions options = {});
  QCoro::Task<> logout(AccountMgrLogoutOptions options = {});

  std::shared_ptr<VNAccount> currentAccount() const { return _currentAccount; }
  LoginFlowStatus loginFlowStatus() const { return _loginFlowStatus; }
  void setLoginFlowStatus(LoginFlowStatus status) { _loginFlowStatus = status; }
  LoginState state() const;
  // Through the account's own setter, so the listeners hear it; nothing without an account.
  void setState(LoginState state);
  bool isLoginSuccess() const { return state() == LoginState::success; }
  // The current account's error, else the registration's.
  std::optional<LoginError> error() const;
  QCoro::Task<bool> updateNickName(QString nick);
  QCoro::Task<bool> updateDetail();
  // Registers an account from an external provider's code and signs the registration in.
  QCoro::Task<bool> autoRegisterBy3rdAuthCode(QVariantMap params, QString terminalName = {});
  std::shared_ptr<VNRegister> registration() const { return _register; }

  // Listeners: each list holds a target once and is walked newest first; dead entries go at the
  // next notification.
  void addWeakListener(const std::shared_ptr<IAccountMgrBaseListener>& listener);
  void removeWeakListener(const std::shared_ptr<IAccountMgrBaseListener>& listener);
  void addVnrcLoginInfoWeakListener(const std::shared_ptr<IVnrcLoginInfoListener>& listener);
  void removeVnrcLoginInfoListener(const std::shared_ptr<IVnrcLoginInfoListener>& listener);

  // The local service's sign-in record of this device.
  void updateRpcLoginInfo(const VnrcLoginInfo& info, bool notify);
  const std::optional<VnrcLoginInfo>& rpcLoginInfo() const { return _vnrcLoginInfo; }

  // Account name -> this device's remote id under it, kept under "accountLocalRemoteIdMap".
  const QMap<QString, QString>& localRemoteIdMap() const { return _localRemoteIdMap; }
  // Kept at once; the store write is awaited.
  QCoro::Task<> setLocalRemoteIdMap(QMap<QString, QString> map);
  // The stored map ({} for a missing or malformed value).
  static QCoro::Task<QMap<QString, QString>> loadLocalRemoteIdMap();

  // ExtensionFileFlashTransfer (extension_file_flash_transfer.cpp)
  std::optional<QString> getFileFlashTransferRemoteId() const;
  QCoro::Task<> setFileFlashTransferRemoteId(std::optional<QString> remoteId);
  bool getFileFlashTransferEnable() const;
  QCoro::Task<> setFileFlashTransferEnable(bool enable);
  void addFileFlashTransferWeakListener(const std::shared_ptr<IFileFlashTransferListener>& listener);
  void removeFileFlashTransferListener(const std::shared_ptr<IFileFlashTransferListener>& listener);

  // IAccountStateListener / IAccountInfoListener: how a linked account reports.
  void _callbackAccountStateModify(VNAccount& account) override;
  QCoro::Task<QString> _callbackAccountGetClientId() override;
  void _callbackAccountInfoModify(VNAccount& account) override;

 private:
  void _notifyStateModify();
  void _notifyListenersInfoModify();
  void _notifyFileFlashTransferModify();
  // The error of the registration in progress (extension_auto_register.cpp).
  std::optional<LoginError> registrationError() const;

  std::optional<QString> _clientId;
  std::optional<QString> _clientSecret;
  std::shared_ptr<VNAccount> _currentAccount;
  std::shared_ptr<VNRegister> _register;
  LoginFlowStatus _loginFlowStatus = LoginFlowStatus::login;
  std::vector<std::weak_ptr<IAccountMgrStateListener>> _stateListeners;
  std::vector<std::weak_ptr<IAccountMgrInfoListener>> _infoListeners;
  std::vector<std::weak_ptr<IVnrcLoginInfoListener>> _vnrcLoginInfoListeners;
  std::vector<std::weak_ptr<IFileFlashTransferListener>> _fileFlashTransferListeners;
  std::optional<VnrcLoginInfo> _vnrcLoginInfo;
  QMap<QString, QString> _localRemoteIdMap;
};
