/*
 * Routes pushed credit events to the callbacks of whoever is attached. Two small listener adapters
 * pass each message to the shared manager, whose handlers compare the message's user id with the
 * signed-in account, turn the message into a plain record and call the matching callback if one is
 * set. The apply-open notice is the exception: it is handed on without the account comparison.
 * Attaching registers the listeners at once, so a replaced registration service has to be set
 * before attachCredit.
 */
#include "credit_long_connect_mgr.h"

#include "credit.pb.h"
#include "vn_account.h"
#include "vn_account_mgr.h"
#include "vn_logger.h"
#include "vn_web_socket_mgr.h"
#include "ws_receivers.h"

using namespace Qt::Literals::StringLiterals;

namespace {

void logInfo(const QString& handler, const QString& message) {
  // The handler's name goes in its own brackets, for example "[credit_long_connect_mgr]
  // [_handleCreditClose] receive credit close info"; tests look for this exact form.
  VnLogger::info(u"[credit_long_connect_mgr] ["_s + handler + u"] "_s + message);
}

// The push channel's credit listener: each member hands its message to the manager.
class _CreditImpl final : public ICreditListener {
 public:
  void onCreditApply(const dto::CreditAuthDispatch& m) override { CreditLongConnectManager::share()._handleCreditAuthApply(m); }
  void onCreditProhibit(const dto::CreditAuthDispatch& m) override {
    CreditLongConnectManager::share()._handleCreditAuthProhibit(m);
  }
  void onCreditFirstAutoCredit(const dto::CreditAuthDispatch& m) override {
    CreditLongConnectManager::share()._handleCreditAuthFirstDevice(m);
  }
  void onCreditQrcodeScanSuccess(const dto::CreditSettingDispatch& m) override {
    CreditLongConnectManager::share()._handleCreditQrcodeScanSuccess(m);
  }
  void onCreditOtherRemote(const dto::CreditAuthDispatch& m) override {
    CreditLongConnectManager::share()._handleCreditOtherRemote(m);
  }
  void onCreditClose(const dto::CreditAuthDispatch& m) override { CreditLongConnectManager::share()._handleCreditClose(m); }
};

// Kept apart from the credit listener because the channel takes it through a setter of its own.
class _CreditApplyOpenNotifyImpl final : public ICreditApplyOpenNotifyListener {
 public:
  void onCreditApplyOpenNotify(const dto::CreditSettingDispatch& m) override {
    CreditLongConnectManager::share()._handleCreditApplyOpenNotify(m);
  }
};

}  // namespace

// Built on first use. The listeners hold no pointer to the manager and reach it through here for
// each event.
CreditLongConnectManager& CreditLongConnectManager::share() {
  static CreditLongConnectManager manager;
  return manager;
}

void CreditLongConnectManager::_register(std::shared_ptr<ICreditListener> credit,
                                         std::shared_ptr<ICreditApplyOpenNotifyListener> applyOpen) {
  // An injected registration replaces the web socket entirely, hence the early return. Both
  // pointers may be null, which is how detachCredit unregisters.
  if (_services.registerListeners) {
    _services.registerListeners(std::move(credit), std::move(applyOpen));
    return;
  }
  VNWebSocketMgr::share().setCreditListener(std::move(credit));
  VNWebSocketMgr::share().setCreditApplyOpenNotifyListener(std::move(applyOpen));
}

void CreditLongConnectManager::attachCredit(Callbacks callbacks) {
  // The callbacks are stored before the listeners are registered, so an event that arrives right
  // after registration already finds them.
  _callbacks = std::move(callbacks);
  _register(std::make_shared<_CreditImpl>(), std::make_shared<_CreditApplyOpenNotifyImpl>());
}

void CreditLongConnectManager::detachCredit() {
  _register(nullptr, nullptr);
  // Emptied as well as unregistered: a listener that someone still holds keeps reaching the
  // handlers, which then find no callback to run.
  _callbacks = {};
}

QString CreditLongConnectManager::maskRemoteId(qint64 remoteId) {
  const QString text = QString::number(remoteId);
  // An id of four digits or fewer is hidden whole, since its last four would be all of it:
  // 12345678 gives ***5678, 1234 gives ***.
  return text.size() > 4 ? u"***"_s + text.right(4) : u"***"_s;
}

