#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QSysInfo>

#include "app_helper.h"
#include "await_task.h"
#include "connectivity_info.h"
#include "p_store.h"
#include "pexa_path_define.h"
#include "push_environment.h"
#include "push_startup.h"
#include "temp_dir_test.h"
#include "ws_store.h"

using namespace Qt::Literals::StringLiterals;
using vn::app::PushStartup;

namespace {

class PushStartupTest : public vn::test::TempDirTest {
 protected:
  void SetUp() override {
    vn::test::TempDirTest::SetUp();
    PathRoots roots;
    roots.appDataRoaming = filePath(u"data"_s);
    roots.appSupport = filePath(u"support/Vornic"_s);
    roots.installDir = filePath(u"install/bin"_s);
    vn::app::AppHelper::initSoftConfig(roots);
  }
  void TearDown() override {
    PushEnvironment::setStartupSources({});
    vn::test::TempDirTest::TearDown();
  }
  void writeHandOver(const QByteArray& json) {
    const QString folder = QDir(PPathDefine::getUserAppSupport()).filePath(u"accounts"_s);
    QDir().mkpath(folder);
    QFile file(folder + u"/finalLoginName"_s);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(json);
  }
};

TEST_F(PushStartupTest, UserAgentHasTheAppVersionAndThisPlatform) {
  // The push channel sends the text that HTTP and the web views send, with the platform the back
  // end knows this client by.
  const QRegularExpression form(u"^VNRC/(\\d+(?:\\.\\d+)+) \\(windows,x64"_s +
                                u"(?:,\\d+(?:\\.\\d+){0,2})?,appname=vornicRemoteClient,mainyard\\)$"_s);
  const QString text = PushStartup::userAgent();
  const auto match = form.match(text);
  ASSERT_TRUE(match.hasMatch()) << text.toStdString();
  EXPECT_EQ(match.captured(1), PushStartup::appVersion());
  EXPECT_EQ(PushStartup::appVersion().count(u'.'), 3) << PushStartup::appVersion().toStdString();
}

TEST_F(PushStartupTest, LastLoginNameComesFromTheHandOverFileBeforeTheStore) {
  EXPECT_FALSE(vn::test::awaitTask(PushStartup::finalLoginAccName()).has_value());
  vn::test::awaitTask(PStore::share().set(u"finalLoginName"_s, u""_s));
  EXPECT_FALSE(vn::test::awaitTask(PushStartup::finalLoginAccName()).has_value());
  vn::test::awaitTask(PStore::share().set(u"finalLoginName"_s, u"stored@x"_s));
  EXPECT_EQ(vn::test::awaitTask(PushStartup::finalLoginAccName()), u"stored@x"_s);
  // A hand-over file that is not an object, or names no one, is passed over.
  for (const QByteArray& bad : {QByteArray("[1]"), QByteArray("{\"finalLoginName\":\"\"}"), QByteArray("not json")}) {
    writeHandOver(bad);
    EXPECT_EQ(vn::test::awaitTask(PushStartup::finalLoginAccName()), u"stored@x"_s) << bad.constData();
  }
  writeHandOver(R"({"finalLoginName":"classic@x","isAutoLogin":true})");
  EXPECT_EQ(vn::test::awaitTask(PushStartup::finalLoginAccName()), u"classic@x"_s);
}

TEST_F(PushStartupTest, InitInstallsTheSourcesAndTheLocalServiceMode) {
  WSStore::setLocalServiceMode(false);
  PushStartup::init();
  EXPECT_TRUE(WSStore::localServiceMode());
  PushEnvironment& environment = PushEnvironment::current();
  EXPECT_EQ(environment.userAgent(), PushStartup::userAgent());
  EXPECT_EQ(vn::test::awaitTask(environment.deviceName()), QSysInfo::machineHostName());

  QStringList kinds;
  auto subscription = environment.subscribeConnectivity([&](const QString& kind) { kinds << kind; });
  ASSERT_TRUE(subscription);
  vn::toolkit::ConnectivityInfo::instance().inject(u"none"_s);
  vn::toolkit::ConnectivityInfo::instance().inject(u"wifi"_s);
  subscription.reset();
  vn::toolkit::ConnectivityInfo::instance().inject(u"ethernet"_s);
  EXPECT_EQ(kinds, (QStringList{u"none"_s, u"wifi"_s}));
}

}  // namespace
