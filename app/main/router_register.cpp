#include "router_register.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtGui/QColor>

#include <memory>
#include <utility>

#include "account_info_widget.h"
#include "nabbit_dialogs.h"
#include "add_account_widget.h"
#include "account_rc_rules_pages.h"
#include "account_web_pages.h"
#include "app_remote_backlist_widget.h"
#include "benefits_page.h"
#include "add_device_page.h"
#include "app_setup_pages.h"
#include "auth_verification_page.h"
#include "blacklist_dialog_manager.h"
#include "build_land_space_services.h"
#include "control_setup_widget.h"
#include "credit_qr_result_page.h"
#include "device_widget.h"
#include "device_grant_widget.h"
#include "dialog_page.h"
#include "hardware_detil_widget.h"
#include "hardware_goto_utils.h"
#include "hardware_view_model.h"
#include "hardware_widget.h"
#include "mixin_group_manage.h"
#include "home.h"
#include "home_page.h"
#include "home_unattended.h"
#include "index_page.h"
#include "launch_page.h"
#include "login_widget.h"
#include "message_widget.h"
#include "miltiple_tab_plugin_connect_widget.h"
#include "navigator_utils.h"
#include "notification_page.h"
#include "pexa_activity_vorn_page.h"
#include "pexa_material_page.h"
#include "pc_login_page.h"
#include "pexa_router.h"
#include "pexa_safe_convert.h"
#include "plugin_connect_widget.h"
#include "pending.h"
#include "projection_widget.h"
#include "provider_scope.h"
#include "qrcode_auth_login_widget.h"
#include "register_page.h"
#include "ip_limit_widget.h"
#include "safe_pieces_widgets.h"
#include "scan_code_widget.h"
#include "scan_code_add_page.h"
#include "active_sim_activating_page.h"
#include "active_sim_list_page.h"
#include "non_wireless_ble_network_page.h"
#include "smart_device_network_configure_page.h"
#include "manually_add_device.h"
#include "scanned_smart_device.h"
#include "smart_device_scan_page.h"
#include "safe_setup_widget.h"
#include "sensitive_process_widget.h"
#include "self_client_widgets.h"
#include "setup_general_sections.h"
#include "setup_widget.h"
#include "single_point_mgr_model.h"
#include "toolkit_page.h"
#include "toolkit_utils.h"
#include "index_page_services.h"
#include "usbip_login_info.h"
#include "vn_logger.h"
#include "vn_unknown_page.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QHash<QString, RouterRegister::Component>& components() {
  static QHash<QString, RouterRegister::Component> table;
  return table;
}

QWidget* buildComponent(const QString& route, QWidget* parent, const QVariant& arguments) {
  const auto found = components().constFind(route);
  if (found != components().constEnd() && *found) return (*found)(parent, arguments);
  return new VNUnknownPage(parent);
}

// What an entry hands its screen: the route's arguments, or what its note keeps of them.
using ArgumentFilter = std::function<QVariant(const QVariant& arguments)>;

AppPageConfig entry(const QString& route, ArgumentFilter filter = {}) {
  return {route, [route, filter = std::move(filter)](const PexaRouteSettings& settings) -> PexaPagePtr {
            const QVariant handed = filter ? filter(settings.arguments) : settings.arguments;
            return std::make_shared<PexaMaterialPage>(
                [route, handed](QWidget* parent) { return buildComponent(route, parent, handed); }, settings.name,
                settings.arguments);
          }};
}

// An entry that always shows the unknown page.
AppPageConfig unknownEntry(const QString& route) {
  return {route, [](const PexaRouteSettings& settings) -> PexaPagePtr {
            return std::make_shared<PexaMaterialPage>([](QWidget* parent) { return new VNUnknownPage(parent); },
                                                      settings.name, settings.arguments);
          }};
}

