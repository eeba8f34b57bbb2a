// The about cell's new-version badge and the about page's update cell follow the update check's
// finding: a newer build published at the stand-in publish service, found by the real check.

#include <QtCore/QJsonObject>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <memory>

#include "about_vornic.h"
#include "await_task.h"
#include "cell/pexa_cell.h"
#include "http_test_support.h"
#include "info_panel_services.h"
#include "info_widget.h"
#include "locale_settings_controller.h"
#include "login_account_mgr.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "theme_utils.h"
#include "upgrade_setup_view_model.h"
#include "vn_account.h"
#include "vn_http.h"
#include "vn_http_config.h"
#include "vn_upgrade_mgr.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Keeps the login state and the account consistent with each other: logged out, and no account to
// read.
class NobodySignedIn final : public ILoginAccountMgr {
 public:
  LoginState state() const override { return LoginState::logout; }
  std::shared_ptr<VNAccount> currentAccount() const override { return nullptr; }
};

class AboutBadgeTest : public vn::test::StandinHttpTest {
 protected:
  void SetUp() override {
    // The base class goes first because the server's authority and the trusting client are asked
    // for below.
    StandinHttpTest::SetUp();
    qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
    LocaleSettingsController::instance().setCurrentLocale(LocaleSettingsController::parseLocale(u"en"_s));
    ILoginAccountMgr::install(&accounts);
    VNHttpConfig::resetHosts();
    VNHttpConfig::setBaseUrl(HostType::clientVornicPexaApi, standin().authority(u"api"_s));
    const auto client = trustingClient();
    BaseOption option;
    option.connectionClientFactory = [client] { return client; };
    VNHttp::share().initBaseOption(std::move(option));
    // Clears a finding left by an earlier check; otherwise the first "no badge" expectation could
    // fail before any check has run.
    VNUpgradeMgr::share().reset();
    VNUpgradeMgr::share().setSources({.account = [] { return u"alice"_s; },
                                      .fastcode = [] { return QString(); },
                                      .clientId = [] { return u"c1"_s; },
                                      .language = []() -> QCoro::Task<QString> { co_return u"en"_s; }});
    vm = std::make_unique<UpgradeSetupViewModel>();
    InfoPanelServices& services = InfoPanelServices::instance();
    // Looked up through the member at each call, so widgets get the view model this test owns.
    services.upgradeViewModel = [this] { return vm.get(); };
    services.sendAnalytics = [](const TrackLog::Event&) {};
    services.openBrowser = [](const QUrl&) {};
    root.resize(700, 760);
    new PexaTheme(&root, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true, &brightness);
  }
  void TearDown() override {
    // The services go first, as their lambdas capture this fixture.
    InfoPanelServices::reset();
    vm.reset();
    VNUpgradeMgr::share().reset();
    VNUpgradeMgr::share().setSources(VNUpgradeMgr::defaultSources());
    VNHttp::share().initBaseOption(BaseOption::defaults());
    VNHttpConfig::resetHosts();
    ILoginAccountMgr::install(nullptr);
    LocaleSettingsController::instance().setCurrentLocale(LocaleSettingsController::parseLocale(u"zh"_s));
    StandinHttpTest::TearDown();
  }
  // Runs one whole check to its end and returns its answer: true when the published build is newer
  // than the given running version.
  bool check(const QString& running) {
    return vn::test::awaitTask(VNUpgradeMgr::share().checkAppNewVersion(running, false));
  }
  // A missing cell also reads as not badged, so a false result alone does not prove that the cell
  // is there.
  static bool badged(const InfoWidget& panel) {
    const PexaCell* about = panel.cell(u"aboutVornic"_s);
    return about != nullptr && about->options().showBadge;
  }
  // The placeholder text keeps a missing cell apart from a cell with an empty value, which is what
  // the page shows before a finding.
  static QString updateValue(const AboutVornic& page) {
    const auto* cell = page.newVersionCell();
    const auto* value = cell ? cell->findChild<QLabel*>(u"versionCellValue"_s) : nullptr;
    return value ? value->text() : u"(no update cell)"_s;
  }

  // Declared before root, so it is destroyed after it: the theme under root was given a pointer to
  // this object.
  vn::platform::PlatformBrightness brightness{u"unix:path=/nonexistent"_s};
  NobodySignedIn accounts;
  QWidget root;
  std::unique_ptr<UpgradeSetupViewModel> vm;
};

TEST_F(AboutBadgeTest, ANewerPublishedBuildBadgesTheAboutCellAndNamesItselfOnTheAboutPage) {
  auto* panel = new InfoWidget(true, false, &root);
  auto* about = new AboutVornic({}, &root);
  root.show();
  EXPECT_FALSE(badged(*panel)) << "nothing found yet";
  EXPECT_EQ(updateValue(*about), QString());

  // The running build is the published one: still no badge.
  standin().command({{u"cmd"_s, u"software"_s}, {u"key"_s, u"VORNIC_X_WINDOWS"_s}, {u"content"_s, u"pkg"_s},
                     {u"versionno"_s, u"5.2.0"_s}, {u"signature"_s, u"c2lnbmVk"_s}});
  EXPECT_FALSE(check(u"5.2.0"_s));
  EXPECT_FALSE(badged(*panel));

  // An older running build finds it: the open panel and page follow at once, a new panel starts so.
  EXPECT_TRUE(check(u"5.1.0.7"_s));
  // Polled because the finding reaches the view model and the cell through the event loop, not
  // necessarily before check() returns.
  EXPECT_TRUE(vn::test::waitUntil([&] { return vm->hasPublish() && badged(*panel); })) << "the open panel";
  EXPECT_EQ(updateValue(*about), u"New Version"_s);
  // This panel is built after the finding, so it has to read the badge from the present state; no
  // later change will announce it.
  auto* reopened = new InfoWidget(true, false, &root);
  EXPECT_TRUE(badged(*reopened));
}

}  // namespace