bool CreditLongConnectManager::_isCurrentUser(qint64 userId) const {
  QString current;
  // When the service is set its answer is final; the account manager is not asked even if that
  // answer is empty.
  if (_services.currentUserId) {
    current = _services.currentUserId();
  } else if (const auto account = VNAccountMgr::share().currentAccount()) {
    current = account->userid();
  }
  // An empty current id means nobody is signed in and rejects the event. Otherwise the number's
  // decimal text must equal the account's id, so 42 matches "42" and nothing else.
  if (!current.isEmpty() && QString::number(userId) == current) return true;
  VnLogger::info(u"[credit_long_connect_mgr] receive long connect with different user id"_s);
  return false;
}

CreditLongConnectInfo CreditLongConnectManager::_info(const dto::CreditAuthDispatch& message) const {
  // The language is asked for again with each message, so a change takes effect from the next
  // event on.
  return CreditLongConnectInfo::fromDispatch(message, _services.language ? _services.language() : u"zh_cn"_s);
}

void CreditLongConnectManager::_handleCreditAuthApply(const dto::CreditAuthDispatch& message) {
  VnLogger::info(u"[credit_long_connect_mgr] _handleCreditAuthApply received"_s);
  // Tested before the record is built, so another account's event leaves only the received line
  // and the mismatch line in the log.
  if (!_isCurrentUser(message.userid())) return;
  const CreditLongConnectInfo info = _info(message);
  logInfo(u"_handleCreditAuthApply"_s, u"receive credit apply info"_s);
  VnLogger::info(u"[credit_long_connect_mgr] calling _applyFunc, remoteId="_s + maskRemoteId(info.remoteId));
  if (_callbacks.apply) _callbacks.apply(info);
  VnLogger::info(u"[credit_long_connect_mgr] _applyFunc returned"_s);
}

void CreditLongConnectManager::_handleCreditAuthProhibit(const dto::CreditAuthDispatch& message) {
  if (!_isCurrentUser(message.userid())) return;
  const CreditLongConnectInfo info = _info(message);
  logInfo(u"_handleCreditAuthProhibit"_s, u"receive credit prohibit info"_s);
  // The callback runs before the key deletion below, and it runs for any status.
  if (_callbacks.prohibit) _callbacks.prohibit(info);
  // The comparison is exact and case-sensitive: "open" keeps the local keys, while "prohibit",
  // "Open" or an empty status deletes them if the service is set.
  if (info.creditStatus == u"open"_s) {
    logInfo(u"_handleCreditAuthProhibit"_s, u"receive credit prohibit with open status"_s);
  } else if (_services.deleteCreditLocalKeys) {
    _services.deleteCreditLocalKeys();
  }
}

void CreditLongConnectManager::_handleCreditAuthFirstDevice(const dto::CreditAuthDispatch& message) {
  if (!_isCurrentUser(message.userid())) return;
  const CreditLongConnectInfo info = _info(message);
  logInfo(u"_handleCreditAuthFirstDevice"_s, u"receive credit first device info"_s);
  if (_callbacks.firstDevice) _callbacks.firstDevice(info);
}

void CreditLongConnectManager::_handleCreditQrcodeScanSuccess(const dto::CreditSettingDispatch& message) {
  if (!_isCurrentUser(message.userid())) return;
  const CreditSettingDispatchInfo info = CreditSettingDispatchInfo::fromDispatch(message);
  logInfo(u"_handleCreditQrcodeScanSuccess"_s, u"receive credit qrcode scan success info"_s);
  if (_callbacks.qrcodeScanSuccess) _callbacks.qrcodeScanSuccess(info);
}

void CreditLongConnectManager::_handleCreditOtherRemote(const dto::CreditAuthDispatch& message) {
  if (!_isCurrentUser(message.userid())) return;
  const CreditLongConnectInfo info = _info(message);
  logInfo(u"_handleCreditOtherRemote"_s, u"receive credit other remote info"_s);
  if (_callbacks.otherRemote) _callbacks.otherRemote(info);
}

void CreditLongConnectManager::_handleCreditClose(const dto::CreditAuthDispatch& message) {
  if (!_isCurrentUser(message.userid())) return;
  const CreditLongConnectInfo info = _info(message);
  logInfo(u"_handleCreditClose"_s, u"receive credit close info"_s);
  if (_callbacks.close) _callbacks.close(info);
}

void CreditLongConnectManager::_handleCreditApplyOpenNotify(const dto::CreditSettingDispatch& message) {
  // The coordinator checks the payload's account.
  const CreditSettingDispatchInfo info = CreditSettingDispatchInfo::fromDispatch(message);
  logInfo(u"_handleCreditApplyOpenNotify"_s, u"receive credit apply open notify info"_s);
  if (_callbacks.applyOpenNotify) _callbacks.applyOpenNotify(info);
}
