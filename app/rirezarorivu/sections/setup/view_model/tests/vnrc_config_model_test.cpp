// The settings view model over a fresh settings model and an in-memory service file: what it
// relays, when it notifies, and the binding and server-write failures.

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtTest/QSignalSpy>

#include <memory>

#include "await_task.h"
#include "config_rpc/vn_rc_config_rpc.h"
#include "recording_logger.h"
#include "vn_logger.h"
#include "rc_config_store_fixture.h"
#include "vn_rc_config.h"
#include "vn_user_config_mgr.h"
#include "vnrc_config_model.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;
using K = VNRcConfigKeys;

namespace {

struct HookLog {
  int manualBinds = 0;
  QList<std::optional<bool>> binds;
  QList<std::pair<bool, std::optional<bool>>> unbinds;
  bool localUnbind = true;
  bool serverWrite = true;
  QList<bool> serverWrites;
  std::optional<bool> marketingBlocked = false;
  QList<bool> marketingStores;
};

VNRcConfigModel::Hooks recordingHooks(const std::shared_ptr<HookLog>& log) {
  VNRcConfigModel::Hooks hooks;
  hooks.isBlockMarkingCampaign = [log]() -> QCoro::Task<std::optional<bool>> {
    const std::optional<bool> value = log->marketingBlocked;
    co_return value;
  };
  hooks.blockMarkingCampaign = [log](bool blocked) -> QCoro::Task<> {
    log->marketingStores.append(blocked);
    log->marketingBlocked = blocked;
    co_return;
  };
  hooks.applyPreventSleep = [](bool) {};
  hooks.markManualBind = [log] { ++log->manualBinds; };
  hooks.bindClient = [log](std::optional<bool> bindRes) -> QCoro::Task<std::variant<int, bool>> {
    log->binds.append(bindRes);
    co_return std::variant<int, bool>(true);
  };
  hooks.unBindClient = [log](bool clear, std::optional<bool> unBindRes) -> QCoro::Task<bool> {
    log->unbinds.append({clear, unBindRes});
    const bool answer = unBindRes.value_or(true);
    co_return answer;
  };
  hooks.unBindDeviceListLocally = [log] { return log->localUnbind; };
  const auto server = [log](bool value) -> QCoro::Task<bool> {
    log->serverWrites.append(value);
    const bool answer = log->serverWrite;
    co_return answer;
  };
  hooks.setHideDesktopWallpaper = server;
  hooks.setShowClientApplicationList = server;
  hooks.fileFlashTransferEnable = [] { return false; };
  hooks.setFileFlashTransferEnable = [](bool) -> QCoro::Task<> { co_return; };
  return hooks;
}

class VNRcConfigModelTest : public RcConfigStoreTest {
 protected:
  void SetUp() override {
    RcConfigStoreTest::SetUp();
    config = VNRcConfig::create(rpc);
    log = std::make_shared<HookLog>();
    VNUserConfigMgr::share().resetForTest();
    model = std::make_unique<VNRcConfigModel>(config, rpc, VNUserConfigMgr::share(), recordingHooks(log));
    spy = std::make_unique<QSignalSpy>(model.get(), &VNRcConfigModel::changed);
  }
  void TearDown() override {
    spy.reset();
    model.reset();
    VNUserConfigMgr::share().resetForTest();
    RcConfigStoreTest::TearDown();
  }
  // A change that other code makes through the facade.
  void changeElsewhere(K key, const QVariant& value) { rpc.notifyListeners(key, value); }

