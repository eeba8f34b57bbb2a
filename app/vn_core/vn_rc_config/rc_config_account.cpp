#include "rc_config_account.h"

namespace {

std::shared_ptr<IRcConfigAccount>& installedRcAccount() {
  static std::shared_ptr<IRcConfigAccount> account;
  return account;
}

}  // namespace

namespace rc_config_account {

void install(std::shared_ptr<IRcConfigAccount> account) {
  installedRcAccount() = std::move(account);
}

QString signedInName() {
  const auto& account = installedRcAccount();
  return account ? account->signedInAccountName() : QString();
}

QString lockAccountName() {
  const auto& account = installedRcAccount();
  if (!account) {
    return {};
  }
  const QString signedIn = account->signedInAccountName();
  return signedIn.isEmpty() ? account->finalLoginAccountName() : signedIn;
}

}  // namespace rc_config_account
