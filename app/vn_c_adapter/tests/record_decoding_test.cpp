#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "core_decode_error.h"
#include "file_item.h"
#include "listener_values.h"
#include "usbip_records.h"

using namespace Qt::Literals::StringLiterals;
using vn::c_adapter::CoreDecodeError;

namespace {

QJsonObject jsonObject(const char* json) { return QJsonDocument::fromJson(json).object(); }

TEST(FileItemTest, DecodesEveryFieldAndNestedItems) {
  const FileItem item = FileItem::fromJson(jsonObject(
      R"({"count":2,"full_path":"C:\\d","file_name":"d","path":"C:\\","file_ext":"","special_name":"s",
          "data_len":5000000000,"creation_time":1,"last_write_time":2,"last_access_time":3,
          "is_dir":true,"is_exist":false,"file_attributes":16,"get_store_size":7,"GetSpaceSize":8,
          "drive_type":3,"is_enable_explorer":true,
          "items":[{"file_name":"a.txt","is_dir":false},{"file_name":"b","items":null}]})"));
  EXPECT_EQ(item.count, 2);
  EXPECT_EQ(item.full_path, u"C:\\d"_s);
  EXPECT_EQ(item.data_len, 5000000000LL);
  EXPECT_EQ(item.is_dir, true);
  EXPECT_EQ(item.is_exist, false);
  EXPECT_EQ(item.GetSpaceSize, 8);
  EXPECT_EQ(item.is_enable_explorer, true);
  ASSERT_TRUE(item.items.has_value());
  ASSERT_EQ(item.items->size(), 2);
  EXPECT_EQ(item.items->at(0).file_name, u"a.txt"_s);
  EXPECT_FALSE(item.items->at(1).items.has_value());
}

TEST(FileItemTest, AbsentAndNullFieldsStayEmpty) {
  const FileItem item = FileItem::fromJson(jsonObject(R"({"file_name":null})"));
  EXPECT_FALSE(item.file_name.has_value());
  EXPECT_FALSE(item.count.has_value());
  EXPECT_FALSE(item.items.has_value());
}

TEST(FileItemTest, AFieldOfAnotherKindIsAnError) {
  const char* cases[] = {R"({"count":"2"})",        R"({"count":1.5})",       R"({"file_name":3})",
                         R"({"is_dir":1})",         R"({"items":{}})",        R"({"items":[1]})",
                         R"({"items":[{"is_dir":"x"}]})"};
  for (const char* json : cases) {
    EXPECT_THROW(FileItem::fromJson(jsonObject(json)), CoreDecodeError) << json;
  }
}

TEST(UsbipRecordsTest, PerfReportDefaultsAndConversions) {
  const auto empty = UsbipDevicePerfReport::fromJsonMap(QJsonObject());
  EXPECT_EQ(empty.busid, QString());
  EXPECT_EQ(empty.tick, 0);
  EXPECT_EQ(empty.recv, (UsbipPacketCounter{0, 0}));
  EXPECT_EQ(empty.send, (UsbipPacketCounter{0, 0}));

  const auto full = UsbipDevicePerfReport::fromJsonMap(jsonObject(
      R"({"busid":12,"tick":9.9,"recv.count":1,"recv.size":2,"send.count":3,"send.size":4})"));
  EXPECT_EQ(full.busid, u"12"_s);
  EXPECT_EQ(full.tick, 9);
  EXPECT_EQ(full.recv, (UsbipPacketCounter{1, 2}));
  EXPECT_EQ(full.send, (UsbipPacketCounter{3, 4}));

  EXPECT_THROW(UsbipDevicePerfReport::fromJsonMap(jsonObject(R"({"recv.size":"2"})")), CoreDecodeError);
}

TEST(UsbipRecordsTest, StatusWireOrder) {
  EXPECT_EQ(usbipDeviceStatusFromWire(3), UsbipDeviceStatus::mapped);
  EXPECT_EQ(toString(usbipDeviceStatusFromWire(6)), u"UsbipDeviceStatus.error"_s);
  EXPECT_THROW(usbipDeviceStatusFromWire(7), CoreDecodeError);
  EXPECT_THROW(usbipDeviceStatusFromWire(-1), CoreDecodeError);
}

TEST(ValueRecordsTest, TextForms) {
  EXPECT_EQ((Coord{80, -1}).toString(), u"Coord(X: 80, Y: -1)"_s);
  EXPECT_EQ((SmallRect{0, 1, 80, 25}).toString(), u"SmallRect(L: 0, T: 1, R: 80, B: 25)"_s);
  EXPECT_EQ((Point{100, 200}).toString(), u"Point(100, 200)"_s);
}

}  // namespace
