#include <QtCore/QDir>
#include <QtCore/QFile>

#include "app_helper.h"
#include "app_main_window_message_dispatch.h"
#include "app_main_windows_listener_manager.h"
#include "app_http_utils.h"
#include "locale_settings_controller.h"
#include "main_window.h"
#include "app_wrapper.h"
#include "route/root_router.h"
#include "pexa_theme.h"
#include "wait_until.h"
#include "app_window_manager.h"
#include "await_task.h"
#include "box_store.h"
#include "log_folder_service_listener.h"
#include "log_logger.h"
#include "shared_preferences_utils.h"
#include "temp_dir_test.h"
#include "vn_account_auth_observer_hub.h"
#include "vn_config.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Each case runs in a process of its own, so the engine-wide singletons start fresh.
class AppHelperTest : public vn::test::TempDirTest {
 protected:
  void SetUp() override {
    vn::test::TempDirTest::SetUp();
    PathRoots roots;
    roots.appDataRoaming = filePath(u"data"_s);
    roots.appSupport = filePath(u"support/Vornic"_s);
    roots.installDir = filePath(u"install/bin"_s);
    vn::app::AppHelper::initSoftConfig(roots);
  }
  void TearDown() override { vn::app::AppHelper::exitMainWindow(); }

  QString appSupport() const { return filePath(u"data/Pexa/Tarvel"_s); }
};

}  // namespace

TEST_F(AppHelperTest, TheLogGoesToTheProgramsLogFolderWithoutAPreference) {
  const QString folder = vn::test::awaitTask(vn::app::AppHelper::initLogger());
  EXPECT_EQ(folder, appSupport() + u"/log"_s);
  EXPECT_EQ(&VnLogger::impl(), &LogLogger::instance());
  EXPECT_EQ(VNAccountAuthObserverHub::observers().size(), 1);
  // The stores live in the application-support folder.
  EXPECT_TRUE(QFile::exists(appSupport() + u"/configHive"_s));
  VnLogger::info(u"[t] [m] first"_s);
  vn::app::AppHelper::exitMainWindow();
  EXPECT_FALSE(BoxStore::share().isBoxOpen(u"app_prefs"_s));
  QFile log(folder + u"/shell.log"_s);
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(log.readAll());
  EXPECT_TRUE(text.startsWith(u"# ------------------------------ PackageInfo"_s));
  EXPECT_TRUE(text.contains(u"# version : "_s));
  EXPECT_TRUE(text.contains(u"- info -  [t] [m] first\n"_s));
}

TEST_F(AppHelperTest, ThePreferenceLogpathWins) {
  vn::test::awaitTask(VNConfig::share().init());
  vn::test::awaitTask(SharedPreferencesUtils::setData(u"logpath"_s, filePath(u"chosen"_s)));
  EXPECT_EQ(vn::test::awaitTask(vn::app::AppHelper::initLogger()), filePath(u"chosen"_s));
  LogLogger::instance().waitForIdle();
  EXPECT_TRUE(QFile::exists(filePath(u"chosen/shell.log"_s)));
}

TEST_F(AppHelperTest, TheLogsFolderBesideTheInstallationIsTheDefault) {
  ASSERT_TRUE(QDir().mkpath(filePath(u"install/logs"_s)));
  EXPECT_EQ(vn::test::awaitTask(vn::app::AppHelper::initLogger()), filePath(u"install/logs"_s));
}

TEST_F(AppHelperTest, TheMainWindowAnswersPreferenceMessagesItself) {
  AppWindowManager::share().resetForTest();
  AppMainWindowsListenerManager::share().clear();
  AppMainWindowMessageDispatch::initListener();
  vn::test::awaitTask(VNConfig::share().init());
  AppWindowManager& windows = AppWindowManager::share();
  const QCborMap ask = cborMap(u"shared_preferences_key"_s, u"uninstallCreditInfo"_s,
                               u"shared_preferences_value"_s, u"1"_s);
  EXPECT_EQ(vn::test::awaitTask(windows.sendMessageToMain(u"shared_preferences_get_and_set_if_empty"_s, ask)),
            QCborValue(u""_s));
  EXPECT_EQ(vn::test::awaitTask(windows.sendMessageToMain(u"shared_preferences_get_and_set_if_empty"_s, ask)),
            QCborValue(u"1"_s));
  EXPECT_EQ(vn::test::awaitTask(windows.sendMessageToMain(u"methodLoggerIsDebug"_s)), QCborValue(false));
  // No service is connected here, so the service configuration answers the caller's default.
  const QCborMap config =
      cborMap(u"section"_s, u"base"_s, u"name"_s, u"autologin"_s, u"szDefault"_s, u"7"_s);
  EXPECT_EQ(vn::test::awaitTask(windows.sendMessageToMain(u"getConfigFromService"_s, config)),
            QCborValue(u"7"_s));
}

