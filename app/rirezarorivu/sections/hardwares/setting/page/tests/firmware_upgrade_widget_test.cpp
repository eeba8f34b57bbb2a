// The firmware page through its real widgets with the device cloud scripted: the offer and its
// notes, an upgrade followed to its end on the test's clock, the failures and their retry, a page
// opened while the device upgrades, and a disabled device.

#include <QtTest/QTest>

#include "button/list_item_button.h"
#include "firmware_upgrade_widget.h"
#include "hardware_firmware_upgrade_view_model.h"
#include "hardware_runtime_cache.h"
#include "hardware_setting_services.h"
#include "kit/kit_text.h"
#include "kit_test_support.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "time_source.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class FirmwareUpgradeWidgetTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    HardwareSettingServices services = HardwareSettingServices::defaults();
    services.fetchAndApplyFirmwareVersion = [this](std::shared_ptr<WakeupDeviceItem> item) -> QCoro::Task<std::optional<QString>> {
      calls << u"get_plug_version"_s;
      item->version = deviceVersion;
      const QString answer = deviceVersion;
      co_return answer;
    };
    services.getPlugUpgradeStatus = [this](QString) -> QCoro::Task<std::optional<PlugUpgradeStatusInfo>> {
      calls << u"plug_upgrade_status"_s;
      if (statuses.isEmpty()) co_return std::nullopt;
      co_return statuses.takeFirst();
    };
    services.startFirmwareUpgrade = [this](QString url, QString md5, QString sn, QString version) -> QCoro::Task<qint64> {
      calls << u"plug_upgrade %1 %2 %3 %4"_s.arg(url, md5, sn, version);
      const qint64 answer = startAnswer;
      co_return answer;
    };
    services.getSmartPlugUpgradeInfo = [this](QString, QString version) -> QCoro::Task<PlugUpgradeInfo> {
      calls << u"upgrade "_s + version;
      co_return offer();
    };
    scope = std::make_unique<HardwareSettingServicesScope>(std::move(services));
  }
  void TearDown() override {
    delete host;
    scope.reset();
    KitTest::TearDown();
  }
  static PlugUpgradeInfo offer() {
    PlugUpgradeInfo info;
    info.code = 0;
    info.isUpgrade = true;
    info.version = u"2.2.0"_s;
    info.md5 = u"9e107d9d372bb6826bd81d3542a419d6"_s;
    info.downloadUrl = u" http://127.0.0.1:18080/downloads/firmware/h4-2.2.0.bin "_s;
    info.description = u"Faster reconnect\n\n  Fixes the light  "_s;
    return info;
  }
  static std::optional<PlugUpgradeStatusInfo> status(qint64 state, std::optional<qint64> rate = std::nullopt,
                                                     qint64 result = 0) {
    PlugUpgradeStatusInfo info;
    info.result = result;
    info.status = state;
    info.rate = rate;
    return info;
  }
  FirmwareUpgradeWidget* open(bool enabled = true, std::optional<PlugUpgradeInfo> given = offer()) {
    device = std::make_shared<WakeupDeviceItem>();
    device->sn = u"H4B2A0007001"_s;
    device->type = 5;
    device->model = u"H4-BLE-V2"_s;
    device->version = u"2.1.8"_s;
    device->isEnable = enabled;
    host = new QWidget(root());
    model = new HardwareFirmwareUpgradeViewModel(host);
    model->applyPlugUpgradePrefetch(device, offer());
    host->setGeometry(0, 0, 360, 800);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    page = new FirmwareUpgradeWidget(device, [] {}, given);
    layout->addWidget(page);
    host->show();
    settle();
    return page;
  }
  static void settle() {
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
  }
  QStringList texts() const {
    QStringList shown;
    for (auto* text : page->findChildren<vn::kit::KitText*>()) {
      if (text->isVisibleTo(page)) shown << text->options().text;
    }
    return shown;
  }
  QString buttonText() const {
    auto* button = qobject_cast<ListItemButton*>(page->button());
    return button ? button->options().text : QString();
  }
  void tapButton() {
    ASSERT_NE(page->button(), nullptr);
    click(page->button());
    settle();
  }
  void tick(qint64 ms) {
    advance(ms);
    settle();
  }

  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  std::unique_ptr<HardwareSettingServicesScope> scope;
  QStringList calls;
  QList<std::optional<PlugUpgradeStatusInfo>> statuses;
  qint64 startAnswer = 0;
  QString deviceVersion = u"2.2.0"_s;
  std::shared_ptr<WakeupDeviceItem> device;
  QWidget* host = nullptr;
  HardwareFirmwareUpgradeViewModel* model = nullptr;
  FirmwareUpgradeWidget* page = nullptr;
};

