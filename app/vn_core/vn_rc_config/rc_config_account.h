#pragma once

#include <QtCore/QString>

#include <memory>

// What the settings need of the account manager: the signed-in account's name, which names the
// per-account values of the service file, and the name of the last account that signed in.
class IRcConfigAccount {
 public:
  virtual ~IRcConfigAccount() = default;
  // Empty while nobody is signed in.
  virtual QString signedInAccountName() = 0;
  // The last account that signed in on this PC; empty when none.
  virtual QString finalLoginAccountName() = 0;
};

namespace rc_config_account {
// The account manager installs itself when it starts; nullptr removes it.
void install(std::shared_ptr<IRcConfigAccount> account);
// The signed-in account's name, or the empty text.
QString signedInName();
// The signed-in account's name, else the last signed-in account's, else the empty text.
QString lockAccountName();
}  // namespace rc_config_account
