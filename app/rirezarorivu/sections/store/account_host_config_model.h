#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

// The account-wide session settings of the account's "hostConfig" file: the user-level session
// properties, the server line chosen per host id and per partner ID (only non-zero lines are
// kept), and the cloud-recording close confirmation.
class AccountHostConfigModel {
 public:
  // Keys by their text form, lines converted to integers; a line map that is not an object is
  // empty.
  static AccountHostConfigModel fromJson(const QCborMap& map);
  QCborMap toJson() const;

  QString currentRemoteDesktopProperty;
  bool cloudRecordSettingCloseConfirm = false;

  // 0 when none is kept.
  qint64 serverLineByRemoteId(const QString& remoteId) const;
  // A line of 0 removes the entry.
  void setServerLineByRemoteId(const QString& remoteId, qint64 line);
  qint64 serverLineByFastCode(const QString& fastCode) const;
  void setServerLineByFastCode(const QString& fastCode, qint64 line);

 private:
  QCborMap _serverLineByRemoteId;
  QCborMap _serverLineByFastCode;
};
