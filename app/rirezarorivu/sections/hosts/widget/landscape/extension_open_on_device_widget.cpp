// Opening a host from the device page: the dispatcher of taps, the desktop, file and detail
// flows with their checks in order, and the defaults of what the checks reach.

#include <cstdio>

#include "connect_self_alert.h"
#include "device_widget_open.h"
#include "host_account_source.h"
#include "host_list_services.h"
#include "plugin_manager_helper.h"
#include "provider_scope.h"
#include "search_provider.h"
#include "single_point_mgr_model.h"
#include "vn_host.h"
#include "vn_host_view_model_extension.h"
#include "sys_future_support.h"
#include "vn_logger.h"
#include "vnrc_login_info.h"

using namespace Qt::Literals::StringLiterals;

// Taps and double-clicks on a host enter through the dispatcher, which starts a coroutine for
// control, file or detail. The control and file flows run their checks one after another, stop at
// the first refusal, and end by asking the services object for a session window; the detail flow
// selects the host in the view model and opens the side panel. The checks go through whichever
// services object is current, so an installed replacement changes every flow at once. The flows
// share the dispatcher's alive flag, which is read again after a suspension because the page may
// have been destroyed meanwhile.
QString toString(DeviceHandleType type) {
  switch (type) {
    case DeviceHandleType::control: return u"DeviceHandleType.control"_s;
    case DeviceHandleType::detail: return u"DeviceHandleType.detail"_s;
    case DeviceHandleType::file: return u"DeviceHandleType.file"_s;
  }
  return u"DeviceHandleType.file"_s;
}

// --- defaults of what the checks reach ---------------------------------------------------------

namespace {

// A function-local static is created on first use, so installing services works even during
// another unit's static initialisation.
std::shared_ptr<DeviceOpenServices>& installedOpenServices() {
  static std::shared_ptr<DeviceOpenServices> services;
  return services;
}

}  // namespace

DeviceOpenServices& DeviceOpenServices::instance() {
  static DeviceOpenServices defaults;
  const auto& current = installedOpenServices();
  return current ? *current : defaults;
}

// The previous object loses this owner here. A reference obtained earlier from instance() does not
// keep it alive.
void DeviceOpenServices::install(std::shared_ptr<DeviceOpenServices> services) {
  installedOpenServices() = std::move(services);
}

QString DeviceOpenServices::ownFastcode() {
  const auto source = host_sources::accountSource();
  const auto login = source ? source->serviceLoginInfo() : std::nullopt;
  // A missing source, a missing login and an empty code all fall through to the placeholder. A
  // host with an empty fastcode therefore never equals this device merely because both lack an ID.
  if (login && !login->fastcode.isEmpty()) return login->fastcode;
  return u"••• ••• •••"_s;
}

// The client's own feature and system lists decide, and offer the classic client when they say no.
bool DeviceOpenServices::checkPlatforms(SystemType platform) {
  if (SysFutureSupport::checkPlatforms(platform)) return true;
  VnLogger::warning(u"[device_widget] [checkPlatforms] not supported: "_s + toString(platform));
  return false;
}

bool DeviceOpenServices::checkPlugin(PluginType type) {
  if (SysFutureSupport::checkPlugin(type)) return true;
  VnLogger::warning(u"[device_widget] [checkPlugin] not supported: "_s + toString(type));
  return false;
}

std::shared_ptr<VNHost> DeviceOpenServices::hostByFastcode(const QString& fastcode) {
  const auto* search = ProviderScope::maybeRead<SearchProvider>();
  // Null means either no search provider in scope or no match; the control flow skips its extra
  // platform check in both cases.
  return search != nullptr ? search->getHostByFsCode(fastcode) : nullptr;
}

QCoro::Task<bool> DeviceOpenServices::singlePointCheck(QWidget* context) {
  auto* model = ProviderScope::maybeRead<SinglePointMgrModel>();
  // Without a model in scope there is nothing to ask, so the check passes rather than blocking the
  // session.
  if (model == nullptr) co_return true;
  auto checking = model->singleStatusConnectCheck(context, [] {});
  co_return co_await std::move(checking);
}

void DeviceOpenServices::openPluginConnectPage(std::shared_ptr<VNHost> host, PluginType type) {
  if (!host) return;
  PluginManagerHelper::openPluginConnectPage(SessionHost::toClassOfMap(std::nullopt, host->toJsonMap()), type);
}

void DeviceOpenServices::showConnectSelfAlert(QWidget* context) { ConnectSelfAlert::show(context); }

void DeviceOpenServices::consolePrint(const QString& line) {
  std::fprintf(stdout, "%s\n", line.toUtf8().constData());
  // Flushing makes the line appear at once even when stdout is redirected and fully buffered.
  std::fflush(stdout);
}

void IDeviceOpenPage::showListExpandInfo(DrawerNames drawer) {
  hostManagerVm().setDrawerNames(drawer);
  HostListServices::instance().track(u"导航_设备"_s, u"设备列表_设备详情"_s, QString());
}

// --- the dispatcher ----------------------------------------------------------------------------

void DeviceWidgetOpen::_handleTapEvent(const std::shared_ptr<VNHost>& host, DeviceHandleType type,
                                       bool isSearchResult) {
  if (!host) return;
  VnLogger::debug(u"[device_widget] [_handleTapEvent] handleType: "_s + toString(type) + u", tap hostName: "_s +
                  host->name() + u", isSearchResult: "_s + (isSearchResult ? u"true"_s : u"false"_s));
  // The returned tasks are dropped: a QCoro task starts running at the call and carries on without
  // its handle. The flows take the host by value, so it outlives the caller's reference.
  switch (type) {
    case DeviceHandleType::control: _handleControl(host); break;
    case DeviceHandleType::detail: _handleDetail(host, isSearchResult); break;
    case DeviceHandleType::file: _handleFile(host); break;
  }
}

