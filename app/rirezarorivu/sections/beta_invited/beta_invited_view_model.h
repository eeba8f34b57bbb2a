#pragma once

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "account_mgr_listeners.h"

class QWidget;

// The beta-program invitation: shown once per installation to an invited, signed-in account that
// has no beta versions on offer yet, and the join and leave steps the update settings share.
class BetaInvitedViewModel final : public IAccountMgrInfoListener {
 public:
  // What the invitation asks of other owners; tests replace them.
  struct Services {
    std::function<QWidget*()> rootContext;
    std::function<QCoro::Task<bool>()> inviteShown;
    std::function<void()> markInviteShown;
    std::function<bool()> betaPushEnabled;
    std::function<bool()> signedIn;
    std::function<void(QWidget* context, std::function<void()> onClose)> showOverlay;
    std::function<void(bool on)> setBetaPushEnabled;
    // A manual update check on the context; `reset` drops a found version and the flags first.
    std::function<void(QWidget* context, bool reset)> checkUpgrade;
  };
  static Services& services();
  static Services defaults();

  static std::shared_ptr<BetaInvitedViewModel> _instance();
  static void checkBetaInvite();
  static void joinBetaProgram(QWidget* context);
  static void leaveBetaProgram(QWidget* context);

  void initialize();
  void accountMgrInfoModify(VNAccount& account) override;
  QCoro::Task<> _checkAndShowBetaDialog();

  bool initialised() const { return _initialised; }
  bool showing() const { return _showing; }

 private:
  bool _initialised = false;
  bool _showing = false;
};
