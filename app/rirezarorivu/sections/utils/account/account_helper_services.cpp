#include "account_helper_services.h"

#include "credit_app_auth_manager.h"
#include "toast/pexa_toast.h"

namespace {

std::shared_ptr<AccountHelperServices>& installed() {
  static std::shared_ptr<AccountHelperServices> services;
  return services;
}

}  // namespace

QCoro::Task<> AccountHelperServices::clearAccountControlInfo(QString name) {
  QCoro::Task<> clearing = CreditAppAuthManager::_instance().clearAccountControlInfo(std::move(name));
  co_await std::move(clearing);
}

QCoro::Task<bool> AccountHelperServices::changeAccountReal(std::shared_ptr<VNAccount>, bool) { co_return false; }

void AccountHelperServices::showToast(QWidget* context, const QString& text) { PexaToast::showToast(context, text); }

AccountHelperServices& AccountHelperServices::instance() {
  std::shared_ptr<AccountHelperServices>& services = installed();
  if (!services) services = std::make_shared<AccountHelperServices>();
  return *services;
}

void AccountHelperServices::install(std::shared_ptr<AccountHelperServices> services) {
  installed() = std::move(services);
}
