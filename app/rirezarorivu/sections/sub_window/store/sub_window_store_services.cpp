#include "sub_window_store_services.h"

#include "fast_code_retry_count.h"

#include "vn_rpcclient_mgr.h"

namespace {

std::shared_ptr<SubWindowStoreServices>& installed() {
  static std::shared_ptr<SubWindowStoreServices> services;
  return services;
}

}  // namespace

std::shared_ptr<SubWindowStoreServices> makeDefaultSubWindowStoreServices() {
  return std::shared_ptr<SubWindowStoreServices>(new SubWindowStoreServices());
}

SubWindowStoreServices& SubWindowStoreServices::instance() {
  std::shared_ptr<SubWindowStoreServices>& services = installed();
  if (!services) services = makeDefaultSubWindowStoreServices();
  return *services;
}

void SubWindowStoreServices::install(std::shared_ptr<SubWindowStoreServices> services) {
  installed() = std::move(services);
}

QCoro::Task<QString> SubWindowStoreServices::refreshToken() { co_return QString(); }

QCoro::Task<std::optional<QCborMap>> SubWindowStoreServices::getTransAdInfo(QString, bool, bool) {
  co_return std::nullopt;
}

QCoro::Task<> SubWindowStoreServices::setReShowTime(QString) { co_return; }

QString SubWindowStoreServices::refreshChangeControlCode(const QString& fastcode) {
  return VNRpcclientMgr::share().refreshChangeControlCode(fastcode);
}

// The main window's own count; session windows reach it through these answers.
qint64 SubWindowStoreServices::getRetryCount(const QString& fastCode) {
  return FastCodeRetryCount::getRetryCount(fastCode);
}
void SubWindowStoreServices::incrementRetryCount(const QString& fastCode) {
  FastCodeRetryCount::incrementRetryCount(fastCode);
}
void SubWindowStoreServices::resetRetryCount(const QString& fastCode) { FastCodeRetryCount::resetRetryCount(fastCode); }

QCoro::Task<> SubWindowStoreServices::updateTransferredRecord(QString, QString) { co_return; }

QCoro::Task<std::optional<QString>> SubWindowStoreServices::transferredRecord(QString) {
  co_return std::nullopt;
}

QCoro::Task<> SubWindowStoreServices::cleanAllTransferredRecords() { co_return; }
