#include "device_list_services.h"

#include "host_row_action_services.h"
#include "install_settings.h"
#include "search_helper.h"
#include "text/kit_url_opener.h"
#include "toast/pexa_toast.h"
#include "track_log.h"
#include "vn_config.h"

using namespace Qt::Literals::StringLiterals;

namespace {
std::shared_ptr<DeviceListServices>& installed() {
  static std::shared_ptr<DeviceListServices> services = std::make_shared<DeviceListServices>();
  return services;
}
}  // namespace

void DeviceListServices::track(const QString& page, const QString& action, const QString& value) {
  TrackLog::Event event;
  event.clientPage = page;
  event.action = action;
  event.value = value;
  TrackLog::sendDataAnalysisEvent(event);
}

void DeviceListServices::toast(QWidget* context, const QString& text) { PexaToast::showToast(context, text); }

bool DeviceListServices::isSupportGroupManage() { return HostRowActionServices::instance().isSupportGroupManage(); }

QCoro::Task<std::optional<QString>> DeviceListServices::hostListColumns() {
  return VNConfig::share().getHostListConfigColumns();
}

void DeviceListServices::setHostListColumns(const QString& text) {
  // The store takes the text at once; only the file write is left running.
  VNConfig::share().setHostListConfigColumns(text);
}

bool DeviceListServices::isSearchOpen() { return SearchHelper::instance().isSearchListOpen; }

void DeviceListServices::openRemoteControlHelp() {
  vn::kit::openInBrowser(vn::platform::installSetting(u"device_list"_s, u"remote_control_help"_s));
}

DeviceListServices& DeviceListServices::instance() { return *installed(); }

void DeviceListServices::install(std::shared_ptr<DeviceListServices> services) {
  installed() = services ? std::move(services) : std::make_shared<DeviceListServices>();
}
