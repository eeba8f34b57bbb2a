// Automatic unlock of the remote lock screen: the core's lock-state reports, the password sent
// through the desktop connection with its 10-second wait, the bottom tip, the password dialog,
// the menu switches and the phone PIN typed as keys on a capture box. The password stays in this
// session's memory and goes out only in the "autoUnlockPassword" message and the core call.
#include <exception>

#include "app_localizations.h"
#include "auto_unlock_tips_popup.h"
#include "l10n.h"
#include "model/desktop/vn_plugin_desktop_connector.h"
#include "rd_vm_text.h"
#include "remote_desktop_vm.h"
#include "remote_desktop_vm_services.h"
#include "time_source.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;
using rd_vm_text::boolText;

namespace {

const QString kUnlockTag = u"[remote_desktop_vm_auto_unlock] "_s;
constexpr qint64 kUnlockWaitMs = 10'000;
constexpr qint64 kPhoneKeyGapMs = 50;
const QString kSecurityPage = u"远程电脑桌面_安全"_s;

// Runs a task whose end nobody waits for; its failure is logged.
void detachUnlock(QCoro::Task<> task, QString where) {
  [](QCoro::Task<> run, QString line) -> QCoro::Task<> {
    try {
      co_await std::move(run);
    } catch (...) {
      VnLogger::error(line + rd_vm_text::errorText(std::current_exception()));
    }
  }(std::move(task), std::move(where));
}

}  // namespace

bool RemoteDesktopVM::isFirstAutoUnlockPending = false;

void RemoteDesktopVM::cancelUnlockTimer() {
  if (unlockTimer && unlockTimer->isActive()) unlockTimer->cancel();
}

void RemoteDesktopVM::_setUnlockType(AutoUnlockType type, bool force, bool refreshMenu) {
  if (type == autoUnlockType) return;
  // Success sticks until a forced change.
  if (!force && autoUnlockType == AutoUnlockType::unlockSuccess) return;
  autoUnlockType = type;
  if (refreshMenu) RemoteDesktopVMServices::instance().buildRdMenuList(*this);
  _notifyListeners();
}

QWidget* RemoteDesktopVM::showAutoUnlockWidget(QWidget* parent) {
  VnLogger::info(kUnlockTag + u"[showAutoUnlockWidget] checking auto unlock widget visibility, isSeamlessMode: "_s +
                 boolText(isSeamlessMode) + u", isOpenAutoUnlock: "_s + boolText(propertyData.isOpenAutoUnlock) +
                 u", isFirstAutoUnlock: "_s + boolText(isFirstAutoUnlockPending));
  if (isSeamlessMode && !propertyData.isOpenAutoUnlock) return showAutoUnlockTips(parent);
  if (!propertyData.isOpenAutoUnlock && !isFirstAutoUnlockPending) return nullptr;
  _setNoFirstAutoUnlock();
  return showAutoUnlockTips(parent);
}

QWidget* RemoteDesktopVM::showAutoUnlockTips(QWidget* parent) {
  const QString text = isFirstAutoUnlockPending ? l10n().rdMenuAutoUnlock() : l10n().unlockClient();
  std::weak_ptr<RemoteDesktopVM> weak = weak_from_this();
  auto* tip = new AutoUnlockTipsPopup(text, [weak, text] {
    const std::shared_ptr<RemoteDesktopVM> self = weak.lock();
    if (!self || self->isDisposed) return;
    RemoteDesktopVMServices::instance().sendDataAnalysisEvent(kSecurityPage, text, QString());
    self->_checkAutoLock();
  }, parent);
  return tip;
}

void RemoteDesktopVM::_setNoFirstAutoUnlock() {
  if (!propertyData.isFirstAutoUnlock) return;
  propertyData.isFirstAutoUnlock = false;
  detachUnlock(_savePropertyData(), kUnlockTag + u"[_setNoFirstAutoUnlock] failed to save: "_s);
}

