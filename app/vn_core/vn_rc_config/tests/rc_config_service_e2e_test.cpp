// The settings facades against the stand-in service (through the stand-in RPC library loaded in
// this process) and the stand-in core's encryption.

#include <gtest/gtest.h>

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>

#include <memory>

#include "app_window_manager.h"
#include "await_task.h"
#include "box_store.h"
#include "config_rpc/domain_access_config_rpc.h"
#include "config_rpc/general_config_rpc.h"
#include "config_rpc/rc_secret_cipher.h"
#include "config_rpc/security_config_rpc.h"
#include "config_rpc/vn_rc_config_rpc.h"
#include "hive_key_store_impl.h"
#include "main_client_e2e.h"
#include "service_config_file.h"
#include "service_config_window_handlers.h"
#include "shared_preferences_utils.h"
#include "standin_harness.h"
#include "store_folder_provider.h"
#include "store_io_queue.h"
#include "temp_dir_test.h"
#include "vn_config.h"
#include "vn_core_link_base_interface.h"
#include "vn_path_provider.h"
#include "vn_rc_config.h"
#include "vn_rpcclient_mgr.h"

using namespace Qt::Literals::StringLiterals;
using vn::service_e2e::ServiceRun;
using vn::test::awaitTask;
using vn::test::StandinHarness;
using K = VNRcConfigKeys;

