// The smart-socket catalogue: both body forms, the known models, columns and scroll positions.

#include "smart_device_catalog.h"

#include "recording_logger.h"
#include "vn_logger.h"

#include <QtCore/QCborMap>
#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Text that is not a valid JSON object turns into an empty map, so a typo in a test body shows up
// as the exception for a missing `data`.
QCborValue body(const char* json) { return QCborValue::fromJsonValue(QJsonDocument::fromJson(json).object()); }

// Prefixes each device with its category's name, so a comparison also shows which category it came
// from.
QStringList names(const QList<SmartDeviceCategory>& categories) {
  QStringList out;
  for (const auto& c : categories) {
    for (const auto& d : c.devices) out << c.name + u":"_s + d.hardwareName;
  }
  return out;
}

// Each entry of the body tries one rule: model codes in another case, a numeric type, an unknown
// model, a value of the wrong kind, a category code in another case, a foreign category, and a
// `model` that is a list in the map form.
TEST(SmartDeviceCatalog, ObjectFormKeepsKnownModelsOfSmartplugOnly) {
  vn::test::RecordingLogger log;
  // The logger is a local object, so it is installed only for the parsing and taken out again
  // before it goes out of scope.
  VnLogger::setImpl(&log);
  const ADHostGroup group = AddDeviceRequest::_handleGroups(body(R"({"data":{
      "smartplug":{"name":"Sockets","model":{
        "j7":{"url":"https://x/j7.png","name":"J7 socket","type":"4"},
        "H6":{"url":"https://x/h6.png","name":"H6 strip","type":"6"},
        "J9Pro":{"url":"u","name":"J9Pro","type":4},
        "X1":{"url":"u","name":"unknown","type":"4"},
        "bad":"nope"}},
      "SmartPlug":{"name":"Other case","model":{"J7":{"name":"J7","type":"4"}}},
      "camera":{"name":"Cameras","model":{"J7":{"name":"J7","type":"4"}}},
      "broken":7,
      "arrayModels":{"name":"smartplug?","model":[1,2]}}})"));
  VnLogger::setImpl(nullptr);
  EXPECT_TRUE(log.contains(u"Invalid data format for products."_s));
  EXPECT_TRUE(log.contains(u"Invalid data format for info."_s));
  // QJsonObject sorts its keys by character code, and capitals come before small letters, so "j7"
  // lands behind "H6" and "J9Pro". "X1" is parsed but has no row in the built-in table.
  const QList<SmartDeviceCategory> categories = formSmartDeviceCategories(group);
  // The object form comes in the decoded body's key order.
  EXPECT_EQ(names(categories), (QStringList{u"Sockets:H6"_s, u"Sockets:J9Pro"_s, u"Sockets:J7"_s}));
  const SmartDevice& j9 = categories[0].devices[1];
  EXPECT_EQ(j9.info.type, u"4"_s);  // a number is kept as its text
  EXPECT_TRUE(j9.isBluetoothAddPlugCatalog());
  EXPECT_TRUE(categories[0].devices[0].isScanCodeAddPlugCatalog());
  EXPECT_EQ(categories[0].devices[0].tipsVariant, ManuallyAddTipsVariant::h6Tips);
  EXPECT_EQ(categories[0].devices[2].image, u"assets/images/image_device_j7.png"_s);
  // The back end's spelling survives in `info`, although the name shown is the table's "J7".
  EXPECT_EQ(categories[0].devices[2].info.model, u"j7"_s);
}

