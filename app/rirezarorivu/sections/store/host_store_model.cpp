#include "host_store_model.h"

#include "host_store_cipher.h"
#include "pexa_map.h"

using namespace Qt::Literals::StringLiterals;

HostStoreModel HostStoreModel::fromJson(const QCborMap& map) {
  const PexaMap json(map);
  HostStoreModel model;
  model._sysName = json.safeStringValue(u"sysName"_s);
  model._sysPwd = json.safeStringValue(u"sysPwd"_s);
  model._visitPwd = json.safeStringValue(u"visitPwd"_s);
  model._visitCode = json.safeStringValue(u"visitCode"_s);
  model._creditPwd = json.safeStringValue(u"creditPwd"_s);
  model._personalCreditKey = json.safeStringValue(u"personalCreditKey"_s);
  model._visitType = json.safeIntValue(u"visitType"_s);
  model._isRememberPwd = json.nullableBoolValue(u"isRememberPwd"_s).value_or(true);
  model._key = json.safeStringValue(u"key"_s);
  if (const QCborValue desktop = map.value(u"desktop"_s); desktop.isMap()) {
    model._desktop = HostStoreDesktopModel::fromJson(desktop.toMap());
  }
  if (const QCborValue remoteFile = map.value(u"remoteFile"_s); remoteFile.isMap()) {
    model._remoteFile = HostStoreRemoteFileModel::fromJson(remoteFile.toMap());
  }
  model._unlockPwd = json.safeStringValue(u"unlockPwd"_s);
  return model;
}

QCborMap HostStoreModel::toJson() const {
  QCborMap map;
  map.insert(u"sysName"_s, _sysName);
  map.insert(u"sysPwd"_s, _sysPwd);
  map.insert(u"visitPwd"_s, _visitPwd);
  map.insert(u"visitCode"_s, _visitCode);
  map.insert(u"creditPwd"_s, _creditPwd);
  map.insert(u"personalCreditKey"_s, _personalCreditKey);
  map.insert(u"visitType"_s, _visitType);
  map.insert(u"isRememberPwd"_s, _isRememberPwd);
  map.insert(u"key"_s, _key);
  map.insert(u"desktop"_s, _desktop.toJson());
  map.insert(u"remoteFile"_s, _remoteFile.toJson());
  map.insert(u"unlockPwd"_s, _unlockPwd);
  return map;
}

QString HostStoreModel::sysPwd() const { return host_store_cipher::decrypt(_sysPwd); }
void HostStoreModel::setSysPwd(const QString& password) { _sysPwd = host_store_cipher::encrypt(password); }
QString HostStoreModel::visitPwd() const { return host_store_cipher::decrypt(_visitPwd); }
void HostStoreModel::setVisitPwd(const QString& password) { _visitPwd = host_store_cipher::encrypt(password); }
QString HostStoreModel::visitCode() const { return host_store_cipher::decrypt(_visitCode); }
void HostStoreModel::setVisitCode(const QString& code) { _visitCode = host_store_cipher::encrypt(code); }
QString HostStoreModel::personalCreditKey() const { return host_store_cipher::decrypt(_personalCreditKey); }
void HostStoreModel::setKey(const QString& hostId) { _key = host_store_cipher::encrypt(hostId); }
