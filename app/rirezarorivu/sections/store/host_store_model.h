#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include "host_store_desktop_model.h"
#include "host_store_remote_file_model.h"

// What this PC remembers of one host under one account: saved credentials, the last login kind,
// the desktop settings and file-manager folders, and the personal authorisation key. Passwords,
// the access code, the key and the host id itself are kept as the core's cipher text; their
// accessors give and take plain text. Reading is tolerant: a missing or odd value takes its
// default, so a file of another version or edited by hand still gives a record.
class HostStoreModel {
 public:
  static HostStoreModel fromJson(const QCborMap& map);
  // Every key, in the stored order.
  QCborMap toJson() const;

  const QString& sysName() const { return _sysName; }
  void setSysName(QString name) { _sysName = std::move(name); }
  QString sysPwd() const;
  void setSysPwd(const QString& password);
  QString visitPwd() const;
  void setVisitPwd(const QString& password);
  QString visitCode() const;
  void setVisitCode(const QString& code);
  // Carried through unchanged.
  const QString& creditPwd() const { return _creditPwd; }
  const QString& unlockPwd() const { return _unlockPwd; }
  // Deciphered; the host store alone writes the stored form.
  QString personalCreditKey() const;
  // A stored key, whether or not it deciphers.
  bool hasPersonalCreditKey() const { return !_personalCreditKey.isEmpty(); }
  // 1 system account, 2 access password, 4 authorisation password, 0 none recorded.
  qint64 visitType() const { return _visitType; }
  void setVisitType(qint64 type) { _visitType = type; }
  bool isRememberPwd() const { return _isRememberPwd; }
  void setIsRememberPwd(bool remember) { _isRememberPwd = remember; }
  // The host id, kept enciphered; set at every write.
  void setKey(const QString& hostId);

  HostStoreDesktopModel& desktop() { return _desktop; }
  const HostStoreDesktopModel& desktop() const { return _desktop; }
  HostStoreRemoteFileModel& remoteFile() { return _remoteFile; }
  const HostStoreRemoteFileModel& remoteFile() const { return _remoteFile; }

 private:
  QString _sysName;
  QString _sysPwd;
  QString _visitPwd;
  QString _visitCode;
  QString _creditPwd;
  QString _personalCreditKey;
  qint64 _visitType = 0;
  bool _isRememberPwd = true;
  QString _key;
  HostStoreDesktopModel _desktop;
  HostStoreRemoteFileModel _remoteFile;
  QString _unlockPwd;
};
