// Navigation to a device and an in-place rename on the real manager against the stand-in back end
// and its device simulator, with the call log as witness.

#include <QtWidgets/QWidget>

#include "hardware_card_item_widget.h"
#include "hardware_detail_view_model.h"
#include "hardware_goto_utils.h"
#include "hardware_grid_style_widget.h"
#include "hardware_ops.h"
#include "hardware_view_model.h"
#include "host_standin_fixture.h"
#include "install_settings.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "provider_scope.h"
#include "vn_hardware_mgr.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class HardwareGotoE2eTest : public host_test::HostStandinTest {
 protected:
  void SetUp() override {
    HostStandinTest::SetUp();
    VNHttpConfig::setBaseUrl(HostType::vnApi, standin().authority(u"api"_s));
    standin().command({{u"cmd"_s, u"hardware.devices"_s}, {u"userid"_s, host_test::kUserId},
                       {u"devices"_s, QJsonDocument::fromJson(R"([
      {"device_id":7001,"sn":"H4B2A0007001","model":"H4-BLE-V2","type":5,"isenable":true,"outletcount":1,
       "name":"Study socket"},
      {"device_id":7002,"sn":"J5PA00007002","model":"J5","type":5,"ispowerboard":true,"isenable":true,
       "outletcount":4,"name":"Office strip"}])").array()}});
    // The manager is shared by the whole process. Devices left by an earlier test would be found
    // without a request and upset the load counts.
    VNHardwareMgr::share().wakeupDevices.reset();
    scope = std::make_unique<ProviderScope>(QList<ProviderEntry>{
        ProviderEntry::of<HardwareViewModel>(u"HardwareViewModel"_s, false,
                                             [] {
                                               // The store answers true for the show type and drops
                                               // writes, so no saved setting influences the tests.
                                               return std::make_unique<HardwareViewModel>(
                                                   VNHardwareMgr::share(), HardwareViewModel::ShowTypeStore{
                                                       [] () -> QCoro::Task<std::optional<bool>> { co_return true; },
                                                       [](bool) -> QCoro::Task<> { co_return; }});
                                             }),
        ProviderEntry::of<HardwareDetailViewModel>(u"HardwareDetailViewModel"_s, false, [] {
          HardwareDetailViewModel::Services services = HardwareDetailViewModel::defaultServices();
          // With these two services cleared, selecting a device does not bring in the default
          // outlet status and sensor hooks.
          services.attachOutletStatus = nullptr;
          services.attachSensor = nullptr;
          return std::make_unique<HardwareDetailViewModel>(VNHardwareMgr::share(), services);
        })});
  }
  void TearDown() override {
    scope.reset();
    VNHardwareMgr::share().wakeupDevices.reset();
    HostStandinTest::TearDown();
  }
  // Counts the log entries that contain this path since the log began. The expected numbers are
  // therefore running totals, not calls since the last check.
  int deviceListCalls() const { return static_cast<int>(calls().filter(u"/wakeup/devices"_s).size()); }
  HardwareDetailViewModel& detail() { return ProviderScope::read<HardwareDetailViewModel>(); }

  LocalizationScope english{vn::l10n::Locale(u"en")};
  std::unique_ptr<ProviderScope> scope;
  QWidget context;
};

TEST_F(HardwareGotoE2eTest, AnUnknownSerialNumberLoadsOnceAndAKnownOneNotAgain) {
  awaitTask(HardwareGotoUtils::navigateToHardwareDetailBySn(&context, u"J5PA00007002"_s));
  EXPECT_EQ(deviceListCalls(), 1);
  // Asserted rather than expected, because the next line dereferences the selection.
  ASSERT_TRUE(detail().selectedHardware());
  EXPECT_EQ(detail().selectedHardware()->name, u"Office strip"_s);

  awaitTask(HardwareGotoUtils::navigateToHardwareDetailBySn(&context, u"H4B2A0007001"_s));
  // The first load brought both devices, so the second serial number is found in memory and the
  // total stays at 1.
  EXPECT_EQ(deviceListCalls(), 1);
  EXPECT_EQ(detail().selectedHardware()->sn, u"H4B2A0007001"_s);

  // Matching no device even after the reload: one more load, the selection stays as it was.
  awaitTask(HardwareGotoUtils::navigateToHardwareDetailBySn(&context, u"NOPE"_s));
  // The total goes from 1 to 2, so an unknown serial number costs one request and is not retried.
  EXPECT_EQ(deviceListCalls(), 2);
  EXPECT_EQ(detail().selectedHardware()->sn, u"H4B2A0007001"_s);
}

TEST_F(HardwareGotoE2eTest, ARenameThroughTheOperationRedrawsItsCardWithoutAReload) {
  auto& list = ProviderScope::read<HardwareViewModel>();
  awaitTask(list.updateHarwareListData());
  ASSERT_EQ(deviceListCalls(), 1);
  // The grid is built before the rename, from the records the model holds, so the new name can
  // only reach it through a change in place.
  HardwareGridStyleWidget grid(list.currentPageHardwareList(), {}, nullptr);
  const auto strip = HardwareGotoUtils::wakeupItemForSn(list, u"J5PA00007002"_s);
  ASSERT_TRUE(strip);
  awaitTask(ExtensionDetailBaseOnWakeupDeviceItem::updateNameOrDesc(strip, u"Desk strip"_s));
  bool shown = false;
  // Looks at the record behind each card, not at the text the card has drawn.
  for (HardwareCardItemWidget* card : grid.cards()) shown = shown || card->data()->name == u"Desk strip"_s;
  EXPECT_TRUE(shown);
  // Still the one load from the start of the test, so the rename fetched no new list.
  EXPECT_EQ(deviceListCalls(), 1);
}

}  // namespace

namespace {

// The pages behind "Learn More", "Help Docs", the sensor warning and the guide's AC-recovery step
// are the installation's settings, served by the stand-in back end.
TEST_F(HardwareGotoE2eTest, TheLearnMoreAndHelpPagesAreServed) {
  for (const QString& key : {u"know_more_url"_s, u"help_doc_url"_s, u"temp_hum_help_url"_s, u"ac_recovery_help_url"_s}) {
    const QUrl address(vn::platform::installSetting(u"hardware"_s, key));
    ASSERT_TRUE(address.isValid()) << key.toStdString();
    auto request = std::make_shared<vn::test::ScriptedRequest>();
    request->authority = standin().authority(u"api"_s);
    request->path = address.path();
    const PHttpResponse response = awaitTask(VNHttp::share().fire(request));
    EXPECT_TRUE(response.data.toString().contains(u"<h1>"_s)) << key.toStdString();
  }
  // One request for each of the four keys, which also requires every configured path to contain
  // "/hardware/".
  EXPECT_EQ(calls().filter(u"/hardware/"_s).size(), 4);
}

}  // namespace
