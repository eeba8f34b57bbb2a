#include "home_unattended.h"

#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QWidget>

#include <exception>

#include "app_account.h"
#include "app_localizations.h"
#include "global.h"
#include "home_alert.h"
#include "home_services.h"
#include "home_tasks.h"
#include "host_manager_vm.h"
#include "host_row_action_services.h"
#include "l10n.h"
#include "local_host_add_failed_un_online.h"
#include "navigator_notifier.h"
#include "network_utils.h"
#include "pexa_plugin_ui_indicator_helper.h"
#include "process_dialog.h"
#include "provider_scope.h"
#include "shell_events.h"
#include "toast/pexa_toast.h"
#include "device_column_type.h"
#include "track_log.h"
#include "unattended_switch_widget.h"
#include "vn_client_utils.h"
#include "vn_event_bus.h"
#include "vn_host_mgr.h"
#include "vn_logger.h"
#include "vn_rc_config.h"
#include "vn_rpcclient_mgr.h"
#include "web/pexa_url_launcher.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The help page on reaching this PC remotely; a setting of this build.
constexpr char16_t kHelpPageUrl[] = u"https://help.vornic.example/unattended";

std::shared_ptr<HomeUnattendedServices>& installed() {
  static std::shared_ptr<HomeUnattendedServices> services;
  return services;
}

bool configFlag(VNRcConfigKeys key) {
  const std::shared_ptr<VNRcConfig> config = VNRcConfig::share();
  return config && config->boolField(key).value_or(false);
}

bool mounted(const QPointer<QWidget>& context) { return !context.isNull(); }

}  // namespace

// ---- services -------------------------------------------------------------------------------

bool HomeUnattendedServices::rpcConnected() { return VNRpcclientMgr::share().isConnect(); }

bool HomeUnattendedServices::isSignedIn() { return AppAccount::current().isLoginSuccessState(); }

std::shared_ptr<void> HomeUnattendedServices::onConfigChanged(std::function<void()> changed) {
  return HostRowActionServices::instance().onRcConfigChanged(std::move(changed));
}

void HomeUnattendedServices::addBindCallBack(std::function<void()> show) {
  HomeServices::instance().addBindCallBack(std::move(show));
}

bool HomeUnattendedServices::bindDevicelist() { return configFlag(VNRcConfigKeys::bindDevicelist); }

VerifyMethodAvailability HomeUnattendedServices::verifyMethods() {
  VerifyMethodAvailability methods;
  const std::shared_ptr<VNRcConfig> config = VNRcConfig::share();
  methods.curUserHavePwd = config && config->haveSysPwd().value_or(false);
  methods.useSystemUser = configFlag(VNRcConfigKeys::useSystemUser);
  methods.useCustomPassword = configFlag(VNRcConfigKeys::useCustomPassword);
  methods.useAppAuth = configFlag(VNRcConfigKeys::useAppAuth);
  return methods;
}

QCoro::Task<std::variant<int, bool>> HomeUnattendedServices::updateBindDeviceList(bool bind, bool clearPasswordData) {
  co_return co_await HostRowActionServices::instance().updateBindDeviceList(bind, clearPasswordData);
}

QCoro::Task<bool> HomeUnattendedServices::isNetworkAvailable() { co_return co_await NetworkUtils::isNetworkAvailable(); }

void HomeUnattendedServices::showAddHostFailed(const std::variant<int, bool>& outcome) {
  ProcessDialog::showAddHostFailed(outcome);
}

void HomeUnattendedServices::toast(QWidget* context, const QString& text) {
  QWidget* where = context != nullptr ? context : Global::appContextOrNull();
  if (where != nullptr) PexaToast::showToast(where, text);
}

QCoro::Task<> HomeUnattendedServices::setNeedAutoBindDeviceSP(bool on) {
  co_await HostRowActionServices::instance().setNeedAutoBindDeviceSP(on);
}

