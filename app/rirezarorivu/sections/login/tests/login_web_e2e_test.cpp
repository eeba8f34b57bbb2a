// The browser sign-in's completion through the account side the main window installs: the real
// account manager on the stand-in back end, the regional front over a recording environment.
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>

#include "account_mgr_fixture.h"
#include "api_manager.h"
#include "install_settings.h"
#include "login_app_account.h"
#include "login_services.h"
#include "region_fakes.h"
#include "shell_events.h"
#include "vn_event_bus.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class LoginWebTest : public account_test::AccountMgrTest {
 protected:
  void SetUp() override {
    AccountMgrTest::SetUp();
    // The installation's own settings (the account back end's app id among them), the regional
    // lookup pointed at the stand-in.
    const QString path = _settingsDir.filePath(u"install-settings.ini"_s);
    {
      const QSettings installed(vn::platform::installSettingsPath(), QSettings::IniFormat);
      QSettings settings(path, QSettings::IniFormat);
      for (const QString& key : installed.allKeys()) settings.setValue(key, installed.value(key));
      settings.setValue(u"region/location_api_host"_s, standin().authority(u"api"_s));
    }
    _previousSettings = qgetenv("VN_INSTALL_SETTINGS");
    qputenv("VN_INSTALL_SETTINGS", path.toUtf8());
    LoginServices::reset();
    LoginServices::get().appContext = [] { return nullptr; };
    VNEventBus::resetForTest();
    ApiManager::reset();
    RegionEnvironment::install(environment);
    ApiManager::setWebLoginAccount(LoginAppAccount::webLoginAccount());
    events = VNEventBus::registerSubscription<LoginAccountEvent>(u"t-login"_s, [this](const LoginAccountEvent& e) {
      published << (e.success ? u"ok"_s : u"fail"_s) + (e.needRedirect ? u" redirect"_s : u""_s);
    });
  }
  void TearDown() override {
    ApiManager::reset();
    RegionEnvironment::install(nullptr);
    VNEventBus::resetForTest();
    LoginServices::reset();
    if (_previousSettings.isEmpty()) {
      qunsetenv("VN_INSTALL_SETTINGS");
    } else {
      qputenv("VN_INSTALL_SETTINGS", _previousSettings);
    }
    AccountMgrTest::TearDown();
  }

  // The regional lookup points every host at the stand-in; the grant hands out `grant`.
  void completeBrowserSignIn(const QJsonObject& grant) {
    const QString host = standin().authority(u"api"_s);
    QJsonObject domains;
    for (const QString& key : {u"clientapi"_s, u"client_apiserver"_s, u"client2_apiserver"_s, u"vnapi"_s,
                               u"user_apiserver"_s, u"passport"_s}) {
      domains.insert(key, host);
    }
    standin().script({{u"path"_s, u"/locations/query"_s},
                      {u"body"_s, QJsonObject{{u"is_overseas"_s, true}, {u"region"_s, u"SG"_s}, {u"client_domains"_s, domains}}}});
    standin().script({{u"path"_s, u"/oauth2/authorize"_s}, {u"body"_s, grant}});
    // As when the user started the sign-in: the callback carries the state it was given.
    ApiManager::rememberSignInState(u"started-here"_s);
    vn::test::awaitTask(ApiManager::handleWebLoginCallback(u"code=abc,auth_server=srv,state=started-here"_s));
    // The bus delivers in a later turn; a second event would arrive by then too.
    for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
  }

  static QString paths() {
    QStringList found;
    for (const QJsonObject& call : requests()) found << call.value(u"path"_s).toString();
    return found.join(u' ');
  }

  QTemporaryDir _settingsDir;
  QByteArray _previousSettings;
  std::shared_ptr<region_test::FakeRegionEnvironment> environment =
      std::make_shared<region_test::FakeRegionEnvironment>();
  std::shared_ptr<VNEventSubscription> events;
  QStringList published;
};

TEST_F(LoginWebTest, ABrowserSignInSignsTheAccountInAndPublishesOneRedirectingEvent) {
  completeBrowserSignIn(issue(u"a"_s));
  ASSERT_TRUE(mgr().isLoginSuccess()) << log.lines().join(u'\n').toStdString() << "\n" << paths().toStdString();
  ASSERT_TRUE(mgr().currentAccount());
  EXPECT_EQ(mgr().currentAccount()->name(), u"a"_s);
  EXPECT_EQ(published, QStringList{u"ok redirect"_s});
  EXPECT_EQ(environment->storedAutoLogins, (QList<std::pair<bool, QString>>{{true, u"a"_s}}));
  EXPECT_FALSE(ApiManager::showLoginErrorNotifier().value());
}

TEST_F(LoginWebTest, ABrowserSignInTheAccountBackEndRefusesShowsTheErrorWithoutAnEvent) {
  // A token the account back end never issued: its details are refused.
  QJsonObject foreign = issue(u"a"_s);
  foreign.insert(u"access_token"_s, QString(foreign.value(u"access_token"_s).toString() + u"x"_s));
  completeBrowserSignIn(foreign);
  EXPECT_FALSE(mgr().isLoginSuccess());
  EXPECT_TRUE(published.isEmpty()) << published.join(u", "_s).toStdString();
  EXPECT_TRUE(environment->storedAutoLogins.isEmpty());
  EXPECT_TRUE(ApiManager::showLoginErrorNotifier().value());
}

}  // namespace
