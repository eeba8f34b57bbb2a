// Optimistic countdowns on the real device operations against the device simulator of the
// stand-in back end.

#include <QtWidgets/QWidget>

#include "hardware_ops.h"
#include "host_standin_fixture.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "plug_cnt_down_ops_mixin.h"
#include "wait_until.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class StandinScreen final : public QWidget, public PlugCntDownOpsMixin {
 public:
  explicit StandinScreen(std::shared_ptr<WakeupDeviceItem> device) : _device(std::move(device)) {}
  std::optional<PlugCntDown> shown;

 protected:
  std::shared_ptr<WakeupDeviceItem> cntDownHardware() const override { return _device; }
  qint64 cntDownOutletIndex() const override { return 0; }
  std::optional<PlugCntDown> currentCntDown() const override { return shown; }
  void applyCntDownChange(const std::optional<PlugCntDown>& record) override { shown = record; }
  QWidget* cntDownContext() override { return this; }

 private:
  std::shared_ptr<WakeupDeviceItem> _device;
};

class PlugCntDownOpsE2eTest : public host_test::HostStandinTest {
 protected:
  void SetUp() override {
    HostStandinTest::SetUp();
    VNHttpConfig::setBaseUrl(HostType::vnApi, standin().authority(u"api"_s));
    standin().command({{u"cmd"_s, u"hardware.devices"_s}, {u"userid"_s, host_test::kUserId},
                       {u"devices"_s, QJsonDocument::fromJson(R"([
        {"device_id":7101,"sn":"H3PRO0007101","model":"H3Pro","type":5,"isenable":true,
         "name":"书房插座 Study socket"}])").array()}});
    device->sn = u"H3PRO0007101"_s;
  }
  QStringList countdownCalls() const { return calls().filter(u"plug_cntdown"_s); }

  LocalizationScope english{vn::l10n::Locale(u"en")};
  std::shared_ptr<WakeupDeviceItem> device = std::make_shared<WakeupDeviceItem>();
};

TEST_F(PlugCntDownOpsE2eTest, StartTheRefusedSecondStartAndCancelOnTheSimulator) {
  StandinScreen screen(device);
  awaitTask(screen.addCntDownOptimistic(0, 3900, u"Setting Failed"_s));
  const QStringList afterAdd = countdownCalls();
  ASSERT_FALSE(afterAdd.isEmpty());
  EXPECT_TRUE(afterAdd.first().contains(u"plug_cntdown_add"_s)) << afterAdd.first().toStdString();
  EXPECT_TRUE(afterAdd.first().contains(u"count=3900"_s)) << afterAdd.first().toStdString();
  EXPECT_TRUE(afterAdd.first().contains(u"action=0"_s)) << afterAdd.first().toStdString();
  ASSERT_TRUE(vn::test::waitUntil([&] { return countdownCalls().filter(u"plug_cntdown_get"_s).size() == 1; }));
  ASSERT_TRUE(vn::test::waitUntil([&] { return screen.shown && screen.shown->remain <= 3900; }));
  EXPECT_EQ(screen.shown->count, 3900);
  EXPECT_EQ(screen.shown->action, 0);

  // The device holds one already: result 7, and the shown one comes back.
  const PlugCntDown held = *screen.shown;
  awaitTask(screen.addCntDownOptimistic(1, 60, u"Setting Failed"_s));
  ASSERT_TRUE(screen.shown.has_value());
  EXPECT_EQ(screen.shown->count, held.count) << "rolled back";

  awaitTask(screen.cancelCntDownOptimistic(u"Close Failed"_s));
  EXPECT_TRUE(countdownCalls().filter(u"plug_cntdown_del"_s).size() == 1);
  ASSERT_TRUE(vn::test::waitUntil([&] { return countdownCalls().filter(u"plug_cntdown_get"_s).size() == 2; }));
  using PlugOps = ExtensionDetailPlugOpsOnWakeupDeviceItem;
  EXPECT_EQ(awaitTask(PlugOps::getPlugCntDown(0, device->sn)).result, 11) << "gone on the device";
}

}  // namespace