TEST_F(FirmwareUpgradeWidgetTest, AnUpgradeRunsFromTheOfferToTheNewVersion) {
  statuses = {status(0)};  // the first read at start: about to start, which is no upgrade yet
  open();
  const QStringList shown = texts();
  for (const QString& wanted : {u"Current Version2.1.8"_s, u"Upgrade to"_s, u"2.2.0"_s, u"Release notes"_s,
                                u"Faster reconnect"_s, u"Fixes the light"_s}) {
    EXPECT_TRUE(shown.contains(wanted)) << wanted.toStdString() << " in " << shown.join(u'|').toStdString();
  }
  EXPECT_EQ(page->logContent().size(), 2);
  EXPECT_EQ(buttonText(), u"Update Now"_s);
  EXPECT_EQ(page->status(), _FirmwareUpgradeStatus::init);

  calls.clear();
  tapButton();
  EXPECT_EQ(calls, QStringList{u"plug_upgrade http://127.0.0.1:18080/downloads/firmware/h4-2.2.0.bin "
                               u"9e107d9d372bb6826bd81d3542a419d6 H4B2A0007001 2.2.0"_s});
  EXPECT_EQ(page->status(), _FirmwareUpgradeStatus::upgrading);
  EXPECT_DOUBLE_EQ(page->progress(), 0.01);
  EXPECT_EQ(page->button(), nullptr);
  EXPECT_TRUE(texts().contains(u"Upgrading firmware..."_s));
  tick(1999);
  EXPECT_EQ(calls.filter(u"plug_upgrade_status"_s).size(), 0) << "the bar stays at 1 % until the first poll";

  statuses = {status(0), status(1, 40), std::nullopt, status(1, 80), status(3)};
  tick(1);
  EXPECT_DOUBLE_EQ(page->progress(), 0.01) << "status 0: 1 %";
  tick(2000);
  EXPECT_DOUBLE_EQ(page->progress(), 0.40);
  tick(2000);
  EXPECT_DOUBLE_EQ(page->progress(), 0.40) << "a failed read keeps the bar";
  EXPECT_EQ(page->status(), _FirmwareUpgradeStatus::upgrading);
  tick(2000);
  EXPECT_DOUBLE_EQ(page->progress(), 0.80);
  EXPECT_TRUE(HardwareFirmwareUpgradeViewModel::hasBadge(device));
  tick(2000);
  EXPECT_EQ(page->status(), _FirmwareUpgradeStatus::success);
  EXPECT_TRUE(texts().contains(u"Firmware upgraded successfully"_s));
  EXPECT_EQ(device->version, u"2.2.0"_s) << "the version read again";
  EXPECT_FALSE(HardwareFirmwareUpgradeViewModel::hasBadge(device)) << "the badge is gone";
  const qsizetype polls = calls.filter(u"plug_upgrade_status"_s).size();
  tick(10000);
  EXPECT_EQ(calls.filter(u"plug_upgrade_status"_s).size(), polls) << "no poll after the end";
}

TEST_F(FirmwareUpgradeWidgetTest, FailuresOfferARetry) {
  const struct {
    const char* name;
    qint64 start;
    QList<std::optional<PlugUpgradeStatusInfo>> polls;
  } rows[] = {{"start refused", 5, {}},
              {"start failed", -1, {}},
              {"device failed", 0, {status(2)}},
              {"result not 0", 0, {status(1, 50, 5)}},
              {"unknown state without rate", 0, {status(7)}}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    startAnswer = row.start;
    statuses = {};
    open();
    statuses = row.polls;
    tapButton();
    tick(2000);
    EXPECT_EQ(page->status(), _FirmwareUpgradeStatus::failed);
    EXPECT_TRUE(texts().contains(u"Firmware upgrade failed. Please check your network."_s));
    EXPECT_FALSE(texts().contains(u"Release notes"_s));
    EXPECT_EQ(buttonText(), u"Retry"_s);
    delete host;
    host = nullptr;
  }
  // Retry starts again at once.
  startAnswer = 5;
  open();
  tapButton();
  startAnswer = 0;
  calls.clear();
  tapButton();
  EXPECT_EQ(calls.filter(u"plug_upgrade "_s).size(), 1);
  EXPECT_EQ(page->status(), _FirmwareUpgradeStatus::upgrading);
}

TEST_F(FirmwareUpgradeWidgetTest, OpenedWhileUpgradingShowsTheBarWithoutAButtonAndPolls) {
  statuses = {status(1, 30), status(1, 60)};
  open();
  EXPECT_EQ(page->status(), _FirmwareUpgradeStatus::upgrading);
  EXPECT_DOUBLE_EQ(page->progress(), 0.30);
  EXPECT_EQ(page->button(), nullptr);
  tick(2000);
  EXPECT_DOUBLE_EQ(page->progress(), 0.60);
}

TEST_F(FirmwareUpgradeWidgetTest, WithoutAnOfferItAsksAndADisabledDeviceGetsNoButton) {
  open(true, std::nullopt);
  EXPECT_TRUE(calls.contains(u"upgrade 2.1.8"_s)) << "opened without an offer, the page asks for one";
  EXPECT_EQ(buttonText(), u"Update Now"_s);
  delete host;
  host = nullptr;

  calls.clear();
  open(false);
  EXPECT_TRUE(texts().contains(u"Release notes"_s));
  EXPECT_EQ(page->button(), nullptr);
  EXPECT_FALSE(calls.join(u'|').contains(u"upgrade 2"_s));
}

}  // namespace
