#include "usbip_device.h"

#include <QtCore/QCborArray>
#include <QtCore/QCborValue>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonParseError>
#include <QtCore/QJsonValue>
#include <QtCore/QVariant>

#include <algorithm>
#include <cmath>
#include <string>

#include "ordered_json.h"

using namespace Qt::Literals::StringLiterals;

namespace {

[[noreturn]] void failUsbipField(QLatin1StringView key, const char* what) {
  throw UsbipDeviceDecodeError("UsbipDevice: \"" + std::string(key.data(), key.size()) + "\" " + what);
}

qint64 readUsbipInt(const QJsonObject& json, QLatin1StringView key) {
  const QJsonValue value = json.value(key);
  if (value.isUndefined() || value.isNull()) return 0;
  if (!value.isDouble()) failUsbipField(key, "is not a number");
  const QVariant number = value.toVariant();
  if (number.typeId() == QMetaType::LongLong || number.typeId() == QMetaType::Int) return number.toLongLong();
  const double d = std::trunc(value.toDouble());
  if (!std::isfinite(d) || std::fabs(d) > 9.2e18) failUsbipField(key, "is out of range");
  return static_cast<qint64>(d);
}

QString readUsbipText(const QJsonObject& json, QLatin1StringView key) {
  const QJsonValue value = json.value(key);
  if (value.isUndefined() || value.isNull()) return QString();
  if (!value.isString()) failUsbipField(key, "is not a text");
  return value.toString();
}

QJsonObject readUsbipObject(const QJsonObject& json, QLatin1StringView key) {
  const QJsonValue value = json.value(key);
  if (value.isUndefined() || value.isNull()) return QJsonObject();
  if (!value.isObject()) failUsbipField(key, "is not an object");
  return value.toObject();
}

USBIP_DEV readUsbipDetail(const QJsonObject& d) {
  USBIP_DEV detail;
  detail.path = readUsbipText(d, "path"_L1);
  detail.name = readUsbipText(d, "name"_L1);
  detail.busid = readUsbipText(d, "busid"_L1);
  detail.clazz = readUsbipText(d, "class"_L1);
  detail.busnum = readUsbipInt(d, "busnum"_L1);
  detail.devnum = readUsbipInt(d, "devnum"_L1);
  detail.speed = readUsbipInt(d, "speed"_L1);
  detail.idVendor = readUsbipInt(d, "idVendor"_L1);
  detail.idProduct = readUsbipInt(d, "idProduct"_L1);
  detail.bcdDevice = readUsbipInt(d, "bcdDevice"_L1);
  detail.bDeviceClass = readUsbipInt(d, "bDeviceClass"_L1);
  detail.bDeviceSubClass = readUsbipInt(d, "bDeviceSubClass"_L1);
  detail.bDeviceProtocol = readUsbipInt(d, "bDeviceProtocol"_L1);
  detail.bConfigurationValue = readUsbipInt(d, "bConfigurationValue"_L1);
  detail.bNumConfigurations = readUsbipInt(d, "bNumConfigurations"_L1);
  detail.bNumInterfaces = readUsbipInt(d, "bNumInterfaces"_L1);
  return detail;
}

UsbipDevicePerf readUsbipPerf(const QJsonObject& p) {
  UsbipDevicePerf perf;
  perf.tick = readUsbipInt(p, "tick.1s"_L1);
  perf.recvPerSecond = {readUsbipInt(p, "recv.1s.count"_L1), readUsbipInt(p, "recv.1s.size"_L1)};
  perf.recvTotal = {readUsbipInt(p, "recv.total.count"_L1), readUsbipInt(p, "recv.total.size"_L1)};
  perf.sendPerSecond = {readUsbipInt(p, "send.1s.count"_L1), readUsbipInt(p, "send.1s.size"_L1)};
  perf.sendTotal = {readUsbipInt(p, "send.total.count"_L1), readUsbipInt(p, "send.total.size"_L1)};
  return perf;
}

}  // namespace

