#include "login_view_model.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "app_localizations.h"
#include "l10n.h"
#include "login_account_mgr.h"
#include "login_services.h"
#include "provider_scope.h"
#include "shell_events.h"
#include "vn_account.h"
#include "vn_event_bus.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QPointer<LoginViewModel>& theInstance() {
  static QPointer<LoginViewModel> model;
  return model;
}

bool& remoteIdMapLoaded() {
  static bool loaded = false;
  return loaded;
}

bool& bindWhenOnline() {
  static bool flag = false;
  return flag;
}

const QString kLogoutSubscription = u"loginvm-logout-subscribtion"_s;
const QString kRemoteIdMapKey = u"accountLocalRemoteIdMap"_s;

bool bindFailedWith(const std::variant<int, bool>& result, std::initializer_list<int> codes) {
  const int* code = std::get_if<int>(&result);
  if (code == nullptr) return false;
  for (int c : codes)
    if (*code == c) return true;
  return false;
}

}  // namespace

LoginViewModel::LoginViewModel(QObject* parent) : AccountBaseListener(parent) {
  theInstance() = this;
  _logoutSubscription = VNEventBus::registerSubscription<TokenRefreshLogout>(kLogoutSubscription, [](const auto&) {
    try {
      LoginServices::get().logTokenRefreshLogout();
      VNEventBus::publish(ExitAccountEvent(LoginServices::get().appContext(), u"token_refresh_logout"_s, false));
    } catch (...) {
      VnLogger::warning(u"[login_vm] [tokenRefreshLogout] could not publish the sign-out"_s);
    }
  });
  [](QPointer<LoginViewModel> self) -> QCoro::Task<> {
    const QString name = co_await LoginServices::get().deviceName();
    if (self) self->_terminalName = name;
  }(this);
}

LoginViewModel::~LoginViewModel() {
  VNEventBus::unregisterSubscription(kLogoutSubscription);
  if (theInstance() == this) theInstance() = nullptr;
}

LoginViewModel* LoginViewModel::instance() { return theInstance().data(); }

QCoro::Task<> LoginViewModel::completeSignIn(bool autoLogin, bool changeAccount) {
  // The registry makes its entry on first read.
  QPointer<LoginViewModel> model = instance() != nullptr ? instance() : ProviderScope::maybeRead<LoginViewModel>();
  if (model) co_await model->successFunction(autoLogin, changeAccount);
}

bool LoginViewModel::bindDeviceWhenRpcOnline() { return bindWhenOnline(); }
void LoginViewModel::setBindDeviceWhenRpcOnline(bool value) { bindWhenOnline() = value; }
void LoginViewModel::resetProcessStateForTest() {
  remoteIdMapLoaded() = false;
  bindWhenOnline() = false;
}

bool LoginViewModel::isLoginSuccessState() {
  const LoginViewModel* model = ProviderScope::maybeRead<LoginViewModel>();
  return model != nullptr && model->_isLoginSuccessState();
}

bool LoginViewModel::isLoggingState() {
  const LoginViewModel* model = ProviderScope::maybeRead<LoginViewModel>();
  return model != nullptr && model->_isLoggingState();
}

LoginState LoginViewModel::state() const { return ILoginAccountMgr::current().state(); }

std::shared_ptr<VNAccount> LoginViewModel::curAccount() const {
  return _isLoginSuccessState() ? ILoginAccountMgr::current().currentAccount() : nullptr;
}

QString LoginViewModel::accountName() const {
  const auto account = curAccount();
  if (!account) return {};
  return account->nick().isEmpty() ? account->name() : account->nick();
}

int LoginViewModel::productid() const {
  const auto account = curAccount();
  if (!account) return -1;
  // 0 is a product the back end names; only a missing value reads as none.
  return int(account->serviceProductid());
}

QString LoginViewModel::serviceIcon() const {
  const auto account = curAccount();
  return account ? account->serviceIcon() : QString();
}

QString LoginViewModel::serviceName() const {
  const auto account = curAccount();
  if (!account) return {};
  return account->serviceName().value(LoginServices::get().localeName()).toString();
}

QString LoginViewModel::serviceNameLocale() const { return _isLoginSuccessState() ? serviceName() : QString(); }

QString LoginViewModel::serviceExpireDate() const {
  const auto account = curAccount();
  const qint64 seconds = account ? account->serviceExpireDate() : 0;
  if (seconds == 0) return {};
  return QDateTime::fromSecsSinceEpoch(seconds).toString(u"yyyy.MM.dd"_s);
}

void LoginViewModel::setNativeRegFlowInProgress(bool value) {
  if (_isNativeRegFlowInProgress == value) return;
  _isNativeRegFlowInProgress = value;
  Q_EMIT changed();
}

