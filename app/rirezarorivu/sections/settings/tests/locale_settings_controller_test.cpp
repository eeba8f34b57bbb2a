// The language setting of the main window over the real app preferences (a temporary folder), a
// service configuration in memory and a window host that records what the sub-windows are sent.

#include <QtCore/QCoreApplication>

#include "app_localizations.h"
#include "app_main_window_manager.h"
#include "app_window_manager.h"
#include "config_rpc/service_config_port.h"
#include "fake_multi_window.h"
#include "fake_service_config_port.h"
#include "l10n.h"
#include "locale_settings_controller.h"
#include "p_store.h"
#include "localization_scope.h"
#include "shared_preferences_utils.h"
#include "rpcclient_events.h"
#include "store_test_fixture.h"
#include "wait_until.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;
using vn::l10n::Locale;
using vn::sections::LanguageType;
using vn::test::awaitTask;

namespace {

class LocaleSettingsControllerTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // As at start-up: a PStore opens first and so gives the box store its folder.
    PStore config(u"config"_s);
    awaitTask(config.get(u"any"_s));
    installServiceConfigPort(port);
    port->supported = true;
    port->connected = true;
    AppWindowManager::share().resetForTest();
    AppMainWindowManager::share().clear();
    vn::toolkit::MultiWindow::setInstance(&host);
    AppWindowManager::share().init({});
  }
  void TearDown() override {
    controller.reset();
    vn::toolkit::MultiWindow::setInstance(nullptr);
    AppMainWindowManager::share().clear();
    installServiceConfigPort(nullptr);
    StoreTest::TearDown();
  }

  // A main window start: a new controller with the system's locale `system`, initialised.
  void start(const QString& system = u"zh_CN"_s) {
    controller.reset();
    systemLocale = QLocale(system);
    controller = std::make_shared<LocaleSettingsController>(LocaleSettingsController::Hooks{
        [this] { return systemLocale; }, [this](const AppLocalizations& table) { trays << table.localeName(); },
        [] { return false; }});
    awaitTask(controller->init());
  }
  void openSubWindows(const QList<qint64>& ids) {
    for (const qint64 id : ids) {
      host.openIds << id;
      AppMainWindowManager::share().addOrUpdateMainWindowData(cborMap(
          u"keyCode"_s, u"k"_s + QString::number(id), u"windowId"_s, QString::number(id), u"rootType"_s, u"badgeChat"_s));
    }
  }
  // What the sub-windows were sent: "<id> <method> <currentLocale>".
  QStringList sent() const {
    QStringList lines;
    for (const FakeMultiWindow::Call& call : host.calls) {
      lines << QString::number(call.target) + u' ' + call.method + u' ' +
                   call.arguments.toMap().value(u"currentLocale"_s).toString();
    }
    return lines;
  }
  static QVariant storedChoice() {
    return awaitTask(SharedPreferencesUtils::getData(u"localeLanguage"_s));
  }
  static void storeChoice(const QVariant& value) {
    awaitTask(SharedPreferencesUtils::setData(u"localeLanguage"_s, value));
  }
  QString serviceLanguage() const { return port->get(u"base"_s, u"language"_s); }
  QStringList languageWrites() const { return port->writes.filter(u"language="_s); }

  std::shared_ptr<FakeServiceConfigPort> port = std::make_shared<FakeServiceConfigPort>();
  FakeMultiWindow host;
  std::shared_ptr<LocaleSettingsController> controller;
  QLocale systemLocale;
  QStringList trays;
};

}  // namespace

TEST_F(LocaleSettingsControllerTest, FirstStartIsSimplifiedChineseFixedWithServiceCodeZero) {
  const size_t listeners = gVnRpcClientEvents().statusListenerCount();
  start();
  EXPECT_EQ(controller->currentLocaleString(), u"zh"_s);
  EXPECT_FALSE(controller->isFollowSystem());
  EXPECT_TRUE(controller->isZh());
  EXPECT_EQ(serviceLanguage(), u"0"_s);
  EXPECT_EQ(l10n().localeName(), u"zh"_s);
  EXPECT_EQ(gVnRpcClientEvents().statusListenerCount(), listeners + 1);
  // Start-up writes no preference and tells no sub-window or tray.
  EXPECT_FALSE(storedChoice().isValid());
  EXPECT_TRUE(host.calls.isEmpty());
  EXPECT_TRUE(trays.isEmpty());
}

