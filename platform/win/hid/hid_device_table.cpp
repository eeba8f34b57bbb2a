#include "hid_device_table.h"

#include "standin_control_server.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace vn::win {

QString HidDeviceTable::path() {
  const QString dir = vn::standin::runtimeDir();
  return dir.isEmpty() ? QString() : dir + QStringLiteral("/vn-hid-standin.json");
}

std::optional<std::vector<ScriptedHidDevice>> HidDeviceTable::load() {
  const QString file = path();
  if (file.isEmpty()) {
    return std::vector<ScriptedHidDevice>{};
  }
  QFile table(file);
  if (!table.open(QIODevice::ReadOnly)) {
    return std::vector<ScriptedHidDevice>{};
  }
  return parse(table.readAll());
}

std::optional<std::vector<ScriptedHidDevice>> HidDeviceTable::parse(const QByteArray& json) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(json, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) {
    return std::nullopt;
  }
  const QJsonObject root = document.object();
  if (root.value(QStringLiteral("classDevsFails")).toBool()) {
    return std::nullopt;
  }
  std::vector<ScriptedHidDevice> devices;
  const QJsonArray entries = root.value(QStringLiteral("devices")).toArray();
  for (const QJsonValue& value : entries) {
    const QJsonObject entry = value.toObject();
    const auto number = [&entry](const char* key) {
      return static_cast<uint16_t>(entry.value(QLatin1String(key)).toInteger() & 0xFFFF);
    };
    const auto flag = [&entry](const char* key) { return entry.value(QLatin1String(key)).toBool(); };
    ScriptedHidDevice device;
    device.vendorId = number("vid");
    device.productId = number("pid");
    device.version = number("version");
    device.usage = number("usage");
    device.usagePage = number("usagePage");
    device.product = entry.value(QStringLiteral("product")).toString().toStdU16String();
    device.manufacturer = entry.value(QStringLiteral("manufacturer")).toString().toStdU16String();
    QString devicePath = entry.value(QStringLiteral("path")).toString();
    if (devicePath.isEmpty()) {
      devicePath = QStringLiteral("\\\\?\\hid#vid_%1&pid_%2#%3")
                       .arg(device.vendorId, 4, 16, QLatin1Char('0'))
                       .arg(device.productId, 4, 16, QLatin1Char('0'))
                       .arg(devices.size());
    }
    device.path = devicePath.toStdU16String();
    device.openFails = flag("openFails");
    device.attributesFail = flag("attributesFail");
    device.productFails = flag("productFails");
    device.manufacturerFails = flag("manufacturerFails");
    device.preparsedFails = flag("preparsedFails");
    devices.push_back(std::move(device));
  }
  return devices;
}

}  // namespace vn::win
