#pragma once

#include <QtCore/QString>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class IVNRPCStateListener;

// What the regional front needs of its neighbours: the local service link and its configuration
// file, the push identity, this PC, the app's user agent and the automatic sign-in setting. The
// members are the live links; a test installs a subclass that replaces some of them.
class RegionEnvironment {
 public:
  virtual ~RegionEnvironment() = default;

  // The service link is supported and connected.
  virtual bool serviceConnected();
  // getConfigFromService / setConfigToService: key first, section second.
  virtual QString serviceConfig(const QString& key, const QString& section,
                                const QString& defaultValue);
  virtual void setServiceConfig(const QString& key, const QString& section, const QString& value);
  // The service's change notice of the five regional API hosts, in this order.
  virtual void notifyOverseasApiChanged(const QString& vnapi, const QString& clientapi,
                                        const QString& clientApiserver,
                                        const QString& client2Apiserver,
                                        const QString& userApiserver);
  virtual void addServiceStatusListener(const std::shared_ptr<IVNRPCStateListener>& listener);

  // The USB-over-IP helper mode and the client id of its login record.
  virtual bool usbIpHelperMode();
  virtual QString usbIpClientId();
  // The push identity's client id as stored; none when none is.
  virtual QCoro::Task<std::optional<QString>> pushClientId();
  // The account manager's client id of this PC; empty without one.
  virtual QString accountClientId();
  // The app's HTTP user-agent text (empty until the start-up computed it).
  virtual QString userAgent();
  virtual QCoro::Task<QString> macAddress();
  // "client" when the PC has no name.
  virtual QCoro::Task<QString> deviceName();

  virtual bool autoLogin();
  // Stores the automatic sign-in switch again for `account`.
  virtual QCoro::Task<> storeAutoLogin(bool on, QString account);

  // Callers keep the pointer across their awaits.
  static std::shared_ptr<RegionEnvironment> current();
  // nullptr puts the live links back.
  static void install(std::shared_ptr<RegionEnvironment> environment);
};
