// The catalogue from the stand-in back end: both body forms, the empty list, a failing answer.

#include "host_standin_fixture.h"
#include "smart_device_catalog.h"

#include <QtCore/QJsonArray>

using namespace Qt::Literals::StringLiterals;

namespace {

class SmartCatalogE2eTest : public host_test::HostStandinTest {
 protected:
  void SetUp() override {
    HostStandinTest::SetUp();
    VNHttpConfig::setBaseUrl(HostType::vnApi, standin().authority(u"api"_s));
  }
  // Covers the whole way from request to formed categories; a CatalogFormatError is expected to
  // come out of this call.
  QList<SmartDeviceCategory> load() { return formSmartDeviceCategories(awaitTask(AddDeviceRequest::loadAllDevice())); }
};

QStringList hardwareNames(const QList<SmartDeviceCategory>& categories) {
  QStringList out;
  for (const auto& c : categories) {
    for (const auto& d : c.devices) out << d.hardwareName;
  }
  return out;
}

TEST_F(SmartCatalogE2eTest, ObjectAndArrayFormsGiveTheKnownSmartplugModels) {
  QList<SmartDeviceCategory> categories = load();
  ASSERT_EQ(categories.size(), 1);
  QStringList names = hardwareNames(categories);
  // Sorted because a map's order is not what is tested here; the array form below is compared in
  // the order sent.
  names.sort();
  EXPECT_EQ(names, (QStringList{u"H3Pro BLE"_s, u"H4 BLE"_s, u"H6"_s, u"J5Pro"_s, u"J7"_s, u"J9"_s, u"J9Pro"_s}));
  EXPECT_TRUE(categories[0].devices[0].info.url.contains(u"/hardware/pictures/"_s));
  const QList<QJsonObject> logged = callsTo(u"/vornic/get.logo"_s);
  ASSERT_FALSE(logged.isEmpty());
  bool headerSeen = false;
  // Looks through all logged calls for the header, so one match is enough.
  for (const QJsonObject& entry : standin().calls()) {
    headerSeen = headerSeen || entry.value(u"contentRange"_s).toString() == u"row offset-limit/total"_s;
  }
  EXPECT_TRUE(headerSeen);

  standin().command({{u"cmd"_s, u"catalog.set"_s}, {u"form"_s, u"array"_s}});
  categories = load();
  EXPECT_EQ(hardwareNames(categories),
            (QStringList{u"H3Pro BLE"_s, u"J7"_s, u"H6"_s, u"J5Pro"_s, u"H4 BLE"_s, u"J9"_s, u"J9Pro"_s}));

  standin().command({{u"cmd"_s, u"catalog.set"_s}, {u"form"_s, u"empty"_s}});
  EXPECT_TRUE(load().isEmpty());

  // The list is the whole body, so it fails the top-level map check. The same numbers under `data`
  // would only be skipped, without an exception.
  standin().command({{u"cmd"_s, u"catalog.set"_s}, {u"body"_s, QJsonArray{1, 2}}});
  EXPECT_THROW(load(), CatalogFormatError);
}

}  // namespace
