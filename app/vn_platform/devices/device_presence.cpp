#include "device_presence.h"

#include <QtBluetooth/QBluetoothLocalDevice>
#include <QtCore/QDir>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusReply>

#include "media_devices_port.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::platform {
namespace {

// A bus service counts when it runs now or the bus would start it on the first call.
bool busOffers(const QDBusConnection& bus, const QString& service) {
  if (!bus.isConnected() || bus.interface() == nullptr) return false;
  const QDBusReply<bool> running = bus.interface()->isServiceRegistered(service);
  if (running.isValid() && running.value()) return true;
  const QDBusReply<QStringList> startable = bus.interface()->activatableServiceNames();
  return startable.isValid() && startable.value().contains(service);
}

bool bluetoothAdapterPresent(const DevicePresenceSources& sources) {
  // The kernel lists an adapter even while the Bluetooth daemon is not running.
  const QDir adapters(sources.bluetoothClassDir);
  if (adapters.exists() && !adapters.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).isEmpty()) {
    return true;
  }
  return !QBluetoothLocalDevice::allDevices().isEmpty();
}

// Without the media module the app can use no camera or microphone, as on a machine without one.
bool mediaPresent(PermissionDevice device) {
  media::Devices* devices = media::devices();
  if (devices == nullptr) return false;
  return device == PermissionDevice::camera ? devices->hasCamera() : devices->hasMicrophone();
}

}  // namespace

bool devicePresent(PermissionDevice device, const DevicePresenceSources& sources) {
  switch (device) {
    case PermissionDevice::camera:
    case PermissionDevice::microphone: return mediaPresent(device);
    case PermissionDevice::bluetooth: return bluetoothAdapterPresent(sources);
    case PermissionDevice::location: return busOffers(QDBusConnection::systemBus(), u"org.freedesktop.GeoClue2"_s);
    case PermissionDevice::notification:
      return busOffers(QDBusConnection::sessionBus(), u"org.freedesktop.Notifications"_s);
  }
  return false;
}

QString permissionDeviceName(PermissionDevice device) {
  switch (device) {
    case PermissionDevice::camera: return u"camera"_s;
    case PermissionDevice::microphone: return u"microphone"_s;
    case PermissionDevice::location: return u"location"_s;
    case PermissionDevice::bluetooth: return u"bluetooth"_s;
    case PermissionDevice::notification: return u"notification"_s;
  }
  return {};
}

}  // namespace vn::platform
