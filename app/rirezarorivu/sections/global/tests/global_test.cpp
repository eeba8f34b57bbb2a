// The engine's globals: the idle-frame pacer's states, the folder probe and the USB-over-IP
// hand-over file with its protected token.
#include <QtCore/QCborMap>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include <sys/stat.h>

#include <memory>

#include "app_config_provider.h"
#include "auto_idle_frame_manager.h"
#include "global.h"
#include "manual_time_source.h"
#include "secret_protector.h"
#include "temp_dir_test.h"
#include "time_source.h"
#include "usbip_login_info.h"
#include "vn_path_provider.h"
#include "vn_path_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class IdleFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _clock = std::make_shared<vn::toolkit::ManualTimeSource>();
    vn::toolkit::installTimeSource(_clock);
    manager().resetForTest();
    manager().setFrameRequester([this] { ++_frames; });
  }
  void TearDown() override {
    manager().resetForTest();
    vn::toolkit::installTimeSource(nullptr);
  }
  static AutoIdleFrameManager& manager() { return AutoIdleFrameManager::instance(); }
  void frames(int count) {
    for (int i = 0; i < count; ++i) manager().onFrame();
  }
  std::shared_ptr<vn::toolkit::ManualTimeSource> _clock;
  int _frames = 0;
};

TEST_F(IdleFrameTest, The121stQuietFrameEntersIdleWithAHeartbeat) {
  frames(120);
  EXPECT_FALSE(manager().isIdle());
  frames(1);
  EXPECT_TRUE(manager().isIdle());
  EXPECT_TRUE(manager().hasHeartbeat());
  _frames = 0;
  _clock->advance(1500);
  EXPECT_EQ(_frames, 3);
}

TEST_F(IdleFrameTest, ActivityInIdleStopsTheHeartbeatAndAsksOneFrame) {
  frames(121);
  _frames = 0;
  manager().onActivity();
  EXPECT_FALSE(manager().isIdle());
  EXPECT_FALSE(manager().hasHeartbeat());
  EXPECT_EQ(_frames, 1);
  EXPECT_EQ(manager().frameCount(), 0);
  _clock->advance(2000);
  EXPECT_EQ(_frames, 1);
}

TEST_F(IdleFrameTest, PausedIgnoresActivityUntilResumed) {
  frames(121);
  manager().onLifecycle(AutoIdleFrameManager::Lifecycle::inactive);
  EXPECT_TRUE(manager().isPaused());
  EXPECT_FALSE(manager().isIdle());
  EXPECT_FALSE(manager().hasHeartbeat());
  frames(500);
  EXPECT_FALSE(manager().isIdle());
  manager().onLifecycle(AutoIdleFrameManager::Lifecycle::resumed);
  EXPECT_FALSE(manager().isPaused());
  EXPECT_EQ(manager().frameCount(), 0);
}

class HandOverFileTest : public vn::test::TempDirTest {
 protected:
  void SetUp() override {
    vn::test::TempDirTest::SetUp();
    PathRoots roots;
    roots.appDataRoaming = filePath(u"data"_s);
    roots.appSupport = filePath(u"support"_s);
    roots.installDir = filePath(u"install/bin"_s);
    VnPathProvider::init(roots);
    SecretProtector::setKeyFilePath(filePath(u"key/push-secret.key"_s));
    UsbIpLoginInfo::current() = {};
  }
};

TEST_F(HandOverFileTest, TheTokenIsPrivateAtRestAndReadsBackInTheHelper) {
  ASSERT_TRUE(VnPathUtils::writeJsonToFile(
      QJsonObject{{u"token"_s, u"tok-123"_s}, {u"ownerId"_s, u"o1"_s}, {u"logPath"_s, u"/tmp/x"_s}}));
  const QString path = VnPathUtils::handOverFilePath();
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  const QString stored = VnPathUtils::readJsonFromFile();
  EXPECT_FALSE(stored.contains(u"tok-123"_s)) << stored.toStdString();
  EXPECT_TRUE(stored.contains(u"vnsec1:"_s));

  ASSERT_TRUE(UsbIpLoginInfo::loadHandOverFile());
  EXPECT_EQ(UsbIpLoginInfo::current().token(), u"tok-123"_s);
  EXPECT_EQ(UsbIpLoginInfo::current().ownerId(), u"o1"_s);
  EXPECT_EQ(UsbIpLoginInfo::current().logPath(), std::optional<QString>(u"/tmp/x"_s));
}

