#include "usbip_records.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonValue>

#include <array>
#include <cmath>

#include "core_decode_error.h"

using namespace Qt::Literals::StringLiterals;

QString toString(UsbipDeviceStatus status) {
  static const std::array<QString, 7> names = {u"none"_s,      u"waitMap"_s,   u"mapping"_s,
                                               u"mapped"_s,    u"waitUnMap"_s, u"unMapping"_s,
                                               u"error"_s};
  return u"UsbipDeviceStatus."_s + names.at(static_cast<size_t>(status));
}

UsbipDeviceStatus usbipDeviceStatusFromWire(int value) {
  if (value < 0 || value > 6) {
    throw vn::c_adapter::CoreDecodeError("UsbipDeviceStatus: no value at index " +
                                         std::to_string(value));
  }
  return static_cast<UsbipDeviceStatus>(value);
}

QString UsbipPacketCounter::toString() const {
  return u"UsbipPacketCounter(count: %1, size: %2)"_s.arg(count).arg(size);
}

namespace {

qint64 readCounter(const QJsonObject& json, QLatin1StringView key) {
  const QJsonValue value = json.value(key);
  if (value.isUndefined() || value.isNull()) {
    return 0;
  }
  if (!value.isDouble()) {
    throw vn::c_adapter::CoreDecodeError("UsbipDevicePerfReport: \"" +
                                         std::string(key.data(), key.size()) + "\" is not a number");
  }
  const QVariant number = value.toVariant();
  if (number.typeId() == QMetaType::LongLong || number.typeId() == QMetaType::Int) {
    return number.toLongLong();
  }
  const double d = std::trunc(value.toDouble());
  if (!std::isfinite(d) || std::fabs(d) > 9.2e18) {
    throw vn::c_adapter::CoreDecodeError("UsbipDevicePerfReport: \"" +
                                         std::string(key.data(), key.size()) + "\" is out of range");
  }
  return static_cast<qint64>(d);
}

QString anyAsText(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::Undefined:
    case QJsonValue::Null:
      return QString();
    case QJsonValue::String:
      return value.toString();
    case QJsonValue::Bool:
      return value.toBool() ? u"true"_s : u"false"_s;
    case QJsonValue::Double: {
      const QVariant number = value.toVariant();
      if (number.typeId() == QMetaType::LongLong || number.typeId() == QMetaType::Int) {
        return QString::number(number.toLongLong());
      }
      return QString::number(value.toDouble());
    }
    case QJsonValue::Array:
      return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
      return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
  }
  return QString();
}

}  // namespace

UsbipDevicePerfReport UsbipDevicePerfReport::fromJsonMap(const QJsonObject& json) {
  UsbipDevicePerfReport report;
  report.busid = anyAsText(json.value("busid"_L1));
  report.tick = readCounter(json, "tick"_L1);
  report.recv.count = readCounter(json, "recv.count"_L1);
  report.recv.size = readCounter(json, "recv.size"_L1);
  report.send.count = readCounter(json, "send.count"_L1);
  report.send.size = readCounter(json, "send.size"_L1);
  return report;
}

QString UsbipDevicePerfReport::toString() const {
  return u"UsbipDevicePerfReport(busid: \"%1\", tick: %2, recv: %3, send: %4)"_s.arg(busid)
      .arg(tick)
      .arg(recv.toString(), send.toString());
}
