#include "usbip_device_table.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace vn::service_standin {

namespace {

QString readLine(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(file.readLine()).trimmed();
}

qint64 hexValue(const QString& path) { return readLine(path).toLongLong(nullptr, 16); }
qint64 decimalValue(const QString& path) { return readLine(path).toLongLong(); }

QJsonObject emptyPerf() {
  QJsonObject perf;
  for (const QString& key : {u"tick.1s"_s, u"recv.1s.count"_s, u"recv.1s.size"_s, u"recv.total.count"_s,
                             u"recv.total.size"_s, u"send.1s.count"_s, u"send.1s.size"_s, u"send.total.count"_s,
                             u"send.total.size"_s}) {
    perf.insert(key, 0);
  }
  return perf;
}

// One sysfs device folder as a device record.
QJsonObject sysfsRecord(const QDir& folder) {
  const QString base = folder.absolutePath() + u'/';
  const qint64 vendor = hexValue(base + u"idVendor"_s);
  const qint64 product = hexValue(base + u"idProduct"_s);
  QString name = readLine(base + u"product"_s);
  const auto hex4 = [](qint64 value) { return QString::number(value, 16).rightJustified(4, u'0').toUpper(); };
  if (name.isEmpty()) name = u"USB device "_s + hex4(vendor) + u':' + hex4(product);
  const QString path = u"USB\\VID_"_s + hex4(vendor) + u"&PID_"_s + hex4(product) + u'\\' + folder.dirName();
  const QJsonObject detail{{u"path"_s, path},
                           {u"name"_s, name},
                           {u"busid"_s, folder.dirName()},
                           {u"class"_s, readLine(base + u"bDeviceClass"_s) == u"e0"_s ? u"Bluetooth"_s : u"USB"_s},
                           {u"busnum"_s, decimalValue(base + u"busnum"_s)},
                           {u"devnum"_s, decimalValue(base + u"devnum"_s)},
                           {u"speed"_s, decimalValue(base + u"speed"_s)},
                           {u"idVendor"_s, vendor},
                           {u"idProduct"_s, product},
                           {u"bcdDevice"_s, hexValue(base + u"bcdDevice"_s)},
                           {u"bDeviceClass"_s, hexValue(base + u"bDeviceClass"_s)},
                           {u"bDeviceSubClass"_s, hexValue(base + u"bDeviceSubClass"_s)},
                           {u"bDeviceProtocol"_s, hexValue(base + u"bDeviceProtocol"_s)},
                           {u"bConfigurationValue"_s, decimalValue(base + u"bConfigurationValue"_s)},
                           {u"bNumConfigurations"_s, decimalValue(base + u"bNumConfigurations"_s)},
                           {u"bNumInterfaces"_s, decimalValue(base + u"bNumInterfaces"_s)}};
  return QJsonObject{{u"Detail"_s, detail},  {u"Perf"_s, emptyPerf()}, {u"RemoteId"_s, QString()},
                     {u"RemoteDesc"_s, QString()}, {u"Status"_s, 0},      {u"Connected"_s, false},
                     {u"OwerProcessId"_s, 0}};
}

}  // namespace

void UsbipDeviceTable::load(const QString& sysfsDir, const QString& seedPath) {
  // Bus ids of devices, not of root hubs ("usb1") or interfaces ("1-1:1.0").
  static const QRegularExpression busId(u"^\\d+-\\d+(\\.\\d+)*$"_s);
  const QDir sysfs(sysfsDir);
  const QStringList entries = sysfsDir.isEmpty() ? QStringList() : sysfs.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  for (const QString& entry : entries) {
    if (!busId.match(entry).hasMatch()) continue;
    const QDir folder(sysfs.filePath(entry));
    if (!QFile::exists(folder.filePath(u"idVendor"_s))) continue;
    _devices.append(sysfsRecord(folder));
  }
  QFile seed(seedPath);
  if (seedPath.isEmpty() || !seed.open(QIODevice::ReadOnly)) return;
  for (const QJsonValue& record : QJsonDocument::fromJson(seed.readAll()).array()) {
    if (record.isObject()) _devices.append(record.toObject());
  }
}

bool UsbipDeviceTable::handles(const QString& fn) {
  return fn == u"get_device_status"_s || fn == u"map_device"_s || fn == u"update_dev_status"_s ||
         fn == u"update_dev_owner_process_id"_s || fn == u"update_dev_perf"_s;
}