void RemoteDesktopVM::_hideAutoUnlockWidget() { _setUnlockType(AutoUnlockType::none, false, true); }

void RemoteDesktopVM::_checkAutoLock() {
  _hideAutoUnlockWidget();
  if (isFirstAutoUnlockPending) {
    VnLogger::info(kUnlockTag + u"[_checkAutoLock] first auto unlock attempt, showing save password dialog"_s);
    isFirstAutoUnlockPending = false;
  } else if (!lockPassword.isEmpty()) {
    _sendAutoUnlockPassword(lockPassword);
    return;
  }
  if (_setLockPasswordWithSysPwd()) return;
  _clickAutoUnlockTipsToSavePwd(false);
}

void RemoteDesktopVM::_sendAutoUnlockPassword(const QString& password) {
  try {
    if (const auto connector = _interface()) connector->_sendAutoUnLock(password);
    cancelUnlockTimer();
    std::weak_ptr<RemoteDesktopVM> weak = weak_from_this();
    unlockTimer = vn::toolkit::singleShot(kUnlockWaitMs, [weak] {
      const std::shared_ptr<RemoteDesktopVM> self = weak.lock();
      if (!self || self->isDisposed) return;
      self->_setUnlockType(AutoUnlockType::unlockTimeout, false, true);
      RemoteDesktopVMServices::instance().showToast(self->_getContext(), l10n().unlockClientTimeout());
    });
  } catch (...) {
    VnLogger::error(kUnlockTag + u"[_sendAutoUnlockPassword] failed to send auto unlock password: "_s +
                    rd_vm_text::errorText(std::current_exception()));
  }
}

void RemoteDesktopVM::_setAutoUnlockDialogHook(bool dialogShown) {
  if (_tabVisibilityNotifier == nullptr) return;
  if (dialogShown) {
    _tabVisibilityNotifier->setEnableHookKeybord(false);
  } else if (!useLocalImeTextInput()) {
    _tabVisibilityNotifier->setEnableHookKeybord(true);
  }
}

void RemoteDesktopVM::_clickAutoUnlockTipsToSavePwd(bool isFailed) {
  if (!isFailed && _setLockPasswordWithSysPwd()) return;
  const AppLocalizations& texts = l10n();
  RemoteDesktopVMServices::AutoUnlockDialogRequest request;
  request.title = isFailed ? texts.unlockClientFailed() : texts.rdMenuAutoUnlock();
  request.content = isFailed ? texts.unlockClientReInput() : texts.unlockClientInputPassword();
  request.isFailed = isFailed;
  request.systemPasswordLabel = texts.unlockClientUseSystemPassword();
  request.systemPassword = systemPassword.value_or(QString());
  std::weak_ptr<RemoteDesktopVM> weak = weak_from_this();
  request.onSave = [weak](QString password) {
    const std::shared_ptr<RemoteDesktopVM> self = weak.lock();
    if (!self || self->isDisposed) return;
    detachUnlock(self->_setLockPassword(std::move(password)), kUnlockTag + u"[_setLockPassword] failed: "_s);
  };
  request.onClose = [weak] {
    const std::shared_ptr<RemoteDesktopVM> self = weak.lock();
    if (!self || self->isDisposed) return;
    self->_setUnlockType(AutoUnlockType::unlockPassword, false, true);
  };
  request.onHook = [weak](bool enable) {
    const std::shared_ptr<RemoteDesktopVM> self = weak.lock();
    if (self && !self->isDisposed) self->_setAutoUnlockDialogHook(!enable);
  };
  RemoteDesktopVMServices::instance().showAutoUnlockSavePwdAlert(_getContext(), std::move(request));
}

