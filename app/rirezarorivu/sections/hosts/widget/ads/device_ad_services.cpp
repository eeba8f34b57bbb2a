#include "device_ad_services.h"

#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>

#include "sign_in_links.h"
#include "track_log.h"
#include "vn_rc_config.h"

namespace {

std::shared_ptr<DeviceAdServices>& installed() {
  static std::shared_ptr<DeviceAdServices> services;
  return services;
}

}  // namespace

bool DeviceAdServices::advertMessage() {
  const std::shared_ptr<VNRcConfig> config = VNRcConfig::share();
  return config && config->boolField(VNRcConfigKeys::advertMessage).value_or(false);
}

void DeviceAdServices::track(const QString& page, const QString& action, const QString& value) {
  TrackLog::Event event;
  event.clientPage = page;
  event.action = action;
  event.value = value;
  TrackLog::sendDataAnalysisEvent(event);
}

QCoro::Task<QString> DeviceAdServices::helpDeskUrl() { co_return sign_in_links::helpDeskAddress(); }

void DeviceAdServices::openUrl(const QString& url) { QDesktopServices::openUrl(QUrl(url)); }

DeviceAdServices& DeviceAdServices::instance() {
  static DeviceAdServices defaults;
  return installed() ? *installed() : defaults;
}

void DeviceAdServices::install(std::shared_ptr<DeviceAdServices> services) { installed() = std::move(services); }

void openHelpDeskFeedback() {
  []() -> QCoro::Task<> {
    const QString url = co_await DeviceAdServices::instance().helpDeskUrl();
    if (!url.isEmpty()) DeviceAdServices::instance().openUrl(url);
  }();
}