TEST_F(HandOverFileTest, ATokenThatIsNotProtectedByThisUserReadsAsEmpty) {
  for (const QString& token : {u"plain-token"_s, u"vnsec1:AAAAbroken"_s}) {
    QDir().mkpath(QFileInfo(VnPathUtils::handOverFilePath()).absolutePath());
    QFile::remove(VnPathUtils::handOverFilePath());
    QFile file(VnPathUtils::handOverFilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(QJsonObject{{u"token"_s, token}, {u"pcName"_s, u"PC"_s}}).toJson());
    file.close();
    UsbIpLoginInfo::current() = {};
    ASSERT_TRUE(UsbIpLoginInfo::loadHandOverFile());
    EXPECT_EQ(UsbIpLoginInfo::current().token(), QString()) << token.toStdString();
    EXPECT_EQ(UsbIpLoginInfo::current().pcName(), u"PC"_s);
  }
}

TEST_F(HandOverFileTest, AMissingOrBrokenFileGivesNothing) {
  EXPECT_EQ(VnPathUtils::readJsonFromFile(), QString());
  EXPECT_FALSE(UsbIpLoginInfo::loadHandOverFile());
  QDir().mkpath(QFileInfo(VnPathUtils::handOverFilePath()).absolutePath());
  QFile file(VnPathUtils::handOverFilePath());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("{not json");
  file.close();
  EXPECT_FALSE(UsbIpLoginInfo::loadHandOverFile());
  EXPECT_TRUE(UsbIpLoginInfo::current().values.isEmpty());
}

TEST(UsbIpArgumentsTest, KeyValueArgumentsFillTheRecord) {
  UsbIpLoginInfo::current() = {};
  UsbIpLoginInfo::parse({u"--mod=remote_plugin"_s, u"--ownerId=a"_s, u"--ownerId=b"_s, u"plain"_s, u"--=x"_s,
                         u"--logPath="_s});
  EXPECT_EQ(UsbIpLoginInfo::current().ownerId(), u"b"_s);
  EXPECT_EQ(UsbIpLoginInfo::current().values.value(u"mod"_s).toString(), u"remote_plugin"_s);
  // An empty folder is no folder.
  EXPECT_EQ(UsbIpLoginInfo::current().logPath(), std::nullopt);
}

TEST(UsbIpArgumentsTest, AQuotedValueLosesItsQuotesAndALoneQuoteStays) {
  struct Case {
    QString argument;
    QString value;
  };
  for (const Case& c : std::vector<Case>{{u"--remoteid='R'"_s, u"R"_s},
                                         {u"--remoteid=\"R 1\""_s, u"R 1"_s},
                                         {u"--remoteid=''"_s, QString()},
                                         {u"--remoteid=\"R"_s, u"\"R"_s},
                                         {u"--remoteid='R\""_s, u"'R\""_s},
                                         {u"--remoteid='"_s, u"'"_s}}) {
    UsbIpLoginInfo::current() = {};
    UsbIpLoginInfo::parse({u"--mod=remote_plugin"_s, c.argument, u"-remoteid=1"_s});
    EXPECT_EQ(UsbIpLoginInfo::current().values.value(u"remoteid"_s).toString(), c.value) << c.argument.toStdString();
  }
}

TEST_F(HandOverFileTest, AReadOnlyFolderHasNoWritePermissionAndKeepsNoProbe) {
  const QString folder = filePath(u"ro"_s);
  QDir().mkpath(folder);
  EXPECT_TRUE(VnPathUtils::checkPathHasWritePermission(folder));
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  if (::geteuid() != 0) {
    EXPECT_FALSE(VnPathUtils::checkPathHasWritePermission(folder));
  }
  EXPECT_FALSE(QFile::exists(folder + u"/.test_write_permission"_s));
  EXPECT_FALSE(VnPathUtils::checkPathHasWritePermission(filePath(u"missing/folder"_s)));
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(GlobalTest, TheInternationalFlagIsOffUntilTheEngineTurnsItOn) {
  EXPECT_FALSE(Global::isInternational());
  Global::setInternational(true);
  EXPECT_TRUE(Global::isInternational());
  Global::setInternational(false);
  EXPECT_FALSE(Global::isInternational());
}

TEST(GlobalTest, TheActivityPageAndTheBenefitsEntryAreOfferedAtHomeOnly) {
  ASSERT_FALSE(Global::isInternational());
  EXPECT_TRUE(AppConfigProvider::isShowPexaVornPage());
  EXPECT_TRUE(AppConfigProvider::isShowMyBenefits());
  Global::setInternational(true);
  EXPECT_FALSE(AppConfigProvider::isShowPexaVornPage());
  EXPECT_FALSE(AppConfigProvider::isShowMyBenefits());
  Global::setInternational(false);
  EXPECT_TRUE(AppConfigProvider::isShowMyBenefits());
}

}  // namespace