// The stray 5 and 3 are skipped without losing their neighbours. "More" disappears because its
// `model` is a map, which the array form reads as an empty list. The two spellings of J7 both
// stay, as duplicates are not merged.
TEST(SmartDeviceCatalog, ArrayFormAndItsMalformedElements) {
  const ADHostGroup group = AddDeviceRequest::_handleGroups(body(R"({"data":[
      {"dataType":"smartplug","name":"Plugs","model":[{"modelName":"J7","url":"u","name":"J7","type":"4"},
                                                      {"modelName":"j7","url":"u","name":"J7 again","type":"4"}, 5]},
      3,
      {"dataType":"smartplug","name":"More","model":{"J7":{}}},
      {"dataType":"smartplug","name":"Again","model":[{"modelName":"H3PRO ble","type":"4"}]}]})"));
  EXPECT_EQ(names(formSmartDeviceCategories(group)),
            (QStringList{u"Plugs:J7"_s, u"Plugs:J7"_s, u"Again:H3Pro BLE"_s}));
}

TEST(SmartDeviceCatalog, BodiesOfTheWrongKindFail) {
  // Fails at the first check, the body itself; the next case gets past it and fails on the kind of
  // `data`, which the message tells apart.
  EXPECT_THROW(AddDeviceRequest::_handleGroups(QCborValue(u"text"_s)), CatalogFormatError);
  try {
    AddDeviceRequest::_handleGroups(body(R"({"data":"x"})"));
    FAIL();
  } catch (const CatalogFormatError& error) {
    EXPECT_STREQ(error.what(), "Invalid JSON format for ADHostGroup");
  }
  // An empty list is a valid catalogue and gives no categories rather than an error.
  EXPECT_TRUE(formSmartDeviceCategories(AddDeviceRequest::_handleGroups(body(R"({"data":[]})"))).isEmpty());
}

TEST(SmartDeviceCatalog, TheRequestSendsItsOneHeaderVerbatim) {
  const AllDeviceRequest request;
  EXPECT_EQ(request.getPath(), u"/vornic/get.logo"_s);
  EXPECT_EQ(request.getHeaders(), (QCborMap{{u"Content-Range"_s, u"row offset-limit/total"_s}}));
}

// The width is compared without rounding, so 479.9 still gets 2 columns.
TEST(SmartDeviceCatalog, ColumnsAndSectionOffsets) {
  EXPECT_EQ(computeCrossAxisCount(480), 3);
  EXPECT_EQ(computeCrossAxisCount(479.9), 2);
  auto category = [](int count) {
    SmartDeviceCategory c;
    for (int i = 0; i < count; ++i) c.devices.append(SmartDevice{});
    return c;
  };
  const QList<SmartDeviceCategory> categories{category(3), category(1), category(7)};
  // 3, 1 and 7 devices in 2 columns fill 2, 1 and 4 rows. The second block starts at 2 * 96 + 16 =
  // 208 and the third at 208 + 96 + 16 = 320; the last block's own height appears nowhere.
  EXPECT_EQ(SmartDeviceScrollMixin::computeSectionOffsets(categories, 2), (QList<double>{0, 208, 320}));
  // In 3 columns the first two blocks are one row each, so the starts are 112 apart.
  EXPECT_EQ(SmartDeviceScrollMixin::computeSectionOffsets(categories, 3), (QList<double>{0, 112, 224}));

  const QList<double> offsets{0, 208, 320};
  EXPECT_EQ(SmartDeviceScrollMixin::computeSelectedByScrollOffset({}, 50), -1);
  // A negative position, above every block, still selects the first one.
  EXPECT_EQ(SmartDeviceScrollMixin::computeSelectedByScrollOffset(offsets, -20), 0);
  EXPECT_EQ(SmartDeviceScrollMixin::computeSelectedByScrollOffset(offsets, 207.5), 1);
  EXPECT_EQ(SmartDeviceScrollMixin::computeSelectedByScrollOffset(offsets, 208), 1);
  // One short of the third block's start, which the tolerance of 1 just makes up: 319 + 1 = 320.
  EXPECT_EQ(SmartDeviceScrollMixin::computeSelectedByScrollOffset(offsets, 319), 2);
  EXPECT_EQ(SmartDeviceScrollMixin::computeSelectedByScrollOffset(offsets, 5000), 2);
}

}  // namespace