UsbipDevice UsbipDevice::fromJsonMap(const QJsonObject& json) {
  UsbipDevice device;
  device.detail = readUsbipDetail(readUsbipObject(json, "Detail"_L1));
  device.perf = readUsbipPerf(readUsbipObject(json, "Perf"_L1));
  device.remoteId = readUsbipText(json, "RemoteId"_L1);
  device.remoteDesc = readUsbipText(json, "RemoteDesc"_L1);
  device.status = static_cast<UsbipDeviceStatus>(std::clamp<qint64>(readUsbipInt(json, "Status"_L1), 0, 6));
  const QJsonValue connected = json.value("Connected"_L1);
  if (!connected.isUndefined() && !connected.isNull() && !connected.isBool()) failUsbipField("Connected"_L1, "is not a boolean");
  device.connected = connected.toBool(false);
  device.owerProcessId = readUsbipInt(json, "OwerProcessId"_L1);
  return device;
}

QCborMap UsbipDevice::toJsonMap() const {
  QCborMap d;
  d.insert(u"path"_s, detail.path);
  d.insert(u"name"_s, detail.name);
  d.insert(u"busid"_s, detail.busid);
  d.insert(u"class"_s, detail.clazz);
  d.insert(u"busnum"_s, detail.busnum);
  d.insert(u"devnum"_s, detail.devnum);
  d.insert(u"speed"_s, detail.speed);
  d.insert(u"idVendor"_s, detail.idVendor);
  d.insert(u"idProduct"_s, detail.idProduct);
  d.insert(u"bcdDevice"_s, detail.bcdDevice);
  d.insert(u"bDeviceClass"_s, detail.bDeviceClass);
  d.insert(u"bDeviceSubClass"_s, detail.bDeviceSubClass);
  d.insert(u"bDeviceProtocol"_s, detail.bDeviceProtocol);
  d.insert(u"bConfigurationValue"_s, detail.bConfigurationValue);
  d.insert(u"bNumConfigurations"_s, detail.bNumConfigurations);
  d.insert(u"bNumInterfaces"_s, detail.bNumInterfaces);
  QCborMap p;
  p.insert(u"tick.1s"_s, perf.tick);
  p.insert(u"recv.1s.count"_s, perf.recvPerSecond.count);
  p.insert(u"recv.1s.size"_s, perf.recvPerSecond.size);
  p.insert(u"recv.total.count"_s, perf.recvTotal.count);
  p.insert(u"recv.total.size"_s, perf.recvTotal.size);
  p.insert(u"send.1s.count"_s, perf.sendPerSecond.count);
  p.insert(u"send.1s.size"_s, perf.sendPerSecond.size);
  p.insert(u"send.total.count"_s, perf.sendTotal.count);
  p.insert(u"send.total.size"_s, perf.sendTotal.size);
  QCborMap map;
  map.insert(u"Detail"_s, d);
  map.insert(u"Perf"_s, p);
  map.insert(u"RemoteId"_s, remoteId);
  map.insert(u"RemoteDesc"_s, remoteDesc);
  map.insert(u"Status"_s, static_cast<qint64>(status));
  map.insert(u"Connected"_s, connected);
  map.insert(u"OwerProcessId"_s, owerProcessId);
  return map;
}

QByteArray UsbipDevice::toJsonText() const { return vn::tool::orderedJson(QCborValue(toJsonMap())); }

QList<UsbipDevice> UsbipDevice::listFromJsonText(const QByteArray& text) {
  QList<UsbipDevice> devices;
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(text, &error);
  if (error.error != QJsonParseError::NoError || !document.isArray()) return devices;
  const QJsonArray list = document.array();
  devices.reserve(list.size());
  for (const QJsonValue& element : list) {
    if (element.isObject()) devices.append(fromJsonMap(element.toObject()));
  }
  return devices;
}

QByteArray usbipPerfReportsJson(const QList<UsbipDevicePerfReport>& reports) {
  QCborArray list;
  for (const UsbipDevicePerfReport& report : reports) {
    QCborMap item;
    item.insert(u"busid"_s, report.busid);
    item.insert(u"tick"_s, report.tick);
    item.insert(u"recv.count"_s, report.recv.count);
    item.insert(u"recv.size"_s, report.recv.size);
    item.insert(u"send.count"_s, report.send.count);
    item.insert(u"send.size"_s, report.send.size);
    list.append(item);
  }
  return vn::tool::orderedJson(QCborValue(list));
}
