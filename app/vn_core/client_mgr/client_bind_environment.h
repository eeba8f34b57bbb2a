#pragma once

#include <QtCore/QMap>
#include <QtCore/QString>

#include <memory>

// What the binding needs of the local service: its configuration file and its sign-in.
class IClientBindService {
 public:
  virtual ~IClientBindService() = default;

  virtual bool isConnect() = 0;
  virtual QString getConfig(const QString& key, const QString& section,
                            const QString& defaultValue) = 0;
  virtual void setConfig(const QString& key, const QString& section, const QString& value) = 0;
  virtual bool logoutNodisconnectplugin() = 0;
  virtual bool loginWithConfig() = 0;
};

// What the binding needs of the account manager.
class IClientBindAccount {
 public:
  virtual ~IClientBindAccount() = default;

  // The signed-in account's name; empty when nobody is signed in.
  virtual QString accountName() = 0;
  // This PC's client id; empty when none.
  virtual QString clientId() = 0;
  virtual QMap<QString, QString> localRemoteIdMap() = 0;
  // Keeps the map and stores it.
  virtual void setLocalRemoteIdMap(const QMap<QString, QString>& map) = 0;
};

// The main service client and the service configuration access.
std::shared_ptr<IClientBindService> makeRpcClientBindService();