QCoro::Task<> RemoteDesktopVM::_setLockPassword(QString password) {
  std::shared_ptr<RemoteDesktopVM> keep = shared_from_this();
  lockPassword = password;
  isInitUnlock = true;
  if (!propertyData.isOpenAutoUnlock) {
    propertyData.isOpenAutoUnlock = true;
    isFirstAutoUnlockPending = false;
    _saveAndRefreshMenu();
  }
  QCoro::Task<> storing = _setUnlockPasswordToSystem();
  co_await std::move(storing);
  if (isDisposed) co_return;
  if (autoUnlockType != AutoUnlockType::unlockSuccess) _sendAutoUnlockPassword(lockPassword);
}

QCoro::Task<> RemoteDesktopVM::_setUnlockPasswordToSystem() {
  std::shared_ptr<RemoteDesktopVM> keep = shared_from_this();
  QCoro::Task<QString> storing = RemoteDesktopVMServices::instance().autoUnlockPassword(
      QVariantMap{{u"type"_s, 0}, {u"unlockPassword"_s, lockPassword}, {u"remoteID"_s, remoteId}});
  co_await std::move(storing);
}

bool RemoteDesktopVM::_setLockPasswordWithSysPwd() {
  if (!systemPassword || systemPassword->isEmpty()) return false;
  detachUnlock(_setLockPassword(*systemPassword), kUnlockTag + u"[_setLockPasswordWithSysPwd] failed: "_s);
  return true;
}

void RemoteDesktopVM::_saveAndRefreshMenu() {
  detachUnlock(_savePropertyData(), kUnlockTag + u"[_saveAndRefreshMenu] failed to save: "_s);
  RemoteDesktopVMServices::instance().buildRdMenuList(*this);
}

QCoro::Task<QString> RemoteDesktopVM::_getLockPassword() {
  std::shared_ptr<RemoteDesktopVM> keep = shared_from_this();
  QCoro::Task<QString> reading =
      RemoteDesktopVMServices::instance().autoUnlockPassword(QVariantMap{{u"type"_s, 1}, {u"remoteID"_s, remoteId}});
  const QString password = co_await std::move(reading);
  co_return password;
}

void RemoteDesktopVM::_deketeUnlockPasswordForSystem() {
  detachUnlock(
      [](QVariantMap payload) -> QCoro::Task<> {
        QCoro::Task<QString> deleting = RemoteDesktopVMServices::instance().autoUnlockPassword(std::move(payload));
        co_await std::move(deleting);
      }(QVariantMap{{u"type"_s, 2}, {u"remoteID"_s, remoteId}}),
      kUnlockTag + u"[_deketeUnlockPasswordForSystem] failed: "_s);
}

QCoro::Task<> RemoteDesktopVM::setSystemPassword(QString password) {
  if (password.isEmpty()) co_return;
  std::shared_ptr<RemoteDesktopVM> keep = shared_from_this();
  QCoro::Task<bool> asking = RemoteDesktopVMServices::instance().isRememberPwd(remoteId);
  const bool remembered = co_await std::move(asking);
  if (remembered && !isDisposed) systemPassword = password;
}

bool RemoteDesktopVM::_setAutoUnlockClient(bool on) {
  if (on == propertyData.isOpenAutoUnlock) return false;
  if (on) {
    // The switch itself turns on when a password is saved in the dialog.
    _clickAutoUnlockTipsToSavePwd(false);
    isFirstAutoUnlockPending = false;
  } else {
    lockPassword.clear();
    propertyData.isOpenAutoUnlock = false;
    _deketeUnlockPasswordForSystem();
  }
  _hideAutoUnlockWidget();
  _saveAndRefreshMenu();
  return true;
}

bool RemoteDesktopVM::_setAutoUnlockClientWithBiometric(bool on) {
  if (on == propertyData.isOpenBiometricUnlock) return false;
  propertyData.isOpenBiometricUnlock = on;
  _saveAndRefreshMenu();
  return true;
}