QCoro::Task<std::optional<LoginError>> LoginViewModel::authLogin(AuthToken token, bool autoLogin, QString name) {
  auto account = VNAccount::fromAuth(std::move(token), std::move(name));
  account->setAutoLogin(autoLogin);
  ILoginAccountMgr::LoginRequest request;
  request.account = account;
  request.completion = [] { return completeSignIn(false, false); };
  request.terminalName = _terminalName;
  ILoginAccountMgr& mgr = ILoginAccountMgr::current();
  if (co_await mgr.login(std::move(request))) co_return std::nullopt;
  co_return mgr.error();
}

QCoro::Task<std::optional<LoginError>> LoginViewModel::addResult(std::shared_ptr<VNAccount> account, bool added) {
  if (added) {
    LoginServices::get().showToast(l10n().addSuccessTip());
    co_return std::nullopt;
  }
  co_return account->error();
}

QCoro::Task<std::optional<LoginError>> LoginViewModel::addAccountByAuth(AuthToken token, bool autoLogin,
                                                                         QString name) {
  auto account = VNAccount::fromAuth(std::move(token), std::move(name));
  account->setAutoLogin(autoLogin);
  const std::optional<QString> noType;
  const std::optional<QVariantMap> noAuthorize;
  const bool added = co_await ILoginAccountMgr::current().addAccount(account, noType, noAuthorize);
  std::optional<LoginError> result = co_await addResult(account, added);
  co_return result;
}

QCoro::Task<std::optional<LoginError>> LoginViewModel::loginBy3rdAuthCode(QVariantMap authorize) {
  const QString code = authorize.value(u"code"_s).toString();
  ILoginAccountMgr::LoginRequest request;
  request.account = VNAccount::fromAuthCode(code);
  request.completion = [] { return completeSignIn(false, false); };
  request.type = u"external"_s;
  request.authorize = authorize;
  request.terminalName = _terminalName;
  ILoginAccountMgr& mgr = ILoginAccountMgr::current();
  if (co_await mgr.login(std::move(request))) co_return std::nullopt;
  co_return mgr.error();
}

QCoro::Task<std::optional<LoginError>> LoginViewModel::addAccountByAuthCode(QString code, bool autoLogin) {
  auto account = VNAccount::fromAuthCode(code);
  account->setAutoLogin(autoLogin);
  const QVariantMap authorize{{u"code"_s, code}, {u"type"_s, u"huawei"_s}};
  const std::optional<QString> type = u"external"_s;
  const bool added = co_await ILoginAccountMgr::current().addAccount(account, type, authorize);
  std::optional<LoginError> result = co_await addResult(account, added);
  co_return result;
}

QCoro::Task<std::optional<LoginError>> LoginViewModel::autoRegisterBy3rdAuthCode(QVariantMap authorize) {
  if (!authorize.contains(u"code"_s) || authorize.value(u"code"_s).isNull()) {
    // What the back end would answer, so the screens read code and message the usual way.
    PHttpResponse response;
    QCborMap body;
    body.insert(u"code"_s, -1);
    body.insert(u"message"_s, u"无效授权码"_s);
    response.data = body;
    co_return LoginError(LoginErrorType::other, response);
  }
  const QVariantMap params{{u"account"_s, QString()}, {u"accounttype"_s, u"pexk"_s},
                           {u"mobile"_s, QVariant::fromValue(nullptr)}, {u"code"_s, QVariant::fromValue(nullptr)},
                           {u"authorize"_s, authorize}, {u"verifytype"_s, u"internal"_s}};
  const QString terminal = _terminalName;
  ILoginAccountMgr& mgr = ILoginAccountMgr::current();
  if (co_await mgr.autoRegisterBy3rdAuthCode(params, terminal)) co_return std::nullopt;
  co_return mgr.error();
}

QCoro::Task<bool> LoginViewModel::updateNick(QString nick) {
  const bool ok = co_await ILoginAccountMgr::current().updateNickName(std::move(nick));
  co_return ok;
}

void LoginViewModel::accountMgrStateModify(LoginState state) {
  VnLogger::debug(u"AccountProvider state modify = "_s + toString(state));
  Q_EMIT changed();
  _sendMsgToConnectGroupWindow();
  if (state != LoginState::logout) return;
  LoginServices& services = LoginServices::get();
  services.disconnectPlugins();
  services.closeFlashTransferWindow();
  services.closeAiConversationWindow();
  services.closeProjectionWindow();
  services.sdkSendLogout();
}

void LoginViewModel::accountMgrInfoModify(VNAccount&) { Q_EMIT changed(); }

