#include <QtCore/QVariantMap>

#include "app_remote_config.h"
#include "config_test_fixture.h"
#include "config_text_conversions.h"
#include "customize_config.h"
#include "p_store.h"
#include "shared_preferences_utils.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

TEST(AppUpdateMethod, ConvertsToAndFromItsStoredText) {
  const struct {
    QString text;
    AppUpdateMethod method;
  } fromText[] = {{u"0"_s, AppUpdateMethod::auto_}, {u"-1"_s, AppUpdateMethod::no},
                  {u"1"_s, AppUpdateMethod::remind}, {u"2"_s, AppUpdateMethod::remind},
                  {u""_s, AppUpdateMethod::remind},  {u"auto"_s, AppUpdateMethod::remind}};
  for (const auto& c : fromText) {
    EXPECT_EQ(toAppUpdateMethod(c.text), c.method) << c.text.toStdString();
  }
  EXPECT_EQ(value(AppUpdateMethod::remind), u"1"_s);
  EXPECT_EQ(value(AppUpdateMethod::auto_), u"0"_s);
  EXPECT_EQ(value(AppUpdateMethod::no), u"-1"_s);
}

TEST(ValueBool, IsTrueExactlyForOne) {
  EXPECT_TRUE(valueBool(u"1"_s));
  for (const QString& text : {u"0"_s, u"true"_s, u""_s, u" 1"_s, u"01"_s}) {
    EXPECT_FALSE(valueBool(text)) << text.toStdString();
  }
}

using CustomizeInfoTest = ConfigTest;

TEST_F(CustomizeInfoTest, TakesPackageIdAndChannelAndLogsThem) {
  KCustomizeInfo::initPackageInfo({{u"packageID"_s, 12}, {u"channelName"_s, u"store"_s},
                                   {u"key"_s, u"secret"_s}});
  EXPECT_EQ(KCustomizeInfo::packageID(), 12);
  EXPECT_EQ(KCustomizeInfo::channelName(), u"store"_s);
  EXPECT_TRUE(log.lines().contains(
      u"info:[customize_config] [initPackageInfo] init package info packageid:12,channelName:store"_s));

  KCustomizeInfo::initPackageInfo({{u"packageID"_s, u"not a number"_s}});
  EXPECT_EQ(KCustomizeInfo::packageID(), 0);
  EXPECT_EQ(KCustomizeInfo::channelName(), u""_s);
  for (const QString& line : log.lines()) {
    EXPECT_FALSE(line.contains(u"secret"_s));
  }
}

using MobileNetworkRemindTest = ConfigTest;

TEST_F(MobileNetworkRemindTest, IsOnUnlessAFalseBoolIsStored) {
  EXPECT_TRUE(awaitTask(AppRemoteConfig::getMobileNetworkRemind()));
  awaitTask(AppRemoteConfig::setMobileNetworkRemind(false));
  EXPECT_FALSE(awaitTask(AppRemoteConfig::getMobileNetworkRemind()));
  awaitTask(SharedPreferencesUtils::setData(u"sp_key_mobile_network_remind"_s, u"0"_s));
  EXPECT_TRUE(awaitTask(AppRemoteConfig::getMobileNetworkRemind()));
}

