#pragma once

#include <QtCore/QString>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "vn_rc_config.h"

// What the app lock reaches: the signed-in account, the two stored copies of its lock password
// and the root navigator. Each hook has a working default.
struct LockAppServices {
  // The signed-in account's name; "" without one.
  std::function<QString()> accountName;
  // The service copy (encrypted), "" when none.
  std::function<QString(QString account)> serviceLockPwd;
  // The app copy (the MD5 of the encrypted text), "" when none.
  std::function<QCoro::Task<QString>()> appLockPwd;
  std::function<QString(QString stored)> decryptLockPwd;
  // Writes both copies from the plain password (empty clears them).
  std::function<QCoro::Task<bool>(QString account, QString password)> setLockClientPwd;
  std::function<void(bool)> setLockFlag;
  // Runs after the next frame is drawn.
  std::function<void(std::function<void()>)> afterNextFrame;
  // The root navigator; all of these do nothing while there is none.
  std::function<bool()> hasNavigator;
  std::function<bool(QString name)> isCurrentPage;
  std::function<bool(QString name)> containsPage;
  std::function<void()> hideDialog;
  std::function<void(QString name)> pushNamed;
  std::function<void()> popTop;
  std::function<void()> trayLocked;

  static LockAppServices& get();
  static void reset();
};

// Keeps the two stored copies of the signed-in account's app-lock password in step, puts the
// unlock page up when the account has a lock, and clears the lock when the account signs out
// or is switched. Main window only; UI thread only.
class LockAppMgr final : public IVNRcConfigListener {
 public:
  static LockAppMgr& share();
  // The instance as a settings listener (held weakly by the settings model).
  static std::shared_ptr<LockAppMgr> shared();

  bool isSynchronised() const { return _synchronised; }

  // After a sign-in: starts the synchronisation (not awaited), then locks when the app copy is set.
  QCoro::Task<> checkLockApp();
  // After the next frame: "/unlockApp" on the root navigator, unless it is showing already.
  void lockApp();
  // Clears both copies of the signed-in account's lock (sign-out, switch, exit with sign-out).
  QCoro::Task<> resetAppLock();
  void callbackVNRcConfigChange(VNRcConfig& config, VNRcConfigKeys key) override;
  // What a change of `key` does: `all` and `lock` synchronise (once per sign-in).
  void onConfigChange(VNRcConfigKeys key);

  QCoro::Task<> _updateVnrcLockData();
  void startUpdate();
  // The app copy as the settings store keeps it for a service copy: the MD5 of its text.
  static QString appCopyOf(const QString& serviceCopy);

  static constexpr const char16_t* kUnlockRoute = u"/unlockApp";

  void resetForTest() { _synchronised = false; }

 private:
  LockAppMgr() = default;

  bool _synchronised = false;
  bool _synchronising = false;
};
