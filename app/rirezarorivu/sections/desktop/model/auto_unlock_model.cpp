#include "auto_unlock_model.h"

#include "vn_rpcclient_mgr.h"

AutoUnlockModel& AutoUnlockModel::share() {
  static AutoUnlockModel model;
  return model;
}

QCoro::Task<QString> AutoUnlockModel::dealCredForSystem(int type, QString accountName, QString remoteId,
                                                       QString password) {
  switch (type) {
    case 0:
      addCredForSystem(accountName, remoteId, password);
      co_return QString();
    case 1: {
      const QString stored = readCredForSystem(accountName, remoteId);
      co_return stored;
    }
    case 2:
      deleteCredForSystem(accountName, remoteId);
      co_return QString();
    default:
      co_return QString();
  }
}

void AutoUnlockModel::addCredForSystem(const QString& accountName, const QString& remoteId, const QString& password) {
  VNRpcclientMgr::share().addCredForSystem(accountName, remoteId, password);
}

QString AutoUnlockModel::readCredForSystem(const QString& accountName, const QString& remoteId) {
  return VNRpcclientMgr::share().readCredForSystem(accountName, remoteId);
}

void AutoUnlockModel::deleteCredForSystem(const QString& accountName, const QString& remoteId) {
  VNRpcclientMgr::share().deleteCredForSystem(accountName, remoteId);
}