QCoro::Task<> RemoteDesktopVM::_initKvmUnlockPhone() {
  if (isInitUnlock) co_return;
  std::shared_ptr<RemoteDesktopVM> keep = shared_from_this();
  isInitUnlock = true;
  if (!propertyData.isOpenKvmUnlockPhone) co_return;
  QCoro::Task<QString> reading = _getLockPassword();
  const QString stored = co_await std::move(reading);
  if (!isDisposed) lockPassword = stored;
}

QCoro::Task<> RemoteDesktopVM::_onClickKvmUnlockPhone(bool on) {
  if (on == propertyData.isOpenKvmUnlockPhone) co_return;
  std::shared_ptr<RemoteDesktopVM> keep = shared_from_this();
  QCoro::Task<> switching = on ? _showKvmUnlockPhoneDialog() : _deleteKvmUnlockPhone();
  co_await std::move(switching);
}

QCoro::Task<> RemoteDesktopVM::_showKvmUnlockPhoneDialog() {
  std::shared_ptr<RemoteDesktopVM> keep = shared_from_this();
  _setAutoUnlockDialogHook(true);
  QCoro::Task<std::optional<QString>> asking =
      RemoteDesktopVMServices::instance().showKvmUnlockPhoneDialog(_getContext(), lockPassword);
  const std::optional<QString> entered = co_await std::move(asking);
  if (isDisposed) co_return;
  if (!entered) {
    RemoteDesktopVMServices::instance().buildRdMenuList(*this);
  } else {
    lockPassword = *entered;
    detachUnlock(_setUnlockPasswordToSystem(), kUnlockTag + u"[_showKvmUnlockPhoneDialog] failed to store: "_s);
    propertyData.isOpenKvmUnlockPhone = true;
    _saveAndRefreshMenu();
  }
  _setAutoUnlockDialogHook(false);
}

QCoro::Task<> RemoteDesktopVM::_deleteKvmUnlockPhone() {
  lockPassword.clear();
  _deketeUnlockPasswordForSystem();
  propertyData.isOpenKvmUnlockPhone = false;
  _saveAndRefreshMenu();
  co_return;
}

QCoro::Task<> RemoteDesktopVM::_runSendKeyboardUnlockPhone(qint64 keyCode, bool isDown) {
  std::shared_ptr<RemoteDesktopVM> keep = shared_from_this();
  QCoro::Task<bool> sending = _runMethodSendKeyboardEvents(keyCode, isDown);
  co_await std::move(sending);
  co_await vn::toolkit::sleepFor(kPhoneKeyGapMs);
}

QCoro::Task<> RemoteDesktopVM::_sendKvmUnlockPhone() {
  if (lockPassword.isEmpty()) {
    VnLogger::error(kUnlockTag + u"[_sendKvmUnlockPhone] unlock client password is empty, cannot send unlock command"_s);
    co_return;
  }
  std::shared_ptr<RemoteDesktopVM> keep = shared_from_this();
  RemoteDesktopVMServices::instance().showToast(_getContext(), l10n().unlockCommandSent());
  // A copy: the password may change while the keys are typed.
  const QString pin = lockPassword;
  QList<qint64> keys{32, 32};
  for (qsizetype i = 0; i < pin.size(); ++i) keys.append(8);
  for (const QChar unit : pin) {
    if (unit.unicode() != 0) keys.append(unit.unicode());
  }
  for (const qint64 key : keys) {
    if (isDisposed) co_return;
    QCoro::Task<> down = _runSendKeyboardUnlockPhone(key, true);
    co_await std::move(down);
    QCoro::Task<> up = _runSendKeyboardUnlockPhone(key, false);
    co_await std::move(up);
  }
}

void RemoteDesktopVM::onReceivedLockState(int lockType, int action, const QString& userName) {
  // The user name is the remote's account, which is not written whole into the log.
  VnLogger::info(u"[remote_desktop_vm] [_showLockState] received lock state notification, lockType: "_s +
                 QString::number(lockType) + u", action: "_s + QString::number(action) + u", username: "_s +
                 (userName.isEmpty() ? QString() : userName.left(1) + u"***"_s));
  detachUnlock(_showLockState(lockType, action, userName), kUnlockTag + u"[_showLockState] failed: "_s);
}