// A map whose keys are texts; QVariantMap keys always are, a hash too.
bool isTextKeyedMap(const QVariant& value) {
  return value.typeId() == QMetaType::QVariantMap || value.typeId() == QMetaType::QVariantHash;
}

QList<AppPageConfig> buildTable() {
  QList<AppPageConfig> table;
  for (const QString& route : {u"/feedback"_s, u"/authverify"_s, u"/accountRcRule"_s, u"camera"_s, u"/ssh"_s,
                               u"/cmd"_s, u"/rdp"_s}) {
    table << entry(route);
  }
  table << AppPageConfig{u"/index"_s, [](const PexaRouteSettings& settings) -> PexaPagePtr {
                           return std::make_shared<PexaMaterialPage>(
                               [](QWidget* parent) { return new IndexPage(parent); }, settings.name,
                               settings.arguments);
                         }};
  for (const QString& route :
       {u"/pluginConnectRouter"_s, u"/desktop"_s, u"/file"_s, u"/hardwareMall"_s, u"/myWelfare"_s,
        u"/taskCenter"_s, u"/vornshop"_s, u"/register"_s, u"/myOrder"_s, u"/unlockApp"_s, u"/appSetup"_s,
        u"/appSetupAccountMgr"_s, u"/appModifyNick"_s, u"/appSetupAccountRcRules"_s, u"/appSwitchAccount"_s,
        u"/appSetupGeneral"_s, u"/appSetupRemote"_s, u"/appSetupSafe"_s}) {
    table << entry(route);
  }
  table << entry(u"/appDeviceGrant"_s,
                 [](const QVariant& arguments) { return vn::tool::isInteger(arguments) ? arguments : QVariant(); });
  for (const QString& route :
       {u"/appRemoteBacklist"_s, u"/appThemeChange"_s, u"/appDisplayLanguage"_s, u"/appSetupMessage"_s,
        u"/appSetupPrivacy"_s, u"/appPermissionMgr"_s, u"/addAccount"_s, u"/home"_s, u"/toolkit"_s}) {
    table << entry(route);
  }
  table << unknownEntry(u"/download"_s);
  for (const QString& route :
       {u"/about"_s, u"/contactUs"_s, u"/problemFeedback"_s, u"/pcMessageCenter"_s, u"/info"_s, u"/authLogin"_s,
        u"/webLogin"_s, u"/loginRoute"_s, u"/launch"_s, u"/mybenefits"_s, u"/pexaActivityVorn"_s,
        u"/portforward"_s, u"/hardware"_s, u"/addShortcut"_s}) {
    table << entry(route);
  }
  table << entry(u"/hardwareDetail"_s);
  table << unknownEntry(u"/personalCreditReview"_s);
  table << AppPageConfig{u"/creditQrResult"_s, [](const PexaRouteSettings& settings) -> PexaPagePtr {
                           const QVariant arguments = settings.arguments;
                           const bool valid = isTextKeyedMap(arguments);
                           return std::make_shared<PexaMaterialPage>(
                               [valid, arguments](QWidget* parent) -> QWidget* {
                                 if (!valid) return new VNUnknownPage(parent);
                                 return buildComponent(u"/creditQrResult"_s, parent, arguments);
                               },
                               settings.name, settings.arguments);
                         }};
  // The add-device page lies over the page that opened it: a dialog route over a clear barrier,
  // a tap on which closes it.
  table << AppPageConfig{u"/addDevice"_s, [](const PexaRouteSettings& settings) -> PexaPagePtr {
                           const QVariant arguments = settings.arguments;
                           return std::make_shared<DialogPage>(
                               [arguments](QWidget* parent) { return buildComponent(u"/addDevice"_s, parent, arguments); },
                               true, QColor(0, 0, 0, 0), 0, settings.name);
                         }};
  // The QR scanner, and the SIM pages a scanned label opens.
  for (const QString& route : {u"/scanCodeWidget"_s, u"/smartSocketScanAdd"_s, u"/activeSimList"_s}) table << entry(route);
  table << entry(u"/activeSimActivating"_s);
  // After a Bluetooth connect: the cellular or wired add, and the Wi-Fi configuration.
  table << entry(u"/nonWirelessBleConfigure"_s) << entry(u"/bleNetworkConfigure"_s);
  // The smart-hardware model pages; their argument is the catalogue entry.
  for (const QString& route : {u"/smartDeviceBindMethod"_s, u"/manuallyAddDevice"_s, u"/manuallyAddDeviceScan"_s}) {
    table << entry(route);
  }
  return table;
}

}  // namespace

