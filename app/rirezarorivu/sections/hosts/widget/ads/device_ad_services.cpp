#include "device_ad_services.h"

#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>

#include <cstdio>

#include "pexa_router.h"
#include "router_dialog.h"
#include "sign_in_links.h"
#include "track_log.h"
#include "vn_rc_config.h"
#include "web/pexa_url_launcher.h"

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

void DeviceAdServices::openUrl(const QString& url) {
  const QUrl address(url);
  if (!QDesktopServices::openUrl(address)) PexaUrlLauncher::tellNotOpened(address.toString());
}

void DeviceAdServices::consolePrint(const QString& line) {
  std::fprintf(stdout, "%s\n", line.toUtf8().constData());
  std::fflush(stdout);
}

void DeviceAdServices::showMiddlePopDialog(QWidget* context, std::function<QWidget*(QWidget* parent)> builder) {
  RouterDialog::DialogOptions options;
  options.isRouterMode = false;
  options.barrierDismissible = false;
  options.name = QStringLiteral("middlePopAdDialog");
  QCoro::Task<QVariant> shown = RouterDialog::showDialog(std::move(builder), context, options);
  Q_UNUSED(shown);
}

void DeviceAdServices::closeMiddlePopDialog(QWidget* context) { PexaRouter::hideDialog(context); }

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