QCoro::Task<> RemoteDesktopVM::_showLockState(int lockType, int action, QString userName) {
  std::shared_ptr<RemoteDesktopVM> keep = shared_from_this();
  if (userName == u"SYSTEM"_s) {
    if (const auto connector = _interface()) connector->sendLockScreen();
  }
  const bool controlling = pluginType == PluginType::desktop && enableControl;
  if (isFastCodeControl() || !controlling) {
    VnLogger::info(kUnlockTag + u"[_showLockState] ignored lock state handling for fast code control or non-control mode, "
                          "isFastCodeControl: "_s +
                   boolText(isFastCodeControl()) + u", enableControl: "_s + boolText(controlling));
    co_return;
  }
  if (!_interface()) {
    VnLogger::error(kUnlockTag + u"[_showLockState] plugin interface is null, cannot process remote lock state notification"_s);
    co_return;
  }
  QCoro::Task<> initialising = _initAutoUnlockState(lockType, action);
  co_await std::move(initialising);
  if (isDisposed) co_return;
  if (lockType == 0) _checkAutoLockStatetype(action);
  if (lockType == 1) _checkAutoLockResult(action);
}

QCoro::Task<> RemoteDesktopVM::_initAutoUnlockState(int lockType, int action) {
  if (isInitUnlock) {
    VnLogger::info(kUnlockTag + u"[_initAutoUnlockState] already init"_s);
    co_return;
  }
  std::shared_ptr<RemoteDesktopVM> keep = shared_from_this();
  isInitUnlock = true;
  isFirstAutoUnlockPending = propertyData.isFirstAutoUnlock;
  isSupportAutoUnlock = true;
  RemoteDesktopVMServices::instance().buildRdMenuList(*this);
  VnLogger::info(kUnlockTag + u"[_initAutoUnlockState] checking if auto unlock is enabled, isOpenAutoUnlock: "_s +
                 boolText(propertyData.isOpenAutoUnlock));
  if (!propertyData.isOpenAutoUnlock) co_return;
  try {
    QCoro::Task<QString> reading = _getLockPassword();
    const QString stored = co_await std::move(reading);
    if (isDisposed) co_return;
    lockPassword = stored;
    if (!stored.isEmpty() && lockType == 0 && action > 0) _sendAutoUnlockPassword(stored);
  } catch (...) {
    VnLogger::error(kUnlockTag + u"[_initAutoUnlockState] failed to get lock password: "_s +
                    rd_vm_text::errorText(std::current_exception()));
  }
}

void RemoteDesktopVM::_checkAutoLockStatetype(int state) {
  switch (state) {
    case 0:
      cancelUnlockTimer();
      _setUnlockType(AutoUnlockType::unlockSuccess, false, true);
      break;
    case 1:
      _setUnlockType(AutoUnlockType::unlockPassword, true, true);
      break;
    case 2:
      _setUnlockType(AutoUnlockType::unlockNoPassword, true, true);
      break;
    default:
      break;
  }
  // Seamless mode waits for the remote to be unlocked; its concern decides.
  checkIsstartSeamlessBylockStatus(state, std::nullopt);
}

void RemoteDesktopVM::_checkAutoLockResult(int result) {
  switch (result) {
    case 0:
      cancelUnlockTimer();
      _setUnlockType(AutoUnlockType::unlockFailed, false, false);
      _clickAutoUnlockTipsToSavePwd(true);
      break;
    case 1:
      cancelUnlockTimer();
      isFirstAutoUnlockPending = false;
      _setUnlockType(AutoUnlockType::unlockSuccess, true, true);
      break;
    default:
      break;
  }
  checkIsstartSeamlessBylockStatus(std::nullopt, result);
}
