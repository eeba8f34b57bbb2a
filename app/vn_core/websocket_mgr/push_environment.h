#pragma once

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

// What start-up fills in for the default environment: the app's user-agent text, this PC's
// name, the account that signed in last and the platform's connectivity events. A source left
// unset keeps its stand-alone default (application name and version, host name, the store key
// "finalLoginName", no connectivity events).
struct PushStartupSources {
  std::function<QString()> userAgent;
  std::function<QCoro::Task<std::optional<QString>>()> deviceName;
  std::function<QCoro::Task<std::optional<QString>>()> finalLoginAccName;
  std::function<std::shared_ptr<void>(std::function<void(const QString&)>)> subscribeConnectivity;
};

// What the push channel needs of its neighbours (local service link, app store, device
// information, account, connectivity), behind one seam so that tests can stand in for them.
class PushEnvironment {
 public:
  virtual ~PushEnvironment() = default;

  virtual QString serviceClientId() = 0;
  virtual QString serviceSecretId() = 0;
  virtual QString serviceConfig(const QString& section, const QString& key, const QString& defaultValue) = 0;
  virtual void setServiceConfig(const QString& section, const QString& key, const QString& value) = 0;

  virtual QCoro::Task<std::optional<QString>> storeGet(QString key) = 0;
  virtual QCoro::Task<> storeSet(QString key, std::optional<QString> value) = 0;

  virtual QCoro::Task<std::optional<QString>> deviceName() = 0;
  virtual QCoro::Task<std::optional<QString>> finalLoginAccName() = 0;
  virtual QString userAgent() = 0;

  // Calls `onChange` with the connectivity kind ("none", "wifi", "ethernet", ...) on every
  // change until the returned token is destroyed.
  virtual std::shared_ptr<void> subscribeConnectivity(std::function<void(const QString&)> onChange) = 0;

  // The installed environment (a default one on the local service link and PStore.share).
  static PushEnvironment& current();
  static void install(std::shared_ptr<PushEnvironment> environment);
  // The sources the default environment asks (start-up installs them once).
  static void setStartupSources(PushStartupSources sources);
};
