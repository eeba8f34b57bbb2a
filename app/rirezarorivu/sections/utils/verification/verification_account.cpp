/*
 * Holds one account pointer for the whole process: current() returns the installed object or,
 * while the pointer is null, a static base without contacts.
 */
#include "verification_account.h"

namespace {

VerificationAccount*& installedAccount() {
  static VerificationAccount* account = nullptr;
  return account;
}

}  // namespace

VerificationAccount::~VerificationAccount() = default;

QCoro::Task<> VerificationAccount::updateDetail() { co_return; }

VerificationAccount& VerificationAccount::current() {
  static VerificationAccount base;
  VerificationAccount* installed = installedAccount();
  return installed != nullptr ? *installed : base;
}

// The pointer is borrowed, so put nullptr back before the account is destroyed.
void VerificationAccount::install(VerificationAccount* account) { installedAccount() = account; }
