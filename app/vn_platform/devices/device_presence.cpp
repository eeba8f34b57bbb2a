#include "device_presence.h"

#include <QtCore/QDir>
#include <QtCore/QMap>
#include <QtCore/QVariantMap>
#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusObjectPath>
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

// The adapters the Bluetooth daemon manages, asked of it the way the Bluetooth library asks: a
// permission question must not load that library, which the central opens only when it is made.
bool bluezListsAnAdapter() {
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected()) return false;
  const QDBusMessage reply = bus.call(QDBusMessage::createMethodCall(
      u"org.bluez"_s, u"/"_s, u"org.freedesktop.DBus.ObjectManager"_s, u"GetManagedObjects"_s));
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
  const QDBusArgument objects = reply.arguments().constFirst().value<QDBusArgument>();
  bool found = false;
  objects.beginMap();
  while (!objects.atEnd()) {
    QDBusObjectPath path;
    QMap<QString, QVariantMap> interfaces;
    objects.beginMapEntry();
    objects >> path >> interfaces;
    objects.endMapEntry();
    if (interfaces.contains(u"org.bluez.Adapter1"_s)) found = true;
  }
  objects.endMap();
  return found;
}

bool bluetoothAdapterPresent(const DevicePresenceSources& sources) {
  // The kernel lists an adapter even while the Bluetooth daemon is not running.
  const QDir adapters(sources.bluetoothClassDir);
  if (adapters.exists() && !adapters.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).isEmpty()) {
    return true;
  }
  return bluezListsAnAdapter();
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
