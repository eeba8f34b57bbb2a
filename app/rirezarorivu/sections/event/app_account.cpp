#include "app_account.h"

#include <QtCore/QPointer>

namespace {

QPointer<AppAccount>& installed() {
  static QPointer<AppAccount> account;
  return account;
}

}  // namespace

AppAccount::~AppAccount() = default;

QCoro::Task<> AppAccount::logout(QString, bool, bool) { co_return; }

AppAccount& AppAccount::current() {
  static AppAccount signedOut;
  return installed() ? *installed() : signedOut;
}

void AppAccount::install(AppAccount* account) {
  const bool changedAccount = installed() != account;
  installed() = account;
  if (changedAccount) Q_EMIT current().changed();
}
