// The electric protection page on the real protection operations against the stand-in back end's
// device simulator: what a PDU and a strip of the demo seed's kind load, a switch saved and one
// refused, and a power rule saved and listed again.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtWidgets/QVBoxLayout>

#include "electric_cards.h"
#include "electric_protection_widget.h"
#include "host_standin_fixture.h"
#include "kit/kit_text.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "power_protection_widget.h"
#include "switch/custom_brivell_switch.h"
#include "switch/pexa_switch.h"
#include "theme_utils.h"
#include "threshold_edit_pages.h"
#include "wait_until.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::waitUntil;

namespace {

// The recorded call keeps its body as JSON text. A missing or unparsable body gives an empty
// object, so a comparison with the expected fields fails instead of crashing.
QJsonObject bodyOf(const QJsonObject& call) {
  return QJsonDocument::fromJson(call.value(u"body"_s).toString().toUtf8()).object();
}

class ElectricProtectionE2eTest : public host_test::HostStandinTest {
 protected:
  void SetUp() override {
    HostStandinTest::SetUp();
    VNHttpConfig::setBaseUrl(HostType::vnApi, standin().authority(u"api"_s));
    // The demo seed's strip and PDU with their rules.
    standin().command({{u"cmd"_s, u"hardware.devices"_s}, {u"userid"_s, host_test::kUserId},
                       {u"devices"_s, QJsonDocument::fromJson(R"([
      {"device_id":7002,"sn":"J5PA00007002","model":"J5Pro","type":5,"ispowerboard":true,"isenable":true,
       "outletcount":4,"power_protects":[{"id":3,"power":1000,"idxs":"0","trigger_type":2,"is_open":true}]},
      {"device_id":7003,"sn":"J9PR00007003","model":"J9Pro","type":5,"ispowerboard":true,"isenable":true,
       "outletcount":8,"power_protects":[{"id":1,"power":800,"idxs":"0","trigger_type":1,"is_open":true},
                                         {"id":2,"power":300,"idxs":"1,2","trigger_type":1,"is_open":true}]}])").array()}});
    new PexaTheme(&root, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true,
                  &brightness);
    root.resize(420, 760);
    new QVBoxLayout(&root);
  }
  // The page goes before the base fixture is torn down. Deleting it also takes it out of root's
  // children, so root does not delete it a second time; a test that never opened a page deletes
  // null, which does nothing.
  void TearDown() override {
    delete page;
    HostStandinTest::TearDown();
  }
  static std::shared_ptr<WakeupDeviceItem> record(qint64 id, const QString& sn, const QString& model) {
    auto item = std::make_shared<WakeupDeviceItem>();
    item->deviceId = id;
    item->sn = sn;
    item->model = model;
    item->type = 5;
    item->powerboardFlag = true;
    return item;
  }
  void open(std::shared_ptr<WakeupDeviceItem> item) {
    page = new ElectricProtectionWidget({.device = std::move(item), .onBack = [] {}, .isPushed = false});
    root.layout()->addWidget(page);
    root.show();
  }
  // True once a call to the path has been recorded. It does not tell that the answer has reached
  // the page, so tests that read the page's state wait on that state or let events run first.
  bool loaded(const QString& path) const { return !callsTo(path).isEmpty(); }

  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  // Declared before root, and so destroyed after it, because the theme set up on root is given
  // this object's address.
  vn::platform::PlatformBrightness brightness{u"unix:path=/nonexistent"_s};
  QWidget root;
  ElectricProtectionWidget* page = nullptr;
};

TEST_F(ElectricProtectionE2eTest, APduLoadsItsVoltageAndItsWholeDeviceRuleAndSavesASwitchOrPutsItBack) {
  open(record(7003, u"J9PR00007003"_s, u"J9Pro"_s));
  ASSERT_TRUE(waitUntil([&] { return page->powerList() && !page->powerList()->isLoading() && loaded(u"/smartplug/vdc-protect/J9PR00007003"_s); }));
  QCoreApplication::processEvents();
  // A J9Pro has no current tab, so its current record must not even be asked for.
  EXPECT_TRUE(callsTo(u"/smartplug/current-protect/J9PR00007003"_s).isEmpty());
  EXPECT_EQ(page->vdc(), PduVdcProtect::defaults()) << "no record yet: the defaults";
  // Two rules are seeded, but only the 800 W one with idxs "0" is listed; the 300 W rule on "1,2"
  // belongs to single outlets and stays out.
  ASSERT_EQ(page->powerList()->cells().size(), 1);
  EXPECT_EQ(page->powerList()->cells().first()->accessibleName(), u"800W Total power protection · Alarm"_s);

  // The first argument picks the limit, false being the upper one, and the second is the new
  // switch state. The request below therefore carries action_type 2 and the hv fields only.
  page->_toggleVdc(false, true);
  EXPECT_TRUE(page->vdc().upperOn) << "on at once";
  ASSERT_TRUE(waitUntil([&] { return !callsTo(u"/smartplug/vdc-protect"_s).isEmpty(); }));
  // No record was saved before, so the 240 V limit and trigger type 1 in the request come from the
  // defaults.
  EXPECT_EQ(bodyOf(callsTo(u"/smartplug/vdc-protect"_s).first()),
            (QJsonObject{{u"sn"_s, u"J9PR00007003"_s}, {u"action_type"_s, 2}, {u"hv"_s, 240}, {u"hv_hystersis"_s, 0},
                         {u"is_open_hv"_s, true}, {u"hv_trigger_type"_s, 1}}));

  // The device cloud failing the next save: the switch goes back, the other one is untouched.
  standin().command({{u"cmd"_s, u"hardware.answer"_s}, {u"sn"_s, u"J9PR00007003"_s}, {u"route"_s, u"vdc-protect"_s},
                     {u"method"_s, u"POST"_s}, {u"delayMs"_s, 200}, {u"status"_s, 500}});
  // The 200 ms delay set above keeps the refusal away long enough for the next line to see the
  // switch on.
  page->_toggleVdc(true, true);
  EXPECT_TRUE(page->vdc().lowerOn);
  ASSERT_TRUE(waitUntil([&] { return !page->vdc().lowerOn; }));
  EXPECT_TRUE(page->vdc().upperOn);
  // The record going back is not enough: the toggle drawn on the panel has to follow it.
  EXPECT_EQ(page->voltagePanel()->lowerToggle()->toggle()->options().enabled, false);
}

// A switch turned before the page's records have come is saved, and the record that comes after
// it does not turn it back on the page.
TEST_F(ElectricProtectionE2eTest, ASwitchTurnedWhileTheRecordsLoadStaysAsTurned) {
  standin().command({{u"cmd"_s, u"hardware.answer"_s}, {u"sn"_s, u"J9PR00007003"_s}, {u"userid"_s, host_test::kUserId},
                     {u"route"_s, u"vdc-protect"_s}, {u"method"_s, u"GET"_s}, {u"delayMs"_s, 400},
                     {u"body"_s, QJsonObject{{u"code"_s, 0}, {u"hv"_s, 250}, {u"is_open_hv"_s, false}}}});
  open(record(7003, u"J9PR00007003"_s, u"J9Pro"_s));
  // Turned right after opening, while the answer with is_open_hv false is still held back for 400
  // ms.
  page->_toggleVdc(false, true);
  // 250 differs from the default limit of 240, so seeing it proves the late record was taken in.
  // The limit comes from the record while the switch keeps the user's choice.
  ASSERT_TRUE(waitUntil([&] { return page->vdc().upperLimit == 250; })) << "the record never came";
  EXPECT_TRUE(page->vdc().upperOn) << "the late record turned the switch back";
  ASSERT_TRUE(waitUntil([&] { return !callsTo(u"/smartplug/vdc-protect"_s).isEmpty(); }));
  EXPECT_EQ(bodyOf(callsTo(u"/smartplug/vdc-protect"_s).first()).value(u"is_open_hv"_s), QJsonValue(true));
}

TEST_F(ElectricProtectionE2eTest, AStripSavesItsRuleWholeAndListsItAgain) {
  open(record(7002, u"J5PA00007002"_s, u"J5Pro"_s));
  ASSERT_TRUE(waitUntil([&] { return page->powerList() && page->powerList()->cells().size() == 1; }));
  // Unlike the PDU above, a strip has a current tab, so its current record is loaded too.
  ASSERT_TRUE(waitUntil([&] { return loaded(u"/smartplug/current-protect/J5PA00007002"_s); }));
  EXPECT_EQ(page->powerList()->cells().first()->accessibleName(), u"1000W Total power protection · Auto power off"_s);
  // The rule handed to the editor as an alarm, so that its save asks nothing first.
  QCoro::Task<> editing = page->_onEmbeddedPowerItemEdit(page->powerList()->cells().first()->rule().withTriggerType(1), {});
  ASSERT_TRUE(waitUntil([&] { return page->openOverlay() != nullptr; }));
  auto* editor = qobject_cast<PowerProtectEditWidget*>(page->openOverlay());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->power(), 1000);
  // Counted before the save, so that the reload afterwards shows up as a growing number and the
  // load made on opening is not mistaken for it.
  const qsizetype loads = callsTo(u"/smartplug/power-protects/J5PA00007002"_s).size();
  QCoro::Task<> saving = editor->_save();
  // The rule's id 3 is part of the path, and the body below carries the whole rule, including
  // fields the editor did not change.
  ASSERT_TRUE(waitUntil([&] { return !callsTo(u"/smartplug/power-protect/3"_s).isEmpty(); }));
  EXPECT_EQ(bodyOf(callsTo(u"/smartplug/power-protect/3"_s).first()),
            (QJsonObject{{u"sn"_s, u"J5PA00007002"_s}, {u"power"_s, 1000}, {u"trigger_type"_s, 1},
                         {u"is_open"_s, true}, {u"idxs"_s, u"0"_s}}));
  ASSERT_TRUE(waitUntil([&] { return callsTo(u"/smartplug/power-protects/J5PA00007002"_s).size() > loads; }));
  // The list and its cells are fetched afresh after the reload, since widgets taken before it may
  // have been replaced.
  ASSERT_TRUE(waitUntil([&] { return page->powerList() && page->powerList()->cells().size() == 1; }));
  EXPECT_EQ(page->powerList()->cells().first()->subtitleLine(), u"Total power protection · Alarm"_s);
}

TEST_F(ElectricProtectionE2eTest, UnreadableRecordsAndRulesReadAsTheirDefaultsWithoutACrash) {
  standin().command({{u"cmd"_s, u"hardware.answer"_s}, {u"sn"_s, u"J5PA00007002"_s}, {u"userid"_s, host_test::kUserId}, {u"route"_s, u"vdc-protect"_s},
                     {u"method"_s, u"GET"_s}, {u"delayMs"_s, 0},
                     {u"body"_s, QJsonObject{{u"code"_s, 0}, {u"lv"_s, u"abc"_s}, {u"is_open_lv"_s, u"1"_s},
                                             {u"hv_trigger_type"_s, 7}}}});
  standin().command({{u"cmd"_s, u"hardware.answer"_s}, {u"sn"_s, u"J5PA00007002"_s}, {u"userid"_s, host_test::kUserId}, {u"route"_s, u"power-protects"_s},
                     {u"delayMs"_s, 0},
                     {u"body"_s, QJsonObject{{u"code"_s, 0},
                                             {u"power_protects"_s, QJsonArray{QJsonObject{{u"id"_s, 3}, {u"power"_s, u"lots"_s},
                                                                                          {u"idxs"_s, u"0"_s}}}}}}});
  open(record(7002, u"J5PA00007002"_s, u"J5Pro"_s));
  // The default for this switch is off, so on can only come from the answer's text "1". Once it is
  // seen, the other fields of the same record can be checked.
  ASSERT_TRUE(waitUntil([&] { return page->vdc().lowerOn; }));
  // "abc" is no number, so the lower limit falls back to its default of 190.
  EXPECT_EQ(page->vdc().lowerLimit, 190);
  // An unknown but readable trigger type is kept as it came; only its title treats it as an alarm.
  EXPECT_EQ(page->vdc().upperTriggerType, 7);
  ASSERT_TRUE(waitUntil([&] { return page->powerList() && page->powerList()->cells().size() == 1; }));
  // The power "lots" reads as 0 and the missing trigger type as an alarm, yet the rule is still
  // listed.
  EXPECT_EQ(page->powerList()->cells().first()->accessibleName(), u"0W Total power protection · Alarm"_s);
  // Opens the upper limit's editor, the one whose trigger type is 7.
  page->_editVdc(false);
  ASSERT_TRUE(waitUntil([&] { return page->openOverlay() != nullptr; }));
  auto* editor = qobject_cast<ElectricProtectThresholdEditPage*>(page->openOverlay());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->_triggerTitle(), u"Alarm"_s) << "a trigger type other than 2 is an alarm";
}

}  // namespace
