// The electric protection page through its real widgets on the root router, the device cloud
// scripted: the tabs of each model, the power list, switching limits with their roll-back, the
// threshold editors with their trigger dialog, confirmations and range checks, the power-rule
// editor, and the stacked editors sliding over the page.

#include "protection_fixture.h"

using namespace Qt::Literals::StringLiterals;
using protection_test::plugResult;
using protection_test::shownTexts;

namespace {

// Drives the page by clicks and wheel notches and checks three things: what the widgets show, what
// the page holds, and which calls reached the scripted cloud. A test sets the fixture's records
// first and then calls open(), because the page loads while it opens and later changes to the
// records stay unseen until another load. Stacked editors need slide() before they are in place or
// gone, and dialogs need passLock() before they are pressed. Log entries list a save's arguments
// in order, so one string comparison covers the whole request.
class ElectricProtectionWidgetTest : public protection_test::ProtectionFixture {};

// Of the two rules only the one for outlet "0" reaches the list. The one for "1,2" belongs to
// single outlets and is left out, hence one cell from two rules.
TEST_F(ElectricProtectionWidgetTest, APduShowsVoltageThenPowerAndNeverAsksForItsCurrent) {
  rules = {{1, 800, u"0"_s, 1}, {2, 300, u"1,2"_s, 1}};
  open(pduRecord());
  EXPECT_EQ(headerTitles(), (QStringList{u"Voltage protection"_s, u"Power protection"_s}));
  EXPECT_EQ(page->tabController()->index(), 0);
  EXPECT_TRUE(page->headerTabs().first()->isSelected());
  // filter() keeps entries that contain the text, so an empty result means the request was not
  // sent at all, not just that it failed.
  EXPECT_EQ(calls.filter(u"getCur"_s), QStringList{});
  EXPECT_TRUE(calls.contains(u"getVdc J9PR00007003"_s));
  const QStringList texts = shownTexts(page->voltagePanel());
  for (const QString& wanted : {u"Low voltage protection"_s, u"Min voltage"_s, u"190V"_s, u"High voltage protection"_s,
                                u"Max voltage"_s, u"240V"_s}) {
    EXPECT_TRUE(texts.contains(wanted)) << wanted.toStdString() << " in " << texts.join(u'|').toStdString();
  }
  EXPECT_FALSE(page->voltagePanel()->lowerToggle()->toggle()->options().enabled);
  EXPECT_FALSE(page->voltagePanel()->upperToggle()->toggle()->options().enabled);
  EXPECT_EQ(page->currentPanel(), nullptr);

  click(page->headerTabs().at(1));
  settleAll();
  EXPECT_EQ(page->tabController()->index(), 1);
  ASSERT_NE(page->powerList(), nullptr);
  const auto cells = page->powerList()->cells();
  ASSERT_EQ(cells.size(), 1) << "only the whole-device rule";
  EXPECT_EQ(cells.first()->rule().power, 800);
  EXPECT_EQ(cells.first()->subtitleLine(), u"Total power protection · Alarm"_s);
}

TEST_F(ElectricProtectionWidgetTest, AStripShowsPowerCurrentVoltageAndOpensOnPower) {
  rules = {{3, 1000, u"0"_s, 2}};
  open(stripRecord());
  EXPECT_EQ(headerTitles(),
            (QStringList{u"Power protection"_s, u"Current protection"_s, u"Voltage protection"_s}));
  EXPECT_EQ(page->tabController()->index(), 0);
  // Comparing the whole log fixes the order of the loads and also rules out a repeated one.
  // Swapping or doubling a load breaks this line.
  EXPECT_EQ(calls, (QStringList{u"getRules J5PA00007002"_s, u"getVdc J5PA00007002"_s, u"getCur J5PA00007002"_s}));
  const QStringList current = shownTexts(page->currentPanel());
  EXPECT_TRUE(current.contains(u"0A"_s)) << current.join(u'|').toStdString();
  EXPECT_TRUE(current.contains(u"8A"_s));
  EXPECT_TRUE(current.contains(u"Low current protection"_s));
  EXPECT_TRUE(current.contains(u"Max current"_s));
  const auto cells = page->powerList()->cells();
  ASSERT_EQ(cells.size(), 1);
  EXPECT_EQ(cells.first()->accessibleName(), u"1000W Total power protection · Auto power off"_s);
}

TEST_F(ElectricProtectionWidgetTest, NoRulesANonListOrAFailedLoadShowTheEmptyState) {
  // The three rows reach the same empty state by different ways: no rules, rules that the list
  // filters out, and loads that throw.
  const struct {
    const char* name;
    QList<PduPowerProtect> rules;
    bool fail;
  } rows[] = {{"empty", {}, false}, {"outlet rules only", {{2, 300, u"1,2"_s, 1}}, false}, {"failed", {}, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    rules = row.rules;
    failLoads = row.fail;
    open(stripRecord());
    ASSERT_NE(page->powerList()->emptyState(), nullptr);
    EXPECT_TRUE(shownTexts(page->powerList()).contains(u"No power protection configured"_s));
    EXPECT_TRUE(page->powerList()->cells().isEmpty());
    if (row.fail) {
      EXPECT_EQ(page->vdc(), PduVdcProtect::defaults()) << "a failed load keeps the defaults";
      EXPECT_EQ(page->current(), PduCurrentProtect::defaults());
    }
    // open() replaces the host pointer without deleting the old widget, so the row cleans up
    // itself. The pointer is nulled because TearDown deletes it again, which is harmless only for
    // null.
    delete host;
    host = nullptr;
  }
}

TEST_F(ElectricProtectionWidgetTest, ADeviceWithoutASerialNumberShowsTheDefaultsAndAsksNothing) {
  auto item = stripRecord();
  // With an empty serial number there is nothing to ask for, so the log must stay empty, while the
  // page still has to draw its panels from the defaults.
  item->sn.clear();
  open(item);
  EXPECT_TRUE(calls.isEmpty()) << calls.join(u'|').toStdString();
  EXPECT_EQ(page->vdc(), PduVdcProtect::defaults());
  EXPECT_TRUE(shownTexts(page->powerList()).contains(u"No power protection configured"_s));
}

TEST_F(ElectricProtectionWidgetTest, ASwitchTurnsAtOnceAndARefusalPutsBackOnlyItsOwnFlag) {
  // The record differs from the defaults on purpose. Hysteresis 3 and trigger 2 must travel with
  // the switch and survive the roll-back, and the lower limit starts on so that the second switch
  // turns the other way.
  vdc = PduVdcProtect::defaults().withUpperHysteresis(3).withUpperTriggerType(2).withLowerOn(true);
  open(pduRecord());
  // Half a second of delay keeps both saves in flight together, which is what lets their
  // roll-backs meet.
  saveDelayMs = 500;
  refusal = protection_test::httpError(500, {});
  ElectricProtectionTwoTogglePanel* panel = page->voltagePanel();
  toggle(panel->upperToggle());
  EXPECT_TRUE(panel->upperToggle()->toggle()->options().enabled) << "on at once";
  EXPECT_TRUE(panel->upperToggle()->toggle()->isEnabled()) << "the switch stays active while it saves";
  // Read as action 2 for the upper limit, hysteresis 3, on as 1, the serial number, trigger 2 and
  // the limit 240. Turning the switch sends the rest of that limit's record unchanged.
  EXPECT_EQ(calls.last(), u"saveVdc 2 3 1 J9PR00007003 2 240"_s);
  // A second change while the first runs: each failure puts back what its own change replaced.
  toggle(panel->lowerToggle());
  EXPECT_FALSE(panel->lowerToggle()->toggle()->options().enabled);
  EXPECT_EQ(calls.last(), u"saveVdc 1 0 0 J9PR00007003 1 190"_s);
  // 600 ms outlasts the 500 ms delay of both saves. Restoring a whole saved record instead of one
  // flag would fail below: the second change's copy already has the upper limit on, so it would
  // bring that back.
  advance(600);
  settleAll();
  EXPECT_FALSE(panel->upperToggle()->toggle()->options().enabled);
  EXPECT_TRUE(panel->lowerToggle()->toggle()->options().enabled);
  EXPECT_FALSE(page->vdc().upperOn);
  EXPECT_EQ(page->vdc().upperHysteresis, 3);
  EXPECT_TRUE(toastText().isEmpty()) << "no message on failure";

  // Without a refusal the same switch stays on, which shows that the earlier return to off came
  // from the failure and not from the reload of a stale record.
  refusal.reset();
  saveDelayMs = 0;
  toggle(panel->upperToggle());
  EXPECT_TRUE(page->vdc().upperOn);
  EXPECT_TRUE(toastText().isEmpty()) << "nor on success";
}

TEST_F(ElectricProtectionWidgetTest, TheLowerVoltageEditorAsksBeforeAPowerOffAndSavesWithHysteresisZero) {
  // The stored hysteresis of 4 is there to show that the editor does not carry it over: the save
  // further down sends 0.
  vdc = PduVdcProtect::defaults().withLowerHysteresis(4);
  open(pduRecord());
  click(page->voltagePanel()->lowerValueRow());
  settleAll();
  slide();
  auto* editor = shownEditor<EditVdcThresholdPage>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(page->stackPage()->stackedGeometry().left(), 0) << "slid all the way in";
  EXPECT_TRUE(shownTexts(editor).contains(u"Low voltage protection"_s));
  EXPECT_EQ(editor->picker()->rowText(0), u"90V"_s);
  EXPECT_EQ(editor->picker()->rowText(14), u"230V"_s);
  // Rows run from 90V in steps of 10, so 190V sits at (190 - 90) / 10 = 10, and the last row, 14,
  // is 90 + 140 = 230V.
  EXPECT_EQ(editor->picker()->selectedIndex(), 10);
  EXPECT_EQ(editor->picker()->objectName(), u"vdc_true"_s);
  EXPECT_EQ(editor->noticeText(), u"When voltage ≤190V, Alarm automatically"_s);
  EXPECT_TRUE(shownTexts(editor).contains(u"When voltage reaches 250V, protection will cut off the power automatically"_s));
  // One row further is 200V. The notice has to follow the wheel before anything is saved.
  turn(editor->picker(), 1);
  EXPECT_EQ(editor->chosenValue(), 200);
  EXPECT_EQ(editor->notice()->firstLine()->options().text, u"When voltage ≤200V, Alarm automatically"_s);

  click(editor->triggerCell()->cell());
  settleAll();
  passLock();
  EXPECT_TRUE(dialogTexts().contains(u"Trigger mode"_s)) << dialogTexts().join(u'|').toStdString();
  ASSERT_EQ(triggerOptions().size(), 2);
  EXPECT_EQ(triggerOptions().at(0)->title(), u"Alarm"_s);
  EXPECT_TRUE(triggerOptions().at(0)->isSelected());
  EXPECT_EQ(triggerOptions().at(1)->title(), u"Power off"_s);
  pickTrigger(1);
  EXPECT_EQ(alert(), nullptr);
  EXPECT_EQ(editor->chosenTriggerType(), 2);
  EXPECT_EQ(editor->noticeText(), u"When voltage ≤200V, Power off automatically"_s);
  EXPECT_TRUE(shownTexts(editor->triggerCell()).contains(u"Power off"_s));

  // The count is taken before the question opens, so that any request sent by Save or by Cancel
  // would show as a longer log.
  const qsizetype before = calls.size();
  click(editor->saveLink());
  settleAll();
  passLock();
  EXPECT_TRUE(dialogTexts().contains(u"Tip"_s));
  EXPECT_TRUE(dialogTexts().contains(u"When voltage is below 200V, power will be turned off automatically. Continue?"_s))
      << dialogTexts().join(u'|').toStdString();
  pressCancel();
  EXPECT_EQ(calls.size(), before) << "Cancel keeps the page and sends nothing";
  EXPECT_EQ(shownEditor<EditVdcThresholdPage>(), editor);

  click(editor->saveLink());
  settleAll();
  passLock();
  pressSure();
  settleAll();
  // Action 1 is the lower limit and trigger 2 the power-off. The on flag stays 0, as editing a
  // limit does not switch it on.
  EXPECT_TRUE(calls.contains(u"saveVdc 1 0 0 J9PR00007003 2 200"_s)) << calls.join(u'|').toStdString();
  EXPECT_EQ(toastText(), u"Saved"_s);
  slide();
  EXPECT_EQ(page->openOverlay(), nullptr) << "the editor slid out";
  EXPECT_FALSE(page->thresholdOverlay());
  EXPECT_TRUE(shownTexts(page->voltagePanel()).contains(u"200V"_s));
  // The first load belongs to open(), the second follows the save.
  EXPECT_EQ(calls.filter(u"getVdc"_s).size(), 2) << "reloaded after the save";
}

TEST_F(ElectricProtectionWidgetTest, RangeChecksRefuseWithDialogsForVoltageAndToastsForCurrent) {
  // Both lower limits start above their upper ones, 245 over 240 and 9 over 8. The editors can
  // then be saved untouched to reach the refusal.
  vdc = PduVdcProtect::defaults().withLowerLimit(245);
  cur = PduCurrentProtect::defaults().withLowerLimit(9);
  open(stripRecord());
  // On a strip the tabs are power 0, current 1 and voltage 2.
  page->tabController()->setIndex(2);
  settleAll();
  click(page->voltagePanel()->lowerValueRow());
  slide();
  auto* lower = shownEditor<EditVdcThresholdPage>();
  ASSERT_NE(lower, nullptr);
  click(lower->saveLink());
  settleAll();
  passLock();
  EXPECT_TRUE(dialogTexts().contains(u"Voltage too high"_s)) << dialogTexts().join(u'|').toStdString();
  EXPECT_TRUE(dialogTexts().contains(u"Voltage must be ≤ high voltage protection value (240V)"_s));
  pressSure();
  EXPECT_EQ(calls.filter(u"save"_s), QStringList{});

  vdc = PduVdcProtect::defaults().withLowerLimit(240);
  page->_closeAnyOverlay();
  slide();
  // The page shows the record it loaded: reload it by opening a fresh page.
  delete host;
  host = nullptr;
  open(stripRecord());
  page->tabController()->setIndex(2);
  settleAll();
  click(page->voltagePanel()->upperValueRow());
  slide();
  auto* upper = shownEditor<EditVdcThresholdPage>();
  ASSERT_NE(upper, nullptr);
  click(upper->saveLink());
  settleAll();
  passLock();
  EXPECT_TRUE(dialogTexts().contains(u"Voltage too low"_s));
  EXPECT_TRUE(dialogTexts().contains(u"Voltage must be ≥ low voltage protection value (240V)"_s));
  pressSure();

  // Changing the tab also closes the voltage editor still lying over the page, and the slide lets
  // it leave before the next row is clicked.
  page->tabController()->setIndex(1);
  slide();
  click(page->currentPanel()->lowerValueRow());
  slide();
  auto* current = shownEditor<EditCurrentThresholdPage>();
  ASSERT_NE(current, nullptr);
  click(current->saveLink());
  settleAll();
  EXPECT_EQ(toastText(), u"Min current must be less than max current"_s);
  // The fixture's log covers both pages opened here, so neither the voltage refusals nor the
  // current one sent a save.
  EXPECT_EQ(calls.filter(u"save"_s), QStringList{});
}

TEST_F(ElectricProtectionWidgetTest, CurrentWheelsFollowTheOtherLimitAndAnOffWheelValueSavesUnmoved) {
  const PduCurrentProtect defaults = PduCurrentProtect::defaults();
  // These editors are built directly, without page or router. With limits 0 and 8 the lower wheel
  // ends at 8 - 1 = 7 and the upper one starts at 0 + 1 = 1.
  EditCurrentThresholdPage lower(defaults, {.lower = true});
  EXPECT_EQ(lower.wheel(), (ProtectionWheel{0, 7, 1}));
  EXPECT_EQ(lower.picker()->rowText(7), u"7A"_s);
  EditCurrentThresholdPage upper(defaults, {.lower = false});
  EXPECT_EQ(upper.wheel(), (ProtectionWheel{1, 9, 1}));
  EXPECT_EQ(upper.picker()->objectName(), u"cur_false"_s);
  EXPECT_EQ(upper.noticeText(), u"When current ≥8A, Alarm automatically"_s);

  // Declared ahead of the editor because the onSave callback writes to it by reference and must
  // not outlive it.
  std::optional<ElectricProtectThresholdEditResult> handed;
  EditVdcThresholdPage offWheel(PduVdcProtect::defaults().withLowerLimit(195).withLowerOn(true),
                                {.lower = true, .onBack = {}, .onSave = [&](const auto& result) { handed = result; }});
  // 195 lies between two rows, (195 - 90) / 10 = 10.5, and the wheel takes the lower one. The
  // position is only for show: the result below still carries 195, since the wheel was not turned.
  EXPECT_EQ(offWheel.picker()->selectedIndex(), 10) << "195 V opens at 190 V";
  QCoro::Task<> saving = offWheel._save();
  settleAll();
  ASSERT_TRUE(handed);
  EXPECT_EQ(*handed, (ElectricProtectThresholdEditResult{1, 195, 0, 1, true}));
}

TEST_F(ElectricProtectionWidgetTest, ThePowerRuleEditorSavesTheRuleWholeAndCannotBeLeftWhileSaving) {
  rules = {{1, 850, u"0"_s, 1}};
  open(stripRecord());
  ASSERT_EQ(page->powerList()->cells().size(), 1);
  click(page->powerList()->cells().first());
  settleAll();
  slide();
  auto* editor = shownEditor<PowerProtectEditWidget>();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(shownTexts(editor).contains(u"Edit total power protection"_s));
  // The wheel starts at 100W in steps of 100, so 850W gives (850 - 100) / 100 = 7.5 and opens at
  // row 7. The notice and the save keep the exact 850.
  EXPECT_EQ(editor->picker()->selectedIndex(), 7) << "850 W opens at 800 W";
  EXPECT_EQ(editor->noticeText(), u"When power reaches 850W, Alarm automatically"_s);
  EXPECT_EQ(editor->picker()->rowText(0), u"100W"_s);

  click(editor->triggerCell()->cell());
  settleAll();
  passLock();
  EXPECT_TRUE(dialogTexts().contains(u"Trigger mode"_s));
  pickTrigger(1);
  click(editor->saveLink());
  settleAll();
  passLock();
  EXPECT_TRUE(dialogTexts().contains(u"When power reaches 850W, power will be turned off automatically. Continue?"_s))
      << dialogTexts().join(u'|').toStdString();
  pressCancel();
  EXPECT_TRUE(calls.filter(u"updateRule"_s).isEmpty());

  // The two seconds hold the save open long enough to look at the editor while it is busy.
  saveDelayMs = 2000;
  click(editor->saveLink());
  settleAll();
  passLock();
  pressSure();
  settleAll();
  EXPECT_EQ(calls.filter(u"updateRule"_s), QStringList{u"updateRule 1 850 J5PA00007002 2"_s});
  EXPECT_TRUE(editor->isSaving());
  EXPECT_FALSE(editor->nav()->backButton()->isVisible()) << "no way back while saving";
  EXPECT_FALSE(editor->saveLink()->isEnabled());
  // turn() gives up after the first notch that moves nothing, so a locked wheel ends the call
  // instead of hanging it.
  protection_test::ProtectionFixture::turn(editor->picker(), 2);
  EXPECT_EQ(editor->picker()->selectedIndex(), 7) << "the wheel ignores input while saving";
  EXPECT_EQ(editor->power(), 850);
  const qsizetype loads = calls.filter(u"getRules"_s).size();
  // 2100 ms passes the 2000 ms delay, after which the save completes, the editor slides out and
  // the list loads once more.
  advance(2100);
  settleAll();
  EXPECT_EQ(toastText(), u"Saved"_s);
  slide();
  EXPECT_EQ(page->openOverlay(), nullptr);
  EXPECT_EQ(calls.filter(u"getRules"_s).size(), loads + 1) << "the list loads again";
  EXPECT_EQ(page->reloadCounter(), 1);
  ASSERT_EQ(page->powerList()->cells().size(), 1);
  EXPECT_EQ(page->powerList()->cells().first()->subtitleLine(), u"Total power protection · Auto power off"_s);
}

TEST_F(ElectricProtectionWidgetTest, RulesOpenTheirWheelHeldTo100Through1100) {
  const struct {
    qint64 power;
    // Row n stands for 100 + 100n watts. 0 and 50 lie below the wheel and are held to row 0, 1500
    // lies above it and is held to row 10, which is 1100W.
    int row;
  } rows[] = {{0, 0}, {50, 0}, {1500, 10}, {850, 7}};
  for (const auto& row : rows) {
    PowerProtectEditWidget editor(stripRecord(), {1, row.power, u"0"_s, 1}, [] {}, [] {});
    EXPECT_EQ(editor.picker()->selectedIndex(), row.row) << row.power;
    EXPECT_EQ(editor.power(), row.power) << "unmoved, the rule's own wattage is what saves";
  }
}

TEST_F(ElectricProtectionWidgetTest, StackedEditorsCloseOnATabChangeAndStayOpenWithTheChoiceWhenASaveFails) {
  open(stripRecord());
  page->tabController()->setIndex(2);
  settleAll();
  click(page->voltagePanel()->upperValueRow());
  settleAll();
  // 150 ms is well short of the 400 ms that slide() waits, so the editor is caught between both
  // ends.
  advance(150);
  settleAll();
  const QRect midSlide = page->stackPage()->stackedGeometry();
  EXPECT_GT(midSlide.left(), 0) << "mid-slide";
  EXPECT_LT(midSlide.left(), page->width());
  slide();
  ASSERT_NE(page->openOverlay(), nullptr);
  page->tabController()->setIndex(1);
  settleAll();
  slide();
  EXPECT_EQ(page->openOverlay(), nullptr) << "another tab closes the editor";
  EXPECT_FALSE(page->thresholdOverlay());

  const struct {
    std::optional<PHttpError> refusal;
    const char* toast;
  } rows[] = {{protection_test::httpError(500, {}), "Save failed"}, {plugResult(4), "Missing parameter"}};
  // The first refusal is an HTTP 500 with an empty body and gives the general message. The second
  // has status 200 with a result code of 4 in its body, and that code picks the message.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.toast);
    refusal = row.refusal;
    click(page->currentPanel()->upperValueRow());
    slide();
    auto* editor = shownEditor<EditCurrentThresholdPage>();
    ASSERT_NE(editor, nullptr);
    // Two rows down from the default 8A is 6A, which is no longer the stored value, so the checks
    // below can tell a kept choice from a reset one.
    turn(editor->picker(), -2);
    EXPECT_EQ(editor->chosenValue(), 6);
    click(editor->saveLink());
    settleAll();
    EXPECT_EQ(toastText(), QString::fromLatin1(row.toast));
    slide();
    EXPECT_EQ(shownEditor<EditCurrentThresholdPage>(), editor) << "the editor stays";
    EXPECT_EQ(editor->chosenValue(), 6);
    EXPECT_FALSE(page->isLoading());
    EXPECT_EQ(page->current(), PduCurrentProtect::defaults()) << "nothing replaced";
    // Closing the editor makes the next row open a new one, starting again from 8A.
    page->_closeAnyOverlay();
    slide();
  }
}

TEST_F(ElectricProtectionWidgetTest, PushedEditorsReturnTheirResultAndHaveClosedBeforeTheSaveFails) {
  open(pduRecord(), true);
  EXPECT_EQ(page->stackPage(), nullptr);
  refusal = protection_test::httpError(500, {});
  click(page->voltagePanel()->upperValueRow());
  settleAll();
  passLock();
  auto* editor = shownEditor<EditVdcThresholdPage>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->wheel(), (ProtectionWheel{200, 240, 10}));
  turn(editor->picker(), -1);
  click(editor->saveLink());
  settleAll();
  passLock();
  // A pushed editor hands its result to the page and is gone before the request ends. A failure
  // can then only show a toast and leave the page at 240, unlike a stacked editor, which stays
  // open with its choice.
  EXPECT_EQ(shownEditor<EditVdcThresholdPage>(), nullptr) << "popped with its result";
  EXPECT_TRUE(calls.contains(u"saveVdc 2 0 0 J9PR00007003 1 230"_s)) << calls.join(u'|').toStdString();
  EXPECT_EQ(toastText(), u"Save failed"_s);
  EXPECT_EQ(page->vdc().upperLimit, 240);

