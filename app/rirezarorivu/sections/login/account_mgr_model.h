#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>

#include <qcoro/qcorotask.h>

class VNAccount;

// The automatic sign-in, the account switch and the forced sign-ins of accounts handed over by
// a page, a dialog or the protocol handler. Every sign-in completes with the sign-in view
// model's successFunction. UI thread only.
class AccountMgrModel final {
 public:
  AccountMgrModel() = delete;

  // `reason` tags every trace line: "network_online" or "rpc_sync_account_file".
  static QCoro::Task<> tryAutoLogin(QString reason);
  // The saved account to sign in automatically; null when a precondition fails.
  static QCoro::Task<std::shared_ptr<VNAccount>> checkAndGetAutoLoginAccount();

  // The accounts saved on this PC, and the removal of one.
  static QCoro::Task<QList<std::shared_ptr<VNAccount>>> loadHistoryAccounts();
  static QCoro::Task<bool> removeHistoryAccount(std::shared_ptr<VNAccount> account);
  // Adds `account` beside the signed-in one in place of the saved account of its name: that
  // account's folder (hosts, host configuration, search history) goes only once the add
  // succeeded, and the new base file is written again; a failed add leaves the folder as it was.
  static QCoro::Task<bool> replaceHistoryAccount(std::shared_ptr<VNAccount> account);

  // Signs `account` in even when another is signed in (that one is signed out first, its
  // token kept).
  static QCoro::Task<bool> forceLogin(std::shared_ptr<VNAccount> account, bool needRedirect);
  static QCoro::Task<bool> nativeLogin(std::shared_ptr<VNAccount> account);

  // Starts the switch without waiting for it.
  static void changeAccount(std::shared_ptr<VNAccount> account);
  // True only when `account` ends signed in. A refused switch signs the old account in again;
  // when that is refused too, nobody stays signed in and the app is told to sign out.
  static QCoro::Task<bool> changeAccountReal(std::shared_ptr<VNAccount> account, bool clearPasswordData = false);
  // Asks the main window and the connect-group window to close every remote connection.
  static QCoro::Task<> disconnectAllPlugin();

 private:
  static QCoro::Task<> _tryAutoLogin();
};
