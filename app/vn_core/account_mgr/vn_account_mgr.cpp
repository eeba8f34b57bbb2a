#include "vn_account_mgr.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <algorithm>
#include <optional>

#include "pexa_map.h"
#include "shared_preferences_utils.h"
#include "signed_in_account.h"
#include "vn_account.h"
#include "vn_config.h"
#include "vn_logger.h"
#include "ws_store.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kLocalRemoteIdMapKey = u"accountLocalRemoteIdMap"_s;

std::shared_ptr<VNAccountMgr>& shareSlot() {
  static std::shared_ptr<VNAccountMgr> slot;
  return slot;
}

// The per-account stores (the host store first) find their files by this name: without it a signed-in
// user's host settings were never written and every session started from the defaults.
std::optional<QString> managerSignedInName() {
  const std::shared_ptr<VNAccountMgr>& manager = shareSlot();
  if (!manager || !manager->isLoginSuccess()) return std::nullopt;
  const std::shared_ptr<VNAccount> account = manager->currentAccount();
  if (!account) return std::nullopt;
  return account->name();
}

// Appends a weak reference unless one to the same target is there already.
template <class T>
void addOnce(std::vector<std::weak_ptr<T>>& list, const std::shared_ptr<T>& target) {
  if (!target) return;
  const bool present = std::any_of(list.begin(), list.end(), [&](const std::weak_ptr<T>& entry) {
    return entry.lock() == target;
  });
  if (!present) list.push_back(target);
}

template <class T>
void removeFirst(std::vector<std::weak_ptr<T>>& list, const std::shared_ptr<T>& target) {
  if (!target) return;
  const auto it = std::find_if(list.begin(), list.end(), [&](const std::weak_ptr<T>& entry) {
    return entry.lock() == target;
  });
  if (it != list.end()) list.erase(it);
}

// Newest first; a collected target is dropped on the way. Indexes, not iterators: a callback may
// register further listeners, which land behind the walk.
template <class T, class Call>
void walkNewestFirst(std::vector<std::weak_ptr<T>>& list, Call call) {
  for (auto i = static_cast<std::ptrdiff_t>(list.size()) - 1; i >= 0; --i) {
    if (i >= static_cast<std::ptrdiff_t>(list.size())) continue;
    const std::shared_ptr<T> target = list[static_cast<std::size_t>(i)].lock();
    if (!target) {
      list.erase(list.begin() + i);
      continue;
    }
    call(*target);
  }
}

}  // namespace

VNAccountMgr::VNAccountMgr(Passkey) {}

VNAccountMgr::~VNAccountMgr() = default;

std::shared_ptr<VNAccountMgr> VNAccountMgr::shared() {
  auto& slot = shareSlot();
  if (!slot) {
    slot = std::make_shared<VNAccountMgr>(Passkey{});
    // A source installed before (a probe's own) stays.
    if (!SignedInAccount::hasSource()) SignedInAccount::install(managerSignedInName);
  }
  return slot;
}

VNAccountMgr& VNAccountMgr::share() { return *shared(); }

void VNAccountMgr::_resetShareForTest() { shareSlot().reset(); }

std::optional<QString> VNAccountMgr::getToken() const {
  if (!_currentAccount || !_currentAccount->token()) return std::nullopt;
  const LoginState current = _currentAccount->state();
  if (current != LoginState::logging && current != LoginState::success) return std::nullopt;
  return _currentAccount->token()->accessToken();
}

std::optional<AuthToken> VNAccountMgr::authToken() const {
  if (!_currentAccount) return std::nullopt;
  return _currentAccount->token();
}

bool VNAccountMgr::isValid() const {
  return _currentAccount && _currentAccount->token() && _currentAccount->token()->isValid();
}

QMap<QString, QString> VNAccountMgr::getTokenMap() const {
  const std::optional<AuthToken> token = authToken();
  return {{u"access_token"_s, token ? token->accessToken() : QString()},
          {u"refresh_token"_s, token ? token->refreshToken() : QString()},
          {u"expire_time"_s, token ? token->refreshTtl() : QString()}};
}

std::optional<QString> VNAccountMgr::getClientApi() const {
  if (!_currentAccount) return std::nullopt;
  return _currentAccount->clientapi();
}

QCoro::Task<QString> VNAccountMgr::_loadClientIdIfNotExistPCClient() {
  auto fetch = WSStore::getClientId();
  _clientId = co_await std::move(fetch);
  const QString id = _clientId.value_or(QString());
  co_return id;
}

QCoro::Task<QString> VNAccountMgr::_loadSecretIdIfNotExistPCClient() {
  auto fetch = WSStore::getSecret();
  _clientSecret = co_await std::move(fetch);
  const QString secret = _clientSecret.value_or(QString());
  co_return secret;
}

QCoro::Task<QString> VNAccountMgr::_callbackAccountGetClientId() {
  const auto self = shared_from_this();
  auto load = _loadClientIdIfNotExistPCClient();
  const QString id = co_await std::move(load);
  co_return id;
}