TEST_F(AppHelperTest, TheFirstServiceConnectionMovesTheLogOnce) {
  vn::test::awaitTask(vn::app::AppHelper::initLogger());
  QString serviceFolder = filePath(u"service-log"_s);
  int reads = 0;
  LogFolderServiceListener listener([&]() -> QCoro::Task<QString> {
    ++reads;
    co_return QString(serviceFolder);
  });
  listener.callbackVNRPCStateNotify(0, {});
  EXPECT_EQ(LogLogger::instance().logPath(), appSupport() + u"/log"_s);
  listener.callbackVNRPCStateNotify(1, {});
  EXPECT_EQ(LogLogger::instance().logPath(), filePath(u"service-log"_s));
  serviceFolder = filePath(u"other"_s);
  listener.callbackVNRPCStateNotify(1, {});
  EXPECT_EQ(LogLogger::instance().logPath(), filePath(u"service-log"_s));
  EXPECT_EQ(reads, 1);
  VnLogger::info(u"[t] [m] moved"_s);
  LogLogger::instance().waitForIdle();
  QFile log(filePath(u"service-log/shell.log"_s));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(u"[t] [m] moved"_s));
}

TEST_F(AppHelperTest, TheStoredLanguageReachesTheRequestHeaders) {
  struct Case {
    QString stored;
    QString language;
    QString accept;
  };
  vn::test::awaitTask(VNConfig::share().init());
  for (const Case& c : {Case{u"fr"_s, u"zh_CN"_s, u"zh-CN"_s}, Case{u"ko"_s, u"ko"_s, u"ko-KR"_s},
                        Case{u"zh_TW"_s, u"zh_TW"_s, u"zh-TW"_s}}) {
    vn::test::awaitTask(SharedPreferencesUtils::setData(u"localeLanguage"_s, c.stored));
    vn::test::awaitTask(vn::app::AppHelper::initLocale());
    EXPECT_EQ(vn::sections::HttpUtils::getLanguage(), c.language) << c.stored.toStdString();
    EXPECT_EQ(vn::sections::HttpUtils::getAcceptLanguage(), c.accept) << c.stored.toStdString();
  }
}

TEST_F(AppHelperTest, TheMainWindowShowsProgressUntilItsThemeModeIsRead) {
  vn::test::awaitTask(VNConfig::share().init());
  vn::app::MainWindow window;
  EXPECT_EQ(window.theme(), nullptr);
  EXPECT_NE(window.findChild<QWidget*>(u"startProgressPage"_s), nullptr);
  window.loadThemeMode();
  ASSERT_TRUE(vn::test::waitUntil([&window] { return window.theme() != nullptr; }, 5000));
  EXPECT_EQ(window.theme()->mode(), PexaThemeMode::dark);
  EXPECT_EQ(window.content()->objectName(), u"rootPlaceholderPage"_s);
  EXPECT_TRUE(window.content()->isVisibleTo(&window));
  // The system's locale change reaches the language setting (which is fixed here: nothing changes).
  QEvent change(QEvent::LocaleChange);
  QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
  EXPECT_EQ(LocaleSettingsController::instance().currentLocaleString(), u"zh"_s);
}

TEST_F(AppHelperTest, TheMainWindowsRootDelegateIsTheKitsRootRouterUntilTheWindowGoes) {
  auto window = std::make_unique<vn::app::MainWindow>();
  auto* wrapper = new vn::app::AppWrapper({}, window.get());
  vn::kit::RootRouter* router = vn::kit::RootRouter::of(window.get());
  ASSERT_NE(router, nullptr) << "the time picker and the feature guide need the window's router";
  EXPECT_EQ(router->context(), wrapper->rootDelegate()->context());
  QPointer<QObject> installed(dynamic_cast<QObject*>(router));
  ASSERT_FALSE(installed.isNull());
  window.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(installed.isNull()) << "the router went with its window";
}
