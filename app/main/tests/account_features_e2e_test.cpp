// The account features as the start-up wires them: a sign-in and a sign-out run through the
// account subscriptions and the sign-in view model into the single-point manager (on the stand-in
// back end), the app lock and the password-free bridge (the real plug-in with the signed stand-in
// of the outside library, whose own log tells what reached it).

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrlQuery>

#include "account_feature_services.h"
#include "account_request.h"
#include "account_service_http_test.h"
#include "account_services.h"
#include "app_helper.h"
#include "index_page_services.h"
#include "lock_app_mgr.h"
#include "login_fixture.h"
#include "manual_time_source.h"
#include "no_pass_login_sdk_downloader.h"
#include "plugin_runner.h"
#include "provider_register.h"
#include "provider_scope.h"
#include "remote_device_mgr.h"
#include "sdk_bridge.h"
#include "shell_events.h"
#include "shell_services.h"
#include "single_point_mgr_model.h"
#include "standin_control_client.h"
#include "standin_control_server.h"
#include "test_signer.h"
#include "time_source.h"
#include "vn_rc_config.h"
#include "vn_single_point_mgr.h"
#include "vn_web_socket_mgr.h"
#include "wait_until.h"
#include "web_socket_dispatch_handle.h"

namespace {

const QString kClient = u"cid-7"_s;

QByteArray digest(const QString& text) {
  return "sha256:" + QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex();
}

class AccountFeaturesE2eTest : public AccountServiceHttpTest {
 protected:
  void SetUp() override {
    AccountServiceHttpTest::SetUp();
    ASSERT_TRUE(dir.isValid());
    qputenv("VN_PROGRAMDATA_DIR", QFile::encodeName(dir.path()));
    qputenv("VN_TRUST_ANCHORS", QFile::encodeName(dir.filePath(u"anchors.pem"_s)));
    ASSERT_TRUE(signer.writeAnchors(dir.filePath(u"anchors.pem"_s)));
    QFile::remove(sdkLogPath());
    resetAll();
    vn::app::installAccountFeatureServices();

    // What the features read of the account and the service, kept here.
    SinglePointModelServices::get().clientId = [] { return kClient; };
    SdkBridgeServices& bridge = SdkBridgeServices::get();
    bridge.signedInAccount = [this]() -> std::optional<SdkBridgeAccount> {
      if (!signedIn) return std::nullopt;
      return SdkBridgeAccount{u"a"_s, u"t-1"_s, u"42"_s, QString()};
    };
    bridge.appVersion = [] { return u"16.8.0.1"_s; };
    bridge.accountApiHost = [] { return u"account.vornic.test"_s; };
    LockAppServices& lock = LockAppServices::get();
    lock.accountName = [this] { return signedIn ? u"a"_s : QString(); };
    lock.serviceLockPwd = [this](QString) { return serviceCopy; };
    lock.appLockPwd = [this]() -> QCoro::Task<QString> { co_return QString(appCopy); };
    lock.decryptLockPwd = [](QString stored) -> QString { return u"plain-of-"_s + stored; };
    lock.setLockClientPwd = [this](QString account, QString password) -> QCoro::Task<bool> {
      lockWrites << account + u'|' + password;
      serviceCopy = password.isEmpty() ? QString() : u"enc("_s + password + u')';
      appCopy = LockAppMgr::appCopyOf(serviceCopy);
      co_return true;
    };
    lock.setLockFlag = [](bool) {};
    lock.afterNextFrame = [this](std::function<void()> callback) { frames.push_back(std::move(callback)); };
    lock.hasNavigator = [] { return true; };
    lock.isCurrentPage = [this](QString name) { return !pages.isEmpty() && pages.last() == name; };
    lock.containsPage = [this](QString name) { return pages.contains(name); };
    lock.hideDialog = [] {};
    lock.pushNamed = [this](QString name) { pages << name; };
    lock.popTop = [this] { pages.removeLast(); };
    lock.trayLocked = [this] { ++trayLocked; };

    ILoginAccountMgr::install(&mgr);
    LoginServices& login = LoginServices::get();
    login.deviceName = []() -> QCoro::Task<QString> { co_return u"pc"_s; };
    login.sendToMain = [](QString, QCborMap) -> QCoro::Task<QCborValue> { co_return QCborValue(); };
    login.sendToSub = [](QString, QString, QCborMap) -> QCoro::Task<QCborValue> { co_return QCborValue(); };
    login.windowId = [](QString) -> QCoro::Task<QString> { co_return u"-1"_s; };
    login.loadFastCodeGroup = [](std::shared_ptr<VNAccount>) {};
    login.readPreference = [](QString) -> QCoro::Task<QVariant> { co_return QVariant(); };
    login.adNotification = [](bool) {};
    login.bindClient = []() -> QCoro::Task<std::variant<int, bool>> { co_return true; };
    login.appContext = [] { return nullptr; };
  }
  void TearDown() override {
    ILoginAccountMgr::install(nullptr);
    resetAll();
    runner.reset();
    AccountServiceHttpTest::TearDown();
  }
  static void resetAll() {
    AccountServices::reset();
    IndexPageServices::reset();
    LoginServices::reset();
    LoginViewModel::resetProcessStateForTest();
    SinglePointModelServices::reset();
    VNSinglePointMgr::share().resetForTest();
    SdkBridge::instance().resetForTest();
    SdkBridgeServices::reset();
    PasslessBridgePlatform::setInstance(nullptr);
    LockAppServices::reset();
    LockAppMgr::share().resetForTest();
    resetAccountRequestForTest();
    vn::app::AppHelper::hooks().configSteps = {};
  }

