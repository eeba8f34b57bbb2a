#include "lock_app_mgr.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QTimer>

#include <exception>

#include "common_helper.h"
#include "global.h"
#include "pexa_router.h"
#include "config_rpc/security_config_rpc.h"
#include "vn_account.h"
#include "vn_account_mgr.h"
#include "vn_logger.h"
#include "config_rpc/vn_rc_config_rpc.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kDialogRoute = u"/dialog"_s;

LockAppServices defaults() {
  LockAppServices s;
  s.accountName = [] {
    const VNAccountMgr& mgr = VNAccountMgr::share();
    return mgr.isLoginSuccess() && mgr.currentAccount() ? mgr.currentAccount()->name() : QString();
  };
  s.serviceLockPwd = [](QString account) { return SecurityConfigRpc::getLockPwd(account); };
  s.appLockPwd = []() -> QCoro::Task<QString> { co_return co_await SecurityConfigRpc::getVnccLockPwd(); };
  s.decryptLockPwd = [](QString stored) { return SecurityConfigRpc::decryptLockPwd(stored); };
  s.setLockClientPwd = [](QString account, QString password) -> QCoro::Task<bool> {
    const bool ok = co_await VNRcConfigRpc::share().setLockClientPwd(account, password);
    co_return ok;
  };
  s.setLockFlag = [](bool value) {
    if (auto config = VNRcConfig::share()) config->callbackRpcVNRcConfigChange(VNRcConfigKeys::lock, {{u"lock"_s, value}});
  };
  s.afterNextFrame = [](std::function<void()> callback) { QTimer::singleShot(0, std::move(callback)); };
  s.hasNavigator = [] { return Global::appContextOrNull() != nullptr; };
  s.isCurrentPage = [](QString name) { return PexaRouter::isCurrentPage(Global::appContextOrNull(), name); };
  s.containsPage = [](QString name) { return PexaRouter::isContainsNamed(Global::appContextOrNull(), name); };
  s.hideDialog = [] { PexaRouter::hideDialog(Global::appContextOrNull()); };
  s.pushNamed = [](QString name) {
    QWidget* context = Global::appContextOrNull();
    PexaRouter::pushNamed(context, name, {}, false, false, PexaRouter::getRootRouterDelegate(context));
  };
  s.popTop = [] { PexaRouter::pop(Global::appContextOrNull()); };
  s.trayLocked = [] {
    if (CommonHelper::hooks().lockNowSuccess) CommonHelper::hooks().lockNowSuccess();
  };
  return s;
}

}  // namespace

LockAppServices& LockAppServices::get() {
  static LockAppServices services = defaults();
  return services;
}

void LockAppServices::reset() { get() = defaults(); }

LockAppMgr& LockAppMgr::share() { return *shared(); }

std::shared_ptr<LockAppMgr> LockAppMgr::shared() {
  static std::shared_ptr<LockAppMgr> instance(new LockAppMgr());
  return instance;
}

QString LockAppMgr::appCopyOf(const QString& serviceCopy) {
  if (serviceCopy.isEmpty()) return {};
  return QString::fromLatin1(QCryptographicHash::hash(serviceCopy.toUtf8(), QCryptographicHash::Md5).toHex());
}

QCoro::Task<> LockAppMgr::checkLockApp() {
  if (!_synchronised) startUpdate();
  LockAppServices& s = LockAppServices::get();
  const QString appCopy = co_await s.appLockPwd();
  if (appCopy.isEmpty()) co_return;
  LockAppServices::get().setLockFlag(true);
  lockApp();
}

void LockAppMgr::startUpdate() {
  // Not awaited: the check goes on with the app copy as it stands.
  QCoro::Task<> pending = _updateVnrcLockData();
}

void LockAppMgr::lockApp() {
  try {
    LockAppServices::get().afterNextFrame([] {
      LockAppServices& s = LockAppServices::get();
      if (!s.hasNavigator()) return;
      const QString unlock = QString::fromUtf16(kUnlockRoute);
      if (s.isCurrentPage(unlock)) return;
      if (s.containsPage(kDialogRoute)) s.hideDialog();
      s.pushNamed(unlock);
      s.trayLocked();
    });
  } catch (const std::exception& error) {
    VnLogger::warning(u"[lock_app_mgr] [lockApp] "_s + QString::fromUtf8(error.what()));
  }
}

QCoro::Task<> LockAppMgr::resetAppLock() {
  _synchronised = false;
  LockAppServices& s = LockAppServices::get();
  co_await s.setLockClientPwd(s.accountName(), QString());
}

void LockAppMgr::callbackVNRcConfigChange(VNRcConfig&, VNRcConfigKeys key) { onConfigChange(key); }

void LockAppMgr::onConfigChange(VNRcConfigKeys key) {
  if (key != VNRcConfigKeys::all && key != VNRcConfigKeys::lock) return;
  VnLogger::info(u"callbackVNRcConfigChange [VNRcConfigKeys.all, VNRcConfigKeys.lock].contains(key) "_s);
  _updateVnrcLockData();
}

QCoro::Task<> LockAppMgr::_updateVnrcLockData() {
  LockAppServices& s = LockAppServices::get();
  const QString account = s.accountName();
  // A rewrite below tells the listeners of `lock` again; that must not start a second round.
  if (account.isEmpty() || _synchronised || _synchronising) co_return;
  _synchronising = true;
  try {
    const QString serviceCopy = s.serviceLockPwd(account);
    const QString appCopy = co_await s.appLockPwd();
    if (!serviceCopy.isEmpty() && appCopy.isEmpty()) lockApp();
    if (!appCopy.isEmpty() && serviceCopy.isEmpty() && s.hasNavigator()) s.popTop();
    // The app copy keeps the MD5 of the encrypted text, so the service copy is compared in that form.
    if (appCopyOf(serviceCopy) != appCopy) {
      QString plain;
      if (!serviceCopy.isEmpty()) plain = s.decryptLockPwd(serviceCopy);
      co_await s.setLockClientPwd(account, plain);
    }
    _synchronised = true;
  } catch (const std::exception& error) {
    VnLogger::warning(u"[lock_app_mgr] [_updateVnrcLockData] "_s + QString::fromUtf8(error.what()));
  }
  _synchronising = false;
}
