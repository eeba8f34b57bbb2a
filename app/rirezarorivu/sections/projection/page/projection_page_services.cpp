/*
 * Puts the casting page's outside calls, from analytics to service settings and helper windows,
 * behind one replaceable object that callers fetch through instance(). The methods here mostly
 * forward to the real helpers.
 */
#include "projection_page_services.h"

#include "extend_screen_model.h"
#include "home_view_model.h"
#include "projection_handlers.h"
#include "provider_scope.h"
#include "service_config_file.h"
#include "shell_helper.h"
#include "track_log.h"
#include "vn_rpcclient_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A function-local static is built on first use, so it is ready however early install() is called.
std::shared_ptr<ProjectionPageServices>& installed() {
  static std::shared_ptr<ProjectionPageServices> services;
  return services;
}

}  // namespace

// Falls back to the built-in object while nothing is installed; installing a null pointer brings
// that fallback back.
ProjectionPageServices& ProjectionPageServices::instance() {
  static ProjectionPageServices defaults;
  return installed() ? *installed() : defaults;
}

void ProjectionPageServices::install(std::shared_ptr<ProjectionPageServices> services) {
  // Drops this holder's share of the earlier object, so references taken from instance() must no
  // longer be in use unless something else keeps it alive.
  installed() = std::move(services);
}

void ProjectionPageServices::track(const QString& clientPage, const QString& action) {
  TrackLog::Event event;
  event.clientPage = clientPage;
  event.action = action;
  TrackLog::sendDataAnalysisEvent(event);
}

QCoro::Task<QList<QVariantMap>> ProjectionPageServices::getMonitorInfo() { return ShellHelper::getMonitorInfo(); }

bool ProjectionPageServices::setConfigToService(const QString& key, const QString& section, const QString& value) {
  // The leading :: selects the global function; without it the method would call itself endlessly.
  return ::setConfigToService(key, section, value);
}

bool ProjectionPageServices::isServiceConnected() { return VNRpcclientMgr::share().isConnect(); }

QString ProjectionPageServices::verificationCode() {
  const HomeViewModel* home = ProviderScope::maybeRead<HomeViewModel>();
  // Without a home view model the code is an empty string, not an error.
  return home != nullptr ? home->viCode : QString();
}

bool ProjectionPageServices::stopPlugin(int index) { return VNRpcclientMgr::share().stopPlugin(index); }

QCoro::Task<> ProjectionPageServices::createProjectionIndexBadgeWindow() {
  return ProjectionWindow::createProjectionIndexBadgeWindow();
}

QCoro::Task<> ProjectionPageServices::closeProjectionIndexWindow(QString abstractKey) {
  return ProjectionWindow::closeProjectionIndexWindow(std::move(abstractKey));
}

QCoro::Task<> ProjectionPageServices::generateExtendScreenQrCode() {
  return ExtendScreenModel::share().generateExtendScreenQrCode();
}

bool ProjectionPageServices::supportLocalEScreen() { return ExtendScreenModel::share().supportLocalEScreen(); }