QCoro::Task<> LoginViewModel::_sendMsgToConnectGroupWindow() {
  LoginServices& services = LoginServices::get();
  const bool signedIn = state() == LoginState::success;
  const QString windowId = co_await services.windowId(u"badgeConnectGroup"_s);
  const QString method = u"loginStateChange"_s;
  QCborMap payload;
  payload.insert(u"isLogin"_s, signedIn);
  auto toSub = services.sendToSub(method, windowId, payload);
  co_await std::move(toSub);
  QCborMap mainPayload;
  mainPayload.insert(u"isLogin"_s, ILoginAccountMgr::current().isLoginSuccess());
  auto toMain = services.sendToMain(method, mainPayload);
  co_await std::move(toMain);
}

QCoro::Task<> LoginViewModel::successFunction(bool autoLogin, bool changeAccount) {
  LoginServices& services = LoginServices::get();
  services.loadFastCodeGroup(ILoginAccountMgr::current().currentAccount());
  if (!changeAccount) services.creditAfterLogin();
  initAccountLocalRemoteidMap();
  services.sdkSendLoginWhenLoggedIn();
  services.adNotification(true);
  services.resetAccountStore();
  if (!autoLogin) {
    services.setCreditBindAuto();
    const std::variant<int, bool> result = co_await services.bindClient();
    services.showAddHostFailed(result);
    co_return;
  }
  co_await bindAfterAutoLogin();
}

QCoro::Task<> LoginViewModel::bindAfterAutoLogin() {
  LoginServices& services = LoginServices::get();
  const auto account = ILoginAccountMgr::current().currentAccount();
  const QString name = account ? account->name() : QString();
  const QString section = u"need_bind"_s;
  const QString fallback = u"1"_s;
  auto reading = services.serviceConfig(section, name, fallback);
  const QString needBind = co_await std::move(reading);
  services.reportClientApi();
  if (needBind != u"1"_s) co_return;
  const bool connected = services.rpcConnected();
  VnLogger::info(u"[login_vm] [successFunction] checking rpc connection status before adding device to list, "
                 u"is connected: "_s +
                 (connected ? u"true"_s : u"false"_s));
  if (!connected) {
    bindWhenOnline() = true;
    VnLogger::info(
        u"[login_vm] [successFunction] rpc not yet connected, setting flag to bind device after rpc comes online"_s);
    co_return;
  }
  const std::optional<ServiceLoginInfo> info = co_await services.serviceLoginInfo();
  if (info && info->remoteId != u"-1"_s && !info->account.isEmpty() &&
      info->account.compare(name, Qt::CaseInsensitive) == 0) {
    VnLogger::info(u"[login_vm][successFunction] device is already binded"_s);
    services.setBindDeviceStatus(true);
    co_return;
  }
  co_await services.curuserHavePwd();
  VnLogger::info(u"[login_vm] [successFunction] attempting to automatically add this device to the host list"_s);
  const std::variant<int, bool> result = co_await services.bindClient();
  if (bindFailedWith(result, {1213, 1217})) {
    if (co_await services.showUnattendedLimitDialog()) services.navigateToDeviceList();
    co_return;
  }
  const int* code = std::get_if<int>(&result);
  if (code == nullptr || *code >= 0) co_return;
  if (!co_await services.isNetworkAvailable()) services.showUnattendedNetworkDialog();
}

QCoro::Task<> LoginViewModel::initAccountLocalRemoteidMap() {
  if (remoteIdMapLoaded()) co_return;
  remoteIdMapLoaded() = true;
  LoginServices& services = LoginServices::get();
  const QString key = kRemoteIdMapKey;
  auto reading = services.readPreference(key);
  const QVariant stored = co_await std::move(reading);
  if (stored.typeId() != QMetaType::QString) co_return;
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(stored.toString().toUtf8(), &parseError);
  if (!document.isObject()) {
    const QString why = parseError.error != QJsonParseError::NoError ? parseError.errorString() : u"not an object"_s;
    VnLogger::debug(
        u"[login_vm] [initAccountLocalRemoteidMap] get the mapping between accounts and local remote_ids -> "
        u"result: failed, error: "_s +
        why);
    co_return;
  }
  QMap<QString, QString> map;
  const QJsonObject object = document.object();
  for (auto it = object.begin(); it != object.end(); ++it) map.insert(it.key(), it.value().toVariant().toString());
  ILoginAccountMgr::current().setLocalRemoteIdMap(map);
  const QString text = QString::fromUtf8(document.toJson(QJsonDocument::Compact));
  auto writing = services.writePreference(key, text);
  co_await std::move(writing);
  // The map holds account names, so only its size goes to the log.
  VnLogger::debug(u"[login_vm] [initAccountLocalRemoteidMap] get the mapping between accounts and local "
                  u"remote_ids -> accountLocalRemoteIdMap: "_s +
                  QString::number(map.size()) + u" entries"_s);
}
