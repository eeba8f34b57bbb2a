#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "account_listeners.h"
#include "auth_token.h"
#include "login_error.h"
#include "login_state.h"

class IPexaStore;

// One account of the main window's engine: its sign-in state, token pair and the detail maps the
// back end returned for it, kept exactly as sent and read tolerantly by the getters. Sub-window
// engines never hold one; they ask the main window for the token. Made only by the factories, so
// that it is always owned by a shared pointer (a load may outlive its caller's reference).
class VNAccount final : public std::enable_shared_from_this<VNAccount> {
  struct Passkey {
    explicit Passkey() = default;
  };

 public:
  // For the factories only (the key is private).
  explicit VNAccount(Passkey) {}

  // accPwd: a name with the MD5 of its password; auth: a token pair obtained elsewhere (a web
  // sign-in page, a saved file); authCode: an external provider's authorisation code.
  enum class AccountType { accPwd, auth, authCode };

  static std::shared_ptr<VNAccount> fromAuth(AuthToken token, QString name);
  // `password` in clear; only its lower-case hexadecimal MD5 is kept.
  static std::shared_ptr<VNAccount> fromPwd(QString name, const QString& password);
  static std::shared_ptr<VNAccount> fromMd5Pwd(QString md5Password, QString name);
  static std::shared_ptr<VNAccount> fromAuthCode(QString code);

  Q_DISABLE_COPY_MOVE(VNAccount)
  ~VNAccount() = default;

  // The user map's "account", else the stored name.
  QString name() const;
  const QString& storedName() const { return _storedName; }
  void setStoredName(QString name) { _storedName = std::move(name); }
  const std::optional<QString>& md5Password() const { return _md5Pwd; }
  void setMd5Password(std::optional<QString> md5Password) { _md5Pwd = std::move(md5Password); }

  AccountType type() const { return *_type; }
  // The kind is fixed by the factory; a second assignment is a programming error and throws
  // std::logic_error.
  void _assignType(AccountType type);

  const QString& loginType() const { return _loginType; }
  void setLoginType(QString loginType) { _loginType = std::move(loginType); }
  const std::optional<AuthToken>& token() const { return _token; }
  // Replaces the pair as a whole; the caller tells the listeners (_notifyListenersInfoModify).
  void setToken(std::optional<AuthToken> token) { _token = std::move(token); }
  const QString& authCode() const { return _authCode; }
  bool isAutoLogin() const { return _isAutoLogin; }
  void setAutoLogin(bool autoLogin) { _isAutoLogin = autoLogin; }
  const std::optional<qint64>& finalLoginTime() const { return _finalLoginTime; }
  void setFinalLoginTime(std::optional<qint64> seconds) { _finalLoginTime = seconds; }
  const std::optional<QString>& clientId() const { return _clientId; }
  void setClientId(std::optional<QString> clientId) { _clientId = std::move(clientId); }
  const std::optional<LoginError>& error() const { return _error; }
  void setError(std::optional<LoginError> error) { _error = std::move(error); }

  LoginState state() const { return _loginState; }
  // The only way the state changes: a new state is stored and reported to the linked manager;
  // setting the current state again reports nothing.
  void _state(LoginState state);
  // Reports a replaced token or detail map to the linked manager.
  void _notifyListenersInfoModify();
  // Set when the account becomes the current account; never cleared.
  void linkListeners(std::weak_ptr<IAccountStateListener> stateListener,
                     std::weak_ptr<IAccountInfoListener> infoListener);
  std::shared_ptr<IAccountStateListener> stateListener() const { return _stateListener.lock(); }

  // The back end's maps: "data" of the account detail, and the blocks of the extended service
  // answer (the extended map is the rest of that answer). Absent until loaded.
  const std::optional<QCborMap>& detailMap() const { return _detailMap; }
  void setDetailMap(std::optional<QCborMap> map) { _detailMap = std::move(map); }
  const std::optional<QCborMap>& userMap() const { return _userMap; }
  void setUserMap(std::optional<QCborMap> map) { _userMap = std::move(map); }
  const std::optional<QCborMap>& serviceMap() const { return _serviceMap; }
  void setServiceMap(std::optional<QCborMap> map) { _serviceMap = std::move(map); }
  const std::optional<QCborMap>& serviceExtMap() const { return _serviceExtMap; }
  void setServiceExtMap(std::optional<QCborMap> map) { _serviceExtMap = std::move(map); }
  const std::optional<QCborMap>& utilsMap() const { return _utilsMap; }
  void setUtilsMap(std::optional<QCborMap> map) { _utilsMap = std::move(map); }

  // App-side values of this account by key ("configStore", "localHostName", ...).
  const QVariantMap& localData() const { return _localData; }
  void setLocalData(const QString& key, const QVariant& value);
  void removeLocalData(const QString& key);

  // ExtensionDetailOnVNAccount: readers of the maps, without side effects.
  // The service map's "userid", else the detail map's, else the token's "uid".
  QString userid() const;
  std::optional<QString> userAccount() const;
  QString nick() const;
  QString email() const;
  QString mobile() const;
  QString bindEmail() const;
  QString bindMobile() const;
  QString avatar() const;
  bool isInitPw() const;
  bool isAuthorizeWechat() const;
  QString clientapi() const;
  bool betaInvited() const;
  QString llmgwBaseUrl() const;
  bool isPersonalService() const;