void HomeUnattendedServices::selectLocalHostOnDevicePage(QWidget* context) {
  if (HostManagerVm* vm = HostRowActionServices::instance().hostManagerVm(context)) vm->setIsClickAddHost(true);
}

DestinationHandlerType HomeUnattendedServices::currentTab() {
  const auto* notifier = ProviderScope::maybeRead<NavigatorNotifier>();
  return notifier != nullptr ? notifier->handlerType() : DestinationHandlerType::home;
}

void HomeUnattendedServices::changeTab(QWidget* context, DestinationHandlerType type, const QVariant& arguments) {
  NavigatorNotifier::changeTab(context, type, arguments);
}

void HomeUnattendedServices::publishSetupLocation(SetupAnchor anchor) { VNEventBus::publish(SetupLocationEvent(anchor)); }

QCoro::Task<std::variant<int, bool>> HomeUnattendedServices::bindClient() { co_return co_await VnClientUtils::bindClient(); }

QCoro::Task<bool> HomeUnattendedServices::unBindClient() { co_return co_await VnClientUtils::unBindClient(); }

bool HomeUnattendedServices::selfPartnerPluginEnabled() {
  const std::shared_ptr<VNHost>& self = VNHostMgr::share().selfHost();
  if (!self) return false;
  return PexaPluginUiIndicatorHelper::ofQfl(*self) != PexaPluginUiIndicator::off ||
         PexaPluginUiIndicatorHelper::ofFnc(*self) != PexaPluginUiIndicator::off;
}

QCoro::Task<std::optional<bool>> HomeUnattendedServices::showUnbindConfirmDialog(QString text, QWidget* context,
                                                                                 QString title) {
  co_return co_await DeviceItemUtils::showUnbindConfirmDialog(std::move(text), context, std::move(title));
}

void HomeUnattendedServices::track(const QString& page, const QString& action, const QString& value) {
  TrackLog::Event event;
  event.clientPage = page;
  event.action = action;
  event.value = value;
  TrackLog::sendDataAnalysisEvent(event);
}

void HomeUnattendedServices::requestSignIn(QWidget* context) {
  VNEventBus::publish(LoginRequestEvent(context, LoginMode::login, std::nullopt, false));
}

void HomeUnattendedServices::openHelpPage() {
  const QUrl address(QString::fromUtf16(kHelpPageUrl));
  if (!QDesktopServices::openUrl(address)) PexaUrlLauncher::tellNotOpened(address.toString());
}

HomeUnattendedServices& HomeUnattendedServices::instance() {
  static HomeUnattendedServices defaults;
  return installed() ? *installed() : defaults;
}

void HomeUnattendedServices::install(std::shared_ptr<HomeUnattendedServices> services) {
  installed() = std::move(services);
}

// ---- switching ------------------------------------------------------------------------------

void HomeUnattended::handleUnattendedSwitch(QWidget* context, bool turnOn, UnattendedSwitchOptions options) {
  vn::home::runDetached(handleUnattendedSwitchTask(context, turnOn, options),
                        u"[home_unattended] [handleUnattendedSwitch] "_s);
}

QCoro::Task<> HomeUnattended::handleUnattendedSwitchTask(QWidget* context, bool turnOn,
                                                         UnattendedSwitchOptions options) {
  if (!checkRcpStatus()) {
    HomeUnattendedServices::instance().addBindCallBack([] { showRpcAddHostErrorDialog(Global::appContextOrNull()); });
    co_return;
  }
  if (_needsSetAccessPassword()) co_return;
  co_await _setToDeviceList(context, turnOn, options.specialUnattended, options.goToList, options.clearPasswordData);
}

bool HomeUnattended::checkRcpStatus() { return HomeUnattendedServices::instance().rpcConnected(); }

