#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "vnrc_login_info.h"

class WakeupDeviceItem;

// What the host records read of the signed-in account and of this PC. The account manager fills
// it at start-up; until then nobody is signed in and the service reports nothing.
class IHostAccountSource {
 public:
  virtual ~IHostAccountSource() = default;
  // The signed-in account's user id; none while signed out.
  virtual std::optional<QString> signedInUserId() const = 0;
  // The local remote-id map's entry for the signed-in account's name.
  virtual std::optional<QString> localRemoteIdMapEntry() const = 0;
  // The local service's sign-in record; none when the service gives none.
  virtual std::optional<VnrcLoginInfo> serviceLoginInfo() const = 0;

  // Who the connect handshake names as the controller. Each is the signed-in account's value,
  // else (in a sub-window engine) the one its window info carries; none when neither has one.
  // The user id is signedInUserId's.
  virtual std::optional<QString> signedInAccountName() const { return std::nullopt; }
  virtual std::optional<QString> clientId() const { return std::nullopt; }
  // This PC's name; none leaves it out of the handshake.
  virtual std::optional<QString> deviceName() const { return std::nullopt; }
  // Stores this PC's new name as the signed-in account's local host name; nothing while signed
  // out.
  virtual QCoro::Task<> setLocalHostName(QString name) {
    (void)name;
    co_return;
  }
};

// The core's text encryption, as the handshake uses it for the host password.
using HostPasswordCipher =
    std::function<QString(const QString& text, bool isControlled, const QString& factor)>;

// What the host cache needs of the smart-hardware manager: the wake-up device list, loaded with
// every refresh, and the device it holds for a host (the manager's own object, shared).
class IHostHardwareSource {
 public:
  virtual ~IHostHardwareSource() = default;
  // Replaces the manager's device list; false after an HTTP error, other errors thrown (the
  // refresh reports them).
  virtual QCoro::Task<bool> loadWakeupDevices() = 0;
  virtual std::shared_ptr<WakeupDeviceItem> hardwareInfo(const QString& remoteId) const = 0;
};

// The process-wide sources; none set reads as signed out, no service, no hardware.
namespace host_sources {
void setAccountSource(std::shared_ptr<IHostAccountSource> source);
std::shared_ptr<IHostAccountSource> accountSource();
void setHardwareSource(std::shared_ptr<IHostHardwareSource> source);
std::shared_ptr<IHostHardwareSource> hardwareSource();
// Empty puts the core's cipher back.
void setPasswordCipher(HostPasswordCipher cipher);
const HostPasswordCipher& passwordCipher();
}  // namespace host_sources