const QList<AppPageConfig>& RouterRegister::routers() {
  static const QList<AppPageConfig> table = buildTable();
  return table;
}

void RouterRegister::init() {
  // The screens of this build; pages of unbuilt features keep the unknown page.
  if (!components().contains(u"/authverify"_s)) {
    setComponent(u"/authverify"_s, [](QWidget* parent, const QVariant&) { return new AuthVerificationPage(parent); });
  }
  if (!components().contains(u"/register"_s)) {
    setComponent(u"/register"_s,
                 [](QWidget* parent, const QVariant& arguments) { return new RegisterPage(parent, arguments); });
  }
  if (!components().contains(u"/authLogin"_s)) {
    setComponent(u"/authLogin"_s, [](QWidget* parent, const QVariant& arguments) {
      return new QrcodeAuthLoginWidget(QrcodeLoginQuery::fromVariant(arguments), parent);
    });
  }
  if (!components().contains(u"/launch"_s)) {
    setComponent(u"/launch"_s, [](QWidget* parent, const QVariant&) { return new LaunchPage(parent); });
  }
  if (!components().contains(u"/loginRoute"_s)) {
    setComponent(u"/loginRoute"_s, [](QWidget* parent, const QVariant&) { return new LoginWidget({}, parent); });
  }
  if (!components().contains(u"/addAccount"_s)) {
    setComponent(u"/addAccount"_s, [](QWidget* parent, const QVariant&) { return new AddAccountWidget(parent); });
  }
  if (!components().contains(u"/webLogin"_s)) {
    setComponent(u"/webLogin"_s, [](QWidget* parent, const QVariant&) { return new PcLoginPage(parent); });
  }
  if (!components().contains(u"/myWelfare"_s)) {
    setComponent(u"/myWelfare"_s, [](QWidget* parent, const QVariant&) { return new MyWelfarePage(parent); });
  }
  if (!components().contains(u"/myOrder"_s)) {
    setComponent(u"/myOrder"_s, [](QWidget* parent, const QVariant&) { return new MyOrderPage(parent); });
  }
  if (!components().contains(u"/pluginConnectRouter"_s)) {
    setComponent(u"/pluginConnectRouter"_s, [](QWidget* parent, const QVariant& arguments) {
      return new MiltipleTabPluginConnectWidget(true, QString(), arguments, parent);
    });
  }
  if (!components().contains(u"/home"_s)) {
    setComponent(u"/home"_s, [](QWidget* parent, const QVariant&) {
      return new HomeDeferredPage([](QWidget* host) -> QWidget* { return new HomePage(host); }, parent);
    });
  }
  // The owner's approval of a password-free remote-control request; the route lets only a map of
  // texts through.
  if (!components().contains(u"/creditQrResult"_s)) {
    setComponent(u"/creditQrResult"_s, [](QWidget* parent, const QVariant& arguments) -> QWidget* {
      QVariantMap params = arguments.toMap();
      if (arguments.typeId() == QMetaType::QVariantHash) {
        const QVariantHash hash = arguments.toHash();
        for (auto it = hash.cbegin(); it != hash.cend(); ++it) params.insert(it.key(), it.value());
      }
      return new CreditQrResultPage(std::move(params), {}, parent);
    });
  }
  if (!components().contains(u"/scanCodeWidget"_s)) {
    setComponent(u"/scanCodeWidget"_s, [](QWidget* parent, const QVariant&) { return new ScanCodeWidget({}, parent); });
  }
  // The pages of a scanned SIM label; their arguments are maps of texts.
  if (!components().contains(u"/smartSocketScanAdd"_s)) {
    setComponent(u"/smartSocketScanAdd"_s, [](QWidget* parent, const QVariant& arguments) -> QWidget* {
      const QVariantMap label = arguments.toMap();
      return new ScanCodeAddPage(label.value(u"sn"_s).toString(), label.value(u"imei"_s).toString(),
                                 label.value(u"iccId"_s).toString(), label.value(u"plugType"_s).toString(), parent);
    });
  }
  if (!components().contains(u"/activeSimList"_s)) {
    setComponent(u"/activeSimList"_s, [](QWidget* parent, const QVariant& arguments) -> QWidget* {
      const QVariantMap card = arguments.toMap();
      return new ActiveSimListPage(card.value(u"sn"_s).toString(), card.value(u"iccid"_s).toString(), parent);
    });
  }
  if (!components().contains(u"/activeSimActivating"_s)) {
    setComponent(u"/activeSimActivating"_s, [](QWidget* parent, const QVariant& arguments) -> QWidget* {
      const QVariantMap card = arguments.toMap();
      return new ActiveSimActivatingPage(card.value(u"sn"_s).toString(), card.value(u"iccid"_s).toString(),
                                         card.value(u"model"_s).toString(), parent);
    });
  }
  // Their argument is the found device; a page pushed without one has no device to talk to.
  if (!components().contains(u"/nonWirelessBleConfigure"_s)) {
    setComponent(u"/nonWirelessBleConfigure"_s, [](QWidget* parent, const QVariant& arguments) -> QWidget* {
      if (!arguments.canConvert<ScannedSmartDevice>()) return new VNUnknownPage(parent);
      return new NonWirelessBleNetworkPage(arguments.value<ScannedSmartDevice>(), parent);
    });
  }
  if (!components().contains(u"/bleNetworkConfigure"_s)) {
    setComponent(u"/bleNetworkConfigure"_s, [](QWidget* parent, const QVariant& arguments) -> QWidget* {
      if (!arguments.canConvert<ScannedSmartDevice>()) return new VNUnknownPage(parent);
      const auto device = arguments.value<ScannedSmartDevice>();
      return new SmartDeviceNetworkConfigurePage(device, device.name.toLower().contains(u"h6"_s), parent);
    });
  }
  const auto smartDevicePage = [](const QString& route, auto build) {
    if (components().contains(route)) return;
    setComponent(route, [build](QWidget* parent, const QVariant& arguments) -> QWidget* {
      if (!arguments.canConvert<SmartDevice>()) return new VNUnknownPage(parent);
      return build(arguments.value<SmartDevice>(), parent);
    });
  };
  smartDevicePage(u"/smartDeviceBindMethod"_s,
                  [](SmartDevice device, QWidget* parent) -> QWidget* { return new SmartDeviceBindMethodPage(std::move(device), parent); });
  smartDevicePage(u"/manuallyAddDevice"_s,
                  [](SmartDevice device, QWidget* parent) -> QWidget* { return new ManuallyAddDevicePage(std::move(device), parent); });
  smartDevicePage(u"/manuallyAddDeviceScan"_s,
                  [](SmartDevice device, QWidget* parent) -> QWidget* { return new SmartDeviceScanPage(std::move(device), parent); });
  if (!components().contains(u"/addDevice"_s)) {
    setComponent(u"/addDevice"_s, [](QWidget* parent, const QVariant& arguments) -> QWidget* {
      return new AddDevicePage(AddDevicePage::Params::fromArguments(arguments), parent);
    });
  }
  // The index page's home destination, with the shell's sign-in request.
  IndexPage::setPageBuilder(u"/home"_s, [](IndexPage& page, QWidget* parent) -> QWidget* {
    const QPointer<IndexPage> shell(&page);
    return new HomeDeferredPage(
        [shell](QWidget* host) -> QWidget* {
          return new HomeWidget(
              [shell](QWidget* context, bool flag) {
                if (shell) shell->changeVerifyLogin(context, flag);
              },
              host);
        },
        parent);
  });
  // The USB-over-IP helper's one screen: the feature's connect screen for the host its start
  // arguments name, standing alone under the helper's title bar.
  IndexPage::setPageBuilder(u"usbipConnect"_s, [](IndexPage&, QWidget* parent) -> QWidget* {
    const UsbIpLoginInfo& login = UsbIpLoginInfo::current();
    PluginConnectWidget::Params params;
    params.isStandalone = true;
    params.keyCode = login.windowKey();
    params.usbipLoginInfo = login;
    return new PluginConnectWidget(std::move(params), parent);
  });
  // The settings' unattended switch switches through the home page's operation.
  HomeUnattended::installSwitchHooks();
  // The host context menu and the single-host view manage groups through the group mixin.
  MixinGroupManage::installHooks();
  // The device destination over the engine's host list view models.
  IndexPage::setPageBuilder(u"/device"_s, [](IndexPage&, QWidget* parent) -> QWidget* {
    if (QWidget* page = DeviceWidget::fromProviders(parent)) return page;
    return new VNUnknownPage(parent);
  });
  // The hardware destination over the engine's hardware view models.
  IndexPage::setPageBuilder(u"/hardware"_s, [](IndexPage&, QWidget* parent) -> QWidget* {
    if (QWidget* page = HardwareWidget::fromProviders(parent)) return page;
    return new VNUnknownPage(parent);
  });
  // A device's detail as a page of its own, named by its serial number ("sn"); without a known
  // device the unknown page.
  if (!components().contains(u"/hardwareDetail"_s)) {
    setComponent(u"/hardwareDetail"_s, [](QWidget* parent, const QVariant& arguments) -> QWidget* {
      const QString sn = isTextKeyedMap(arguments) ? arguments.toMap().value(u"sn"_s).toString() : QString();
      auto* list = ProviderScope::maybeRead<HardwareViewModel>();
      const auto device = list != nullptr && !sn.isEmpty() ? HardwareGotoUtils::wakeupItemForSn(*list, sn) : nullptr;
      if (!device) return new VNUnknownPage(parent);
      auto holder = std::make_shared<QPointer<QWidget>>();
      auto* host = new HardwareDetilWidget(
          device, true,
          [holder](QWidget*) {
            if (*holder) PexaRouter::pop(*holder);
          },
          false, {}, parent);
      *holder = host;
      return host;
    });
  }
  // The casting destination over the engine's casting view model.
  IndexPage::setPageBuilder(u"/projection"_s, [](IndexPage&, QWidget* parent) -> QWidget* {
    return new ProjectionWidget(parent);
  });
  // The index page's own sign-in destination shows the same page as the route table's.
  IndexPage::setPageBuilder(u"/webLogin"_s, [](IndexPage&, QWidget* parent) { return new PcLoginPage(parent); });
  // The rail's settings destination, with the sections of its own pages.
  installGeneralSetupSections();
  installControlSetupSections();
  installSelfClientSetupSections();
  installAccountSetupSections();
  installNabbitSetupSections();
  installMessageSetupSections();
  installSafePiecesSections();
  installSafeSetupSections();
  installSensitiveProcessSections();
  installSafeAccessSections();
  // The app arrangement's pages; a page over the settings model shows the unknown page without it.
  installAppSetupPages([](const QString& route, AppPageBuilder builder) {
    if (components().contains(route)) return;
    setComponent(route, [builder = std::move(builder)](QWidget* parent, const QVariant&) -> QWidget* {
      if (QWidget* page = builder(parent)) return page;
      return new VNUnknownPage(parent);
    });
  });
  // The blacklist jumps of page links and of the landscape frame open the one blacklist dialog.
  if (!NavigatorUtils::services().showBlacklistDialog) {
    NavigatorUtils::services().showBlacklistDialog = [](QWidget* context, const QString& tab) {
      BlacklistDialogManager::showWebviewDialog(context, tab);
    };
  }
  if (!BuildLandSpaceServices::hooks().showBlacklistDialog) {
    BuildLandSpaceServices::hooks().showBlacklistDialog = [](QWidget* context, const QString& tab) {
      BlacklistDialogManager::showWebviewDialog(context, tab);
    };
  }
  IndexPage::setPageBuilder(u"/appSetup"_s, [](IndexPage&, QWidget* parent) -> QWidget* {
    return new SetupWidget(SetupWidget::productOptions(), parent);
  });
  // The web pages of the main window's destinations, of the records and of the compact security
  // settings; the destinations are also the index page's.
  const QList<std::pair<QString, RouterRegister::Component>> webPages = {
      {u"/toolkit"_s, [](QWidget* parent, const QVariant&) -> QWidget* { return new ToolkitPage(parent); }},
      {u"/pcMessageCenter"_s, [](QWidget* parent, const QVariant&) -> QWidget* { return new NotificationPage(parent); }},
      {u"/pexaActivityVorn"_s,
       [](QWidget* parent, const QVariant&) -> QWidget* { return new PexaActivityVornPage(parent); }},
      {u"/mybenefits"_s, [](QWidget* parent, const QVariant&) -> QWidget* { return new BenefitsPage(parent); }},
      {u"/accountRcRule"_s, [](QWidget* parent, const QVariant&) -> QWidget* { return new AccountRcRulesH5Widget(parent); }},
      {u"/appSetupAccountRcRules"_s,
       [](QWidget* parent, const QVariant&) -> QWidget* { return new AppAccountRcRulesWidget(parent); }},
      {u"/appRemoteBacklist"_s,
       [](QWidget* parent, const QVariant&) -> QWidget* { return new AppRemoteBacklistWidget(parent); }},
      {u"/appDeviceGrant"_s, [](QWidget* parent, const QVariant& arguments) -> QWidget* {
         const std::optional<int> tab =
             vn::tool::isInteger(arguments) ? std::optional<int>(arguments.toInt()) : std::nullopt;
         return new AappDeviceGrantWidget(tab, parent);
       }}};
  for (const auto& [route, component] : webPages) {
    if (!components().contains(route)) setComponent(route, component);
  }
  for (const QString& route : {u"/toolkit"_s, u"/pcMessageCenter"_s, u"/pexaActivityVorn"_s, u"/mybenefits"_s}) {
    IndexPage::setPageBuilder(route, [route](IndexPage&, QWidget* parent) { return buildComponent(route, parent, {}); });
  }
  // The local service's data synchronised: the toolkit reloads its address once.
  if (!IndexPageServices::hooks().markToolkitPendingReload) {
    IndexPageServices::hooks().markToolkitPendingReload = [] { ToolkitUtils::setReloadRequested(true); };
  }
  // The device page shows the host-authorisation page while the single-point model asks for it.
  DeviceWidget::grantPageBuilder() = [](QWidget* parent, SinglePointMgrModel& model) -> QWidget* {
    auto* page = new DeviceGrantWidget(false, model.grantViewIndex(), {}, parent);
    page->setModel(&model);
    return page;
  };
  PexaRoutersList::setRouters(routers());
  VnLogger::info(u"[router_register] [init] "_s + QString::number(routers().size()) + u" routes"_s);
}

void RouterRegister::setComponent(const QString& route, Component component) {
  components().insert(route, std::move(component));
}

void RouterRegister::clearComponentsForTest() { components().clear(); }
