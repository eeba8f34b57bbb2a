/*
 * Builds the settings page from a navigation view model, two optional listeners and the content
 * widget, then takes them apart in a fixed order. Sign-in state flows from the account manager
 * into the view model and on to the content. Refused writes flow from the service settings through
 * a listener to a toast. The content refers to the view model, so it is created after it and
 * deleted before it.
 */
#include "setup_widget.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QVBoxLayout>

#include <utility>

#include "app_localizations.h"
#include "config_rpc/vn_rc_config_rpc.h"
#include "global.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "rpcclient_events.h"
#include "setup_page_rules.h"
#include "toast/pexa_toast.h"
#include "vn_account_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Names the refused setting on the page that shows it; changes are heard elsewhere.
class RefusalToast final : public IVNRcConfigRpcListener {
 public:
  // The page is held through a QPointer, so a refusal that arrives after the page is gone finds
  // null and is dropped.
  explicit RefusalToast(QWidget* page) : _page(page) {}
  void callbackRpcVNRcConfigChange(VNRcConfigKeys /*key*/, const QVariantMap& /*change*/) override {}
  void callbackRpcVNRcConfigRefused(VNRcConfigKeys key) override {
    // A hidden page shows no toast, and the refusal is not kept for later.
    if (!_page || !_page->isVisible()) return;
    PexaToast::showToast(_page, SetupWidget::refusedText(key, getLocalizations(_page)));
  }

 private:
  QPointer<QWidget> _page;
};

}  // namespace

QString SetupWidget::refusedText(VNRcConfigKeys key, const AppLocalizations& texts) {
  using K = VNRcConfigKeys;
  QString name;
  switch (key) {
    case K::autoRun: name = texts.powerOn(); break;
    case K::autoLogin: name = texts.autoLogin(); break;
    case K::preventSleepOnStartup: name = texts.startTarvelNotAllowSleep(); break;
    case K::remoteControlSettingSyn: name = texts.remoteSync(); break;
    case K::remoteControlMoveUpShowTitle: name = texts.remoteControlSettingMoveUpShowTitleDesc(); break;
    case K::remoteControlCloseConfirm: name = texts.remoteControlSettingCloseConfirmDesc(); break;
    case K::screenshotsPath: name = texts.videoScreenshotTil(); break;
    case K::controlMessage: name = texts.controlMessageTip(); break;
    case K::enableGameDriver: name = texts.gameDriver(); break;
    case K::enableRemotePrint: name = texts.enableRemotePrint(); break;
    case K::emptyGroup: name = texts.showEmptyGroup(); break;
    case K::mobileNetworkRemind: name = texts.mobileNetwokRemind(); break;
    case K::useDoubleVerification: name = texts.dualVerifyTil(); break;
    case K::syncClipboardByFastcode: name = texts.allowSyncClipbpard(); break;
    case K::transferFileByFastcode: name = texts.allowTransferFile(); break;
    case K::needHideHiddenFile: name = texts.allowRemoteShowHiddenFile(); break;
    case K::privacyScreen: name = texts.privacyScreenTil(); break;
    case K::autoLockScreen: name = texts.rdMenuAutoLock(); break;
    case K::updateMode: name = texts.autoUpdate(); break;
    case K::cloudStorageCachePath: name = texts.cloudStorageCachePath(); break;
    default: break;
  }
  // A key without a title above leaves the name empty and gets the general sentence. autoRun, for
  // one, gets the sentence with its title put in.
  return name.isEmpty() ? texts.settingNotSavedPlain() : texts.settingNotSaved(name);
}

SetupWidget::Options SetupWidget::productOptions() {
  Options options;
  options.accounts = &VNAccountMgr::share();
  options.rpc = &VNRcConfigRpc::share();
  options.international = Global::isInternational();
  return options;
}

SetupWidget::SetupWidget(Options options, QWidget* parent) : QWidget(parent) {
  setObjectName(u"setupWidget"_s);
  _model = std::make_unique<SetupNavigationViewModel>(options.accounts, options.international);
  // The navigation hears of sign-ins only through the manager's callbacks; a page made while an
  // account is already signed in starts from that state, not from signed out.
  if (options.accounts != nullptr) _model->accountMgrStateModify(options.accounts->state());
  // Without service settings neither listener is made, and both pointers stay null, which the
  // destructor tests for.
  if (options.rpc != nullptr) {
    _linkDefaults = std::make_shared<SetupLinkDefaults>(*options.rpc);
    vnAddStatusListener(_linkDefaults);
    _rpc = options.rpc;
    _refusals = std::make_shared<RefusalToast>(this);
    _rpc->addListener(_refusals);
  }
  // Comes after the sign-in state was handed over, so the content starts from the right state.
  // options.services is moved from here and must not be read afterwards.
  _content = new SetupContentWidget(*_model, std::move(options.services), this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(_content);
}

SetupWidget::~SetupWidget() {
  // Both listeners are taken off first, so no callback reaches a page that is half gone.
  if (_linkDefaults) vnRemoveStatusListener(_linkDefaults.get());
  // _rpc and _refusals are set together, so one test covers both.
  if (_rpc != nullptr) _rpc->removeListener(_refusals.get());
  // The content goes before the view model it shows.
  delete _content;
  _content = nullptr;
  // The model is disposed while it still exists; the unique_ptr frees it after this body.
  _model->dispose();
}

void SetupWidget::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), vn::kit::theme(this).bg2);
}