  // ExtensionConfigOnVNAccount: the per-account key-value store kept under "configStore".
  std::shared_ptr<IPexaStore> configStore() const;
  void setConfigStore(std::shared_ptr<IPexaStore> store);

  // ExtensionSaveLocalOnVNAccount: texts kept in the local data; absent when missing.
  std::optional<QString> localHostName() const;
  std::optional<QString> localCreditSignature() const;
  std::optional<QString> localCreditPublic() const;

  // ExtensionSaveLocalOnVNAccount, the account's base file (vn_account_local.cpp). Each operation
  // needs the installed path provider (its std::logic_error otherwise); the disk work runs on the
  // stores' worker and every step is reported to VNAccountAuthObserverHub.
  // Writes the base file whole, through a temporary file beside it, with the token enciphered by
  // the core. False without a name; true also when no file could be named. A failed write throws
  // std::runtime_error and leaves the previous file as it was.
  QCoro::Task<bool> _saveToLocal(QString saveReason = QStringLiteral("login_success"));
  // The saved account `name` for the automatic sign-in: its MD5 or token, flags and local data,
  // without the detail maps. Null, logged, when there is none.
  static QCoro::Task<std::shared_ptr<VNAccount>> loadFromLocal(QString name);
  // One base file; with `extra` also the token of an MD5 account and the detail maps. Null, with
  // a warning, for a missing or malformed file or a file without a name.
  static QCoro::Task<std::shared_ptr<VNAccount>> _loadFromLocalFile(QString file, bool extra = true);
  // Forgets the token and the MD5 and rewrites the base file without them; name, flags, maps and
  // local data stay in it.
  QCoro::Task<> _clearLocalAuthData(QString reason);
  // Deletes the base file; false without a name.
  QCoro::Task<bool> _removeLocalBaseData();
  // Deletes the account's folder with everything in it; false without a name.
  QCoro::Task<bool> _removeLocalData();
  // Each sets its local-data key, or removes it for none, and saves the base file.
  QCoro::Task<> setLocalHostName(std::optional<QString> name);
  QCoro::Task<> setLocalCreditSignature(std::optional<QString> creditSignature);
  QCoro::Task<> setLocalCreditPublic(std::optional<QString> publicKey);

  // ExtensionLoginOnVNAccount (extension_login_on_vn_account.cpp). Failed requests never throw
  // out of these: they end in the state failure and, where the answer says why, an error.
  // Signs this account in: logging, then success or failure. An account that holds a token
  // skips the token request and only loads its information.
  QCoro::Task<> _login(std::optional<QVariantMap> authorize = {}, QString terminalName = {},
                       QVariant kind = {}, bool isAddAccount = false);
  QCoro::Task<bool> _loadToken(QString terminalName);
  QCoro::Task<bool> _loadTokenByWeChat(QString terminalName, QString code);
  QCoro::Task<bool> _loadTokenBy3rdAuthCode(QVariantMap authorize, QString clientId,
                                            QString terminalName);
  QCoro::Task<bool> _loadInfoAfterLogin(bool isAddAccount = false);
  // Replaces the token pair from the refresh answer; false, with the previous pair kept, when the
  // answer holds no well-formed access token. Every outcome goes to the audit hub.
  QCoro::Task<bool> _refreshToken();
  // ExtensionDetailOnVNAccount: the account detail map and the nick name on the server.
  QCoro::Task<bool> _loadDetail();
  QCoro::Task<bool> resetNick(QString nick);
  // ExtensionConfigOnVNAccount: the per-account store over the account folder's "config" file.
  // Throws std::logic_error before the path provider is installed.
  bool _configStoreInit();

  // ExtensionServiceOnVNAccount: readers of the service, utils and extended maps.
  qint64 serviceId() const;
  qint64 serviceProductid() const;
  qint64 serviceLevel() const;
  qint64 serviceExpireDate() const;
  QString serviceProductGroup() const;
  bool isPersonal() const;
  QString serviceGradeName() const;
  // Display names by language key; the free service's names when none is given.
  QCborMap serviceName() const;
  bool isTeamCreator() const;
  QString serviceIcon() const;
  bool needMobGrant() const;

 private:
  // The service map's "extends" object, when it is a map with text keys.
  std::optional<QCborMap> _extendsMap() const;

  QString _storedName;
  std::optional<QString> _md5Pwd;
  std::optional<AccountType> _type;
  QString _loginType;
  std::optional<AuthToken> _token;
  // The refresh token the token service refused: it is never sent again, so that one refusal
  // signs out once instead of every waiting call asking again.
  QString _refusedRefreshToken;
  QString _authCode;
  bool _isAutoLogin = true;
  std::optional<qint64> _finalLoginTime;
  std::optional<QString> _clientId;
  LoginState _loginState = LoginState::logout;
  std::optional<LoginError> _error;
  std::optional<QCborMap> _detailMap;
  std::optional<QCborMap> _userMap;
  std::optional<QCborMap> _serviceMap;
  std::optional<QCborMap> _serviceExtMap;
  std::optional<QCborMap> _utilsMap;
  QVariantMap _localData;
  std::weak_ptr<IAccountStateListener> _stateListener;
  std::weak_ptr<IAccountInfoListener> _infoListener;
};

// "_AccountType.accPwd" and so on.
QString toString(VNAccount::AccountType type);
