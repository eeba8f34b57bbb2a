/*
 * Wires the switch to the classic client into the main window. The install call fills hooks and
 * registers objects that the top bar, the host store, the plug-in upgrade and the version closure
 * use later; accounts and client ids are read when asked for. The feedback page can be reached by
 * its route or pushed by the top bar, and both ways build the same widget.
 */
#include "version_switch_startup.h"

#include <memory>

#include "build_portrait_space.h"
#include "exception_text.h"
#include "feedback_page.h"
#include "global.h"
#include "host_store_manager.h"
#include "host_store_manager_services.h"
#include "pexa_normal_page.h"
#include "pexa_router.h"
#include "plug_upgrade_helper.h"
#include "provider_scope.h"
#include "router_register.h"
#include "switch_version.h"
#include "switch_version_download_widget.h"
#include "switch_version_view_model.h"
#include "top_bar_services.h"
#include "version_closure_mgr.h"
#include "vn_account.h"
#include "vn_account_mgr.h"
#include "vn_logger.h"
#include "vn_rpcclient_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::app {

namespace {

// The sub-window's "methodSwitchVersion" and the not-supported tips dialog switch without the
// service's switch request; a hand-over the service did not take stops them like the view model.
class HandOverSwitch final : public ISwitchVersion {
 public:
  QCoro::Task<> startSwitchVersion() override {
    auto handing = SwitchVersion::instance().startSwitchVersion();
    // False means the hand-over did not land; an exception from the switch itself passes straight
    // to the caller and skips the block below.
    const bool landed = co_await std::move(handing);
    if (!landed) {
      VnLogger::error(u"[switch_version_view_model] [switchVersion] switch failed: the hand-over did not reach the local service"_s);
      // The exit flag is put back before the throw, as nothing after the throw runs. Without this
      // the app would go on with the flag still set by a switch that failed.
      Global::isExitApp().setValue(false);
      throw std::runtime_error("hand-over incomplete");
    }
  }
  void windowsSwitchVersion() override {
    // A QCoro task starts running at once and goes on after its handle is dropped, so this returns
    // without waiting and a failure inside does not reach the caller.
    QCoro::Task<> starting = SwitchVersion::instance().windowsSwitchVersion();
    Q_UNUSED(starting)
  }
};

QString signedInAccountName() {
  // Holding the shared pointer keeps the account alive while its name is read; signed out gives an
  // empty name.
  const std::shared_ptr<VNAccount> account = VNAccountMgr::share().currentAccount();
  return account ? account->name() : QString();
}

}  // namespace

QCoro::Task<bool> pushFeedbackPage(QWidget* context) {
  // Not opaque: the main window stays visible under the page's card.
  auto page = std::make_shared<PexaNormalPage>([](QWidget* parent) -> QWidget* { return new FeedbackPage(parent); },
                                               u"/feedback"_s, /*opaque=*/false);
  QCoro::Task<QVariant> pushing = PexaRouter::push(context, page);
  const QVariant result = co_await std::move(pushing);
  // Only a real bool true counts. A page closed without a value, or one returning the number 1 or
  // the text "true", gives false, because the type is checked before the value.
  co_return result.typeId() == QMetaType::Bool && result.toBool();
}

void installVersionSwitchServices() {
  RouterRegister::setComponent(u"/feedback"_s, [](QWidget* parent, const QVariant&) { return new FeedbackPage(parent); });
  TopBarServices& bar = TopBarServices::hooks();
  bar.pushFeedbackPage = &pushFeedbackPage;
  bar.showSwitchVersionDownload = [](QWidget* context) {
    QCoro::Task<> shown = SwitchVersionDownloadWidget::show(context, ProviderScope::maybeRead<SwitchVersionViewModel>());
    Q_UNUSED(shown)
  };
  HostStoreManager::setSwitchVersion(std::make_shared<HandOverSwitch>());
  // Account and client id are passed as functions, so a sign-in or a new id after start-up is seen
  // without setting the context again.
  PlugUpgradeHelper::setContext({.account = signedInAccountName,
                                 .lang = {},
                                 .clientId = [] { return VNRpcclientMgr::share().getClientId(); }});
  VersionClosureMgr::share()->init();
  BuildPortraitSpace::install();
}

}  // namespace vn::app
