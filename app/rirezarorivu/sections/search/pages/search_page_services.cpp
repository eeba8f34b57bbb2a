#include "search_page_services.h"

#include <QtWidgets/QWidget>

#include <utility>

#include "app_account.h"
#include "app_config_provider.h"
#include "control_tip_widget.h"
#include "device_page_open.h"
#include "hot_ad_widget.h"
#include "top_bar_view_model.h"
#include "device_widget_open.h"
#include "hardware_goto_utils.h"
#include "host_manager_vm.h"
#include "input_check_code_store.h"
#include "input_method_utils.h"
#include "local_mgr.h"
#include "mobile_network_tips.h"
#include "navigator_notifier.h"
#include "plugin_manager_helper.h"
#include "provider_scope.h"
#include "search_models.h"
#include "search_provider.h"
#include "shell_events.h"
#include "track_log.h"
#include "vn_event_bus.h"
#include "vn_host.h"
#include "vn_logger.h"
#include "vn_rc_config.h"

using namespace Qt::Literals::StringLiterals;

namespace {

SearchPageServices defaults() {
  SearchPageServices s;
  s.provider = [] { return ProviderScope::maybeRead<SearchProvider>(); };
  s.isSignedIn = [] { return AppAccount::current().isLoginSuccessState(); };
  s.userId = [] { return AppAccount::current().userId(); };
  s.navigationType = [] {
    auto* notifier = ProviderScope::maybeRead<NavigatorNotifier>();
    return notifier != nullptr ? notifier->navigationType() : PexaNavigationType::drawer;
  };
  s.changeTab = [](QWidget* context, DestinationHandlerType type) { NavigatorNotifier::changeTab(context, type); };
  s.track = [](const QString& page, const QString& action, const QString& value) {
    TrackLog::Event event;
    event.clientPage = page;
    event.action = action;
    event.value = value;
    TrackLog::sendDataAnalysisEvent(event);
  };
  s.requestLogin = [](QWidget* context) { VNEventBus::publish(LoginRequestEvent(context, LoginMode::login, {}, false)); };
  s.ownFastcode = [] { return DeviceOpenServices::instance().ownFastcode(); };
  s.checkPlatforms = [](SystemType platform) { return DeviceOpenServices::instance().checkPlatforms(platform); };
  s.checkPlugin = [](PluginType type) { return DeviceOpenServices::instance().checkPlugin(type); };
  s.checkMobileNetwork = [](QWidget* context) { return MobileNetworkTips::checkMobileNetwork(context); };
  s.singlePointCheck = [](QWidget* context) { return DeviceOpenServices::instance().singlePointCheck(context); };
  s.showConnectSelfAlert = [](QWidget* context) { DeviceOpenServices::instance().showConnectSelfAlert(context); };
  s.openSession = [](std::shared_ptr<VNHost> host, PluginType type, std::optional<QString> visitCode) {
    if (!host) return;
    PluginOpenRequest request;
    request.visitCode = std::move(visitCode);
    PluginManagerHelper::openPluginConnectPage(SessionHost::toClassOfMap(std::nullopt, host->toJsonMap()), type,
                                               std::move(request));
  };
  s.saveInputCheckCode = [](QString code) -> QCoro::Task<> { co_await InputCheckCodeStore::save(std::move(code)); };
  s.changeInputMethod = [](bool hasFocus) { InputMethodUtils::changeFocus(hasFocus); };
  s.hostManagerVm = [] { return ProviderScope::maybeRead<HostManagerVm>(); };
  s.openDevicePage = [](QWidget* context) { DevicePageOpen::open(context); };
  s.openHardware = [](QWidget* context, std::shared_ptr<SearchHostModel> hit) -> QCoro::Task<> {
    if (!hit || !hit->hardware) co_return;
    std::shared_ptr<WakeupDeviceItem> device = hit->hardware;
    co_await HardwareGotoUtils::openSearchHit(context, std::move(device));
  };
  s.hotAd = [](QWidget* parent) -> QWidget* {
    auto* topBar = ProviderScope::maybeRead<TopBarViewModel>();
    auto* ad = new HotAdWidget({}, topBar ? topBar->searchAdInfo() : std::nullopt, topBar, parent);
    if (topBar != nullptr) {
      QObject::connect(topBar, &TopBarViewModel::changed, ad, [ad, topBar] { ad->setAdInfo(topBar->searchAdInfo()); });
    }
    return ad;
  };
  s.controlTip = [](bool onlyHelpLink, QWidget* parent) -> QWidget* { return new ControlTipWidget(onlyHelpLink, parent); };
  s.reloadSearchAd = [] {
    if (auto* topBar = ProviderScope::maybeRead<TopBarViewModel>()) {
      QCoro::Task<> loading = topBar->getAdvertiseInfo();
      Q_UNUSED(loading);
    }
  };
  s.isShowSmartHardwareInSetting = [] { return AppConfigProvider::isShowSmartHardwareInSetting(); };
  s.searchAdInfo = []() -> std::optional<AdvertisementInfo> {
    auto* topBar = ProviderScope::maybeRead<TopBarViewModel>();
    return topBar != nullptr ? topBar->searchAdInfo() : std::nullopt;
  };
  s.watchSearchAd = [](QObject* receiver, std::function<void()> onChange) -> QMetaObject::Connection {
    auto* topBar = ProviderScope::maybeRead<TopBarViewModel>();
    if (topBar == nullptr) return {};
    return QObject::connect(topBar, &TopBarViewModel::changed, receiver, std::move(onChange));
  };
  // Unset (the settings not loaded yet) counts as off, as in the top bar.
  s.advertMessage = [] { return VNRcConfig::share()->boolField(VNRcConfigKeys::advertMessage).value_or(false); };
  s.isSearchAdClosed = [] {
    auto* topBar = ProviderScope::maybeRead<TopBarViewModel>();
    return topBar != nullptr && topBar->isCloseSearchAd();
  };
  s.takeNextSearchAd = [] {
    if (auto* topBar = ProviderScope::maybeRead<TopBarViewModel>()) {
      QCoro::Task<> taking = topBar->getTransAdInfo();
      Q_UNUSED(taking);
    }
  };
  s.closeSearchAd = [] {
    if (auto* topBar = ProviderScope::maybeRead<TopBarViewModel>()) topBar->setIsCloseSearchAd();
  };
  return s;
}

}  // namespace

SearchPageServices& SearchPageServices::hooks() {
  static SearchPageServices services = defaults();
  return services;
}

void SearchPageServices::reset() { hooks() = defaults(); }
