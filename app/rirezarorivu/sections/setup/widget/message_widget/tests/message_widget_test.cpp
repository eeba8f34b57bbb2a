// The notification settings through their real widgets over an in-memory service file: what the
// section lists by edition and product group, the boxes' writes and reloads, the ads box signed
// out and its marketing block, and the app page's messenger switch bound and unbound. The photo
// case also runs under a virtual display (sections_setup_message_screen_tests).

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtGui/QGuiApplication>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QVBoxLayout>

#include <memory>
#include <optional>
#include <set>

#include "app_setup_item.h"
#include "app_setup_message_widget.h"
#include "checkbox/pexa_checkbox.h"
#include "config_rpc/vn_rc_config_rpc.h"
#include "general_option_widgets.h"
#include "icon/pexa_icon_fonts.h"
#include "locale_settings_controller.h"
#include "localization_scope.h"
#include "pexa_theme_extension.h"
#include "theme_config.h"
#include "advertisement_request.h"
#include "message_owners.h"
#include "message_setup_services.h"
#include "message_widget.h"
#include "rc_config_store_fixture.h"
#include "setup_cells.h"
#include "switch/custom_brivell_switch.h"
#include "text/pexa_link.h"
#include "switch/pexa_switch.h"
#include "vn_rc_config.h"
#include "vn_user_config_mgr.h"
#include "vnrc_config_model.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using K = VNRcConfigKeys;

namespace {

std::unique_ptr<LocalizationScope> englishScope() {
  LocaleSettingsController::instance();
  return std::make_unique<LocalizationScope>(vn::l10n::Locale(u"en"_s));
}

VNRcConfigModel::Hooks quietHooks() {
  VNRcConfigModel::Hooks hooks = VNRcConfigModel::defaultHooks();
  hooks.applyPreventSleep = [](bool) {};
  hooks.markManualBind = [] {};
  return hooks;
}

class MessageWidgetTest : public RcConfigStoreTest {
 protected:
  void SetUp() override {
    RcConfigStoreTest::SetUp();
    PexaIconFonts::ensureLoaded();
    config = VNRcConfig::share();
    VNRcConfigRpc::share().setModel(config);
    model = std::make_unique<VNRcConfigModel>(config, VNRcConfigRpc::share(), VNUserConfigMgr::share(), quietHooks());
    MessageSetupServices& services = MessageSetupServices::current();
    services = MessageSetupServices::defaults();
    services.signedIn = [this] { return signedIn; };
    services.productGroup = [this] { return group; };
    services.international = [this] { return international; };
    services.wechatBound = [this] { return wechatBound; };
    services.requestLogin = [this](QWidget*) { ++loginRequests; };
    services.requestWechatBinding = [this](QWidget*) { ++bindingRequests; };
    services.sendWechatNotify = [this](bool enable) -> QCoro::Task<> {
      notices << enable;
      co_return;
    };
    AppWechatBindPopup::install([this](QWidget*) -> QCoro::Task<> {
      ++popups;
      co_return;
    });
    window = std::make_unique<QWidget>();
    window->resize(720, 640);
    layout = new QVBoxLayout(window.get());
  }
  void TearDown() override {
    window.reset();
    model.reset();
    MessageSetupServices::current() = MessageSetupServices::defaults();
    AppWechatBindPopup::install({});
    RcConfigStoreTest::TearDown();
  }
  template <class Block>
  Block* show(Block* block) {
    layout->addWidget(block);
    window->show();
    QCoreApplication::processEvents();
    return block;
  }
  void setValue(K key, const QVariant& value) {
    config->callbackRpcVNRcConfigChange(key, {{vnRcConfigKeyName(key), value}});
  }
  static void tick(ModelCheckbox* box) { QTest::mouseClick(box->cell()->checkbox(), Qt::LeftButton); }
  static bool ticked(ModelCheckbox* box) { return box->cell()->options().value; }
  QStringList blocks(const MessageWidget& section) const {
    QStringList names;
    for (const QWidget* child : section.findChildren<QWidget*>()) {
      const QString name = child->objectName();
      if (name.endsWith(u"MessageWidget"_s) || name.endsWith(u"SettingWidget"_s)) names << name;
    }
    return names;
  }

