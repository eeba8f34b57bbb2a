/*
 * Decides when an invited account sees the beta invitation, and carries out joining and leaving
 * the program. checkBetaInvite() registers the shared instance with the account manager; a change
 * to an invited account then runs _checkAndShowBetaDialog(), which tests a stored flag, the push
 * setting and the sign-in state before it opens the layer. Apart from that registration, both
 * paths reach other owners through the replaceable function table returned by services().
 */
#include "beta_invited_view_model.h"

#include <QtWidgets/QWidget>

#include <utility>

#include "beta_overlay_widget.h"
#include "global.h"
#include "provider_scope.h"
#include "upgrade_setup_view_model.h"
#include "vn_account.h"
#include "vn_account_mgr.h"
#include "vn_config.h"
#include "config_rpc/vn_rc_config_rpc.h"
#include "vnrc_config_model.h"

BetaInvitedViewModel::Services BetaInvitedViewModel::defaults() {
  Services s;
  s.rootContext = [] { return Global::appContextOrNull(); };
  s.inviteShown = []() -> QCoro::Task<bool> {
    QCoro::Task<bool> reading = VNConfig::share().getBetaInviteShown();
    co_return co_await std::move(reading);
  };
  s.markInviteShown = [] {
    // The write carries on after its task handle is dropped, so the caller neither waits for it
    // nor learns its result.
    QCoro::Task<> writing = VNConfig::share().setBetaInviteShown();
    Q_UNUSED(writing);
  };
  s.betaPushEnabled = [] {
    // Without a model in scope the setting counts as off.
    const VNRcConfigModel* model = ProviderScope::maybeRead<VNRcConfigModel>();
    return model != nullptr && model->betaPushEnabled();
  };
  s.signedIn = [] { return VNAccountMgr::share().currentAccount() != nullptr; };
  s.showOverlay = &BetaDialogManage::_showOverlay;
  s.setBetaPushEnabled = [](bool on) { VNRcConfigRpc::share().setBetaPushEnabled(on); };
  s.checkUpgrade = [](QWidget* context, bool reset) {
    UpgradeSetupViewModel* vm = UpgradeSetupViewModel::instance();
    if (vm == nullptr) return;
    if (reset) vm->reset();
    vm->checkAppUpgrade(context, false, false);
  };
  return s;
}

BetaInvitedViewModel::Services& BetaInvitedViewModel::services() {
  static Services s = defaults();
  return s;
}

std::shared_ptr<BetaInvitedViewModel> BetaInvitedViewModel::_instance() {
  // The static pointer holds the instance until the program ends, so it outlives the close
  // callback that captures `this`.
  static const std::shared_ptr<BetaInvitedViewModel> instance = std::make_shared<BetaInvitedViewModel>();
  return instance;
}

void BetaInvitedViewModel::checkBetaInvite() { _instance()->initialize(); }

void BetaInvitedViewModel::initialize() {
  if (_initialised) return;
  _initialised = true;
  VNAccountMgr::share().addWeakListener(_instance());
}

void BetaInvitedViewModel::accountMgrInfoModify(VNAccount& account) {
  if (!account.betaInvited()) return;
  // The account is read only before the check starts, so the reference need not outlive this call
  // even if the coroutine suspends.
  QCoro::Task<> checking = _checkAndShowBetaDialog();
  Q_UNUSED(checking);
}

QCoro::Task<> BetaInvitedViewModel::_checkAndShowBetaDialog() {
  const Services& s = services();
  QWidget* root = s.rootContext ? s.rootContext() : nullptr;
  if (root == nullptr || root->window() == nullptr || _showing) co_return;
  // The window may be destroyed while the flag is being read; the guarded pointer then turns null
  // and the check ends below.
  const QPointer<QWidget> context(root);
  bool shown = false;
  if (s.inviteShown) {
    QCoro::Task<bool> reading = s.inviteShown();
    shown = co_await std::move(reading);
  }
  if (shown) co_return;
  // Marked before the remaining tests: the invitation is offered at most once per installation.
  if (s.markInviteShown) s.markInviteShown();
  if (s.betaPushEnabled && s.betaPushEnabled()) co_return;
  // A missing signedIn function counts as signed out. An invited account that is signed out here
  // has already used up the invitation.
  if (!s.signedIn || !s.signedIn()) co_return;
  // A second check that passed the flag while the first was reading must not stack a layer.
  if (_showing || context.isNull() || !s.showOverlay) co_return;
  // Raised before the call, so that a close callback run from inside showOverlay still leaves the
  // flag down.
  _showing = true;
  s.showOverlay(context.data(), [this] { _showing = false; });
}

void BetaInvitedViewModel::joinBetaProgram(QWidget* context) {
  const Services& s = services();
  if (s.setBetaPushEnabled) s.setBetaPushEnabled(true);
  if (s.checkUpgrade) s.checkUpgrade(context, true);
}

void BetaInvitedViewModel::leaveBetaProgram(QWidget* context) {
  const Services& s = services();
  if (s.setBetaPushEnabled) s.setBetaPushEnabled(false);
  if (s.checkUpgrade) s.checkUpgrade(context, false);
}
