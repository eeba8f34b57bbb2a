// The app arrangement's pages through their real widgets, over an in-memory service file: the
// list page's order and its open lock, the security page by sign-in state and grant count, the
// switches' writes, the theme cell, and the permission page over a scripted platform. The photo
// cases also run under a virtual display (sections_setup_app_screen_tests).

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtGui/QGuiApplication>
#include <QtMultimedia/QAudioDevice>
#include <QtMultimedia/QCameraDevice>
#include <QtMultimedia/QMediaDevices>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <map>
#include <memory>
#include <set>
#include <stdexcept>

#include "app_localizations.h"
#include "await_task.h"
#include "app_permission_mgr_widget.h"
#include "app_setup_item.h"
#include "app_setup_pages.h"
#include "app_setup_services.h"
#include "app_page_config.h"
#include "cell/pexa_cell.h"
#include "config_rpc/vn_rc_config_rpc.h"
#include "icon/pexa_icon_fonts.h"
#include "l10n.h"
#include "locale_settings_controller.h"
#include "localization_scope.h"
#include "pexa_theme_extension.h"
#include "pexa_router.h"
#include "pexa_theme.h"
#include "rc_config_store_fixture.h"
#include "router_test_support.h"
#include "switch/custom_brivell_switch.h"
#include "switch/pexa_switch.h"
#include "theme_config.h"
#include "vn_rc_config.h"
#include "vn_user_config_mgr.h"
#include "vnrc_config_model.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using K = VNRcConfigKeys;

namespace {

std::unique_ptr<LocalizationScope> appSetupEnglishScope() {
  LocaleSettingsController::instance();
  return std::make_unique<LocalizationScope>(vn::l10n::Locale(u"en"_s));
}

VNRcConfigModel::Hooks appSetupQuietHooks() {
  VNRcConfigModel::Hooks hooks;
  hooks.isBlockMarkingCampaign = []() -> QCoro::Task<std::optional<bool>> { co_return std::nullopt; };
  hooks.blockMarkingCampaign = [](bool) -> QCoro::Task<> { co_return; };
  hooks.applyPreventSleep = [](bool) {};
  hooks.markManualBind = [] {};
  hooks.bindClient = [](std::optional<bool>) -> QCoro::Task<std::variant<int, bool>> { co_return true; };
  hooks.unBindClient = [](bool, std::optional<bool>) -> QCoro::Task<bool> { co_return true; };
  hooks.unBindDeviceListLocally = [] { return true; };
  hooks.setHideDesktopWallpaper = [](bool) -> QCoro::Task<bool> { co_return true; };
  hooks.setShowClientApplicationList = [](bool) -> QCoro::Task<bool> { co_return true; };
  hooks.fileFlashTransferEnable = [] { return false; };
  hooks.setFileFlashTransferEnable = [](bool) -> QCoro::Task<> { co_return; };
  return hooks;
}

// A switch turned as a user turns it: a click on its track.
void turn(PexaSwitch* toggle) { QTest::mouseClick(toggle->switchWidget(), Qt::LeftButton); }

class AppSetupPagesTest : public RcConfigStoreTest {
 protected:
  void SetUp() override {
    RcConfigStoreTest::SetUp();
    PexaIconFonts::ensureLoaded();
    config = VNRcConfig::share();
    VNRcConfigRpc::share().setModel(config);
    model = std::make_unique<VNRcConfigModel>(config, VNRcConfigRpc::share(), VNUserConfigMgr::share(), appSetupQuietHooks());
    AppSetupServices& services = AppSetupServices::current();
    services = AppSetupServices::defaults();
    services.push = [this](QWidget*, const QString& route) { pushes << route; };
    services.signedIn = [this] { return signedIn; };
    services.grantQuantity = [this] { return grant; };
    services.openBrowser = [this](const QUrl& address) { opened << address.toString(); };
    window = std::make_unique<QWidget>();
    window->resize(400, 760);
    layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
  }
  void TearDown() override {
    window.reset();
    model.reset();
    AppSetupServices::current() = AppSetupServices::defaults();
    AppPermissionPlatform::install(nullptr);
    RcConfigStoreTest::TearDown();
  }
  template <class Page>
  Page* show(Page* page) {
    layout->addWidget(page);
    window->show();
    QCoreApplication::processEvents();
    return page;
  }
  void setValue(K key, const QVariant& value) {
    config->callbackRpcVNRcConfigChange(key, {{vnRcConfigKeyName(key), value}});
  }
  QStringList rowTitles(const AppSetupSafeWidget& page) const {
    QStringList titles;
    for (const AppSetupItemWidget* row : page.rows()) titles << row->titleLabel()->text();
    return titles;
  }

