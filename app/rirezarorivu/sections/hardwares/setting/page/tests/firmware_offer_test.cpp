// The firmware offer on entering a detail page, on a page of the test's own under the root
// router: the dialog's texts, accepting and declining, the offer remembered per device, a forced
// offer declined, an offline device, and a layout switch while the dialog is open.

#include <QtCore/QTemporaryDir>

#include "firmware_upgrade_at_detail_entry_mixin.h"
#include "firmware_upgrade_entry_prompt_store.h"
#include "hardware_firmware_upgrade_view_model.h"
#include "hardware_runtime_cache.h"
#include "hardware_setting_loaders.h"
#include "preference_store_fixture.h"
#include "root_dialog_fixture.h"
#include "shared_preferences_utils.h"
#include "wakeup_device_item.h"
#include "wait_until.h"
#include "window_exchange_event.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class OfferPage final : public QWidget, public FirmwareUpgradeAtDetailEntryMixin {
 public:
  using QWidget::QWidget;
  int rebuilds = 0;

 protected:
  QWidget* offerPage() override { return this; }
  void rebuildForEntryInfo() override { ++rebuilds; }
};

class FirmwareOfferTest : public RootDialogFixture {
 protected:
  void SetUp() override {
    RootDialogFixture::SetUp();
    ASSERT_TRUE(folder.isValid());
    store.emplace(folder.path());
    HardwareSettingLoaders::setUpgradeInfoLoader([this](QString) -> QCoro::Task<std::optional<PlugUpgradeInfo>> {
      ++loads;
      const std::optional<PlugUpgradeInfo> answer = offer;
      co_return answer;
    });
    page = new OfferPage(delegate->context());
    model = new HardwareFirmwareUpgradeViewModel(page);
    device = std::make_shared<WakeupDeviceItem>();
    device->sn = u"H4B2A0007001"_s;
    device->type = 5;
    device->outletCount = 1;
    device->isEnable = true;
    HardwareRuntimeCache::of(device)->online = true;
  }
  void TearDown() override {
    delete page;
    HardwareSettingLoaders::setUpgradeInfoLoader({});
    store.reset();
    RootDialogFixture::TearDown();
  }
  static PlugUpgradeInfo info(const QString& version, bool force = false) {
    PlugUpgradeInfo made;
    made.code = 0;
    made.isUpgrade = true;
    made.isForce = force;
    made.version = version;
    made.downloadUrl = u"http://127.0.0.1/downloads/firmware/h4.bin"_s;
    made.description = u"Faster reconnect\nFixes the light"_s;
    return made;
  }
  // Until the offer has ended or its dialog shows (the preferences answer from their own thread).
  void enter() {
    auto done = std::make_shared<bool>(false);
    auto run = [](OfferPage* on, FirmwareUpgradeAtDetailEntryMixin::Entry entry, std::shared_ptr<bool> ended) -> QCoro::Task<> {
      QCoro::Task<> offering = on->maybeOfferFirmwareUpgradeAtEntry(std::move(entry));
      co_await std::move(offering);
      *ended = true;
    };
    QCoro::Task<> running = run(page,
                                {.closeStackedFirmware = {},
                                 .device = device,
                                 .isPortrait = false,
                                 .detailBack = [this] { ++backs; },
                                 .openStackedFirmware = [this] { ++opened; }},
                                done);
    Q_UNUSED(running);
    vn::test::waitUntil([&] {
      router_test::settle();
      return *done || alert() != nullptr;
    });
    passLock();
  }
  // The dialog closed and what follows it ended.
  void answer(bool upgrade) {
    if (upgrade) {
      pressSure();
    } else {
      pressCancel();
    }
    vn::test::waitUntil([&] {
      router_test::settle();
      return alert() == nullptr && !vn::test::awaitTask(SharedPreferencesUtils::getData(
                                                             u"firmware_upgrade_prompt_store_H4B2A0007001"_s))
                                        .toString()
                                        .isEmpty();
    });
    router_test::settle();
  }
  QString stored() const {
    return vn::test::awaitTask(SharedPreferencesUtils::getData(u"firmware_upgrade_prompt_store_H4B2A0007001"_s)).toString();
  }
  QStringList dialogTexts() const {
    QStringList texts;
    if (!alert()) return texts;
    for (auto* text : alert()->findChildren<vn::kit::KitText*>()) texts << text->options().text;
    for (auto* button : alert()->findChildren<PexaButton*>()) texts << button->options().text;
    return texts;
  }

