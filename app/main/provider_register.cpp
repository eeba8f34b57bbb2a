#include "provider_register.h"

#include "account_detail_view_model.h"
#include "add_device_provider.h"
#include "app_helper.h"
#include "change_account_state_notifier.h"
#include "change_full_screen_provider.h"
#include "client_connect_view_model.h"
#include "device_list_view_model.h"
#include "file_flash_transfer_notifier.h"
#include "group_view_model.h"
#include "hardware_ad_view_model.h"
#include "hardware_detail_view_model.h"
#include "hardware_view_model.h"
#include "host_manager_vm.h"
#include "home_view_model.h"
#include "info_view_model.h"
#include "login_view_model.h"
#include "navigator_notifier.h"
#include "network_checker.h"
#include "projection_view_model.h"
#include "remote_update_provider.h"
#include "search_provider.h"
#include "show_guide_notifier.h"
#include "single_point_mgr_model.h"
#include "switch_version_view_model.h"
#include "theme_provider.h"
#include "theme_web_provider.h"
#include "top_bar_view_model.h"
#include "upgrade_setup_view_model.h"
#include "vn_host_mgr.h"
#include "vn_rc_config.h"
#include "vnrc_config_model.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Construction starts loading the stored mode, so the frame's loading screen ends as soon as it can.
std::unique_ptr<ThemeModeNotifier> loadingThemeModeNotifier() {
  auto notifier = std::make_unique<ThemeModeNotifier>();
  vn::app::AppHelper::startDetached(notifier->load(), u"[provider_register] [ThemeModeNotifier] load failed: "_s);
  return notifier;
}

// The device page's host list over the engine's host cache and group entries, following the
// configuration.
std::unique_ptr<HostManagerVm> makeHostManagerVm() {
  auto vm = std::make_unique<HostManagerVm>(VNHostMgr::share(), GroupViewModel::share());
  if (const std::shared_ptr<VNRcConfig> config = VNRcConfig::share()) vm->listenToConfig(*config);
  return vm;
}

// Over the same cache, reading and clearing the host list's selection when its form switches.
std::unique_ptr<DeviceListViewModel> makeDeviceListViewModel() {
  return std::make_unique<DeviceListViewModel>(VNHostMgr::share(), ProviderScope::maybeRead<HostManagerVm>());
}

}  // namespace

QList<ProviderEntry> ProviderRegister::offerProvider() {
  QList<ProviderEntry> list;
  list << ProviderEntry::of<ThemeModeNotifier>(u"ThemeModeNotifier"_s, true, &loadingThemeModeNotifier)
       << ProviderEntry::of<LoginViewModel>(u"LoginViewModel"_s) << ProviderEntry::of<SearchProvider>(u"SearchProvider"_s)
       << ProviderEntry::of<AddDeviceProvider>(u"AddDeviceProvider"_s) << ProviderEntry::of<InfoViewModel>(u"InfoViewModel"_s, true)
       << ProviderEntry::of<HomeViewModel>(u"HomeViewModel"_s) << ProviderEntry::of<HostManagerVm>(u"HostManagerVm"_s, false, &makeHostManagerVm)
       << ProviderEntry::of<VNRcConfigModel>(u"VNRcConfigModel"_s) << ProviderEntry::of<HardwareViewModel>(u"HardwareViewModel"_s)
       << ProviderEntry::of<HardwareAdViewModel>(u"HardwareAdViewModel"_s)
       << ProviderEntry::of<HardwareDetailViewModel>(u"HardwareDetailViewModel"_s)
       << ProviderEntry::of<SinglePointMgrModel>(u"SinglePointMgrModel"_s) << ProviderEntry::of<UpgradeSetupViewModel>(u"UpgradeSetupViewModel"_s, true)
       << ProviderEntry::of<ChangeAccountStateNotifier>(u"ChangeAccountStateNotifier"_s)
       << ProviderEntry::of<NavigatorNotifier>(u"NavigatorNotifier"_s, true) << ProviderEntry::of<ClientConnectViewModel>(u"ClientConnectViewModel"_s)
       << ProviderEntry::of<NetworkChecker>(u"NetworkChecker"_s) << ProviderEntry::of<DeviceListViewModel>(u"DeviceListViewModel"_s, false, &makeDeviceListViewModel)
       << ProviderEntry::of<TopBarViewModel>(u"TopBarViewModel"_s) << ProviderEntry::of<ShowGuideNotifier>(u"ShowGuideNotifier"_s)
       << ProviderEntry::of<ChangeFullScreenProvider>(u"ChangeFullScreenProvider"_s)
       << ProviderEntry::of<RemoteUpdateProvider>(u"RemoteUpdateProvider"_s)
       << ProviderEntry::of<AccountDetailViewModel>(u"AccountDetailViewModel"_s) << ProviderEntry::of<SwitchVersionViewModel>(u"SwitchVersionViewModel"_s)
       // The desktop client always has the projection entry.
       << ProviderEntry::of<ProjectionViewModel>(u"ProjectionViewModel"_s);
  return list;
}

QList<ProviderEntry> ProviderRegister::offerForSubWindow() {
  return {ProviderEntry::of<ThemeWebProvider>(u"ThemeWebProvider"_s),
          ProviderEntry::of<ChangeFullScreenProvider>(u"ChangeFullScreenProvider"_s),
          ProviderEntry::of<FileFlashTransferNotifier>(u"FileFlashTransferNotifier"_s),
          ProviderEntry::of<RemoteUpdateProvider>(u"RemoteUpdateProvider"_s),
          ProviderEntry::of<ShowGuideNotifier>(u"ShowGuideNotifier"_s)};
}
