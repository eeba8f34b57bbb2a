#include "vn_account.h"

#include <stdexcept>

#include "account_map_reader.h"
#include "string_extensions.h"

using namespace Qt::Literals::StringLiterals;

QString toString(VNAccount::AccountType type) {
  switch (type) {
    case VNAccount::AccountType::accPwd: return u"_AccountType.accPwd"_s;
    case VNAccount::AccountType::auth: return u"_AccountType.auth"_s;
    case VNAccount::AccountType::authCode: return u"_AccountType.authCode"_s;
  }
  return {};
}

std::shared_ptr<VNAccount> VNAccount::fromAuth(AuthToken token, QString name) {
  auto account = std::make_shared<VNAccount>(Passkey{});
  account->_storedName = std::move(name);
  account->_token = std::move(token);
  account->_assignType(AccountType::auth);
  return account;
}

std::shared_ptr<VNAccount> VNAccount::fromPwd(QString name, const QString& password) {
  auto account = std::make_shared<VNAccount>(Passkey{});
  account->_storedName = std::move(name);
  account->_md5Pwd = HashString::pexaMd5(password);
  account->_assignType(AccountType::accPwd);
  return account;
}

std::shared_ptr<VNAccount> VNAccount::fromMd5Pwd(QString md5Password, QString name) {
  auto account = std::make_shared<VNAccount>(Passkey{});
  account->_storedName = std::move(name);
  account->_md5Pwd = std::move(md5Password);
  account->_assignType(AccountType::accPwd);
  return account;
}

std::shared_ptr<VNAccount> VNAccount::fromAuthCode(QString code) {
  auto account = std::make_shared<VNAccount>(Passkey{});
  account->_authCode = std::move(code);
  account->_assignType(AccountType::authCode);
  return account;
}

void VNAccount::_assignType(AccountType type) {
  if (_type) {
    throw std::logic_error("the kind of an account is set once, by its factory");
  }
  _type = type;
}

QString VNAccount::name() const {
  return account_map_reader::scalarText(_userMap, u"account"_s).value_or(_storedName);
}

void VNAccount::_state(LoginState state) {
  if (state == _loginState) {
    return;
  }
  _loginState = state;
  if (const auto listener = _stateListener.lock()) {
    listener->_callbackAccountStateModify(*this);
  }
}

void VNAccount::_notifyListenersInfoModify() {
  if (const auto listener = _infoListener.lock()) {
    listener->_callbackAccountInfoModify(*this);
  }
}

void VNAccount::linkListeners(std::weak_ptr<IAccountStateListener> stateListener,
                              std::weak_ptr<IAccountInfoListener> infoListener) {
  _stateListener = std::move(stateListener);
  _infoListener = std::move(infoListener);
}

void VNAccount::setLocalData(const QString& key, const QVariant& value) {
  _localData.insert(key, value);
}

void VNAccount::removeLocalData(const QString& key) { _localData.remove(key); }