TEST_F(LocaleSettingsControllerTest, AChoiceReachesTheWindowSubWindowsStoreServiceAndTray) {
  start();
  openSubWindows({3, 5});
  awaitTask(controller->changeLocale(LanguageType::lang_zh_TW));
  ASSERT_TRUE(vn::test::waitUntil([this] { return host.calls.size() == 2; }, 5000));
  EXPECT_EQ(sent(), (QStringList{u"3 changeLocale zh_TW"_s, u"5 changeLocale zh_TW"_s}));
  EXPECT_EQ(storedChoice(), QVariant(u"zh_TW"_s));
  EXPECT_EQ(serviceLanguage(), u"2"_s);
  EXPECT_EQ(trays, QStringList{u"zh_TW"_s});
  EXPECT_EQ(l10n().localeName(), u"zh_TW"_s);
  EXPECT_TRUE(controller->isZhTW());

  awaitTask(controller->changeLocale(LanguageType::lang_ko_KR));
  EXPECT_EQ(storedChoice(), QVariant(u"ko"_s));
  EXPECT_EQ(serviceLanguage(), u"1"_s);
  EXPECT_EQ(trays.last(), u"ko"_s);
  EXPECT_EQ(controller->getServiceLocaleName(), u"en"_s);

  // The same language again: nothing stored, sent or told.
  const qsizetype calls = host.calls.size();
  awaitTask(controller->changeLocale(LanguageType::lang_ko_KR));
  EXPECT_EQ(host.calls.size(), calls);
  EXPECT_EQ(trays.size(), 2);
  // The service already has this language: a new connection sends nothing.
  const QStringList writes = languageWrites();
  gVnRpcClientEvents().addRpcStateListener(controller);
  controller->callbackVNRPCStateNotify(1, {});
  EXPECT_EQ(languageWrites(), writes);
}

TEST_F(LocaleSettingsControllerTest, StoredChoicesAndWhatTheyShow) {
  struct Case {
    QVariant stored;
    QString system;
    QString locale;     // in memory
    QString texts;      // the table the window shows
    QString service;    // base/language
    bool following;
    QString request;    // the request headers' language
  };
  const Case cases[] = {
      {u"zh_HK"_s, u"en_US"_s, u"zh_HK"_s, u"zh"_s, u"2"_s, false, u"zh_CN"_s},
      {u"system"_s, u"zh_HK"_s, u"zh"_s, u"zh"_s, u"0"_s, true, u"zh_CN"_s},
      {u"system"_s, u"en_GB"_s, u"en"_s, u"en"_s, u"1"_s, true, u"en"_s},
      {u"system"_s, u"fr_FR"_s, u"zh"_s, u"zh"_s, u"0"_s, true, u"zh_CN"_s},
      {u"fr"_s, u"zh_CN"_s, u"fr"_s, u"en"_s, u"1"_s, false, u"zh_CN"_s},
      {u"zh_tw"_s, u"zh_CN"_s, u"zh_TW"_s, u"zh_TW"_s, u"2"_s, false, u"zh_TW"_s},
      {u"in"_s, u"zh_CN"_s, u"id"_s, u"id"_s, u"1"_s, false, u"id"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString(c.stored.toString() + u" on "_s + c.system).toStdString());
    storeChoice(c.stored);
    port->values.clear();
    start(c.system);
    EXPECT_EQ(controller->currentLocaleString(), c.locale);
    EXPECT_EQ(l10n().localeName(), c.texts);
    EXPECT_EQ(serviceLanguage(), c.service);
    EXPECT_EQ(controller->isFollowSystem(), c.following);
    EXPECT_EQ(vn::sections::requestLanguageFor(controller->currentLocaleIfSet()), c.request);
  }
}