  // The stand-in library in place as the service would have downloaded it; the plug-in loaded.
  void installLibrary(bool sign = true) {
    const QString path = NoPassLoginSdkDownloader::libraryPath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(VN_SDK_FULL_PATH), path));
    if (sign) {
      ASSERT_TRUE(signer.sign(path));
    }
    runner = std::make_unique<vn::toolkit::plugins::PluginRunner>(nullptr);
    ASSERT_TRUE(runner->load(QString::fromUtf8(VN_PASSLESS_BRIDGE_PATH), u"PasslessBridgeCApiRegisterWithRegistrar"_s));
  }
  static QString sdkLogPath() { return vn::standin::runtimeDir() + u"/vn-passless-sdk-standin.jsonl"_s; }
  static QByteArray sdkLog() {
    QFile file(sdkLogPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // What reached the library's post operation, as "<event> <payload digest>".
  static QStringList posts() {
    QStringList found;
    for (const QByteArray& line : sdkLog().split('\n')) {
      const QJsonObject call = QJsonDocument::fromJson(line).object();
      if (call.value(u"fn"_s).toString() != u"LocalAuthSDK_PostEventAsync"_s) continue;
      const QJsonArray args = call.value(u"args"_s).toArray();
      found << QString::number(args.at(0).toInt()) + u' ' + args.at(1).toString();
    }
    return found;
  }
  static QString post(int event, const QString& payload) {
    return QString::number(event) + u' ' + QString::fromLatin1(digest(payload));
  }
  void runFrames() {
    std::vector<std::function<void()>> due = std::move(frames);
    frames.clear();
    for (const auto& frame : due) frame();
  }

  QTemporaryDir dir;
  passless_bridge::test::TestSigner signer;
  std::unique_ptr<vn::toolkit::plugins::PluginRunner> runner;
  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scopedClock{clock};
  FakeAccountMgr mgr;
  bool signedIn = true;
  QString serviceCopy = u"enc(pw)"_s;
  QString appCopy;
  QStringList lockWrites;
  QStringList pages{u"/root"_s};
  std::vector<std::function<void()>> frames;
  int trayLocked = 0;
};

// One sign-in and its sign-out, in the order the app runs them.
TEST_F(AccountFeaturesE2eTest, ASignInReachesTheSwitchTheLockAndTheLibraryAndASignOutUndoesThem) {
  installLibrary();
  mgr.signIn(u"a"_s);
  subscribeLoginAccountEvent(LoginAccountEvent(nullptr, true));
  // The forced fetch of this client's switch.
  ASSERT_TRUE(vn::test::waitUntil([&] { return !callsTo(u"/remotes/switch/"_s + kClient).isEmpty(); }));
  const QJsonObject fetch = callsTo(u"/remotes/switch/"_s + kClient).front();
  EXPECT_EQ(fetch.value(u"method"_s).toString(), u"GET"_s);
  EXPECT_EQ(QUrlQuery(fetch.value(u"query"_s).toString()).queryItemValue(u"_format"_s), u"json"_s);

  // The lock check: the service copy is set, the app copy empty, so the unlock page goes up after
  // a frame and both copies then hold the service copy's password.
  EXPECT_EQ(pages, QStringList{u"/root"_s});
  runFrames();
  EXPECT_EQ(pages, (QStringList{u"/root"_s, u"/unlockApp"_s}));
  EXPECT_EQ(trayLocked, 1);
  EXPECT_EQ(lockWrites, QStringList{u"a|plain-of-enc(pw)"_s});
  EXPECT_TRUE(LockAppMgr::share().isSynchronised());

  // The work after the sign-in tells the library who signed in, once.
  LoginViewModel model;
  vn::test::awaitTask(model.successFunction(false, false));
  const QString login = SdkBridge::instance().loginPayload(*SdkBridgeServices::get().signedInAccount());
  ASSERT_TRUE(vn::test::waitUntil([&] { return posts().contains(post(1001, login)); }));
  vn::test::awaitTask(model.successFunction(false, false));
  (void)vn::test::waitUntil([] { return false; }, 200);
  EXPECT_EQ(posts(), QStringList{post(1001, login)});

  // The sign-out: the lock of the account signing out is cleared, the library hears "{}".
  vn::test::awaitTask(exitAppLogoutAccount());
  EXPECT_EQ(lockWrites.last(), u"a|"_s);
  EXPECT_TRUE(serviceCopy.isEmpty() && appCopy.isEmpty());
  EXPECT_FALSE(LockAppMgr::share().isSynchronised());
  model.accountMgrStateModify(LoginState::logout);
  ASSERT_TRUE(vn::test::waitUntil([&] { return posts().size() == 2; }));
  EXPECT_EQ(posts().last(), post(1004, u"{}"_s));
}

TEST_F(AccountFeaturesE2eTest, WithoutASignedLibraryASignInPostsNothingAndTheNextSignInTriesAgain) {
  installLibrary(/*sign=*/false);
  LoginViewModel model;
  vn::test::awaitTask(model.successFunction(false, false));
  ASSERT_TRUE(vn::test::waitUntil([&] { return log.contains(u"[sdk_bridge][init] LocalAuthServer result:false"_s); }));
  EXPECT_FALSE(SdkBridge::instance().isLoaded());
  model.accountMgrStateModify(LoginState::logout);  // nothing loaded: nothing to tell

  ASSERT_TRUE(signer.sign(NoPassLoginSdkDownloader::libraryPath()));
  vn::test::awaitTask(model.successFunction(false, false));
  ASSERT_TRUE(vn::test::waitUntil([] { return SdkBridge::instance().isLoaded(); }));
  const QString login = SdkBridge::instance().loginPayload(*SdkBridgeServices::get().signedInAccount());
  ASSERT_TRUE(vn::test::waitUntil([&] { return !posts().isEmpty(); }));
  EXPECT_EQ(posts(), QStringList{post(1001, login)}) << "the earlier sign-out reached a library not loaded";
}

// A settings change of the lock reaches the app lock once the configuration step registered it.
TEST_F(AccountFeaturesE2eTest, TheConfigurationStepRegistersTheAppLockAsASettingsListener) {
  vn::app::AppHelper::hooks().configSteps();
  std::shared_ptr<VNRcConfig> config = VNRcConfig::share();
  config->callbackRpcVNRcConfigChange(VNRcConfigKeys::autoRun, {});
  EXPECT_TRUE(lockWrites.isEmpty());
  config->callbackRpcVNRcConfigChange(VNRcConfigKeys::lock, {{u"lock"_s, true}});
  ASSERT_TRUE(vn::test::waitUntil([&] { return LockAppMgr::share().isSynchronised(); }));
  EXPECT_EQ(lockWrites, QStringList{u"a|plain-of-enc(pw)"_s});
  config->removeListener(&LockAppMgr::share());
}

template <class Message>
void push(const QString& description, const Message& message) {
  VNWebSocketMgr::share().dispatchHandle().dispatchMessage(1, description, 0,
                                                           QByteArray::fromStdString(message.SerializeAsString()));
}

// The registry's model receives the switch pushes; the index page's host handlers come and go
// through the device manager.
TEST_F(AccountFeaturesE2eTest, TheRegistrysSinglePointModelAndTheIndexPagesHandlersHearTheirPushes) {
  // Losing the switch closes no session window and no cloud disk here.
  SinglePointModelServices& single = SinglePointModelServices::get();
  single.hasPluginConnectWindow = []() -> QCoro::Task<bool> { co_return false; };
  single.closeCloudDisk = [](QString) -> QCoro::Task<bool> { co_return false; };
  single.setConfigToService = [](QString, QString, QString) {};
  std::unique_ptr<QObject> made;
  for (const ProviderEntry& entry : ProviderRegister::offerProvider()) {
    if (entry.typeName == u"SinglePointMgrModel"_s) {
      ASSERT_TRUE(entry.create) << "the entry is only a place";
      made = entry.create();
    }
  }
  auto* model = qobject_cast<SinglePointMgrModel*>(made.get());
  ASSERT_NE(model, nullptr);
  RemoteListSwitchMessage other;
  other.set_clientid("someone-else");
  other.set_isopen(true);
  push(u"remote/RemoteListSwitch"_s, other);
  EXPECT_FALSE(model->isOpen());
  RemoteListSwitchMessage mine;
  mine.set_clientid(kClient.toStdString());
  push(u"remote/RemoteListSwitch"_s, mine);
  clock->advance(VNSinglePointMgr::kNotifyDelayMs);
  EXPECT_TRUE(model->isOpen());

  vn::app::installShellServices();
  remote_notification_dto::RemoteNotification notification;
  notification.set_remoteid(42);
  notification.set_action(remote_notification_dto::RemoteNotification_Action_Update);
  const QString line = u"[index_host_manager] [_handleRemoteNotification] handling remote notification for host remoteId: 42"_s;
  IndexPageServices::hooks().attachHostStatus();
  push(u"remote/RemoteNotification"_s, notification);
  EXPECT_EQ(log.matching(line).size(), 1);
  IndexPageServices::hooks().detachHostStatus();
  push(u"remote/RemoteNotification"_s, notification);
  EXPECT_EQ(log.matching(line).size(), 1);

  int synced = 0;
  IndexPageServices::hooks().attachUpgradeService([&synced] { ++synced; });
  VNWebSocketMgr::share().dispatchHandle().dispatchMessage(1, u"service/Update"_s, 0, QByteArray());
  EXPECT_EQ(synced, 1);
  IndexPageServices::hooks().detachUpgradeService();
  VNWebSocketMgr::share().dispatchHandle().dispatchMessage(1, u"service/Update"_s, 0, QByteArray());
  EXPECT_EQ(synced, 1);
}

}  // namespace