  // After the locale controller, whose own scope would otherwise take over.
  std::unique_ptr<LocalizationScope> english = englishScope();
  std::shared_ptr<VNRcConfig> config;
  std::unique_ptr<VNRcConfigModel> model;
  std::unique_ptr<QWidget> window;
  QVBoxLayout* layout = nullptr;
  // The advertising engine's marketing block, as its preference holds it.
  static std::optional<bool> marketingBlocked() {
    return vn::test::awaitTask(AdvertisementRequest::isBlockMarkingCampaign());
  }
  bool signedIn = true;
  QString group = u"team"_s;
  bool international = false;
  bool wechatBound = false;
  int loginRequests = 0;
  int bindingRequests = 0;
  int popups = 0;
  QList<bool> notices;
};

TEST_F(MessageWidgetTest, TheSectionListsItsBlocksByEditionAndProductGroup) {
  struct Case {
    bool international;
    QString group;
    QStringList blocks;
  };
  const QStringList home{u"deviceMessageWidget"_s, u"controlWarningMessageWidget"_s, u"advetMessageWidget"_s,
                         u"notifySettingWidget"_s};
  const QStringList personal{u"deviceMessageWidget"_s, u"controlWarningMessageWidget"_s, u"advetMessageWidget"_s,
                             u"bindWechatSettingWidget"_s, u"notifySettingWidget"_s};
  const QStringList abroad{u"deviceMessageWidget"_s, u"advetMessageWidget"_s};
  for (const Case& row : {Case{false, u"team"_s, home}, Case{false, u"personal"_s, personal},
                          Case{true, u"personal"_s, abroad}}) {
    international = row.international;
    group = row.group;
    auto* section = show(new MessageWidget(*model));
    EXPECT_EQ(blocks(*section), row.blocks);
    delete section;
  }
}

TEST_F(MessageWidgetTest, TheDeviceAndControlBoxesWriteTheirKeysAndAskTheirReloads) {
  setValue(K::deviceMessage, true);
  setValue(K::controlMessage, true);
  auto* device = show(new DeviceMessageWidget(*model));
  auto* control = show(new ControlWarningMessageWidget(*model));
  ASSERT_TRUE(ticked(device->checkbox()));
  tick(device->checkbox());
  EXPECT_EQ(port->get(u"mesage_notify"_s, u"devicemessage"_s), u"0"_s);
  EXPECT_FALSE(ticked(device->checkbox()));
  tick(control->checkbox());
  EXPECT_EQ(port->get(u"mesage_notify"_s, u"controlmessage"_s), u"0"_s);
  tick(device->checkbox());
  EXPECT_EQ(port->get(u"mesage_notify"_s, u"devicemessage"_s), u"1"_s);
  EXPECT_EQ(port->groups, (QList<int>{13, 15, 13}));
}

TEST_F(MessageWidgetTest, TheAdsBoxAsksForSignInSignedOutAndKeepsTheMarketingBlockInStep) {
  setValue(K::advertMessage, true);
  auto* ads = show(new AdvetMessageWidget(*model));
  // Created with ads on: the block is stored as "not blocked".
  ASSERT_TRUE(vn::test::waitUntil([&] { return marketingBlocked() == std::optional<bool>(false); }, 2000));

  signedIn = false;
  tick(ads->checkbox());
  EXPECT_EQ(loginRequests, 1);
  EXPECT_FALSE(port->has(u"mesage_notify"_s, u"advertmessage"_s)) << "signed out writes nothing";
  EXPECT_TRUE(ticked(ads->checkbox()));

  signedIn = true;
  QSignalSpy done(ads, &AdvetMessageWidget::actionDone);
  tick(ads->checkbox());
  ASSERT_TRUE(vn::test::waitUntil([&] { return done.size() == 1; }, 2000));
  EXPECT_EQ(port->get(u"mesage_notify"_s, u"advertmessage"_s), u"0"_s);
  ASSERT_TRUE(vn::test::waitUntil([&] { return marketingBlocked() == std::optional<bool>(true); }, 2000))
      << "ads off blocks marketing campaigns";
  tick(ads->checkbox());
  ASSERT_TRUE(vn::test::waitUntil([&] { return done.size() == 2; }, 2000));
  EXPECT_EQ(port->get(u"mesage_notify"_s, u"advertmessage"_s), u"1"_s);
  ASSERT_TRUE(vn::test::waitUntil([&] { return marketingBlocked() == std::optional<bool>(false); }, 2000));
  EXPECT_EQ(port->groups.count(16), 2);
}

TEST_F(MessageWidgetTest, TheMessengerNoticesShowTheBindingAnswerAndAskForTheBindingDialog) {
  group = u"personal"_s;
  auto* block = show(new BindWechatSettingWidget);
  EXPECT_EQ(block->link()->options().title, u"Subscribe"_s);
  QTest::mouseClick(block->link(), Qt::LeftButton);
  EXPECT_EQ(bindingRequests, 1);
  wechatBound = true;
  Q_EMIT InfoViewModelBase::current().changed();
  EXPECT_EQ(block->link()->options().title, u"Subscribed"_s);
}

TEST_F(MessageWidgetTest, TheAppPageSwitchOpensTheBindingPopupUnboundAndWritesAndTellsTheBackEndBound) {
  setValue(K::deviceMessage, true);
  port->writes.clear();
  auto* page = show(new AppSetupMessageWidget(*model));
  EXPECT_FALSE(page->notifySwitch()->options().enabled) << "devicemessage on, messenger not bound";
  EXPECT_EQ(page->securityRow(), nullptr) << "not a personal account";
  QSignalSpy done(page, &AppSetupMessageWidget::switchDone);
  QTest::mouseClick(page->notifySwitch()->switchWidget(), Qt::LeftButton);
  ASSERT_TRUE(vn::test::waitUntil([&] { return done.size() == 1; }, 2000));
  EXPECT_EQ(popups, 1);
  EXPECT_TRUE(port->writes.isEmpty()) << port->writes.join(u", "_s).toStdString();
  EXPECT_FALSE(page->notifySwitch()->options().enabled);

  setValue(K::deviceMessage, false);
  wechatBound = true;
  model->notifyListeners();
  QTest::mouseClick(page->notifySwitch()->switchWidget(), Qt::LeftButton);
  ASSERT_TRUE(vn::test::waitUntil([&] { return done.size() == 2; }, 2000));
  EXPECT_EQ(port->get(u"mesage_notify"_s, u"devicemessage"_s), u"1"_s);
  EXPECT_EQ(notices, QList<bool>{true});
  EXPECT_TRUE(page->notifySwitch()->options().enabled);
  EXPECT_EQ(popups, 1);
}

TEST_F(MessageWidgetTest, APersonalAccountSeesTheDeviceSecurityRowWhoseTapOpensThePopup) {
  group = u"personal"_s;
  auto* page = show(new AppSetupMessageWidget(*model));
  ASSERT_NE(page->securityRow(), nullptr);
  EXPECT_EQ(page->securityLink()->options().title, u"Subscribe"_s);
  QTest::mouseClick(page->securityRow(), Qt::LeftButton, {}, QPoint(20, page->securityRow()->height() / 2));
  ASSERT_TRUE(vn::test::waitUntil([&] { return popups == 1; }, 2000));
}

class MessagePhotoTest : public MessageWidgetTest {
 protected:
  void SetUp() override {
    PexaThemeConfig::setCurrentThemeMode(PexaThemeMode::light);
    MessageWidgetTest::SetUp();
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, PexaThemeExtension::light().bg2);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
  }
};

TEST_F(MessagePhotoTest, TheMessageSection) {
  group = u"personal"_s;
  setValue(K::deviceMessage, true);
  setValue(K::controlMessage, true);
  setValue(K::advertMessage, false);
  show(new MessageWidget(*model));
  // The section at its own height, as the settings page's column shows it.
  layout->addStretch(1);
  QTest::qWait(50);
  const QImage image = window->grab().toImage();
  const QString suite = QGuiApplication::platformName() == u"xcb"_s ? u"MessageScreenTest."_s : u"MessagePageTest."_s;
  QDir().mkpath(QString::fromUtf8(VN_SCREENS_DIR));
  image.save(QString::fromUtf8(VN_SCREENS_DIR) + u"/"_s + suite + u"section.png"_s);
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); y += 2) {
    for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y));
  }
  EXPECT_GT(colours.size(), 6u);
}

}  // namespace