namespace {

class E2eChangeRecorder final : public IVNRcConfigRpcListener {
 public:
  void callbackRpcVNRcConfigChange(VNRcConfigKeys, const QVariantMap& change) override {
    changes.append(change);
  }
  QList<QVariantMap> changes;
};

class E2eModelRecorder final : public IVNRcConfigListener {
 public:
  void callbackVNRcConfigChange(VNRcConfig&, VNRcConfigKeys key) override { keys.append(key); }
  QList<VNRcConfigKeys> keys;
};

class RcConfigServiceE2eTest : public vn::test::TempDirTest {
 protected:
  static void SetUpTestSuite() {
    StandinHarness::instance();
    service = vn::service_e2e::startServiceWithMainClient();
    ASSERT_NE(service, nullptr);
  }
  static void TearDownTestSuite() {
    vn::service_e2e::stopServiceWithMainClient(service);
  }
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
    recorder = std::make_shared<E2eChangeRecorder>();
    rpc.addListener(recorder);
    logMark = service->requests().size();
  }
  void TearDown() override {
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
  // The service's log lines of `fn` since the test began.
  QList<QJsonObject> served(const QString& fn) const {
    QList<QJsonObject> found;
    const QList<QJsonObject> lines = service->requests();
    for (qsizetype i = logMark; i < lines.size(); ++i) {
      if (lines[i].value("fn"_L1).toString() == fn) {
        found.append(lines[i]);
      }
    }
    return found;
  }
  QByteArray configFile() const {
    QFile file(service->configPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  static inline ServiceRun* service = nullptr;
  VNRcConfigRpc rpc;
  std::shared_ptr<E2eChangeRecorder> recorder;
  qsizetype logMark = 0;
};

TEST_F(RcConfigServiceE2eTest, GeneralAndIpLimitWritesReachTheServiceFile) {
  ASSERT_TRUE(rpc.setSyncClipboardByFastcode(true));
  EXPECT_EQ(config(u"base"_s, u"forbidsynclipbrd"_s), QJsonValue(u"0"_s));
  EXPECT_EQ(recorder->changes.last(), (QVariantMap{{u"syncClipboardByFastcode"_s, true}}));

  ASSERT_TRUE(rpc.setIpLimit(ConfigIpLimitType::whitelist, QStringList{u"a"_s, u"b"_s}));
  EXPECT_EQ(config(u"Security"_s, u"switch"_s), QJsonValue(u"1"_s));
  EXPECT_EQ(config(u"Security"_s, u"whitelist"_s), QJsonValue(u"a,b"_s));
  ASSERT_EQ(served(u"update_config"_s).size(), 1);
  EXPECT_EQ(served(u"update_config"_s)[0].value("args"_L1).toArray(), QJsonArray{3});

  ASSERT_TRUE(rpc.setIpLimit(ConfigIpLimitType::whitelist));
  ASSERT_EQ(served(u"update_config"_s).size(), 2);
  EXPECT_EQ(served(u"update_config"_s)[1].value("args"_L1).toArray(), QJsonArray{3});
  const ConfigIpLimitModel told =
      recorder->changes.last().value(u"ipLimit"_s).value<ConfigIpLimitModel>();
  EXPECT_EQ(told.ipList, (QStringList{u"a"_s, u"b"_s}));
}

TEST_F(RcConfigServiceE2eTest, TheServiceEnforcesTheIpFilterAndThePeriodsTheSettingsWrote) {
  const auto check = [this](const QString& ip, const QString& time) {
    return service->command({{u"cmd"_s, u"access_check"_s}, {u"ip"_s, ip}, {u"time"_s, time}})
        .value("answer"_L1)
        .toString();
  };
  ASSERT_TRUE(rpc.setIpLimit(ConfigIpLimitType::blacklist, QStringList{u"10.0.0.5"_s}));
  ASSERT_TRUE(rpc.setEnableIPFilter(true));
  EXPECT_EQ(check(u"10.0.0.5"_s, u"09:00"_s), u"refused"_s);
  EXPECT_EQ(check(u"10.0.0.6"_s, u"09:00"_s), u"allowed"_s);
  // The list type alone is applied at once: an empty whitelist lets nobody in.
  ASSERT_TRUE(rpc.setIpLimit(ConfigIpLimitType::whitelist));
  EXPECT_EQ(check(u"10.0.0.6"_s, u"09:00"_s), u"refused"_s);
  ASSERT_TRUE(rpc.setEnableIPFilter(false));
  ASSERT_TRUE(rpc.setTimeFilterList({u"08:30:00-12:00:00"_s}));
  ASSERT_TRUE(rpc.setEnableTimeFilter(true));
  EXPECT_EQ(check(u"10.0.0.5"_s, u"09:00"_s), u"refused"_s) << "in a do-not-disturb period";
  EXPECT_EQ(check(u"10.0.0.5"_s, u"12:30"_s), u"allowed"_s);
  ASSERT_TRUE(rpc.setEnableTimeFilter(false));
  EXPECT_EQ(check(u"10.0.0.5"_s, u"09:00"_s), u"allowed"_s);
}

TEST_F(RcConfigServiceE2eTest, CertificateCheckingSetsTheServicesModeAndOnlyTheModelTells) {
  auto model = VNRcConfig::create(rpc);
  auto modelListener = std::make_shared<E2eModelRecorder>();
  model->addListener(modelListener);
  ASSERT_TRUE(rpc.setCertiVerification(true));
  EXPECT_EQ(config(u"local_security"_s, u"certificate"_s), QJsonValue(u"0"_s));
  ASSERT_EQ(served(u"set_auth_mode"_s).size(), 1);
  EXPECT_EQ(served(u"set_auth_mode"_s)[0].value("args"_L1).toArray(), QJsonArray{true});
  EXPECT_EQ(modelListener->keys, QList<VNRcConfigKeys>{K::certificateVerify});
  EXPECT_TRUE(recorder->changes.isEmpty());
}

TEST_F(RcConfigServiceE2eTest, TheServiceReadsTheAccessPasswordWithTheSharedFactor) {
  ASSERT_EQ(rpc.setAccessPwd(true, u"abc12!"_s, u""_s), std::nullopt);
  EXPECT_EQ(config(u"Security"_s, u"usecustomPassword"_s), QJsonValue(u"1"_s));
  const QString factor = rc_security_env::accessPasswordFactor().value_or(QString());
  const QString encrypted = ExtensionEncryptOnString::encrypt(u"abc12!"_s, false, factor);
  ASSERT_FALSE(encrypted.isEmpty());
  EXPECT_EQ(config(u"Security"_s, u"CustomPassword"_s), QJsonValue(encrypted));
  const QList<QJsonObject> applied = served(u"update_config"_s);
  ASSERT_EQ(applied.size(), 1);
  EXPECT_EQ(applied[0].value("args"_L1).toArray(), QJsonArray{6});
  const QString digest = u"sha256:"_s + QString::fromLatin1(QCryptographicHash::hash(
                                            "abc12!", QCryptographicHash::Sha256).toHex());
  EXPECT_EQ(applied[0].value("custom_password"_L1).toString(), digest);
  // The set_config lines hold the password only as a digest.
  for (const QJsonObject& line : served(u"set_config"_s)) {
    EXPECT_FALSE(QJsonDocument(line).toJson().contains(encrypted.toUtf8()));
  }
}

TEST_F(RcConfigServiceE2eTest, AFailedEncryptionLeavesTheServiceFileByteForByte) {
  ASSERT_EQ(rpc.setAccessPwd(false, u""_s, u""_s), std::nullopt);
  EXPECT_EQ(config(u"Security"_s, u"usecustomPassword"_s), QJsonValue(u"0"_s));
  const QByteArray before = configFile();
  ASSERT_TRUE(StandinHarness::instance().script(u"Encrypt"_s, QJsonArray{u""_s, u""_s}));
  EXPECT_EQ(rpc.setAccessPwd(true, u"abc12!"_s, u""_s), u"Access password encryption failed"_s);
  EXPECT_EQ(configFile(), before);
  EXPECT_TRUE(served(u"update_config"_s).size() == 1);  // only the switch-off above
}

TEST_F(RcConfigServiceE2eTest, ControlledSignInUnbindingAndDomainAccessReachTheService) {
  SecurityConfigRpc::reloginControled();
  EXPECT_EQ(served(u"relogin_controled"_s).size(), 1);

  EXPECT_TRUE(awaitTask(rpc.unBindDeviceList(false, true)));
  ASSERT_EQ(served(u"unbind"_s).size(), 1);
  EXPECT_EQ(served(u"unbind"_s)[0].value("args"_L1).toArray(), QJsonArray{true});
  EXPECT_EQ(config(u"base"_s, u"need_bind"_s), QJsonValue(u"0"_s));

  DomainAccessConfigRpc::saveDomainAccessConfig({true, false, u"share.example"_s});
  // The stand-in's sign-in record carries no login code: nothing is sent, all is cleared.
  awaitTask(DomainAccessConfigRpc::closeDomainAccess());
  EXPECT_EQ(config(u"Common"_s, u"shareurl"_s), QJsonValue(u""_s));
  const QList<QJsonObject> applied = served(u"update_config"_s);
  ASSERT_EQ(applied.size(), 2);
  EXPECT_EQ(applied[1].value("args"_L1).toArray(), QJsonArray{-1});
}

// No account is signed in: the binding goes under the empty account name, and reads of that empty
// key ask the service, from the main engine and from a sub-window's message alike.
TEST_F(RcConfigServiceE2eTest, TheBindingUnderTheEmptyAccountNameIsReadBack) {
  registerServiceConfigHandlers();
  ASSERT_TRUE(rpc.setBindDeviceListService());
  EXPECT_EQ(config(u"need_bind"_s, u""_s), QJsonValue(u"1"_s));
  EXPECT_EQ(getConfigFromService(u""_s, u"need_bind"_s, u"0"_s), u"1"_s);
  EXPECT_TRUE(GeneralConfigRpc::getBindStatus());

  const auto ask = [](const QCborMap& request) {
    return awaitTask(AppWindowManager::share().sendMessageToMain(u"getConfigFromService"_s, request));
  };
  const qsizetype reads = served(u"get_config"_s).size();
  EXPECT_EQ(ask({{u"section"_s, u"need_bind"_s}, {u"name"_s, u""_s}, {u"szDefault"_s, u"0"_s}}),
            QCborValue(u"1"_s));
  ASSERT_EQ(served(u"get_config"_s).size(), reads + 1);
  EXPECT_EQ(served(u"get_config"_s).last().value("args"_L1).toArray(),
            (QJsonArray{u"need_bind"_s, u""_s, u"0"_s}));
  // Only a name that is no text at all answers the default without asking.
  EXPECT_EQ(ask({{u"section"_s, u"need_bind"_s}, {u"szDefault"_s, u"0"_s}}), QCborValue(u"0"_s));
  EXPECT_EQ(ask({{u"section"_s, u"need_bind"_s}, {u"name"_s, 0}, {u"szDefault"_s, u"0"_s}}),
            QCborValue(u"0"_s));
  EXPECT_EQ(served(u"get_config"_s).size(), reads + 1);

  EXPECT_TRUE(GeneralConfigRpc::unBindDeviceList(false, false));
  EXPECT_EQ(config(u"need_bind"_s, u""_s), QJsonValue(u"0"_s));
  EXPECT_FALSE(GeneralConfigRpc::getBindStatus());
}

TEST_F(RcConfigServiceE2eTest, ALoadWithNothingStoredGivesTheDefaults) {
  auto model = VNRcConfig::create(rpc);
  awaitTask(model->loadVnrcConfig(true));
  EXPECT_TRUE(model->loaded());
  EXPECT_EQ(model->boolField(K::autoRun), true);
  EXPECT_EQ(model->textField(K::vcodeRefreshRule), u"2"_s);
  EXPECT_EQ(model->textField(K::autoLockScreen), u"2"_s);
  EXPECT_EQ(model->boolField(K::teamCircle), true);
  EXPECT_EQ(model->boolField(K::betaPushEnabled), std::nullopt);
  EXPECT_FALSE(model->logPath().isEmpty());
}

}  // namespace