LoginState VNAccountMgr::state() const {
  return _currentAccount ? _currentAccount->state() : LoginState::logout;
}

void VNAccountMgr::setState(LoginState state) {
  if (_currentAccount) _currentAccount->_state(state);
}

std::optional<LoginError> VNAccountMgr::error() const {
  if (_currentAccount && _currentAccount->error()) return _currentAccount->error();
  return registrationError();
}

void VNAccountMgr::addWeakListener(const std::shared_ptr<IAccountMgrBaseListener>& listener) {
  addOnce(_stateListeners, std::dynamic_pointer_cast<IAccountMgrStateListener>(listener));
  addOnce(_infoListeners, std::dynamic_pointer_cast<IAccountMgrInfoListener>(listener));
}

void VNAccountMgr::removeWeakListener(const std::shared_ptr<IAccountMgrBaseListener>& listener) {
  removeFirst(_stateListeners, std::dynamic_pointer_cast<IAccountMgrStateListener>(listener));
  removeFirst(_infoListeners, std::dynamic_pointer_cast<IAccountMgrInfoListener>(listener));
}

void VNAccountMgr::addVnrcLoginInfoWeakListener(
    const std::shared_ptr<IVnrcLoginInfoListener>& listener) {
  addOnce(_vnrcLoginInfoListeners, listener);
}

void VNAccountMgr::removeVnrcLoginInfoListener(
    const std::shared_ptr<IVnrcLoginInfoListener>& listener) {
  removeFirst(_vnrcLoginInfoListeners, listener);
}

void VNAccountMgr::addFileFlashTransferWeakListener(
    const std::shared_ptr<IFileFlashTransferListener>& listener) {
  addOnce(_fileFlashTransferListeners, listener);
}

void VNAccountMgr::removeFileFlashTransferListener(
    const std::shared_ptr<IFileFlashTransferListener>& listener) {
  removeFirst(_fileFlashTransferListeners, listener);
}

void VNAccountMgr::_callbackAccountStateModify(VNAccount& account) {
  if (_currentAccount.get() != &account) return;
  // The account's own list settings follow whoever is signed in, before anyone hears of the
  // change: a switch of account reads the new account's store, a sign-out reads none.
  VNConfig::share().setAccountConfigStore(account.state() == LoginState::success ? account.configStore() : nullptr);
  _notifyStateModify();
}

void VNAccountMgr::_callbackAccountInfoModify(VNAccount& account) {
  if (_currentAccount.get() != &account) return;
  _notifyListenersInfoModify();
}

void VNAccountMgr::_notifyStateModify() {
  walkNewestFirst(_stateListeners, [this](IAccountMgrStateListener& listener) {
    listener.accountMgrStateModify(state());
  });
}

void VNAccountMgr::_notifyListenersInfoModify() {
  const std::shared_ptr<VNAccount> account = _currentAccount;
  if (!account) return;
  walkNewestFirst(_infoListeners, [&account](IAccountMgrInfoListener& listener) {
    listener.accountMgrInfoModify(*account);
  });
}

void VNAccountMgr::updateRpcLoginInfo(const VnrcLoginInfo& info, bool notify) {
  _vnrcLoginInfo = info;
  if (!notify) return;
  walkNewestFirst(_vnrcLoginInfoListeners, [&info](IVnrcLoginInfoListener& listener) {
    listener.callbackVnrcLoginInfoModify(info);
  });
}

QCoro::Task<> VNAccountMgr::setLocalRemoteIdMap(QMap<QString, QString> map) {
  _localRemoteIdMap = map;
  QJsonObject object;
  for (auto it = map.cbegin(); it != map.cend(); ++it) object.insert(it.key(), it.value());
  const QString text = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
  try {
    const QString key = kLocalRemoteIdMapKey;
    auto write = SharedPreferencesUtils::setData(key, text);
    co_await std::move(write);
  } catch (const std::exception& error) {
    VnLogger::error(u"[vn_account_mgr] [localRemoteIdMap] store failed"_s, error);
  }
}

QCoro::Task<QMap<QString, QString>> VNAccountMgr::loadLocalRemoteIdMap() {
  const QString key = kLocalRemoteIdMapKey;
  auto read = SharedPreferencesUtils::getData(key);
  const QVariant stored = co_await std::move(read);
  QMap<QString, QString> map;
  const QJsonDocument document = QJsonDocument::fromJson(stored.toString().toUtf8());
  if (!document.isObject()) co_return map;
  const QJsonObject object = document.object();
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (it.value().isString()) map.insert(it.key(), it.value().toString());
  }
  co_return map;
}

void VNAccountMgr::_notifyFileFlashTransferModify() {
  QVariant enable;
  if (isLoginSuccess()) {
    const std::optional<bool> stored =
        PexaMap(_currentAccount->localData()).nullableBoolValue(u"fileFlashTransferEnable"_s);
    if (stored) enable = *stored;
  }
  walkNewestFirst(_fileFlashTransferListeners, [&enable](IFileFlashTransferListener& listener) {
    listener.callbackFileFlashTransferEnableModify(enable);
  });
}
