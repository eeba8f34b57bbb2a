#pragma once

#include <QtCore/QJsonValue>
#include <QtCore/QString>

// The local service's own sign-in record: the account it is signed in with and this host's
// partner ID, remote id, name and description. The service's other keys are read and ignored.
struct VnrcLoginInfo {
  QString account;
  // This host's partner ID as handed in (the caller strips the service's letter prefix first).
  QString fastcode;
  // "-1" when the service gives none.
  QString remoteid = QStringLiteral("-1");
  QString hostname;
  QString hostdesc;
  QString userid;
  // The host's login code and password (secret: never logged), for the share-address deletion.
  QString license, licensepwd;
  // Whether temporary control by partner ID is on; the caller sets it after parsing.
  bool assistance = true;

  // Reads a record from the service's JSON; a value that is not a map reads as an empty map.
  static VnrcLoginInfo fromJson(const QJsonValue& value);

  friend bool operator==(const VnrcLoginInfo&, const VnrcLoginInfo&) = default;
};