void HomeUnattended::showRpcAddHostErrorDialog(QWidget* /*context*/) {
  QWidget* root = Global::appContextOrNull();
  if (root == nullptr) {
    VnLogger::error(u"[home_unattended] [showRpcAddHostErrorDialog] no root context"_s);
    return;
  }
  LocalHostAddFailedUnOnline::Options options;
  options.rejoinCallback = [] {
    HomeUnattendedServices& services = HomeUnattendedServices::instance();
    services.track(QString::fromUtf16(vn::home::kHomePage), u"首页_绑定主机失败"_s, u"重新绑定"_s);
    vn::home::runDetached(
        []() -> QCoro::Task<> {
          const std::variant<int, bool> outcome = co_await HomeUnattendedServices::instance().bindClient();
          HomeUnattendedServices::instance().showAddHostFailed(outcome);
        }(),
        u"[home_unattended] [showRpcAddHostErrorDialog] rejoin: "_s);
  };
  options.closeCallback = [] {
    HomeUnattendedServices& services = HomeUnattendedServices::instance();
    services.track(QString::fromUtf16(vn::home::kHomePage), u"首页_绑定主机失败"_s, u"取消"_s);
    vn::home::runDetached([]() -> QCoro::Task<> { co_await HomeUnattendedServices::instance().unBindClient(); }(),
                          u"[home_unattended] [showRpcAddHostErrorDialog] close: "_s);
  };
  vn::home::runDetached(LocalHostAddFailedUnOnline::show(root, std::move(options)),
                        u"[home_unattended] [showRpcAddHostErrorDialog] "_s);
}

QCoro::Task<> HomeUnattended::_setToDeviceList(QWidget* context, bool turnOn, bool specialUnattended, bool goToList,
                                               bool clearPasswordData) {
  const QPointer<QWidget> where(context);
  HomeUnattendedServices& services = HomeUnattendedServices::instance();
  try {
    if (turnOn && services.bindDevicelist()) {
      UnattendedDialogs::navigateToDeviceListPage(context);
      co_return;
    }
    const std::variant<int, bool> outcome =
        co_await HomeUnattendedServices::instance().updateBindDeviceList(turnOn, clearPasswordData);
    if (!mounted(where)) co_return;
    const bool* flag = std::get_if<bool>(&outcome);
    const bool success = flag != nullptr && *flag;
    if (!success && turnOn) {
      const int* code = std::get_if<int>(&outcome);
      if (specialUnattended && code != nullptr && *code < 0) {
        const bool online = co_await HomeUnattendedServices::instance().isNetworkAvailable();
        if (!online) {
          if (mounted(where)) co_await UnattendedDialogs::showUnattendedModeNetworkDialog(where.data());
          co_return;
        }
      }
      if (mounted(where)) HomeUnattendedServices::instance().showAddHostFailed(outcome);
      co_return;
    }
    if (!success) {
      HomeUnattendedServices::instance().toast(where.data(), getLocalizations(where.data()).closeFailed());
      co_return;
    }
    if (turnOn) co_await _addToDeviceListSet(where.data(), turnOn, specialUnattended, goToList);
  } catch (const std::exception& error) {
    VnLogger::info(u"[home_unattended] [_setToDeviceList] "_s + QString::fromUtf8(error.what()));
  }
}

QCoro::Task<> HomeUnattended::_addToDeviceListSet(QWidget* context, bool turnOn, bool specialUnattended, bool goToList) {
  const QPointer<QWidget> where(context);
  try {
    co_await HomeUnattendedServices::instance().setNeedAutoBindDeviceSP(turnOn);
    if (!mounted(where)) co_return;
    HomeUnattendedServices::instance().selectLocalHostOnDevicePage(where.data());
    if (specialUnattended) {
      co_await _navigateToSettingsPage(where.data());
    } else if (goToList) {
      UnattendedDialogs::navigateToDeviceListPage(where.data());
    }
  } catch (const std::exception& error) {
    VnLogger::info(u"[home_unattended] [_addToDeviceListSet] "_s + QString::fromUtf8(error.what()));
  }
}

