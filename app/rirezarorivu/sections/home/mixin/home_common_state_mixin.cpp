/*
 * Carries a typed partner ID from the connect button to the session window and supplies the
 * default services used on the way. onConnect filters the input, then _toPluginConnectPage gives a
 * continuation to the single-point check. That continuation runs the platform and plugin checks,
 * stores the code and calls _openPluginConnectPage. The service object is looked up again in each
 * step, so a newly installed one takes effect from the next step on. The continuation can outlive
 * the page, so it tests the shared _mixinAlive flag, which the destructor clears.
 */
#include "home_common_state_mixin.h"

#include "app_account.h"
#include "app_localizations.h"
#include "connect_self_alert.h"
#include "fast_code_utils.h"
#include "home_fastcode_view_model.h"
#include "home_tasks.h"
#include "home_view_model.h"
#include "l10n.h"
#include "local_mgr.h"
#include "pexa_router.h"
#include "plugin_manager_helper.h"
#include "provider_scope.h"
#include "router_dialog.h"
#include "search_provider.h"
#include "shell_events.h"
#include "single_point_mgr_model.h"
#include "sys_future_support.h"
#include "track_log.h"
#include "vn_event_bus.h"
#include "vn_host.h"
#include "vn_host_mgr.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

// --- defaults of what a connect reaches --------------------------------------------------------

namespace {

// Returned by reference so that install() can replace the pointer in place. It is null until
// something is installed.
std::shared_ptr<HomeConnectServices>& installedConnectServices() {
  static std::shared_ptr<HomeConnectServices> services;
  return services;
}

HomeConnectServices& connectServices() { return HomeConnectServices::instance(); }

}  // namespace

// The reference is good only while that object stays installed, because install() drops the
// previous pointer. Fetch it again after a suspension instead of keeping it.
HomeConnectServices& HomeConnectServices::instance() {
  static HomeConnectServices defaults;
  const auto& current = installedConnectServices();
  return current ? *current : defaults;
}

void HomeConnectServices::install(std::shared_ptr<HomeConnectServices> services) {
  installedConnectServices() = std::move(services);
}

bool HomeConnectServices::isLoginSuccessState() { return AppAccount::current().isLoginSuccessState(); }
QString HomeConnectServices::ownFastcode() { return HomeFastCodeViewModel::fastcode(); }
QCoro::Task<> HomeConnectServices::singleStatusConnectCheck(QWidget* context, std::function<void()> proceed) {
  auto* model = ProviderScope::maybeRead<SinglePointMgrModel>();
  // Without a model there is nothing to ask, so the connect goes straight on.
  if (model == nullptr) {
    if (proceed) proceed();
    co_return;
  }
  // The bool result is dropped: the caller learns of a pass only by proceed being run.
  QCoro::Task<bool> checking = model->singleStatusConnectCheck(context, std::move(proceed));
  co_await std::move(checking);
}
std::shared_ptr<VNHost> HomeConnectServices::hostByFastcode(const QString& fastcode) {
  const auto* search = ProviderScope::maybeRead<SearchProvider>();
  // A missing provider gives the same null as an unknown ID, and the connect then skips the
  // platform check.
  return search != nullptr ? search->getHostByFsCode(fastcode) : nullptr;
}
bool HomeConnectServices::needShowRemoteFile(const QString& fastcode) {
  const auto* search = ProviderScope::maybeRead<SearchProvider>();
  // A missing provider counts as support, so true does not prove that the host is known.
  return search == nullptr || search->needShowRemoteFile(fastcode);
}
bool HomeConnectServices::checkPlatforms(SystemType platform) { return SysFutureSupport::checkPlatforms(platform); }
bool HomeConnectServices::checkPlugin(PluginType type) { return SysFutureSupport::checkPlugin(type); }
void HomeConnectServices::saveInputCheckCode(const QString& code) { LocalMgr::share().saveInputCheckCode(code); }
QList<std::shared_ptr<VNHost>> HomeConnectServices::fastcodeHosts() { return VNHostMgr::share().fastcodeHosts(); }
void HomeConnectServices::openPluginConnectPage(std::shared_ptr<VNHost> host, PluginType type,
                                                const QString& visitCode) {
  if (!host) return;
  PluginOpenRequest request;
  request.visitCode = visitCode;
  vn::home::runDetached(PluginManagerHelper::openPluginConnectPage(
                            SessionHost::toClassOfMap(std::nullopt, host->toJsonMap()), type, std::move(request)),
                        u"[home_fc_control] [openPluginConnectPage] "_s);
}
void HomeConnectServices::showConnectSelfAlert(QWidget* context) { ConnectSelfAlert::show(context); }
void HomeConnectServices::info(const QString& line) { VnLogger::info(line); }
void HomeConnectServices::track(const QString& action, const QString& value) {
  TrackLog::Event event;
  event.clientPage = HomeFastCodeViewModel::kTrackPage;
  event.action = action;
  event.value = value;
  TrackLog::sendDataAnalysisEvent(event);
}

// --- the connect -------------------------------------------------------------------------------

HomeCommonStateMixin::HomeCommonStateMixin(HomeViewModel& vm, QWidget* context,
                                           std::function<PluginType()> getPluginType)
    : _mixinVm(&vm), _mixinContext(context), _getPluginType(std::move(getPluginType)) {}

