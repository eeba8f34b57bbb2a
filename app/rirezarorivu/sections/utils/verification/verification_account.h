#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

// What the verification screens need of the signed-in account: its contacts from the user
// details and a fresh read of them. The account manager installs its own at start-up; until then
// this base has no account (empty contacts, nothing to refresh). UI thread only.
class VerificationAccount {
 public:
  virtual ~VerificationAccount();

  virtual bool hasAccount() const { return false; }
  // The "mobile" and "email" entries of the user details; empty when missing.
  virtual QString mobile() const { return {}; }
  virtual QString email() const { return {}; }
  // Reads the user details again from the back end.
  virtual QCoro::Task<> updateDetail();

  // The installed one (the base until one is installed). Not owned.
  static VerificationAccount& current();
  // nullptr puts the base back.
  static void install(VerificationAccount* account);
};
