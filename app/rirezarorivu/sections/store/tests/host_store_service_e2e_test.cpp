// The recovery switch as the local service holds it: "is_recover_last_rtparam" in the stand-in
// service's file, read by the engine's remote-control settings.

#include <QtCore/QFileInfo>

#include "box_store.h"
#include "config_rpc/vn_rc_config_rpc.h"
#include "hive_key_store_impl.h"
#include "host_store_fixture.h"
#include "main_client_e2e.h"
#include "shared_preferences_utils.h"
#include "store_folder_provider.h"
#include "vn_config.h"
#include "vn_rc_config.h"

using namespace Qt::Literals::StringLiterals;
using namespace host_store_test;
using vn::service_e2e::ServiceRun;
using vn::test::awaitTask;

namespace {

// Runs the manager against a real service. Starting one is left to the suite, so all tests share
// it and whatever they set there stays set; each test therefore sets the values it depends on. The
// stores, by contrast, are opened and closed for every test.
class HostStoreServiceTest : public HostStoreTest {
 protected:
  static void SetUpTestSuite() {
    HostStoreTest::SetUpTestSuite();
    service = vn::service_e2e::startServiceWithMainClient();
    ASSERT_NE(service, nullptr);
  }
  static void TearDownTestSuite() { vn::service_e2e::stopServiceWithMainClient(service); }
  void SetUp() override {
    HostStoreTest::SetUp();
    // The real settings, not the fixture's fake.
    HostStoreManager::setSettings(nullptr);
    // The folders are set before VNConfig::init() runs. The provider's lambda keeps its own copy
    // of the path, since it is called after this function has returned.
    const QString dir = dirPath();
    StoreFolderProvider::set([dir] { return dir; });
    BoxStore::share().setBaseFolder(dir);
    SharedPreferencesUtils::setStoreEnabled(true);
    awaitTask(VNConfig::share().init());
  }
  void TearDown() override {
    // What SetUp() opened is closed first, and the queue is left to run dry before the folders are
    // reset, so no pending work is carried into the next test.
    awaitTask(VNConfig::share().close());
    awaitTask(BoxStore::share().closeAll());
    HiveKeyStoreImpl::share().forget();
    StoreIoQueue::share().waitForIdle();
    BoxStore::share().setBaseFolder({});
    StoreFolderProvider::set({});
    HostStoreTest::TearDown();
  }
  QJsonValue serviceValue(const QString& key) {
    return service->command({{u"cmd"_s, u"config"_s}, {u"section"_s, u"base"_s}, {u"key"_s, key}}).value(u"value"_s);
  }
  void setRecovery(bool on) {
    // The switch is set in three steps: the service is told, its stored "1" or "0" is confirmed,
    // and the configuration is loaded again. Without the last step the manager could still go by
    // the value loaded earlier.
    ASSERT_TRUE(VNRcConfigRpc::share().setRemoteControlSettingSyn(on));
    ASSERT_EQ(serviceValue(u"is_recover_last_rtparam"_s), QJsonValue(on ? u"1"_s : u"0"_s));
    awaitTask(VNRcConfig::share()->loadVnrcConfig(true));
  }

  static inline ServiceRun* service = nullptr;
};

TEST_F(HostStoreServiceTest, TheServicesRecoverySwitchDecidesWhetherDesktopSettingsAreKept) {
  setRecovery(false);
  EXPECT_TRUE(awaitTask(HostStoreManager::updateCurrentFps(30, u"A"_s)));
  EXPECT_FALSE(QFileInfo::exists(hostFile(u"A"_s)));
  EXPECT_EQ(awaitTask(HostStoreManager::getCurrentFps(u"A"_s)), 15);
  // For the frame rate an empty id is refused even with the switch off.
  EXPECT_FALSE(awaitTask(HostStoreManager::updateCurrentFps(30, u""_s)));

  setRecovery(true);
  EXPECT_TRUE(awaitTask(HostStoreManager::updateCurrentFps(30, u"A"_s)));
  EXPECT_EQ(object(hostFile(u"A"_s)).value(u"desktop"_s).toMap().value(u"currentFps"_s).toInteger(), 30);
  EXPECT_EQ(awaitTask(HostStoreManager::getCurrentFps(u"A"_s)), 30);
  EXPECT_TRUE(awaitTask(HostStoreManager::updateEnableDesktopDiagnosis(true, u"A"_s)));
  EXPECT_FALSE(HostStoreManager::enableDesktopDiagnosis());
}

TEST_F(HostStoreServiceTest, CloseConfirmationsGoToTheService) {
  // The result reports that the service took the value, so it is true even when false is stored.
  // The service keeps the flag as the text "0", which the getter turns back into false.
  EXPECT_TRUE(HostStoreManager::setAiReportSettingCloseConfirm(false));
  EXPECT_EQ(serviceValue(u"aireport_window_close_confirm"_s), QJsonValue(u"0"_s));
  EXPECT_FALSE(HostStoreManager::getAiReportSettingCloseConfirm());
  EXPECT_TRUE(HostStoreManager::setRemoteControlSettingCloseConfirm(true));
  EXPECT_EQ(serviceValue(u"remote_window_close_confirm"_s), QJsonValue(u"1"_s));
}

}  // namespace
