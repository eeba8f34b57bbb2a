#include "app_account.h"

#include <QtCore/QPointer>

namespace {

QPointer<AppAccount>& installed() {
  static QPointer<AppAccount> account;
  return account;
}

AppAccount& signedOut() {
  static AppAccount account;
  return account;
}

}  // namespace

AppAccount::~AppAccount() = default;

QCoro::Task<> AppAccount::logout(QString, bool, bool) { co_return; }

AppAccount& AppAccount::current() { return installed() ? *installed() : signedOut(); }

void AppAccount::install(AppAccount* account) {
  AppAccount& base = signedOut();
  if (account == &base) account = nullptr;
  if (installed() == account) return;
  // The main window's pages are built before the start-up installs the account and connect to
  // what current() gave them then: the signed-out base passes the installed account's signals on,
  // so those pages still hear its sign-in.
  if (installed()) QObject::disconnect(installed().data(), nullptr, &base, nullptr);
  installed() = account;
  if (account != nullptr) {
    QObject::connect(account, &AppAccount::changed, &base, &AppAccount::changed);
    QObject::connect(account, &AppAccount::loginStateModified, &base, &AppAccount::loginStateModified);
  }
  Q_EMIT current().changed();
}
