#include "navigation_record.h"
#include "router_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using NavigationRecordTest = RouterFixture;

TEST_F(NavigationRecordTest, TheStartDestinationIsDeviceOrNothing) {
  const NavigationRecord& record = NavigationRecord::_instance();
  EXPECT_EQ(vn::test::awaitTask(record.getInitialNavigationType()), std::nullopt);
  EXPECT_FALSE(vn::test::awaitTask(record.isDeviceNavitionTypeAsync()));
  vn::test::awaitTask(record.setDeviceNavigtionType());
  EXPECT_EQ(vn::test::awaitTask(SharedPreferencesUtils::getData(u"initial_navigation_type"_s)).toString(),
            u"device"_s);
  EXPECT_TRUE(vn::test::awaitTask(record.isDeviceNavitionType()));
  vn::test::awaitTask(record.deleteInitialNavigationType());
  EXPECT_FALSE(vn::test::awaitTask(SharedPreferencesUtils::getData(u"initial_navigation_type"_s)).isValid());
  // A value of another type stored by an older build reads as nothing.
  vn::test::awaitTask(SharedPreferencesUtils::setData(u"initial_navigation_type"_s, 7));
  EXPECT_EQ(vn::test::awaitTask(record.getInitialNavigationType()), std::nullopt);
}

TEST_F(NavigationRecordTest, TheRailFormReadsDrawerForAnythingButItsKeys) {
  const NavigationRecord& record = NavigationRecord::_instance();
  EXPECT_EQ(vn::test::awaitTask(record.getLeftNavMenuType()), PexaNavigationType::drawer);
  const QList<std::pair<QVariant, PexaNavigationType>> rows = {
      {u"pure"_s, PexaNavigationType::pure},     {u"rail"_s, PexaNavigationType::rail},
      {u"drawer"_s, PexaNavigationType::drawer}, {u"Rail"_s, PexaNavigationType::drawer},
      {u""_s, PexaNavigationType::drawer},       {42, PexaNavigationType::drawer},
  };
  for (const auto& [stored, expected] : rows) {
    vn::test::awaitTask(SharedPreferencesUtils::setData(u"leftNavMenuType"_s, stored));
    EXPECT_EQ(vn::test::awaitTask(record.getLeftNavMenuType()), expected) << qPrintable(stored.toString());
  }
  vn::test::awaitTask(record.setLeftNavMenuType(u"rail"_s));
  EXPECT_EQ(vn::test::awaitTask(SharedPreferencesUtils::getData(u"leftNavMenuType"_s)).toString(), u"rail"_s);
}

}  // namespace