QCoro::Task<> HomeUnattended::_navigateToSettingsPage(QWidget* context) {
  const QPointer<QWidget> where(context);
  const AppLocalizations& texts = getLocalizations(context);
  vn::home::HomeAlert alert;
  alert.title = texts.unattendedModeIsOn();
  alert.content = texts.moreSettingsInLocalInfo();
  alert.sureText = texts.allRight();
  alert.showCloseButton = true;
  const bool sure = co_await vn::home::showHomeAlert(context, std::move(alert));
  if (!sure || !mounted(where)) co_return;
  HomeUnattendedServices& services = HomeUnattendedServices::instance();
  if (services.currentTab() == DestinationHandlerType::setup) co_return;
  services.changeTab(where.data(), DestinationHandlerType::setup, {});
  services.publishSetupLocation(SetupAnchor{SetupNavigationHandlerType::thisHost, SetupAnchorNames::none});
}

QCoro::Task<> HomeUnattended::closeUnattendedMode(QWidget* context) {
  const QPointer<QWidget> where(context);
  const AppLocalizations& texts = getLocalizations(context);
  HomeUnattendedServices& services = HomeUnattendedServices::instance();
  const QString text = services.selfPartnerPluginEnabled() ? texts.closeUnattendedModeConfirmHintWithQflFnc()
                                                           : texts.closeUnattendedModeConfirmHint();
  const std::optional<bool> answer =
      co_await HomeUnattendedServices::instance().showUnbindConfirmDialog(text, context, texts.closeUnattendedMode());
  if (!answer || !mounted(where)) co_return;
  UnattendedSwitchOptions options;
  options.clearPasswordData = *answer;
  handleUnattendedSwitch(where.data(), false, options);
  HomeUnattendedServices::instance().track(u"设置_本机信息"_s, u"无人值守模式"_s, u"关闭"_s);
}

bool HomeUnattended::switchOnState() {
  HomeUnattendedServices& services = HomeUnattendedServices::instance();
  return services.bindDevicelist() && services.verifyMethods().hasAnyMethod();
}

bool HomeUnattended::isOpenUnattended(bool signedIn) { return signedIn && switchOnState(); }

void HomeUnattended::installSwitchHooks() {
  UnattendedSwitchWidget::Hooks& hooks = UnattendedSwitchWidget::hooks();
  hooks.value = [] { return switchOnState(); };
  hooks.bindDevicelist = [] { return HomeUnattendedServices::instance().bindDevicelist(); };
  hooks.handleUnattendedSwitch = [](QWidget* context, bool enable) { handleUnattendedSwitch(context, enable); };
  hooks.closeUnattendedMode = [](QWidget* context) {
    vn::home::runDetached(closeUnattendedMode(context), u"[home_unattended] [_closeUnattendedMode] "_s);
  };
}

// ---- dialogs ----------------------------------------------------------------------------------

QCoro::Task<> UnattendedDialogs::showUnattendedModeNetworkDialog(QWidget* context) {
  const AppLocalizations& texts = getLocalizations(context);
  vn::home::HomeAlert alert;
  alert.title = texts.enableUnattendedModeFailed();
  alert.content = texts.enableUnattendedModeFailedNetwork();
  alert.sureText = texts.close();
  co_await vn::home::showHomeAlert(context, std::move(alert));
}

QCoro::Task<bool> UnattendedDialogs::showUnattendedModeNumLimitDialog(QWidget* context) {
  const AppLocalizations& texts = getLocalizations(context);
  vn::home::HomeAlert alert;
  alert.title = texts.enableUnattendedModeFailed();
  alert.content = texts.enableUnattendedModeFailedNum();
  alert.cancelText = texts.close();
  alert.sureText = texts.viewDeviceList();
  auto showing = vn::home::showHomeAlert(context, std::move(alert));
  const bool viewList = co_await std::move(showing);
  co_return viewList;
}

void UnattendedDialogs::navigateToDeviceListPage(QWidget* context) {
  if (context == nullptr) return;
  HomeUnattendedServices& services = HomeUnattendedServices::instance();
  QVariantMap arguments{{u"addLocalHost"_s, true}, {u"isAdd"_s, services.bindDevicelist()}};
  services.changeTab(context, DestinationHandlerType::device, arguments);
}