TEST_F(LocaleSettingsControllerTest, ChoosingTheShownLanguageWhileFollowingKeepsFollowingStored) {
  storeChoice(u"system"_s);
  start(u"zh_CN"_s);
  openSubWindows({4});
  ASSERT_TRUE(controller->isFollowSystem());
  awaitTask(controller->changeLocale(LanguageType::lang_zh_CN));
  EXPECT_FALSE(controller->isFollowSystem());
  EXPECT_EQ(storedChoice(), QVariant(u"system"_s));
  EXPECT_TRUE(host.calls.isEmpty());
  // The next start follows the system again.
  start(u"en_US"_s);
  EXPECT_TRUE(controller->isFollowSystem());
  EXPECT_EQ(l10n().localeName(), u"en"_s);
}

TEST_F(LocaleSettingsControllerTest, FollowingTheSystemTellsSubWindowsEvenWhenNothingChanges) {
  start(u"zh_CN"_s);
  openSubWindows({4});
  awaitTask(controller->changeLocale(LanguageType::lang_follow_system));
  ASSERT_TRUE(vn::test::waitUntil([this] { return host.calls.size() == 1; }, 5000));
  EXPECT_EQ(sent(), QStringList{u"4 changeLocale zh"_s});
  EXPECT_EQ(storedChoice(), QVariant(u"system"_s));
  EXPECT_EQ(trays, QStringList{u"zh"_s});
}

TEST_F(LocaleSettingsControllerTest, SystemChangesCountOnlyWhileFollowing) {
  start(u"zh_CN"_s);
  openSubWindows({4});
  systemLocale = QLocale(u"ja_JP"_s);
  controller->onSystemLocaleChanged();
  EXPECT_EQ(controller->currentLocaleString(), u"zh"_s);
  EXPECT_TRUE(host.calls.isEmpty());

  awaitTask(controller->changeLocale(LanguageType::lang_follow_system));
  EXPECT_EQ(controller->currentLocaleString(), u"ja"_s);
  host.calls.clear();
  systemLocale = QLocale(u"th_TH"_s);
  controller->onSystemLocaleChanged();
  EXPECT_EQ(l10n().localeName(), u"th"_s);
  ASSERT_TRUE(vn::test::waitUntil([this] { return host.calls.size() == 1; }, 5000));
  EXPECT_EQ(sent(), QStringList{u"4 changeLocale th"_s});
  EXPECT_EQ(trays.last(), u"th"_s);
  EXPECT_EQ(storedChoice(), QVariant(u"system"_s));
  // The same resolved language: nothing.
  systemLocale = QLocale(u"th"_s);
  controller->onSystemLocaleChanged();
  EXPECT_EQ(host.calls.size(), 1);
}

TEST_F(LocaleSettingsControllerTest, ACodeCountsOnlyOnceTheServiceTookIt) {
  port->connected = false;
  start();
  EXPECT_EQ(controller->lastLanguageRpcCode(), std::nullopt);
  EXPECT_TRUE(languageWrites().isEmpty());
  // The link comes up: the first "connected" brings the language, later ones nothing.
  port->connected = true;
  controller->callbackVNRPCStateNotify(0, {});
  EXPECT_TRUE(languageWrites().isEmpty());
  controller->callbackVNRPCStateNotify(1, {});
  EXPECT_EQ(languageWrites(), QStringList{u"base/language=0"_s});
  controller->callbackVNRPCStateNotify(1, {});
  EXPECT_EQ(languageWrites().size(), 1);
  // A change while the link is down is sent when it is back.
  port->connected = false;
  awaitTask(controller->changeLocale(LanguageType::lang_en_US));
  EXPECT_EQ(controller->lastLanguageRpcCode(), 0);
  port->connected = true;
  controller->callbackVNRPCStateNotify(1, {});
  EXPECT_EQ(languageWrites().last(), u"base/language=1"_s);
}

