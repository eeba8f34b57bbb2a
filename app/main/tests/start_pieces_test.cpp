// Pieces of the main window's start: the provider lists, the classic client's hand-over, the
// proxy text and the window step.
#include <QtCore/QCborMap>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtTest/QSignalSpy>
#include <QtNetwork/QNetworkProxy>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "app_helper.h"
#include "app_main_windows_listener_manager.h"
#include "await_task.h"
#include "network_checker.h"
#include "pexa_path_define.h"
#include "pexa_theme_preferences.h"
#include "provider_register.h"
#include "recording_logger.h"
#include "provider_scope.h"
#include "proxy_helper.h"
#include "remote_update_provider.h"
#include "search_provider.h"
#include "shared_preferences_utils.h"
#include "switchapp_syncdata.h"
#include "temp_dir_test.h"
#include "vn_config.h"
#include "vn_logger.h"
#include "w8_box_startup.h"
#include "w8_dev_info.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QStringList names(const QList<ProviderScope::Info>& entries) {
  QStringList list;
  for (const ProviderScope::Info& info : entries) list << info.typeName;
  return list;
}

// The KVM box's manager runs from the start, before any page is built: it takes the float
// window's box identity until the main window exits; a second start makes no second manager.
TEST(W8BoxStartupTest, TheBoxManagerRunsFromTheStartToTheExit) {
  AppMainWindowsListenerManager& listeners = AppMainWindowsListenerManager::share();
  ASSERT_EQ(vn::app::W8BoxStartup::manager(), nullptr);
  vn::app::W8BoxStartup::start();
  W8DeviceManager* const manager = vn::app::W8BoxStartup::manager();
  ASSERT_NE(manager, nullptr);
  vn::app::W8BoxStartup::start();
  EXPECT_EQ(vn::app::W8BoxStartup::manager(), manager);
  ASSERT_TRUE(listeners.methodNames().contains(u"w8MsgDevInfoChanged"_s));
  QCborMap info;
  info.insert(u"name"_s, u"Lab box"_s);
  info.insert(u"sn"_s, u"SN-FC-1"_s);
  info.insert(u"hdmin_status"_s, u"1"_s);
  info.insert(u"version"_s, u"2.0.1"_s);
  info.insert(u"video_quality"_s, u"1080"_s);
  const QCborValue answer =
      vn::test::awaitTask(listeners.dispatchMessage(u"w8MsgDevInfoChanged"_s, info, notConfigTarget()));
  EXPECT_EQ(answer, QCborValue(true));
  EXPECT_EQ(W8DevInfo::share().deviceName, u"Lab box"_s);
  EXPECT_EQ(W8DevInfo::share().sn, u"SN-FC-1"_s);
  vn::test::awaitTask(listeners.dispatchMessage(u"app_window_exit"_s, {}, notConfigTarget()));
  EXPECT_FALSE(listeners.methodNames().contains(u"w8MsgDevInfoChanged"_s));
  vn::app::W8BoxStartup::finish();
  EXPECT_EQ(vn::app::W8BoxStartup::manager(), nullptr);
  W8DevInfo::share().updateFromList({u"W0.8"_s, QString(), u"0"_s, u"1.0.0"_s});
}

