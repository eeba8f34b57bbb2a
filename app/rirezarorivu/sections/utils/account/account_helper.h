#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class QWidget;
class VNAccount;

// The sign-out and account-switch confirmations with their clear option, the validity of the
// saved accounts' refresh tokens, and the work after a confirmed switch. UI thread only.
class AccountHelper final {
 public:
  AccountHelper() = delete;

  using SureCallback = std::function<void(bool clearSelected)>;

  // The dialog of exitAccount is open; a second one is refused.
  static bool isShowExitAccoutDialog;
  // The clear option of the open dialog is ticked.
  static bool _clearSelected;

  // Sign-out (`isSwitch` false) or switch confirmation over `context`. Confirming a sign-out
  // publishes ExitAccountEvent "manual_exit"; either confirmation tells every sub-window
  // "logout" and calls `onSure` with the option's value.
  static void exitAccount(QWidget* context, bool isSwitch, SureCallback onSure,
                          std::function<void()> cancelCallBack = {});
  // The sign-out confirmation of the account settings page (no open mark). Confirming, while
  // `context` is still shown, publishes ExitAccountEvent "manual_exit", closes every page above
  // the root page, clears this PC's remote-control records of the account when ticked and calls
  // `onSure` with the option's value.
  static void appExitAccount(QWidget* context, SureCallback onSure);
  // Account name (the details' account, else the stored name) to whether its refresh token
  // still has 30 seconds; a later account of the same name wins.
  static QHash<QString, bool> handleAccountListTokenValid(const QList<std::shared_ptr<VNAccount>>& accounts);
  // Switches to a saved account after its confirmation.
  static QCoro::Task<> handleAfterSureSwitchAccount(QWidget* context, std::shared_ptr<VNAccount> account,
                                                    bool clearData, std::function<void()> onSuccess = {},
                                                    std::function<void()> onSwitchFailed = {});
};