  // After the locale controller, whose own scope would otherwise take over.
  std::unique_ptr<LocalizationScope> english = appSetupEnglishScope();
  std::shared_ptr<VNRcConfig> config;
  std::unique_ptr<VNRcConfigModel> model;
  std::unique_ptr<QWidget> window;
  QVBoxLayout* layout = nullptr;
  QStringList pushes;
  QStringList opened;
  bool signedIn = false;
  std::optional<qint64> grant;
};

TEST_F(AppSetupPagesTest, TheListPageNamesItsFivePagesInOrderAndEachCellPushesItsRoute) {
  auto* page = show(new AppSetupWidget);
  QStringList titles;
  for (const PexaCell* cell : page->cells()) titles << cell->options().title;
  EXPECT_EQ(titles, (QStringList{u"Account"_s, u"General"_s, u"Remote control"_s, u"Security"_s, u"Privacy"_s}));
  for (PexaCell* cell : page->cells()) QTest::mouseClick(cell, Qt::LeftButton);
  EXPECT_EQ(pushes, (QStringList{u"/appSetupAccountMgr"_s, u"/appSetupGeneral"_s, u"/appSetupRemote"_s,
                                 u"/appSetupSafe"_s, u"/appSetupPrivacy"_s}));
  EXPECT_FALSE(pushes.contains(u"/appSetupMessage"_s));
}

// The real push: two taps 100 ms apart open one page; after the lock ran out a tap opens again.
class AppSetupListRouterTest : public router_test::RouterTest {
 protected:
  void TearDown() override {
    PexaRoutersList::setRouters({});
    AppSetupServices::current() = AppSetupServices::defaults();
    router_test::RouterTest::TearDown();
  }
  // After the locale controller, whose own scope would otherwise take over.
  std::unique_ptr<LocalizationScope> english = appSetupEnglishScope();
};

TEST_F(AppSetupListRouterTest, TwoTapsWithin300MillisecondsOpenOnePage) {
  AppSetupServices::current() = AppSetupServices::defaults();
  PexaRoutersList::setRouters({router::createPage(u"/appSetupGeneral"_s, [](QWidget* parent) -> QWidget* {
    return new QLabel(u"general"_s, parent);
  })});
  auto root = std::make_shared<PexaMaterialPage>(
      [](QWidget* parent) -> QWidget* { return new AppSetupWidget(parent); }, u"/appSetup"_s);
  auto* delegate = new PexaRouterDelegate({root}, u"rootDelegate"_s, window.get());
  layout->addWidget(delegate->build(window.get()));
  window->show();
  router_test::settle();
  auto* list = window->findChild<AppSetupWidget*>();
  ASSERT_NE(list, nullptr);
  PexaCell* general = list->cells().at(1);
  QTest::mouseClick(general, Qt::LeftButton);
  clock->advance(100);
  QTest::mouseClick(general, Qt::LeftButton);
  router_test::settle();
  EXPECT_EQ(router_test::names(delegate->getPages()), (QStringList{u"/appSetup"_s, u"/appSetupGeneral"_s}));
  clock->advance(301);
  PexaRouter::pop(window->findChild<QLabel*>());
  router_test::settle();
  clock->advance(301);
  QTest::mouseClick(general, Qt::LeftButton);
  router_test::settle();
  EXPECT_EQ(router_test::names(delegate->getPages()), (QStringList{u"/appSetup"_s, u"/appSetupGeneral"_s}));
}

TEST_F(AppSetupPagesTest, TheSecurityPageHasThreeRowsSignedOutAndFourSignedInWithTheGrantCount) {
  {
    auto* page = show(new AppSetupSafeWidget(*model));
    EXPECT_EQ(rowTitles(*page), (QStringList{u"Remote control blacklist"_s, u"Enforce certificate verification"_s,
                                             u"Account Control Records"_s}));
    delete page;
  }
  signedIn = true;
  struct Case {
    std::optional<qint64> quantity;
    qint64 shown;
  };
  for (const Case& row : {Case{std::nullopt, 10}, Case{0, 10}, Case{-3, 10}, Case{4, 4}}) {
    grant = row.quantity;
    auto* page = show(new AppSetupSafeWidget(*model));
    ASSERT_EQ(page->rows().size(), 4);
    EXPECT_EQ(page->rows().at(2)->titleLabel()->text(), u"Host authorization management"_s);
    EXPECT_EQ(page->rows().at(2)->descriptionLabel()->text(),
              u"Authorize specified hosts to remote this device.Modifiable "_s + QString::number(row.shown) +
                  u" times/quarter."_s);
    delete page;
  }
  auto* page = show(new AppSetupSafeWidget(*model));
  for (AppSetupItemWidget* row : page->rows()) {
    if (row->descriptionLabel() != nullptr && row != page->rows().at(1)) QTest::mouseClick(row, Qt::LeftButton);
  }
  EXPECT_EQ(pushes, (QStringList{u"/appRemoteBacklist"_s, u"/appDeviceGrant"_s, u"/appSetupAccountRcRules"_s}));
}

TEST_F(AppSetupPagesTest, TheCertificateAndSyncSwitchesWriteTheirServiceKeysAndFollowTheModel) {
  auto* safe = show(new AppSetupSafeWidget(*model));
  ASSERT_TRUE(safe->certificateSwitch()->options().enabled) << "unset counts as verifying";
  turn(safe->certificateSwitch());
  EXPECT_EQ(port->get(u"local_security"_s, u"certificate"_s), u"1"_s);
  EXPECT_FALSE(safe->certificateSwitch()->options().enabled);
  turn(safe->certificateSwitch());
  EXPECT_EQ(port->get(u"local_security"_s, u"certificate"_s), u"0"_s);
  EXPECT_TRUE(safe->certificateSwitch()->options().enabled);

  auto* remote = show(new AppSetupRemoteWidget(*model));
  EXPECT_FALSE(remote->syncSwitch()->options().enabled) << "unset counts as off";
  turn(remote->syncSwitch());
  EXPECT_EQ(port->get(u"base"_s, u"is_recover_last_rtparam"_s), u"1"_s);
  EXPECT_TRUE(remote->syncSwitch()->options().enabled);
  // A change made elsewhere reaches the shown switch.
  setValue(K::remoteControlSettingSyn, false);
  model->notifyListeners();
  EXPECT_FALSE(remote->syncSwitch()->options().enabled);
}

TEST_F(AppSetupPagesTest, TheThemeCellReadsLightForTheSystemModeAndDarkOnlyForDark) {
  struct Case {
    PexaThemeMode mode;
    QString value;
  };
  for (const Case& row : {Case{PexaThemeMode::system, u"Light mode"_s}, Case{PexaThemeMode::light, u"Light mode"_s},
                          Case{PexaThemeMode::dark, u"Dark mode"_s}}) {
    PexaThemeConfig::setCurrentThemeMode(row.mode);
    auto* cell = show(new AppThemeValueWidget);
    EXPECT_EQ(cell->cell()->options().value.value_or(QString()), row.value);
    QTest::mouseClick(cell->cell(), Qt::LeftButton);
    delete cell;
  }
  EXPECT_EQ(pushes.size(), 3);
  EXPECT_EQ(pushes.first(), u"/appThemeChange"_s);
}

// A platform whose answers the test scripts, recording what the page asked.
class ScriptedPermissions final : public AppPermissionPlatform {
 public:
  QCoro::Task<AppPermissionStatus> status(AppPermission permission) override {
    asked << permission;
    if (failing.count(permission) != 0) throw std::runtime_error("status query failed");
    const AppPermissionStatus answer = statuses[permission];
    co_return answer;
  }
  QCoro::Task<AppPermissionStatus> request(AppPermission permission) override {
    requested << permission;
    const AppPermissionStatus answer = requestAnswer;
    if (answer == AppPermissionStatus::granted) statuses[permission] = AppPermissionStatus::granted;
    co_return answer;
  }
  QCoro::Task<> openAppSettings() override {
    ++settingsOpened;
    co_return;
  }
  std::map<AppPermission, AppPermissionStatus> statuses;
  std::set<AppPermission> failing;
  QList<AppPermission> asked;
  QList<AppPermission> requested;
  AppPermissionStatus requestAnswer = AppPermissionStatus::denied;
  int settingsOpened = 0;
};

TEST_F(AppSetupPagesTest, ThePermissionPageListsFiveLinesAndFollowsRequestsAndFailingQueries) {
  auto platform = std::make_shared<ScriptedPermissions>();
  platform->statuses[AppPermission::microphone] = AppPermissionStatus::granted;
  platform->failing.insert(AppPermission::location);
  AppPermissionPlatform::install(platform);
  auto* page = show(new AppPermissionMgrWidget);
  ASSERT_TRUE(vn::test::waitUntil([&] { return platform->asked.size() == 5 && page->lineWidgets().size() == 5; }, 2000));
  QCoreApplication::processEvents();
  QStringList titles;
  QStringList states;
  for (const AppPermissionLine* line : page->lineWidgets()) {
    titles << line->model().title;
    states << line->statusLabel()->text();
  }
  EXPECT_EQ(titles, (QStringList{u"Camera Permission"_s, u"Microphone Permission"_s, u"Location Permission"_s,
                                 u"Bluetooth Permission"_s, u"Notification Permission"_s}));
  // The failing query kept its line ("denied") and the lines after it were still asked.
  EXPECT_EQ(states, (QStringList{u"Go to Settings"_s, u"Enabled"_s, u"Go to Settings"_s, u"Go to Settings"_s,
                                 u"Go to Settings"_s}));

  // A granted request turns its line at once.
  platform->requestAnswer = AppPermissionStatus::granted;
  QTest::mouseClick(page->lineWidgets().at(0), Qt::LeftButton);
  ASSERT_TRUE(vn::test::waitUntil([&] { return page->lineWidgets().size() == 5 &&
                                               page->lineWidgets().at(0)->statusLabel()->text() == u"Enabled"_s; }, 2000));
  EXPECT_EQ(platform->settingsOpened, 0);
  // A denied one opens the settings page; a granted line opens it without asking.
  platform->requestAnswer = AppPermissionStatus::permanentlyDenied;
  QTest::mouseClick(page->lineWidgets().at(3), Qt::LeftButton);
  ASSERT_TRUE(vn::test::waitUntil([&] { return platform->settingsOpened == 1; }, 2000));
  QTest::mouseClick(page->lineWidgets().at(1), Qt::LeftButton);
  ASSERT_TRUE(vn::test::waitUntil([&] { return platform->settingsOpened == 2; }, 2000));
  EXPECT_EQ(platform->requested, (QList<AppPermission>{AppPermission::camera, AppPermission::bluetooth}));
}

// A desktop keeps no per-app permissions: the default platform answers from the machine's
// devices, and a line whose device is missing says so and leads nowhere.
TEST_F(AppSetupPagesTest, OnADesktopALineIsEnabledWhereTheDeviceExistsAndSaysWhenItDoesNot) {
  AppPermissionPlatform::install(nullptr);
  for (const AppPermission permission : {AppPermission::camera, AppPermission::microphone, AppPermission::location,
                                         AppPermission::bluetooth, AppPermission::notification}) {
    const AppPermissionStatus status = vn::test::awaitTask(AppPermissionPlatform::current().status(permission));
    EXPECT_TRUE(status == AppPermissionStatus::granted || status == AppPermissionStatus::notSupported)
        << static_cast<int>(permission);
    EXPECT_EQ(vn::test::awaitTask(AppPermissionPlatform::current().request(permission)), status);
  }
  EXPECT_EQ(vn::test::awaitTask(AppPermissionPlatform::current().status(AppPermission::camera)),
            QMediaDevices::videoInputs().isEmpty() ? AppPermissionStatus::notSupported : AppPermissionStatus::granted);

  auto platform = std::make_shared<ScriptedPermissions>();
  platform->statuses[AppPermission::camera] = AppPermissionStatus::notSupported;
  platform->statuses[AppPermission::bluetooth] = AppPermissionStatus::granted;
  AppPermissionPlatform::install(platform);
  auto* page = show(new AppPermissionMgrWidget);
  ASSERT_TRUE(vn::test::waitUntil([&] { return platform->asked.size() == 5 && page->lineWidgets().size() == 5; }, 2000));
  QCoreApplication::processEvents();
  EXPECT_EQ(page->lineWidgets().at(0)->statusLabel()->text(), u"Not available on this device"_s);
  EXPECT_EQ(page->lineWidgets().at(3)->statusLabel()->text(), u"Enabled"_s);
  QTest::mouseClick(page->lineWidgets().at(0), Qt::LeftButton);
  QTest::qWait(100);
  EXPECT_TRUE(platform->requested.isEmpty());
  EXPECT_EQ(platform->settingsOpened, 0);
}

TEST_F(AppSetupPagesTest, ThePrivacyPageOpensThePermissionPageAndTheTwoListPagesInTheBrowser) {
  auto* page = show(new AppPrivacyWidget);
  ASSERT_EQ(page->cells().size(), 3);
  EXPECT_EQ(page->cells().at(0)->options().title, u"System Permission"_s);
  for (PexaCell* cell : page->cells()) QTest::mouseClick(cell, Qt::LeftButton);
  EXPECT_EQ(pushes, QStringList{u"/appPermissionMgr"_s});
  ASSERT_EQ(opened.size(), 2);
  EXPECT_TRUE(opened.at(0).endsWith(u"/privacy/personal-info-collection"_s)) << opened.at(0).toStdString();
}

// The pages as the issue names them, photographed (AppSetupScreenTest.* under a display).
class AppSetupPhotoTest : public AppSetupPagesTest {
 protected:
  void SetUp() override {
    PexaThemeConfig::setCurrentThemeMode(PexaThemeMode::light);
    AppSetupPagesTest::SetUp();
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, PexaThemeExtension::light().bg2);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
  }
  void photograph(const QString& name) {
    window->resize(400, 760);
    QTest::qWait(50);
    const QImage image = window->grab().toImage();
    const QString suite = QGuiApplication::platformName() == u"xcb"_s ? u"AppSetupScreenTest."_s : u"AppSetupPageTest."_s;
    QDir().mkpath(QString::fromUtf8(VN_SCREENS_DIR));
    image.save(QString::fromUtf8(VN_SCREENS_DIR) + u"/"_s + suite + name + u".png"_s);
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2) {
      for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 6u) << name.toStdString();
  }
  void clear() {
    while (QLayoutItem* item = layout->takeAt(0)) {
      delete item->widget();
      delete item;
    }
  }
};

TEST_F(AppSetupPhotoTest, TheListGeneralRemoteSecurityAndPermissionPages) {
  signedIn = true;
  grant = 0;
  show(new AppSetupWidget);
  photograph(u"list"_s);
  clear();
  show(new AppSetupGeneralWidget(*model));
  photograph(u"general"_s);
  clear();
  show(new AppSetupRemoteWidget(*model));
  photograph(u"remote"_s);
  clear();
  show(new AppSetupSafeWidget(*model));
  photograph(u"security"_s);
  clear();
  auto platform = std::make_shared<ScriptedPermissions>();
  platform->statuses[AppPermission::notification] = AppPermissionStatus::granted;
  AppPermissionPlatform::install(platform);
  auto* permissions = show(new AppPermissionMgrWidget);
  ASSERT_TRUE(vn::test::waitUntil([&] { return platform->asked.size() == 5; }, 2000));
  ASSERT_TRUE(vn::test::waitUntil([&] { return permissions->lineWidgets().size() == 5; }, 2000));
  photograph(u"permissions"_s);
}

}  // namespace