void DeviceWidgetOpen::_handDoubleTap(const std::shared_ptr<VNHost>& host) {
  if (host && VNHostViewModelExtension::supportControl(*host)) _handleTapEvent(host, DeviceHandleType::control);
}

QCoro::Task<> DeviceWidgetOpen::_handleControl(std::shared_ptr<VNHost> host) {
  // The copy lives in the coroutine frame, so the flag can still be read after the dispatcher is
  // destroyed.
  const std::shared_ptr<bool> alive = _alive;
  DeviceOpenServices& services = DeviceOpenServices::instance();
  if (_isConnectToSelf(host)) co_return;
  // A host carrying this state is looked up again by fastcode, and the entry found must pass the
  // platform check too. If none is found, the flow continues with the tapped host alone.
  if (host->fcStateInfo) {
    const auto same = services.hostByFastcode(host->fastcode());
    if (same && !checkPlatforms(same)) co_return;
  }
  auto gate = _checkMobileGrant(host, PluginType::desktop);
  // The await comes first and the flag second, so a page closed during the wait stops the flow
  // before any member is touched.
  if (!co_await std::move(gate) || !*alive) co_return;
  if (!checkPlatforms(host)) co_return;
  if (!checkPlugin(PluginType::desktop)) co_return;
  if (!co_await services.singlePointCheck(_page.pageContext()) || !*alive) co_return;
  services.openPluginConnectPage(host, PluginType::desktop);
}

QCoro::Task<> DeviceWidgetOpen::_handleFile(std::shared_ptr<VNHost> host) {
  const std::shared_ptr<bool> alive = _alive;
  DeviceOpenServices& services = DeviceOpenServices::instance();
  if (_isConnectToSelf(host)) co_return;
  services.consolePrint(u"远程文件："_s + host->name() + u" remoteId:"_s + host->remoteId() + u", osName:"_s +
                        host->osName());
  // Unlike the control flow, the mobile grant comes last here, so an unsupported platform or
  // feature ends the flow before the grant is requested.
  if (!checkPlatforms(host)) co_return;
  if (!checkPlugin(PluginType::file)) co_return;
  if (!co_await services.singlePointCheck(_page.pageContext()) || !*alive) co_return;
  auto gate = _checkMobileGrant(host, PluginType::file);
  if (!co_await std::move(gate) || !*alive) co_return;
  services.openPluginConnectPage(host, PluginType::file);
}

QCoro::Task<> DeviceWidgetOpen::_handleDetail(std::shared_ptr<VNHost> host, bool isSearchResult) {
  HostManagerVm& vm = _page.hostManagerVm();
  const auto& selected = vm.selectedHost();
  VnLogger::debug(u"[device_widget] [_handleDetail] selectedHostName: "_s + (selected ? selected->name() : u"null"_s) +
                  u", tap hostName: "_s + host->name());
  // Hosts are compared by pointer, so a different object for the same device counts as a new
  // selection. Search results go on even when already selected.
  if (selected == host && !isSearchResult) co_return;
  vm.setSelectedHost(host);
  vm.setShowHostDetailPopup(true);
  vm.setCurrentSecondTapHost(nullptr);
  // A failed reload is only logged; the selection stands and the panel still opens below.
  try {
    _page.reloadFeaturePanelAfterFrame(host);
  } catch (const std::exception& error) {
    VnLogger::error(u"[device_widget] [_handleDetail] loaddetail error: "_s + QString::fromUtf8(error.what()));
  }
  _page.showListExpandInfo(DrawerNames::hostPlugs);
}

bool DeviceWidgetOpen::_isConnectToSelf(const std::shared_ptr<VNHost>& host) {
  DeviceOpenServices& services = DeviceOpenServices::instance();
  // True tells the caller to stop, and the alert has then already been requested. A null host
  // counts as not this device.
  if (!host || host->fastcode() != services.ownFastcode()) return false;
  services.showConnectSelfAlert(_page.pageContext());
  return true;
}

bool DeviceWidgetOpen::checkPlatforms(const std::shared_ptr<VNHost>& host) {
  return DeviceOpenServices::instance().checkPlatforms(host->expressPlatform());
}

bool DeviceWidgetOpen::checkPlugin(PluginType type) { return DeviceOpenServices::instance().checkPlugin(type); }

QCoro::Task<bool> DeviceWidgetOpen::_checkMobileGrant(std::shared_ptr<VNHost> host, PluginType type) {
  if (!HostListServices::instance().isMobile(host)) co_return true;
  // An unset grant counts as not granted, so the view model is asked.
  if (host->isMobGranted.value_or(false)) co_return true;
  const std::shared_ptr<bool> alive = _alive;
  // The retry runs the desktop flow from its first step, whatever the feature asked for.
  auto retry = [this, alive](std::shared_ptr<VNHost> granted) {
    // The callback may run after the page has gone, so the flag is tested before the captured
    // dispatcher is used.
    if (*alive) _handleControl(std::move(granted));
  };
  auto checking = _page.hostManagerVm().checkMobileGrant(host, _page.pageContext(), std::move(retry), type);
  co_return co_await std::move(checking);
}
