// The stand-in service's USB device table: this PC's devices from a sysfs folder, the seed's, and
// what the client functions change.

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>

#include "usbip_device_table.h"

using namespace Qt::Literals::StringLiterals;
using vn::service_standin::UsbipDeviceTable;

namespace {

void write(const QString& path, const QByteArray& text) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
}

QJsonObject record(const UsbipDeviceTable& table, const QString& busId) {
  for (const QJsonValue& device : table.devices()) {
    if (device.toObject().value(u"Detail"_s).toObject().value(u"busid"_s).toString() == busId) return device.toObject();
  }
  return {};
}

TEST(UsbipDeviceTableTest, ListsThisPcsDevicesByBusIdAndTheSeedsAndFollowsTheClients) {
  QTemporaryDir sysfs;
  for (const QString& entry : {u"usb1"_s, u"1-1"_s, u"1-1:1.0"_s, u"1-1.4"_s}) QDir(sysfs.path()).mkdir(entry);
  write(sysfs.filePath(u"1-1/idVendor"_s), "0781\n");
  write(sysfs.filePath(u"1-1/idProduct"_s), "5581\n");
  write(sysfs.filePath(u"1-1/product"_s), "Ultra\n");
  write(sysfs.filePath(u"1-1/busnum"_s), "1\n");
  write(sysfs.filePath(u"1-1.4/idVendor"_s), "8087\n");
  write(sysfs.filePath(u"1-1.4/idProduct"_s), "0a2b\n");
  write(sysfs.filePath(u"1-1.4/bDeviceClass"_s), "e0\n");
  write(sysfs.filePath(u"usb1/idVendor"_s), "1d6b\n");
  QTemporaryDir folder;
  const QString seed = folder.filePath(u"seed.json"_s);
  write(seed, R"([{"Detail": {"busid": "9-1", "name": "Demo"}, "Status": 0}, 5])");

  UsbipDeviceTable table;
  table.load(sysfs.path(), seed);
  ASSERT_EQ(table.devices().size(), 3);
  const QJsonObject stick = record(table, u"1-1"_s).value(u"Detail"_s).toObject();
  EXPECT_EQ(stick.value(u"name"_s).toString(), u"Ultra"_s);
  EXPECT_EQ(stick.value(u"idVendor"_s).toInteger(), 0x0781);
  EXPECT_EQ(stick.value(u"path"_s).toString(), u"USB\\VID_0781&PID_5581\\1-1"_s);
  EXPECT_EQ(record(table, u"1-1.4"_s).value(u"Detail"_s).toObject().value(u"class"_s).toString(), u"Bluetooth"_s);

  EXPECT_FALSE(table.takeChanged());
  table.answer(u"map_device"_s, {u"9-1"_s, u"R1"_s});
  EXPECT_TRUE(table.takeChanged());
  EXPECT_EQ(record(table, u"9-1"_s).value(u"Status"_s).toInteger(), 1);
  EXPECT_EQ(record(table, u"9-1"_s).value(u"RemoteId"_s).toString(), u"R1"_s);
  table.answer(u"update_dev_status"_s, {u"9-1"_s, 3});
  table.answer(u"update_dev_owner_process_id"_s, {u"9-1"_s, 4242});
  table.answer(u"update_dev_perf"_s, {uR"([{"busid":"9-1","tick":5,"recv.count":1,"recv.size":512,"send.count":2,"send.size":1024}])"_s});
  const QJsonObject mapped = record(table, u"9-1"_s);
  EXPECT_TRUE(mapped.value(u"Connected"_s).toBool());
  EXPECT_EQ(mapped.value(u"OwerProcessId"_s).toInteger(), 4242);
  EXPECT_EQ(mapped.value(u"Perf"_s).toObject().value(u"send.1s.size"_s).toInteger(), 1024);
  EXPECT_EQ(mapped.value(u"Perf"_s).toObject().value(u"recv.total.size"_s).toInteger(), 512);
  // The redirection stays up while the device is being unmapped, and goes with the unmap's end.
  table.answer(u"update_dev_status"_s, {u"9-1"_s, 5});
  EXPECT_TRUE(record(table, u"9-1"_s).value(u"Connected"_s).toBool());
  table.answer(u"update_dev_status"_s, {u"9-1"_s, 0});
  EXPECT_FALSE(record(table, u"9-1"_s).value(u"Connected"_s).toBool());
  EXPECT_EQ(record(table, u"9-1"_s).value(u"RemoteId"_s).toString(), QString());
  EXPECT_TRUE(table.takeChanged());
  // An unknown bus id changes nothing.
  table.answer(u"update_dev_status"_s, {u"7-7"_s, 2});
  EXPECT_FALSE(table.takeChanged());
  const QJsonDocument listed =
      QJsonDocument::fromJson(table.answer(u"get_device_status"_s, {}).toString().toUtf8());
  EXPECT_EQ(listed.array().size(), 3);
}

TEST(UsbipDeviceTableTest, ATestAddsRemovesAndChangesDevices) {
  vn::service_standin::UsbipDeviceTable table;
  const QJsonObject record{{u"Detail"_s, QJsonObject{{u"busid"_s, u"5-1"_s}, {u"name"_s, u"Pen"_s}}},
                           {u"Status"_s, 0}, {u"Connected"_s, false}, {u"RemoteId"_s, QString()}};
  EXPECT_EQ(table.control({{u"add"_s, record}}), QString());
  EXPECT_TRUE(table.takeChanged());
  // The same bus id again replaces the record.
  QJsonObject renamed = record;
  renamed.insert(u"Detail"_s, QJsonObject{{u"busid"_s, u"5-1"_s}, {u"name"_s, u"Stick"_s}});
  EXPECT_EQ(table.control({{u"add"_s, renamed}}), QString());
  ASSERT_EQ(table.devices().size(), 1);
  EXPECT_EQ(table.devices().at(0).toObject().value(u"Detail"_s).toObject().value(u"name"_s).toString(), u"Stick"_s);
  EXPECT_EQ(table.control({{u"change"_s, QJsonObject{{u"busid"_s, u"5-1"_s}, {u"Status"_s, 3}, {u"Detail"_s, 1}}}}),
            QString());
  EXPECT_TRUE(table.takeChanged());
  EXPECT_EQ(table.devices().at(0).toObject().value(u"Status"_s).toInt(), 3);
  EXPECT_TRUE(table.devices().at(0).toObject().value(u"Detail"_s).isObject());
  // Bad commands say why and change nothing.
  for (const QJsonObject& bad : {QJsonObject{{u"add"_s, QJsonObject{{u"Status"_s, 0}}}},
                                 QJsonObject{{u"remove"_s, u"7-7"_s}},
                                 QJsonObject{{u"change"_s, QJsonObject{{u"busid"_s, u"7-7"_s}}}}, QJsonObject{}}) {
    EXPECT_FALSE(table.control(bad).isEmpty()) << QJsonDocument(bad).toJson().toStdString();
  }
  EXPECT_FALSE(table.takeChanged());
  EXPECT_EQ(table.control({{u"remove"_s, u"5-1"_s}}), QString());
  EXPECT_TRUE(table.devices().isEmpty());
  EXPECT_TRUE(table.takeChanged());
}

}  // namespace