  // The page does not close itself: its back button runs the onBack callback, which the fixture
  // counts.
  click(page->backButton());
  EXPECT_EQ(backs, 1);
}

}  // namespace

namespace {

TEST_F(ElectricProtectionWidgetTest, APushedRuleEditorPopsOnceSavedAndTheListLoadsAgain) {
  rules = {{3, 1000, u"0"_s, 1}};
  open(stripRecord(), true);
  ASSERT_EQ(page->powerList()->cells().size(), 1);
  click(page->powerList()->cells().first());
  settleAll();
  passLock();
  auto* editor = shownEditor<PowerProtectEditWidget>();
  ASSERT_NE(editor, nullptr) << "pushed as a page of its own";
  const qsizetype loads = calls.filter(u"getRules"_s).size();
  // Two rows down from 1000W is 800W. With the alarm trigger left as it is, no question is asked
  // and the save goes out directly.
  turn(editor->picker(), -2);
  click(editor->saveLink());
  settleAll();
  passLock();
  EXPECT_EQ(calls.filter(u"updateRule"_s), QStringList{u"updateRule 3 800 J5PA00007002 1"_s});
  EXPECT_EQ(shownEditor<PowerProtectEditWidget>(), nullptr) << "popped";
  EXPECT_EQ(calls.filter(u"getRules"_s).size(), loads + 1);
  ASSERT_EQ(page->powerList()->cells().size(), 1);
  // The cloud changed its own rule during the save, so 800 in the cell comes from the second load.
  EXPECT_EQ(page->powerList()->cells().first()->rule().power, 800);
}

}  // namespace