qsizetype UsbipDeviceTable::indexOf(const QString& busId) const {
  for (qsizetype i = 0; i < _devices.size(); ++i) {
    if (_devices.at(i).toObject().value(u"Detail"_s).toObject().value(u"busid"_s).toString() == busId) return i;
  }
  return -1;
}

void UsbipDeviceTable::setField(const QString& busId, const QString& key, const QJsonValue& value) {
  const qsizetype at = indexOf(busId);
  if (at < 0) return;
  QJsonObject record = _devices.at(at).toObject();
  if (record.value(key) == value) return;
  record.insert(key, value);
  _devices.replace(at, record);
  _changed = true;
}

QString UsbipDeviceTable::control(const QJsonObject& command) {
  if (command.value("add"_L1).isObject()) {
    const QJsonObject record = command.value("add"_L1).toObject();
    const QString busId = record.value(u"Detail"_s).toObject().value(u"busid"_s).toString();
    if (busId.isEmpty()) return u"usbip \"add\" needs a record with \"Detail\".\"busid\""_s;
    const qsizetype at = indexOf(busId);
    if (at >= 0) {
      _devices.replace(at, record);
    } else {
      _devices.append(record);
    }
    _changed = true;
    return {};
  }
  if (command.value("remove"_L1).isString()) {
    const qsizetype at = indexOf(command.value("remove"_L1).toString());
    if (at < 0) return u"usbip \"remove\": no device of that bus id"_s;
    _devices.removeAt(at);
    _changed = true;
    return {};
  }
  if (command.value("change"_L1).isObject()) {
    const QJsonObject change = command.value("change"_L1).toObject();
    const QString busId = change.value(u"busid"_s).toString();
    if (indexOf(busId) < 0) return u"usbip \"change\": no device of that bus id"_s;
    for (auto it = change.begin(); it != change.end(); ++it) {
      if (it.key() != u"busid"_s && it.key() != u"Detail"_s) setField(busId, it.key(), it.value());
    }
    return {};
  }
  return u"usbip needs \"add\", \"remove\" or \"change\""_s;
}

QJsonValue UsbipDeviceTable::answer(const QString& fn, const QJsonArray& args) {
  const QString busId = args.at(0).toString();
  if (fn == u"get_device_status"_s) return QString::fromUtf8(QJsonDocument(_devices).toJson(QJsonDocument::Compact));
  if (fn == u"map_device"_s) {
    // The user's request: the helper of that host carries it out.
    setField(busId, u"RemoteId"_s, args.at(1).toString());
    setField(busId, u"Status"_s, 1);
  } else if (fn == u"update_dev_status"_s) {
    const qint64 status = args.at(1).toInteger();
    setField(busId, u"Status"_s, status);
    // The redirection comes up once the device is mapped and stays up while it is being unmapped,
    // until the unmap ends (none) or fails (error).
    if (status == 3) setField(busId, u"Connected"_s, true);
    if (status == 0 || status == 6) setField(busId, u"Connected"_s, false);
    if (status == 0) setField(busId, u"RemoteId"_s, QString());
  } else if (fn == u"update_dev_owner_process_id"_s) {
    setField(busId, u"OwerProcessId"_s, args.at(1).toInteger());
  } else if (fn == u"update_dev_perf"_s) {
    const QJsonArray reports = QJsonDocument::fromJson(args.at(0).toString().toUtf8()).array();
    for (const QJsonValue& item : reports) {
      const QJsonObject report = item.toObject();
      const qsizetype at = indexOf(report.value(u"busid"_s).toString());
      if (at < 0) continue;
      QJsonObject record = _devices.at(at).toObject();
      QJsonObject perf = record.value(u"Perf"_s).toObject();
      perf.insert(u"tick.1s"_s, report.value(u"tick"_s));
      for (const QString& side : {u"recv"_s, u"send"_s}) {
        const qint64 count = report.value(side + u".count"_s).toInteger();
        const qint64 size = report.value(side + u".size"_s).toInteger();
        perf.insert(side + u".1s.count"_s, count);
        perf.insert(side + u".1s.size"_s, size);
        perf.insert(side + u".total.count"_s, perf.value(side + u".total.count"_s).toInteger() + count);
        perf.insert(side + u".total.size"_s, perf.value(side + u".total.size"_s).toInteger() + size);
      }
      record.insert(u"Perf"_s, perf);
      _devices.replace(at, record);
      _changed = true;
    }
  }
  return QJsonValue::Null;
}

bool UsbipDeviceTable::takeChanged() { return std::exchange(_changed, false); }

}  // namespace vn::service_standin