TEST(ProviderRegisterTest, TheListsHoldTheirEntriesInOrder) {
  const QStringList main{u"ThemeModeNotifier"_s,     u"LoginViewModel"_s,          u"SearchProvider"_s,
                         u"AddDeviceProvider"_s,     u"InfoViewModel"_s,           u"HomeViewModel"_s,
                         u"HostManagerVm"_s,         u"VNRcConfigModel"_s,         u"HardwareViewModel"_s,
                         u"HardwareAdViewModel"_s,   u"HardwareDetailViewModel"_s, u"SinglePointMgrModel"_s,
                         u"UpgradeSetupViewModel"_s, u"ChangeAccountStateNotifier"_s, u"NavigatorNotifier"_s,
                         u"ClientConnectViewModel"_s, u"NetworkChecker"_s,         u"DeviceListViewModel"_s,
                         u"TopBarViewModel"_s,       u"ShowGuideNotifier"_s,       u"ChangeFullScreenProvider"_s,
                         u"RemoteUpdateProvider"_s,  u"AccountDetailViewModel"_s,  u"SwitchVersionViewModel"_s,
                         u"ProjectionViewModel"_s};
  QStringList listed;
  QStringList eager;
  for (const ProviderEntry& entry : ProviderRegister::offerProvider()) {
    listed << entry.typeName;
    if (entry.eager) eager << entry.typeName;
  }
  EXPECT_EQ(listed, main);
  EXPECT_EQ(eager, (QStringList{u"ThemeModeNotifier"_s, u"InfoViewModel"_s, u"UpgradeSetupViewModel"_s,
                               u"NavigatorNotifier"_s}));
  QStringList sub;
  for (const ProviderEntry& entry : ProviderRegister::offerForSubWindow()) {
    sub << entry.typeName;
    EXPECT_FALSE(entry.eager) << entry.typeName.toStdString();
  }
  // These view models are built, no longer kept places.
  for (const QString& name : {u"HomeViewModel"_s, u"ClientConnectViewModel"_s, u"VNRcConfigModel"_s, u"UpgradeSetupViewModel"_s}) {
    const QList<ProviderEntry> entries = ProviderRegister::offerProvider();
    const auto entry = std::find_if(entries.cbegin(), entries.cend(),
                                    [&name](const ProviderEntry& e) { return e.typeName == name; });
    ASSERT_NE(entry, entries.cend());
    EXPECT_TRUE(entry->type.has_value() && bool(entry->create)) << name.toStdString();
  }
  // The flash-transfer state is built in a sub-window engine, no longer a kept place.
  {
    const QList<ProviderEntry> entries = ProviderRegister::offerForSubWindow();
    const auto flash = std::find_if(entries.cbegin(), entries.cend(), [](const ProviderEntry& entry) {
      return entry.typeName == u"FileFlashTransferNotifier"_s;
    });
    ASSERT_NE(flash, entries.cend());
    EXPECT_TRUE(flash->type.has_value() && bool(flash->create));
  }
  // The guide notifier is built in both kinds of engine, no longer a kept place.
  for (const QList<ProviderEntry>& entries : {ProviderRegister::offerProvider(), ProviderRegister::offerForSubWindow()}) {
    const auto guide = std::find_if(entries.cbegin(), entries.cend(),
                                    [](const ProviderEntry& entry) { return entry.typeName == u"ShowGuideNotifier"_s; });
    ASSERT_NE(guide, entries.cend());
    EXPECT_TRUE(guide->type.has_value() && bool(guide->create));
  }
  EXPECT_EQ(sub, (QStringList{u"ThemeWebProvider"_s, u"ChangeFullScreenProvider"_s, u"FileFlashTransferNotifier"_s,
                              u"RemoteUpdateProvider"_s, u"ShowGuideNotifier"_s}));
}

TEST(ProviderRegisterTest, TheMainWindowsSearchEngineIsBuilt) {
  ProviderScope scope(ProviderRegister::offerProvider());
  SearchProvider& search = ProviderScope::read<SearchProvider>();
  EXPECT_EQ(&search, &ProviderScope::read<SearchProvider>());
  EXPECT_EQ(search.pageType(), SearchPageWidgetType::noHistoryPageType);
  EXPECT_EQ(search.searchType(), SearchType::tabAll);
}

TEST(ProviderRegisterTest, ASubWindowHasItsOwnObjectsAndNoNetworkChecker) {
  ProviderScope scope(ProviderRegister::offerForSubWindow());
  EXPECT_EQ(names(scope.entries()).size(), 5);
  // Lazy: nothing is made before the first read.
  for (const ProviderScope::Info& info : scope.entries()) EXPECT_FALSE(info.created);
  EXPECT_THROW(ProviderScope::read<NetworkChecker>(), ProviderNotFound);
  RemoteUpdateProvider& provider = ProviderScope::read<RemoteUpdateProvider>();
  EXPECT_EQ(&provider, &ProviderScope::read<RemoteUpdateProvider>());
  EXPECT_FALSE(provider.isRemoteUpdating());
  EXPECT_FALSE(provider.reconnect());
}

TEST(ProviderRegisterTest, SettingReconnectTwiceNotifiesOnce) {
  RemoteUpdateProvider provider;
  QSignalSpy changed(&provider, &RemoteUpdateProvider::changed);
  provider.setReconnect(true);
  provider.setReconnect(true);
  EXPECT_EQ(changed.count(), 1);
  provider.setIsRemoteUpdating(false);
  EXPECT_EQ(changed.count(), 1);
}

class SwitchappSyncdataTest : public vn::test::TempDirTest {
 protected:
  void SetUp() override {
    vn::test::TempDirTest::SetUp();
    PathRoots roots;
    roots.appDataRoaming = filePath(u"data"_s);
    roots.appSupport = filePath(u"support/Vornic"_s);
    roots.installDir = filePath(u"install/bin"_s);
    vn::app::AppHelper::initSoftConfig(roots);
    vn::test::awaitTask(VNConfig::share().init());
    SwitchAppConfig::instance().reset();
    // The preference store is the process's: a theme another case stored is not this case's.
    vn::test::awaitTask(SharedPreferencesUtils::deleteData(PexaThemePreferences::key()));
  }
  void TearDown() override { vn::app::AppHelper::exitMainWindow(); }