TEST(UsbIpArgumentsTest, TheIdentityIsDecipheredIntoTheLoginRecordAndItsWindowKey) {
  UsbIpLoginInfo::current() = {};
  const auto decipher = [](const QString& text) {
    if (text == u"broken"_s) throw std::runtime_error("no core");
    return text.startsWith(u"enc:"_s) ? text.mid(4) : QString();
  };
  UsbIpLoginInfo::parse({u"--mod=remote_plugin"_s, u"--remoteid="_s, u"--fastcode=enc:123456789"_s,
                         u"--hostname=enc:first"_s, u"--hostname='enc:PC-1'"_s, u"--userid=enc:u-7"_s,
                         u"--mac=broken"_s, u"--pluginname=usbip"_s, u"--seat=2"_s, u"--=x"_s, u"-x=1"_s},
                        decipher);
  const UsbIpLoginInfo& info = UsbIpLoginInfo::current();
  EXPECT_EQ(info.windowKey(), u"remoteScreen?remoteId=k123456789&pluginType=17"_s);
  EXPECT_EQ(info.pcName(), u"PC-1"_s);
  EXPECT_EQ(info.ownerId(), u"u-7"_s);
  const QCborMap map = info.toMap();
  QStringList keys;
  for (auto it = map.constBegin(); it != map.constEnd(); ++it) keys << it.key().toString();
  EXPECT_EQ(keys, (QStringList{u"fastcode"_s, u"remote_id"_s, u"mac"_s, u"owner_id"_s, u"pc_name"_s,
                               u"local_fastcode"_s, u"pluginname"_s, u"seatid"_s, u"seat"_s, u"udx"_s, u"client_id"_s,
                               u"access_token"_s, u"local_client_id"_s, u"account_name"_s, u"log_path"_s,
                               u"statuscode"_s, u"credit_pwd"_s, u"credit_signature_secret"_s}));
  EXPECT_EQ(map.value(u"fastcode"_s).toString(), u"123456789"_s);
  EXPECT_EQ(map.value(u"mac"_s).toString(), QString());  // what did not decipher is empty
  EXPECT_EQ(map.value(u"pluginname"_s).toString(), u"usbip"_s);
  EXPECT_EQ(map.value(u"seat"_s).toString(), u"2"_s);
  EXPECT_EQ(map.value(u"statuscode"_s).toInteger(), 0);
  EXPECT_FALSE(info.values.contains(u""_s));

  UsbIpLoginInfo::current() = {};
  UsbIpLoginInfo::parse({u"--mod=remote_plugin"_s, u"--remoteid=enc:R9"_s, u"--fastcode=enc:1"_s}, decipher);
  EXPECT_EQ(UsbIpLoginInfo::current().windowKey(), u"remoteScreen?remoteId=R9&pluginType=17"_s);
}

TEST_F(HandOverFileTest, TheHandOverFileFillsTheLoginRecordsAccountFields) {
  ASSERT_TRUE(VnPathUtils::writeJsonToFile(QJsonObject{{u"token"_s, u"tok-9"_s},
                                                       {u"clientId"_s, u"c-1"_s},
                                                       {u"accountName"_s, u"ann"_s},
                                                       {u"statuscode"_s, u"12"_s},
                                                       {u"creditPwd"_s, u"pw"_s}}));
  ASSERT_TRUE(UsbIpLoginInfo::loadHandOverFile());
  const QCborMap map = UsbIpLoginInfo::current().toMap();
  EXPECT_EQ(map.value(u"access_token"_s).toString(), u"tok-9"_s);
  EXPECT_EQ(map.value(u"local_client_id"_s).toString(), u"c-1"_s);
  EXPECT_EQ(map.value(u"account_name"_s).toString(), u"ann"_s);
  EXPECT_EQ(map.value(u"statuscode"_s).toInteger(), 12);
  EXPECT_EQ(map.value(u"credit_pwd"_s).toString(), u"pw"_s);
  EXPECT_EQ(map.value(u"credit_signature_secret"_s).toString(), QString());
}