  VNRcConfigRpc rpc;
  std::shared_ptr<VNRcConfig> config;
  std::shared_ptr<HookLog> log;
  std::unique_ptr<VNRcConfigModel> model;
  std::unique_ptr<QSignalSpy> spy;
};

TEST_F(VNRcConfigModelTest, RelaysOnlyTheKeysScreensFollowAndItsOwnSettersNotify) {
  struct Case {
    K key;
    QVariant value;
    bool notifies;
  };
  const Case cases[] = {
      {K::autoRun, true, true},
      {K::useAppAuth, true, true},
      {K::preventSleepOnStartup, true, true},
      {K::syncClipboardByFastcode, false, false},
      {K::enableGameDriver, true, false},
      {K::deviceMessage, true, false},
      {K::hotkeyEnable, true, false},
  };
  for (const Case& c : cases) {
    spy->clear();
    changeElsewhere(c.key, c.value);
    EXPECT_EQ(spy->size(), c.notifies ? 1 : 0) << vnRcConfigKeyName(c.key).toStdString();
  }
  // The same clipboard change through the setter notifies, and the value reads back.
  spy->clear();
  model->setSyncClipboardByFastcode(false);
  EXPECT_GE(spy->size(), 1);
  EXPECT_FALSE(model->syncClipboardByFastcode());
  EXPECT_EQ(port->get(u"base"_s, u"forbidsynclipbrd"_s), u"1"_s);
}

TEST_F(VNRcConfigModelTest, ReadsFallBackWhileNothingIsLoaded) {
  EXPECT_TRUE(model->syncClipboardByFastcode());
  EXPECT_TRUE(model->transferFileByFastcode());
  EXPECT_TRUE(model->needHideHiddenFile());
  EXPECT_TRUE(model->remoteControlSettingCloseConfirm());
  EXPECT_TRUE(model->teamCircleTip());
  EXPECT_EQ(model->autoLockScreen(), u"2"_s);
  EXPECT_EQ(model->updateMode(), AppUpdateMethod::remind);
  EXPECT_FALSE(model->useAppAuth());
  EXPECT_FALSE(model->hideDesktopWallpaper());
  EXPECT_FALSE(model->showClientApplicationList());
  EXPECT_FALSE(model->enableFileFlashTransfer());
}

TEST_F(VNRcConfigModelTest, StoredUpdateModesReadAsTheirMethods) {
  const std::pair<QString, AppUpdateMethod> cases[] = {
      {u""_s, AppUpdateMethod::remind}, {u"1"_s, AppUpdateMethod::remind},
      {u"0"_s, AppUpdateMethod::auto_}, {u"-1"_s, AppUpdateMethod::no}};
  for (const auto& [stored, method] : cases) {
    changeElsewhere(K::updateMode, stored);
    EXPECT_EQ(model->updateMode(), method) << stored.toStdString();
  }
}

TEST_F(VNRcConfigModelTest, BindingTakesTheRightRoadAndBothResultsFailAtOnce) {
  auto both = model->updateBindDeviceList(false, true, true, true);
  EXPECT_EQ(awaitTask(std::move(both)), (std::variant<int, bool>(-1)));
  EXPECT_EQ(log->manualBinds, 0);
  EXPECT_EQ(spy->size(), 0);
  EXPECT_TRUE(log->binds.isEmpty());
  EXPECT_TRUE(log->unbinds.isEmpty());

  auto given = model->updateBindDeviceList(false, true);
  EXPECT_EQ(awaitTask(std::move(given)), (std::variant<int, bool>(true)));
  EXPECT_EQ(log->binds, (QList<std::optional<bool>>{true}));

  auto bind = model->updateBindDeviceList(true);
  awaitTask(std::move(bind));
  EXPECT_EQ(log->binds.last(), std::nullopt);

  auto refused = model->updateBindDeviceList(false, std::nullopt, false, false);
  EXPECT_EQ(awaitTask(std::move(refused)), (std::variant<int, bool>(-1)));
  EXPECT_EQ(log->unbinds.last(), (std::pair<bool, std::optional<bool>>{false, false}));

  EXPECT_EQ(log->manualBinds, 3);
  EXPECT_EQ(spy->size(), 3);
}

TEST_F(VNRcConfigModelTest, ServerUnbindWithTheLinkDownLogsAndCompletes) {
  vn::test::RecordingLogger logs;
  VnLogger::setImpl(&logs);
  log->localUnbind = false;
  auto unbind = model->handleServerUnbind();
  awaitTask(std::move(unbind));
  VnLogger::setImpl(nullptr);
  ASSERT_EQ(log->unbinds.size(), 1);
  EXPECT_EQ(log->unbinds[0], (std::pair<bool, std::optional<bool>>{true, true}));
  EXPECT_TRUE(logs.contains(u"[vnrc_config_model] [handleServerUnbind] local cleanup failed; device remains unbound"_s));
}

TEST_F(VNRcConfigModelTest, ServerWritesStoreOnlyOnSuccessAndTheCommonModuleRelays) {
  log->serverWrite = false;
  auto refused = model->setShowClientApplicationList(true);
  EXPECT_FALSE(awaitTask(std::move(refused)));
  EXPECT_FALSE(model->showClientApplicationList());
  EXPECT_EQ(spy->size(), 0);

  log->serverWrite = true;
  auto written = model->setHideDesktopWallpaper(true);
  EXPECT_TRUE(awaitTask(std::move(written)));
  EXPECT_TRUE(model->hideDesktopWallpaper());
  EXPECT_EQ(spy->size(), 1);

  // A common module without either item: the list turns true, the wallpaper false.
  spy->clear();
  model->onUserConfigChange(false);
  EXPECT_EQ(spy->size(), 0);
  model->onUserConfigChange(true);
  EXPECT_TRUE(model->showClientApplicationList());
  EXPECT_FALSE(model->hideDesktopWallpaper());
  EXPECT_EQ(spy->size(), 2);
}

TEST_F(VNRcConfigModelTest, AdvertisingOffBlocksMarketingAndAgreeingValuesStoreNothing) {
  changeElsewhere(K::advertMessage, false);
  QCoreApplication::processEvents();
  EXPECT_EQ(log->marketingStores, QList<bool>{true});
  EXPECT_EQ(spy->size(), 1);
  changeElsewhere(K::advertMessage, false);
  QCoreApplication::processEvents();
  EXPECT_EQ(log->marketingStores, QList<bool>{true});
  changeElsewhere(K::advertMessage, true);
  QCoreApplication::processEvents();
  EXPECT_EQ(log->marketingStores, (QList<bool>{true, false}));
}

TEST_F(VNRcConfigModelTest, OneWayAssignmentsSwitchOffWhateverIsAssignedAndDisposeStopsRelays) {
  model->setUseAppAuth(true);
  EXPECT_EQ(port->get(u"Security"_s, u"useappauthorization"_s), u"0"_s);
  model->setTeamCircleTip(true);
  EXPECT_EQ(port->get(u"base"_s, u"team_circle_tip"_s), u"0"_s);
  EXPECT_FALSE(model->teamCircleTip());

  model->setBindDeviceStatus();
  EXPECT_TRUE(model->bindDevicelist());
  EXPECT_FALSE(port->has(u"base"_s, u"need_bind"_s));

  model->dispose();
  spy->clear();
  changeElsewhere(K::autoRun, true);
  EXPECT_EQ(spy->size(), 0);
}

}  // namespace
