#include "vn_plugin_connect_services.h"

#include <QtWidgets/QWidget>

#include "dialog/pexa_alert_dialog.h"
#include "global.h"
#include "host_manager_vm.h"
#include "kit/kit_router.h"
#include "app_localizations.h"
#include "l10n.h"
#include "plugin_manager_helper.h"
#include "plugin_mgr_p.h"
#include "provider_scope.h"
#include "session_host.h"
#include "i_main_window_messenger.h"
#include "safe_shared_preferences_utils.h"
#include "shared_preferences_message_utils.h"
#include "shared_preferences_utils.h"
#include "single_point_mgr_model.h"
#include "sub_store_provider.h"
#include "sys_future_support.h"
#include "vn_host.h"
#include "vn_host_mgr.h"
#include "vn_logger.h"
#include "vn_window_info.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::shared_ptr<VnPluginConnectServices>& connectServicesSlot() {
  static std::shared_ptr<VnPluginConnectServices> services;
  return services;
}

// One alert card over `context` with the given texts; completes when it was closed.
QCoro::Task<> showAlert(const QWidget* context, QString title, QString content, QString sureText,
                        std::optional<QString> cancelText) {
  vn::kit::KitRouter::Builder builder = [=](QWidget* parent) -> QWidget* {
    auto* card = new PexaAlertDialog({}, parent);
    QPointer<PexaAlertDialog> guard(card);
    PexaAlertDialog::Options options;
    options.title = title;
    options.content = content;
    options.sureText = sureText;
    options.showCancelBtn = cancelText.has_value();
    options.cancelText = cancelText;
    options.sureCallback = [guard] {
      if (guard) vn::kit::popKitRoute(guard, true);
    };
    options.cancelCallback = [guard] {
      if (guard) vn::kit::popKitRoute(guard, false);
    };
    card->setOptions(std::move(options));
    return card;
  };
  auto shown = vn::kit::showKitDialog(std::move(builder), context);
  co_await std::move(shown);
}

}  // namespace

std::shared_ptr<VnPluginConnectServices> makeDefaultPluginConnectServices() {
  return std::shared_ptr<VnPluginConnectServices>(new VnPluginConnectServices());
}

VnPluginConnectServices& VnPluginConnectServices::instance() {
  if (!connectServicesSlot()) connectServicesSlot() = makeDefaultPluginConnectServices();
  return *connectServicesSlot();
}

void VnPluginConnectServices::install(std::shared_ptr<VnPluginConnectServices> services) {
  connectServicesSlot() = std::move(services);
}

QCoro::Task<bool> VnPluginConnectServices::fullDiskAccess(QPointer<QWidget>, PluginType) { co_return true; }

QString VnPluginConnectServices::thisDeviceFastcode() { return SubStoreProvider::getLocalFastCode(); }

void VnPluginConnectServices::showConnectSelfAlert(QPointer<QWidget> context) {
  const AppLocalizations& texts = l10n();
  vn::plugin_mgr::detachTask(showAlert(context ? context.data() : Global::appContextOrNull(), texts.remoteOthers(),
                                       texts.homeCannotConnectSelfFastcode(), texts.allRight(), std::nullopt),
                             u"[vn_plugin_connect_services] [showConnectSelfAlert] failed: "_s);
}

std::shared_ptr<VNHost> VnPluginConnectServices::hostByFastcode(const QString& fastcode) {
  std::shared_ptr<VNHost> found;
  const VNHostMgr& hosts = VNHostMgr::share();
  for (const auto& list : {hosts.fastcodeHosts(), hosts.remoteHosts()}) {
    for (const auto& host : list) {
      if (host && host->fastcode() == fastcode) found = host;
    }
  }
  return found;
}

QCoro::Task<bool> VnPluginConnectServices::checkPlatform(QPointer<QWidget>, std::shared_ptr<VNHost> host) {
  if (!host) co_return false;
  co_return SysFutureSupport::checkPlatforms(host->expressPlatform());
}

// The single-point rule is an access rule: an engine without the account's single-point model
// (a sub-window engine) cannot tell whether this client holds the switch, so it refuses.
QCoro::Task<bool> VnPluginConnectServices::singlePointCheck(QPointer<QWidget> context, bool apiRequest) {
  auto* model = ProviderScope::maybeRead<SinglePointMgrModel>();
  if (model == nullptr) {
    VnLogger::error(u"[vn_plugin_connect_services] [singlePointCheck] no single-point model in this engine, refused"_s);
    co_return false;
  }
  auto checking = model->singleStatusConnectCheck(context.data(), [] {}, apiRequest);
  co_return co_await std::move(checking);
}

QCoro::Task<bool> VnPluginConnectServices::isFeatureSupported(QPointer<QWidget>, PluginType type) {
  co_return SysFutureSupport::checkPlugin(type);
}

QCoro::Task<bool> VnPluginConnectServices::checkMobileNetwork(QPointer<QWidget>) { co_return true; }

QCoro::Task<bool> VnPluginConnectServices::hostListCheckMobileGrant(std::shared_ptr<VNHost> host, QPointer<QWidget> context,
                                                                    std::function<void(std::shared_ptr<VNHost>)> retry,
                                                                    PluginType type) {
  auto* hosts = ProviderScope::maybeRead<HostManagerVm>();
  if (hosts == nullptr) {
    VnLogger::warning(u"[vn_plugin_connect_services] [hostListCheckMobileGrant] no host list in this engine, connect refused"_s);
    co_return false;
  }
  auto checking = hosts->checkMobileGrant(std::move(host), context, std::move(retry), type);
  co_return co_await std::move(checking);
}

QString VnPluginConnectServices::signedInAccountName() { return VNWindowInfo::share().name; }

// A session window has no preference box of its own: it reads and writes the main window's.
QCoro::Task<QVariant> VnPluginConnectServices::preference(QString key) {
  auto read = SafeSharedPreferencesUtils::getData(std::move(key), QString());
  co_return co_await std::move(read);
}

QCoro::Task<bool> VnPluginConnectServices::setPreference(QString key, QVariant value) {
  const IMainWindowMessenger* messenger = SharedPreferencesMessageUtils::messenger();
  if (messenger != nullptr && messenger->isSubWindow()) {
    co_await SharedPreferencesMessageUtils::setData(std::move(key), std::move(value));
    co_return true;
  }
  co_return co_await SharedPreferencesUtils::setData(std::move(key), std::move(value));
}

QCoro::Task<> VnPluginConnectServices::showFirstSeamlessTips() {
  const AppLocalizations& texts = l10n();
  co_await showAlert(Global::appContextOrNull(), texts.rdQuitTitle(), texts.firstSeamlessConnection(),
                     texts.allRight(), texts.cancel());
}

QCoro::Task<> VnPluginConnectServices::openConnectPage(std::shared_ptr<VNHost> host, PluginType type,
                                                       PluginConnectOpenRequest request) {
  PluginOpenRequest open;
  open.seamlessPath = request.seamlessPath;
  open.isFirstSeamless = request.isFirstSeamless;
  open.taskId = request.taskId;
  open.successTaskFun = request.successTaskFun;
  co_await PluginManagerHelper::openPluginConnectPage(SessionHost::toClassOfMap(std::nullopt, host->toJsonMap()),
                                                      type, std::move(open));
}
