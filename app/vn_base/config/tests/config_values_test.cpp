#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QVariantMap>

#include <stdexcept>

#include <sys/stat.h>

#include "app_remote_config.h"
#include "config_test_fixture.h"
#include "config_text_conversions.h"
#include "customize_config.h"
#include "p_store.h"
#include "pexa_path_define.h"
#include "shared_preferences_utils.h"
#include "vn_path_provider.h"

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

using PathDefineTest = ConfigTest;

TEST_F(PathDefineTest, EveryFolderNeedsThePathProvider) {
  const char* expected = "VnPathProvider not initialized: call init() first";
  try {
    PPathDefine::getUserAppSupport();
    FAIL();
  } catch (const std::logic_error& error) {
    EXPECT_STREQ(error.what(), expected);
  }
  EXPECT_THROW(awaitTask(PPathDefine::getLogDir()), std::logic_error);
  EXPECT_THROW(awaitTask(PPathDefine::getDesktopPath()), std::logic_error);
  EXPECT_THROW(awaitTask(PPathDefine::getVornicFilesDir()), std::logic_error);
  EXPECT_THROW(awaitTask(PPathDefine::getShotScreenPath()), std::logic_error);
}

TEST_F(PathDefineTest, BuildsTheProgramsFoldersOnTheRoots) {
  // Each case runs in a process of its own: the umask reaches no other test.
  ::umask(022);
  PathRoots roots;
  roots.appDataRoaming = filePath(u"roaming"_s);
  roots.desktop = filePath(u"Desktop"_s);
  roots.installDir = filePath(u"install/bin"_s);
  VnPathProvider::init(roots);

  EXPECT_EQ(PPathDefine::getUserAppSupport(), filePath(u"roaming/Pexa/Tarvel"_s));
  EXPECT_TRUE(QFileInfo(filePath(u"roaming/Pexa/Tarvel"_s)).isDir());
  EXPECT_EQ(awaitTask(PPathDefine::getDesktopPath()), filePath(u"Desktop"_s));
  EXPECT_EQ(awaitTask(PPathDefine::getVornicFilesDir()), filePath(u"roaming/Pexa/Tarvel/VornicFiles"_s));
  EXPECT_EQ(awaitTask(PPathDefine::getShotScreenPath()), awaitTask(PPathDefine::getVornicFilesDir()));
  EXPECT_TRUE(QFileInfo(filePath(u"roaming/Pexa/Tarvel/VornicFiles"_s)).isDir());
  // They hold the stores' sign-in data, logs and screenshots: made for this user alone.
  for (const QString& made : {u"roaming"_s, u"roaming/Pexa"_s, u"roaming/Pexa/Tarvel"_s,
                              u"roaming/Pexa/Tarvel/VornicFiles"_s}) {
    const QFileDevice::Permissions others =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFileInfo(filePath(made)).permissions() & others, QFileDevice::Permissions())
        << made.toStdString();
  }

  // A "logs" folder beside the installation wins once it exists.
  EXPECT_EQ(awaitTask(PPathDefine::getLogDir()), filePath(u"roaming/Pexa/Tarvel/log"_s));
  ASSERT_TRUE(QDir().mkpath(filePath(u"install/logs"_s)));
  EXPECT_EQ(awaitTask(PPathDefine::getLogDir()), filePath(u"install/logs"_s));
}

TEST_F(PathDefineTest, WithoutRoamingDataUsesTheParentOfAppSupportAndWarns) {
  PathRoots roots;
  roots.appSupport = filePath(u"support/Vornic/app"_s);
  VnPathProvider::init(roots);
  EXPECT_EQ(PPathDefine::getUserAppSupport(), filePath(u"support/Vornic"_s));
  EXPECT_TRUE(log.lines().contains(
      u"warning:[pexa_path_define] [getUserAppSupport] appDataRoaming is null, path: "_s +
      filePath(u"support/Vornic"_s)));
}
