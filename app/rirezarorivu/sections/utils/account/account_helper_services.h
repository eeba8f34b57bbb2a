#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <memory>

class QWidget;
class VNAccount;

// What the account helpers use of the account manager and the other subsystems (remote-access
// authorisation, the companion agent, the provider registry, the toasts). The account manager
// installs the real ones; until then this base answers "signed out" and does nothing.
class AccountHelperServices {
 public:
  virtual ~AccountHelperServices() = default;

  // VNAccountMgr.share's current account; none while signed out.
  virtual std::shared_ptr<VNAccount> currentAccount() { return nullptr; }
  // NabbitManager.stopNabbit.
  virtual void stopNabbit() {}
  // CreditAppAuthManager.clearAccountControlInfo: what this PC keeps for the account's remote
  // control.
  virtual QCoro::Task<> clearAccountControlInfo(QString accountName);
  // AccountMgrModel.changeAccountReal: true when the switch succeeded.
  virtual QCoro::Task<bool> changeAccountReal(std::shared_ptr<VNAccount> account, bool clearPasswordData);
  // The app-wide ChangeAccountStateNotifier.
  virtual void notifyChangeAccountState() {}
  // The overseas region handling (ApiManager) was started.
  virtual bool isOverseas() const { return false; }
  // A toast over `context`.
  virtual void showToast(QWidget* context, const QString& text);

  static AccountHelperServices& instance();
  // nullptr puts the base back.
  static void install(std::shared_ptr<AccountHelperServices> services);
};
