#include "fallback_mgr.h"

#include "fallback_controller.h"

using namespace Qt::Literals::StringLiterals;

FallbackMgr& FallbackMgr::share() {
  static FallbackMgr mgr;
  return mgr;
}

QCoro::Task<> FallbackMgr::init() { return FallbackController::share().init(); }

void FallbackMgr::setNetworkHealthy(NetworkHealth health) {
  FallbackController::share().setNetworkHealthy(health);
}

QStringList FallbackMgr::resolveFallbackDomains(const QString& domain) const {
  return FallbackController::share().resolveFallbackDomains(domain);
}

std::optional<QString> FallbackMgr::resolveFallbackIp(const QString& domain) {
  return FallbackController::share().resolveFallbackIp(domain);
}

bool FallbackMgr::hasFallbackIp(const QString& domain) const {
  return FallbackController::share().hasFallbackIp(domain);
}

void FallbackMgr::onRequestSuccess(const QString& domain, const QString& address) {
  FallbackController::share().onRequestSuccess(domain, address);
}

void FallbackMgr::onRequestFailed(const QString& domain, const QString& address) {
  FallbackController::share().onRequestFailed(domain, address);
}

bool FallbackMgr::enabled() const { return FallbackController::share().enabled(); }

std::optional<QString> FallbackMgr::encryptedDomainsSnapshot() const {
  return FallbackController::share().encryptedDomainsSnapshot();
}

void FallbackMgr::initMemoryDefaults() { FallbackController::share().initMemoryDefaults(); }

void FallbackMgr::applySnapshotFromMainWindow(bool useFallback, const QString& encrypted) {
  FallbackController::share().applySnapshotFromMainWindow(useFallback, encrypted);
}

QCborMap FallbackMgr::mainInfoEntries() const {
  return QCborMap{{u"useFallback"_s, enabled()},
                  {u"fallbackDomains"_s, encryptedDomainsSnapshot().value_or(QString())}};
}