TEST_F(LocaleSettingsControllerTest, AStoredChoiceThatIsNoTextStartsInTheDefault) {
  for (const QVariant& stored : {QVariant(5), QVariant(QVariantList{u"en"_s}), QVariant(true)}) {
    SCOPED_TRACE(stored.toString().toStdString());
    storeChoice(stored);
    log.clear();
    const size_t listeners = gVnRpcClientEvents().statusListenerCount();
    start(u"en_US"_s);
    EXPECT_EQ(controller->currentLocaleString(), u"zh"_s);
    EXPECT_FALSE(controller->isFollowSystem());
    EXPECT_EQ(serviceLanguage(), u"0"_s);
    EXPECT_EQ(gVnRpcClientEvents().statusListenerCount(), listeners + 1);
    EXPECT_TRUE(log.contains(u"warning:[locale_settings_controller] [init] stored localeLanguage is not text"_s));
    // The stored value is left as it was.
    EXPECT_EQ(storedChoice(), stored);
    port->values.clear();
  }
}

TEST_F(LocaleSettingsControllerTest, AFailingServiceWriteIsLoggedAndTriedAgain) {
  class ThrowingPort final : public IServiceConfigPort {
   public:
    QString read(const QString&, const QString&, const QString& fallback) override { return fallback; }
    bool write(const QString&, const QString&, const QString&) override { throw std::runtime_error("link broke"); }
    bool isConnected() override { return true; }
    bool applyGroup(int) override { return false; }
    void setAuthMode(bool) override {}
    bool isSupported() override { return true; }
    bool unbind(bool) override { return false; }
    void reloginControled() override {}
  };
  installServiceConfigPort(std::make_shared<ThrowingPort>());
  start();
  EXPECT_TRUE(log.contains(u"error:[locale_settings_controller] [_syncLocaleToRpc] error"_s));
  EXPECT_EQ(controller->lastLanguageRpcCode(), std::nullopt);
  installServiceConfigPort(port);
  controller->callbackVNRPCStateNotify(1, {});
  EXPECT_EQ(serviceLanguage(), u"0"_s);
}

TEST_F(LocaleSettingsControllerTest, SubWindowsOnlyHoldWhatTheyAreGiven) {
  LocaleSettingsController sub;
  sub.setCurrentLocale(LocaleSettingsController::parseLocale(u"zh_tw"_s));
  EXPECT_EQ(sub.currentLocaleString(), u"zh_TW"_s);
  EXPECT_EQ(sub.scope().localizations().localeName(), u"zh_TW"_s);
  EXPECT_TRUE(port->writes.isEmpty());
  EXPECT_TRUE(host.calls.isEmpty());
  EXPECT_FALSE(storedChoice().isValid());
}

TEST(LocaleParseTest, LocaleTextsReadBack) {
  struct Case {
    QString text;
    QString language;
    QString country;
  };
  for (const Case& c : {Case{u"zh_tw"_s, u"zh"_s, u"TW"_s}, Case{u"zh"_s, u"zh"_s, u""_s},
                        Case{u"en_us"_s, u"en"_s, u"US"_s}, Case{u"zh_Hant_TW"_s, u"zh_hant_tw"_s, u""_s},
                        Case{u"zh_"_s, u"zh"_s, u""_s}, Case{u""_s, u""_s, u""_s}}) {
    const Locale locale = LocaleSettingsController::parseLocale(c.text);
    EXPECT_EQ(locale.languageCode(), c.language) << c.text.toStdString();
    EXPECT_EQ(locale.countryCode(), c.country) << c.text.toStdString();
  }
  LocaleSettingsController controller;
  EXPECT_TRUE(controller.isZh());
  controller.setCurrentLocale(Locale(u"zh", u"CN"));
  EXPECT_FALSE(controller.isZh());
  EXPECT_FALSE(controller.isZhTW());
  EXPECT_EQ(controller.getServiceLocaleName(), u"zh_cn"_s);
}