// Continuations hold their own share of this flag, so it outlives the object and tells them not to
// touch it.
HomeCommonStateMixin::~HomeCommonStateMixin() { *_mixinAlive = false; }

QString HomeCommonStateMixin::pluginTypeText(PluginType type) { return toString(type); }

PluginType HomeCommonStateMixin::pluginTypeOf(const QString& text) {
  // The match is exact and case-sensitive: "File" or "PluginType.file" gives the desktop.
  return text == u"file"_s ? PluginType::file : PluginType::desktop;
}

QCoro::Task<> HomeCommonStateMixin::onConnect() {
  HomeConnectServices& services = connectServices();
  const PluginType type = _getPluginType ? _getPluginType() : PluginType::desktop;
  services.info(u"[home_fc_control] [onConnect] click connect button with plugin type: "_s + pluginTypeText(type));
  // The length is that of the displayed text, separators included: "123 456 789" has 11 characters
  // and passes, while "123 456 78" has 10 and ends here silently.
  if (!_mixinVm || _mixinVm->inputFastcodeShow.size() < 11) co_return;
  if (!services.isLoginSuccessState()) {
    showLoginGuideDialog();
    co_return;
  }
  // This compares the raw input, not the displayed text, and comes before the single-point check
  // so that a connect to this device stops early.
  if (_mixinVm->inputFastcode == services.ownFastcode()) {
    services.showConnectSelfAlert(_mixinContext.data());
    co_return;
  }
  // Both values are copied before the suspension, so typing during the check does not change the
  // connect under way.
  const QString fastcode = FastCodeUtils::trimString(_mixinVm->inputFastcodeShow);
  const QString code = _mixinVm->inputViCode.trimmed();
  co_await _toPluginConnectPage(fastcode, type, code);
}

// The strings are taken by value because a coroutine keeps its parameters in its frame, while
// references could dangle once it suspends.
QCoro::Task<> HomeCommonStateMixin::_toPluginConnectPage(QString fastcode, PluginType pluginType, QString code) {
  HomeConnectServices& services = connectServices();
  const std::shared_ptr<bool> alive = _mixinAlive;
  auto proceed = [this, alive, fastcode, pluginType, code] {
    // This must stay first: once the flag is false, `this` is no longer valid.
    if (!*alive) return;
    HomeConnectServices& checks = connectServices();
    const auto known = checks.hostByFastcode(fastcode);
    // Only a known host has a platform to test; an unknown partner passes on to the plugin check.
    if (known && !checks.checkPlatforms(known->expressPlatform())) return;
    if (!checks.checkPlugin(pluginType)) return;
    // Saved after the checks, so a refused connect leaves the local code list as it was.
    checks.saveInputCheckCode(code);
    _openPluginConnectPage(fastcode, pluginType, code);
  };
  co_await services.singleStatusConnectCheck(_mixinContext.data(), std::move(proceed));
}

void HomeCommonStateMixin::_openPluginConnectPage(const QString& fastcode, PluginType pluginType, const QString& code) {
  if (fastcode.isEmpty()) return;
  HomeConnectServices& services = connectServices();
  std::shared_ptr<VNHost> host;
  for (const auto& cached : services.fastcodeHosts()) {
    // Null entries are skipped and the first match wins; the comparison is exact, so the ID must
    // be spelled as in the cache.
    if (cached && cached->fastcode() == fastcode) {
      host = cached;
      break;
    }
  }
  // A partner that is not cached gets a host built from the ID alone, so a first connect works
  // too.
  if (!host) host = VNHost::fromRecentFastCodeJson(fastcode, QCborMap());
  services.openPluginConnectPage(host, pluginType, code);
}

void HomeCommonStateMixin::showLoginGuideDialog() {
  QWidget* context = _mixinContext.data();
  if (context == nullptr) return;
  const AppLocalizations& texts = getLocalizations(context);
  RouterDialog::ModalDialogOptions options;
  options.title = texts.searchRemoteHelp();
  options.content = texts.homeLoginForFastcodeControll();
  // The cancel button is used for registering, so cancelCallback is a real choice here and only
  // closeCallback dismisses without one.
  options.cancelText = texts.homeFreeRegister();
  options.sureText = texts.homeAccountLogin();
  options.sureCallback = [](QWidget* dialogContext) {
    // The event carries dialogContext, so it is published while the dialog is still open, before
    // the pop.
    VNEventBus::publish(LoginRequestEvent(dialogContext, LoginMode::login));
    PexaRouter::pop(dialogContext);
  };
  options.cancelCallback = [](QWidget* dialogContext) {
    VNEventBus::publish(LoginRequestEvent(dialogContext, LoginMode::register_));
    PexaRouter::pop(dialogContext);
  };
  options.closeCallback = [](QWidget* dialogContext) { PexaRouter::pop(dialogContext); };
  // The lambda captures nothing and takes its state as parameters, which are kept in the coroutine
  // frame. Captures would live in the temporary closure, which is gone after this statement. The
  // QPointer skips the dialog if the widget has been destroyed.
  vn::home::runDetached(
      [](QPointer<QWidget> where, RouterDialog::ModalDialogOptions dialog) -> QCoro::Task<> {
        if (where) co_await RouterDialog::showModalDialog(where.data(), std::move(dialog));
      }(QPointer<QWidget>(context), std::move(options)),
      u"[home_fc_control] [showLoginGuideDialog] "_s);
}