  QTemporaryDir folder;
  std::optional<vn::test::PreferenceStoreScope> store;
  std::optional<PlugUpgradeInfo> offer = info(u"2.2.0"_s);
  std::shared_ptr<WakeupDeviceItem> device;
  OfferPage* page = nullptr;
  HardwareFirmwareUpgradeViewModel* model = nullptr;
  int loads = 0, opened = 0, backs = 0;
};


TEST_F(FirmwareOfferTest, AnOfferIsShownOnceAndAcceptingOpensTheFirmwarePage) {
  enter();
  const QStringList texts = dialogTexts();
  for (const QString& wanted : {u"Firmware update"_s, u"Faster reconnect\nFixes the light"_s,
                                u"Note: The smart plug will restart after a successful upgrade."_s, u"Got it"_s,
                                u"Upgrade"_s}) {
    EXPECT_TRUE(texts.contains(wanted)) << wanted.toStdString() << " in " << texts.join(u'|').toStdString();
  }
  EXPECT_TRUE(HardwareFirmwareUpgradeViewModel::hasBadge(device)) << "the badge before the answer";
  answer(true);
  vn::test::waitUntil([&] {
    router_test::settle();
    return opened > 0;
  }, 3000);
  EXPECT_EQ(opened, 1);
  ASSERT_TRUE(page->entryUpgradeInfo());
  EXPECT_EQ(page->entryUpgradeInfo()->version, u"2.2.0"_s);
  EXPECT_EQ(stored(), u"2.2.0"_s);

  // The same entry offers nothing more; the next entry does not show the same offer again.
  enter();
  EXPECT_EQ(loads, 1);
  page->resetFirmwareUpgradeEntryState();
  enter();
  EXPECT_EQ(loads, 2);
  EXPECT_EQ(alert(), nullptr);
  // Another version is shown again.
  offer = info(u"2.3.0"_s);
  page->resetFirmwareUpgradeEntryState();
  enter();
  ASSERT_NE(alert(), nullptr);
  pressCancel();
  vn::test::waitUntil([&] {
    router_test::settle();
    return stored() == u"2.3.0"_s;
  });
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(backs, 0);
  EXPECT_EQ(stored(), u"2.3.0"_s);
}

TEST_F(FirmwareOfferTest, AForcedOfferDeclinedLeavesTheDetailPage) {
  offer = info(u"2.2.0"_s, true);
  enter();
  answer(false);
  vn::test::waitUntil([&] {
    router_test::settle();
    return backs > 0;
  }, 3000);
  EXPECT_EQ(backs, 1);
  EXPECT_EQ(opened, 0);
}

TEST_F(FirmwareOfferTest, AnOfflineDeviceIsOfferedOnceItComesOnline) {
  HardwareRuntimeCache::of(device)->online = false;
  enter();
  EXPECT_EQ(loads, 0);
  EXPECT_FALSE(page->firmwareOffered());
  HardwareRuntimeCache::of(device)->online = true;
  enter();
  EXPECT_EQ(loads, 1);
  EXPECT_NE(alert(), nullptr);
}

TEST_F(FirmwareOfferTest, ALayoutSwitchClosesTheDialogAsDeclinedAndTheOfferCountsAsShown) {
  enter();
  ASSERT_NE(alert(), nullptr);
  windowExBus().publish(WindowExchangeEvent{.isLandscape = !Global::isLandscape()});
  vn::test::waitUntil([&] {
    router_test::settle();
    return alert() == nullptr && !stored().isEmpty();
  });
  EXPECT_EQ(alert(), nullptr);
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(stored(), u"2.2.0"_s);
}

TEST_F(FirmwareOfferTest, AnOfferThatCannotBeStartedOnlySetsTheBadge) {
  PlugUpgradeInfo quiet = info(u"2.2.0"_s);
  quiet.downloadUrl = u"  "_s;
  offer = quiet;
  enter();
  EXPECT_EQ(alert(), nullptr);
  EXPECT_FALSE(HardwareFirmwareUpgradeViewModel::hasBadge(device));
  ASSERT_TRUE(HardwareRuntimeCache::of(device)->upgradeInfo) << "left for the settings page";
  device->sn.clear();
  page->resetFirmwareUpgradeEntryState();
  enter();
  EXPECT_EQ(loads, 1) << "no serial number, no request";
}

}  // namespace
