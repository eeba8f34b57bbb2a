#include "tablet_test_fixture.h"

#include "channel_exceptions.h"

namespace tablet_plugin::test {

namespace {

QVariantMap deviceMap(int vid, int pid, const QString& pidVid, const QString& productName,
                      const QString& companyName, const QString& productVer, int usage, int usagePage) {
  return {{u"vid"_s, vid},
          {u"pid"_s, pid},
          {u"pidVid"_s, pidVid},
          {u"productName"_s, productName},
          {u"companyName"_s, companyName},
          {u"productVer"_s, productVer},
          {u"usage"_s, usage},
          {u"usagePage"_s, usagePage}};
}

// Compares as the codec delivers values: integers arrive as 64-bit.
QVariantMap normalised(QVariantMap map) {
  for (auto it = map.begin(); it != map.end(); ++it) {
    if (it->typeId() == QMetaType::Int || it->typeId() == QMetaType::LongLong) {
      *it = it->toLongLong();
    }
  }
  return map;
}

}  // namespace

using TabletHidTest = TabletBridgeTest;

TEST_F(TabletHidTest, KeepsOneMapPerDeviceAndDropsVirtualUsbAndNamelessOnes) {
  writeTable(R"({"devices": [
    {"vid": 1386, "pid": 884, "version": 256, "product": "Pen Tablet", "manufacturer": "Maker", "usagePage": 13, "usage": 2},
    {"vid": 1386, "pid": 884, "version": 256, "product": "Pen Tablet", "manufacturer": "Maker", "usagePage": 1, "usage": 2},
    {"vid": 1386, "pid": 884, "version": 256, "product": "Pen Tablet", "manufacturer": "Maker", "usagePage": 65280, "usage": 1},
    {"vid": 1133, "pid": 50475, "version": 4608, "product": "USB Receiver", "manufacturer": "Mice Inc", "usagePage": 1, "usage": 2},
    {"vid": 4660, "pid": 22136, "version": 1, "product": "Virtual Pen", "manufacturer": "Soft", "usagePage": 13, "usage": 2},
    {"vid": 4661, "pid": 1, "version": 1, "product": "my uSb hub thing", "manufacturer": "Hub", "usagePage": 1, "usage": 6},
    {"vid": 17, "pid": 34, "version": 2, "product": "", "manufacturer": "Nobody", "usagePage": 1, "usage": 6},
    {"vid": 10429, "pid": 2305, "version": 43981, "product": "Drawing Pad", "manufacturer": "", "usagePage": 13, "usage": 1},
    {"vid": 99, "pid": 98, "version": 1, "product": "Locked Pad", "manufacturer": "X", "openFails": true},
    {"vid": 97, "pid": 96, "version": 1, "product": "Silent Pad", "manufacturer": "X", "productFails": true},
    {"vid": 95, "pid": 94, "version": 1, "product": "Broken Pad", "manufacturer": "X", "preparsedFails": true}
  ]})");

  const QVariantList devices = call(u"getHidDeviceInfo"_s).toList();

  ASSERT_EQ(devices.size(), 2);
  EXPECT_EQ(devices[0].toMap(), normalised(deviceMap(0x056a, 0x0374, u"vid_056a&pid_0374"_s, u"Pen Tablet_0374"_s,
                                                     u"Maker"_s, u"0100"_s, 2, 0x0D)));
  EXPECT_EQ(devices[1].toMap(), normalised(deviceMap(10429, 2305, u"vid_28bd&pid_0901"_s, u"Drawing Pad_0901"_s,
                                                     QString(), u"abcd"_s, 1, 13)));
}

TEST_F(TabletHidTest, GivesAnEmptyListWithoutDevicesOrWithoutADeviceSet) {
  EXPECT_EQ(call(u"getHidDeviceInfo"_s).toList(), QVariantList());  // no table: no devices
  writeTable(R"({"devices": []})");
  EXPECT_EQ(call(u"getHidDeviceInfo"_s).toList(), QVariantList());
  writeTable(R"({"classDevsFails": true, "devices": [{"vid": 1, "pid": 2, "product": "Pad"}]})");
  EXPECT_EQ(call(u"getHidDeviceInfo"_s).toList(), QVariantList());
  writeTable("{not json");
  EXPECT_EQ(call(u"getHidDeviceInfo"_s).toList(), QVariantList());
}

TEST_F(TabletHidTest, EveryOpenedDeviceIsClosedAgain) {
  writeTable(R"({"devices": [
    {"vid": 1, "pid": 2, "product": "Pad A", "manufacturer": "M"},
    {"vid": 1, "pid": 2, "product": "Pad A", "manufacturer": "M"},
    {"vid": 3, "pid": 4, "product": "Virtual B", "manufacturer": "M"},
    {"vid": 5, "pid": 6, "product": "Pad C", "manufacturer": "M", "attributesFail": true}
  ]})");
  QFile log(vn::standin::runtimeDir() + u"/vn-hid-standin.jsonl"_s);
  log.remove();
  call(u"getHidDeviceInfo"_s);
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QByteArray lines = log.readAll();
  EXPECT_EQ(lines.count("\"fn\":\"CreateFileW\""), 4);
  EXPECT_EQ(lines.count("\"fn\":\"CloseHandle\""), 4);
}

TEST_F(TabletHidTest, AnswersTheVersionTextAndMatchesNamesExactly) {
  EXPECT_EQ(call(u"getPlatformVersion"_s).toString(), u"Windows pointer-pen-stream-enabled"_s);
  EXPECT_THROW(call(u"GetPlatformVersion"_s), vn::toolkit::MissingPluginException);
  EXPECT_THROW(call(u"gethiddeviceinfo"_s), vn::toolkit::MissingPluginException);
}

}  // namespace tablet_plugin::test
