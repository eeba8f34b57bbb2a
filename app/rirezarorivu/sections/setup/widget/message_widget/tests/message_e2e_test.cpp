// The message section against the stand-in service (its RPC library loaded in this process): what
// a fresh configuration file shows, and what a box writes and asks the service to reload.

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QVBoxLayout>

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
#include "general_option_widgets.h"
#include "message_widget.h"
#include "setup_cells.h"
#include "checkbox/pexa_checkbox.h"
#include <QtTest/QTest>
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

class MessageSectionE2eTest : public vn::test::TempDirTest {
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
    settings = VNRcConfig::create(rpc);
    model = std::make_unique<VNRcConfigModel>(settings, rpc, VNUserConfigMgr::share());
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
  std::shared_ptr<VNRcConfig> settings;
  std::unique_ptr<VNRcConfigModel> model;
  qsizetype logMark = 0;
};

TEST_F(MessageSectionE2eTest, AFreshFileShowsAllThreeTickedAndTheDeviceBoxWritesAndAsksReload13) {
  // The demo's file has no mesage_notify section: every switch counts as on once loaded.
  EXPECT_TRUE(config(u"mesage_notify"_s, u"devicemessage"_s).toString().isEmpty());
  awaitTask(settings->loadVnrcConfig(true));
  ASSERT_TRUE(settings->loaded());
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* device = new DeviceMessageWidget(*model, &window);
  auto* control = new ControlWarningMessageWidget(*model, &window);
  auto* ads = new AdvetMessageWidget(*model, &window);
  layout->addWidget(device);
  layout->addWidget(control);
  layout->addWidget(ads);
  window.show();
  EXPECT_TRUE(device->checkbox()->cell()->options().value);
  EXPECT_TRUE(control->checkbox()->cell()->options().value);
  EXPECT_TRUE(ads->checkbox()->cell()->options().value);

  logMark = service->requests().size();
  QTest::mouseClick(device->checkbox()->cell()->checkbox(), Qt::LeftButton);
  EXPECT_EQ(config(u"mesage_notify"_s, u"devicemessage"_s), QJsonValue(u"0"_s));
  EXPECT_EQ(reloads(), QList<int>{13});
  EXPECT_FALSE(device->checkbox()->cell()->options().value);
}

}  // namespace