  void writeHandOver(const QByteArray& bytes) {
    const QString path = SwitchappSyncdata::handOverFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  QVariant storedTheme() {
    return vn::test::awaitTask(SharedPreferencesUtils::getData(PexaThemePreferences::key(), QVariant()));
  }
};

TEST_F(SwitchappSyncdataTest, NoFileWritesNothing) {
  EXPECT_FALSE(vn::test::awaitTask(SwitchappSyncdata::syncConfigData()));
  EXPECT_FALSE(storedTheme().isValid() && !storedTheme().isNull());
}

TEST_F(SwitchappSyncdataTest, TheFileStaysOnlyForTheAutoSignIn) {
  struct Case {
    QByteArray json;
    bool stays;
    int themeMode;
  } const cases[] = {{R"({"isAutoLogin":true,"theme":"0"})", true, 1},
                     {R"({"isAutoLogin":"true","theme":"1"})", false, 0},
                     {R"({"finalLoginName":"a"})", false, 0}};
  for (const Case& c : cases) {
    writeHandOver(c.json);
    EXPECT_TRUE(vn::test::awaitTask(SwitchappSyncdata::syncConfigData()));
    EXPECT_EQ(QFile::exists(SwitchappSyncdata::handOverFilePath()), c.stays) << c.json.toStdString();
    const QJsonObject theme = QJsonDocument::fromJson(storedTheme().toString().toUtf8()).object();
    EXPECT_EQ(theme, (QJsonObject{{u"theme_mode"_s, c.themeMode}, {u"default_theme_mode"_s, 0}}))
        << c.json.toStdString();
    QFile::remove(SwitchappSyncdata::handOverFilePath());
  }
}

TEST_F(SwitchappSyncdataTest, AFileThatIsNoJsonObjectIsReadButChangesNothing) {
  writeHandOver("[1,2");
  EXPECT_TRUE(vn::test::awaitTask(SwitchappSyncdata::syncConfigData()));
  EXPECT_FALSE(SwitchAppConfig::instance().has_value());
  EXPECT_TRUE(QFile::exists(SwitchappSyncdata::handOverFilePath()));
}

struct ProxyCase {
  const char* name;
  ProxyOptions options;
  QString text;
};

ProxyOptions proxy(ProxyOptions::Type type, QString user, QString password, QString domain) {
  ProxyOptions options;
  options.type = type;
  options.host = u"h"_s;
  options.port = 1;
  options.userName = std::move(user);
  options.password = std::move(password);
  options.domain = std::move(domain);
  return options;
}

class ProxyTextTest : public ::testing::TestWithParam<ProxyCase> {};

TEST_P(ProxyTextTest, RendersTheProxyText) { EXPECT_EQ(GetParam().options.toString(), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(
    Texts, ProxyTextTest,
    ::testing::Values(ProxyCase{"direct", ProxyOptions{}, u"DIRECT"_s},
                      ProxyCase{"httpUserOnly", proxy(ProxyOptions::Type::http, u"u"_s, {}, {}), u"PROXY u@h:1"_s},
                      ProxyCase{"passwordOnly", proxy(ProxyOptions::Type::http, {}, u"pw"_s, {}), u"PROXY :pw@h:1"_s},
                      ProxyCase{"domainWithoutUser", proxy(ProxyOptions::Type::http, {}, u"pw"_s, u"dom"_s),
                                u"PROXY :pw@h:1"_s},
                      ProxyCase{"noCredentials", proxy(ProxyOptions::Type::http, {}, {}, u"dom"_s), u"PROXY h:1"_s},
                      ProxyCase{"socksFull", proxy(ProxyOptions::Type::socks5, u"u"_s, u"pw"_s, u"dom"_s),
                                u"SOCKS5 dom\\u:pw@h:1"_s}),
    [](const ::testing::TestParamInfo<ProxyCase>& info) { return std::string(info.param.name); });

TEST(ProxyOptionsTest, StoredSettingsBecomeOptions) {
  const ProxyOptions socks = ProxyOptions::fromSettings(u"2"_s, u"127.0.0.1"_s, u"1080"_s, u"u"_s, u"pw"_s, u"dom"_s);
  EXPECT_EQ(socks.type, ProxyOptions::Type::socks5);
  EXPECT_EQ(socks.port, 1080);
  EXPECT_EQ(socks.qualifiedUserName(), u"dom\\u"_s);
  for (const QString& type : {u"1"_s, u"3"_s, u""_s}) {
    EXPECT_EQ(ProxyOptions::fromSettings(type, u"h"_s, u"1"_s, {}, {}, {}).type, ProxyOptions::Type::http);
  }
  EXPECT_THROW(ProxyOptions::fromSettings(u"2"_s, u"h"_s, u"x"_s, {}, {}, {}), std::invalid_argument);
  EXPECT_THROW(ProxyOptions::fromSettings(u"2"_s, u"h"_s, u""_s, {}, {}, {}), std::invalid_argument);
}

class InitProxyTest : public SwitchappSyncdataTest {
 protected:
  void TearDown() override {
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    SwitchappSyncdataTest::TearDown();
  }
  void store(const QString& key, const QString& value) {
    ASSERT_TRUE(vn::test::awaitTask(SharedPreferencesUtils::setData(key, value)));
  }
};

TEST_F(InitProxyTest, AStoredSocksProxyReachesEveryNewClientWithTheDomainUser) {
  store(u"proxy_open"_s, u"1"_s);
  store(u"proxy_type"_s, u"2"_s);
  store(u"proxy_address"_s, u"127.0.0.1"_s);
  store(u"proxy_port"_s, u"1080"_s);
  store(u"proxy_username"_s, u"u"_s);
  store(u"proxy_password"_s, u"pw"_s);
  store(u"proxy_domain"_s, u"dom"_s);
  vn::test::awaitTask(vn::app::AppHelper::initProxy());
  const QNetworkProxy applied = QNetworkProxy::applicationProxy();
  EXPECT_EQ(applied.type(), QNetworkProxy::Socks5Proxy);
  EXPECT_EQ(applied.hostName(), u"127.0.0.1"_s);
  EXPECT_EQ(applied.port(), 1080);
  EXPECT_EQ(applied.user(), u"dom\\u"_s);
  EXPECT_EQ(applied.password(), u"pw"_s);
}

TEST_F(InitProxyTest, ABadPortFailsAndLeavesDirectConnections) {
  QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, u"old"_s, 8080));
  store(u"proxy_open"_s, u"1"_s);
  store(u"proxy_port"_s, u"x"_s);
  EXPECT_THROW(vn::test::awaitTask(vn::app::AppHelper::initProxy()), std::invalid_argument);
  EXPECT_EQ(QNetworkProxy::applicationProxy().type(), QNetworkProxy::NoProxy);
}

TEST_F(InitProxyTest, AClosedProxyMeansDirectConnections) {
  store(u"proxy_open"_s, u"0"_s);
  store(u"proxy_address"_s, u"127.0.0.1"_s);
  vn::test::awaitTask(vn::app::AppHelper::initProxy());
  EXPECT_EQ(QNetworkProxy::applicationProxy().type(), QNetworkProxy::NoProxy);
}

TEST(InitWindowManagerTest, SizesTheWindowByMode) {
  struct Case {
    bool hidden;
    bool remotePlugin;
    QSize size;
  } const cases[] = {{false, false, {1000, 640}}, {true, false, {1000, 640}}, {false, true, {800, 480}}};
  for (const Case& c : cases) {
    QWidget window;
    vn::test::awaitTask(vn::app::AppHelper::initWindowManager(&window, c.hidden, c.remotePlugin));
    EXPECT_EQ(window.size(), c.size);
    EXPECT_EQ(window.minimumSize(), c.size);
    EXPECT_EQ(window.isVisible(), !c.hidden);
    EXPECT_FALSE(window.windowTitle().isEmpty());
  }
}

}  // namespace

namespace {

TEST(StartErrorTest, AnErrorThatEndsTheStartIsLoggedAndReportedAndNothingEscapes) {
  vn::test::RecordingLogger log;
  VnLogger::setImpl(&log);
  QStringList reported;
  vn::app::AppHelper::hooks().reportUncaughtError = [&reported](const QString& error, const QString&) {
    reported << error;
    throw std::runtime_error("the report fails too");
  };
  EXPECT_NO_THROW(vn::app::AppHelper::reportStartError(std::make_exception_ptr(std::runtime_error("step boom"))));
  VnLogger::setImpl(nullptr);
  vn::app::AppHelper::hooks().reportUncaughtError = {};
  ASSERT_EQ(reported.size(), 1);
  EXPECT_TRUE(reported.first().contains(u"step boom"_s));
  EXPECT_EQ(log.matching(u"error:[app_helper] [handleError] "_s).size(), 1) << log.lines().join(u'\n').toStdString();
}

}  // namespace
