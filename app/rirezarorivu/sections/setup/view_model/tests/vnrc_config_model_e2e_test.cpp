// The settings view model's writes against the stand-in service (its RPC library loaded in this
// process), read back with the service's config command.

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtTest/QSignalSpy>

#include <memory>

#include "await_task.h"
#include "box_store.h"
#include "config_rpc/rc_secret_cipher.h"
#include "config_rpc/vn_rc_config_rpc.h"
#include "hive_key_store_impl.h"
#include "main_client_e2e.h"
#include "shared_preferences_utils.h"
#include "standin_harness.h"
#include "store_folder_provider.h"
#include "store_io_queue.h"
#include "temp_dir_test.h"
#include "theme_change_widget.h"
#include "theme_config.h"
#include "vn_config.h"
#include "vn_path_provider.h"
#include "vn_rc_config.h"
#include "vn_user_config_mgr.h"
#include "vnrc_config_model.h"

using namespace Qt::Literals::StringLiterals;
using vn::service_e2e::ServiceRun;
using vn::test::awaitTask;
using vn::test::StandinHarness;

namespace {

class VNRcConfigModelE2eTest : public vn::test::TempDirTest {
 protected:
  static void SetUpTestSuite() {
    StandinHarness::instance();
    service = vn::service_e2e::startServiceWithMainClient();
    ASSERT_NE(service, nullptr);
  }
  static void TearDownTestSuite() { vn::service_e2e::stopServiceWithMainClient(service); }
  void SetUp() override {
    TempDirTest::SetUp();
    const QString dir = dirPath();
    StoreFolderProvider::set([dir] { return dir; });
    BoxStore::share().setBaseFolder(dir);
    SharedPreferencesUtils::setStoreEnabled(true);
    PathRoots roots;
    roots.appSupport = dir + u"/support"_s;
    roots.desktop = dir + u"/Desktop"_s;
    roots.installDir = dir + u"/install"_s;
    QDir().mkpath(roots.appSupport);
    QDir().mkpath(roots.desktop);
    VnPathProvider::init(roots);
    awaitTask(VNConfig::share().init());
    rc_security_env::reloadAccessPasswordFactor();
    logMark = service->requests().size();
    model = std::make_unique<VNRcConfigModel>(VNRcConfig::create(rpc), rpc, VNUserConfigMgr::share());
  }
  void TearDown() override {
    model.reset();
    awaitTask(VNConfig::share().close());
    VnPathProvider::reset();
    awaitTask(BoxStore::share().closeAll());
    HiveKeyStoreImpl::share().forget();
    StoreIoQueue::share().waitForIdle();
    BoxStore::share().setBaseFolder({});
    StoreFolderProvider::set({});
    TempDirTest::TearDown();
  }
  QJsonValue config(const QString& section, const QString& key) {
    return service->command({{u"cmd"_s, u"config"_s}, {u"section"_s, section}, {u"key"_s, key}})
        .value("value"_L1);
  }
  // The reload groups the service was asked for since the test began.
  QList<int> reloads() const {
    QList<int> groups;
    const QList<QJsonObject> lines = service->requests();
    for (qsizetype i = logMark; i < lines.size(); ++i) {
      if (lines[i].value("fn"_L1).toString() == u"update_config"_s) {
        groups.append(lines[i].value("args"_L1).toArray().at(0).toInt());
      }
    }
    return groups;
  }
  QByteArray configFile() const {
    QFile file(service->configPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  static inline ServiceRun* service = nullptr;
  VNRcConfigRpc rpc;
  std::unique_ptr<VNRcConfigModel> model;
  qsizetype logMark = 0;
};

TEST_F(VNRcConfigModelE2eTest, UpdateModesAndFastCodeSwitchesReachTheServiceFile) {
  model->setUpdateMode(AppUpdateMethod::auto_);
  EXPECT_EQ(config(u"base"_s, u"UpdateMode"_s), QJsonValue(u"0"_s));
  EXPECT_EQ(model->updateMode(), AppUpdateMethod::auto_);
  model->setUpdateMode(AppUpdateMethod::no);
  EXPECT_EQ(config(u"base"_s, u"UpdateMode"_s), QJsonValue(u"-1"_s));
  EXPECT_EQ(model->updateMode(), AppUpdateMethod::no);

  model->setSyncClipboardByFastcode(false);
  EXPECT_EQ(config(u"base"_s, u"forbidsynclipbrd"_s), QJsonValue(u"1"_s));

  model->setVisitFolderListByFastcode({u"/a"_s, u"/b"_s});
  const QByteArray json = R"([{"folderpath":"/a"},{"folderpath":"/b"}])";
  EXPECT_EQ(config(u"base"_s, u"folderpathjson"_s), QJsonValue(QString::fromLatin1(json.toBase64())));
  EXPECT_EQ(model->visitFolderListByFastcode(), (QStringList{u"/a"_s, u"/b"_s}));
  model->setVisitFolderListByFastcode({});
  EXPECT_EQ(config(u"base"_s, u"folderpathjson"_s), QJsonValue(u""_s));
}

TEST_F(VNRcConfigModelE2eTest, SecuritySwitchesAskForTheirReloads) {
  QSignalSpy spy(model.get(), &VNRcConfigModel::changed);
  model->setUseAppAuth(true);
  EXPECT_EQ(config(u"Security"_s, u"useappauthorization"_s), QJsonValue(u"0"_s));
  EXPECT_FALSE(model->useAppAuth());
  model->setUseDoubleVerification(true);
  EXPECT_EQ(config(u"Security"_s, u"code_access_request"_s), QJsonValue(u"1"_s));
  EXPECT_TRUE(model->useDoubleVerification());
  EXPECT_EQ(reloads(), (QList<int>{6, 9}));
  EXPECT_GE(spy.size(), 2);
}

TEST_F(VNRcConfigModelE2eTest, AutomaticSignInWhileSignedOutNamesNoAccount) {
  auto write = model->setAutoLogin(true);
  awaitTask(std::move(write));
  EXPECT_EQ(config(u"base"_s, u"autologin"_s), QJsonValue(u"1"_s));
  EXPECT_EQ(config(u"base"_s, u"auto_account"_s), QJsonValue(u""_s));
  EXPECT_TRUE(model->autoLogin());
}

TEST_F(VNRcConfigModelE2eTest, AFailedEncryptionFailsWritesNothingAndDoesNotNotify) {
  const QByteArray before = configFile();
  QSignalSpy spy(model.get(), &VNRcConfigModel::changed);
  ASSERT_TRUE(StandinHarness::instance().script(u"Encrypt"_s, QJsonArray{u""_s, u""_s}));
  EXPECT_EQ(model->trySetUseCustomPassword(u"abc12!"_s), u"Access password encryption failed"_s);
  EXPECT_EQ(configFile(), before);
  EXPECT_EQ(spy.size(), 0);
  EXPECT_TRUE(reloads().isEmpty());
}

// The theme block's write reaches the service file before anything switches (a refused write
// switches nothing), and the selected choice again sends and writes nothing.
TEST_F(VNRcConfigModelE2eTest, ThemeChoicesWriteBaseResToTheService) {
  PexaThemeConfig::setCurrentThemeMode(PexaThemeMode::light);
  QStringList order;
  ThemeChangeWidget::Services services = ThemeChangeWidget::Services::defaults();
  const auto write = services.setConfigToService;
  services.sendToSubWindows = [&](const QCborMap& payload, const QString& method) {
    order << method + u" "_s + payload.value(u"themeMode"_s).toString();
  };
  services.applyTheme = [&](PexaThemeMode mode, const QWidget*) { order << u"apply "_s + PexaThemeModes::modeName(mode); };
  services.setConfigToService = [&, write](const QString& key, const QString& section, const QString& value) {
    order << u"write "_s + value;
    return write(key, section, value);
  };
  services.track = {};
  ThemeChangeWidget block(false, services);
  block.select(PexaThemeMode::dark);
  EXPECT_EQ(config(u"base"_s, u"res"_s), QJsonValue(u"0"_s));
  EXPECT_EQ(order, (QStringList{u"write 0"_s, u"changeThemeMode dark"_s, u"apply dark"_s}));
  const qsizetype calls = service->requests().size();
  block.select(PexaThemeMode::dark);
  EXPECT_EQ(service->requests().size(), calls);
  block.select(PexaThemeMode::light);
  EXPECT_EQ(config(u"base"_s, u"res"_s), QJsonValue(u"1"_s));
}

}  // namespace
