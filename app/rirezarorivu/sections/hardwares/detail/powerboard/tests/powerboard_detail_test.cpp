// The power-strip detail page through its real widgets: one card per outlet (a record's outlet
// count held to 64), each outlet's countdown read at once and shown, a failed read keeping what
// is shown, the reads after a switch in their order, a pushed switch ending only its outlet's
// countdown, and the remark dialog.

#include <QtCore/QDir>

#include "pexa_theme_extension.h"
#include "powerboard_detail_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {


// Outlets 0 and 3 are on, 3 has a running countdown and 1 an ended one, so each card differs from
// its neighbours and a mix-up of indexes would show. Labels count from 1: index 0 is S1 and index
// 3 is S4.
TEST_F(PowerboardDetailTest, OneCardPerOutletWithItsRemarkStateAndCountdown) {
  onOutlets = {0, 3};
  countdowns.insert(3, running(3930, 0));
  PlugCntDown ended;
  ended.count = 0;
  ended.remain = 0;
  ended.action = 1;
  countdowns.insert(1, ended);
  open(strip(4));
  ASSERT_TRUE(settled(4));
  // settled() only proves that the reads were sent. The countdown text of the last card is what
  // shows that their answers reached the page.
  ASSERT_TRUE(vn::test::waitUntil([&] { return page->cards().size() == 4 && countdownOf(page->cards()[3]) != u"--"_s; }));
  const QList<PowerboardOutletCard*> cards = page->cards();
  EXPECT_EQ(cards[0]->findChild<vn::kit::KitText*>(u"powerboardOutletNumber"_s)->options().text, u"S1"_s);
  EXPECT_EQ(cards[3]->findChild<vn::kit::KitText*>(u"powerboardOutletNumber"_s)->options().text, u"S4"_s);
  EXPECT_EQ(cards[2]->findChild<vn::kit::KitText*>(u"powerboardOutletRemarkText"_s)->options().text, u"打印机 Printer"_s);
  EXPECT_EQ(cards[0]->findChild<vn::kit::KitText*>(u"powerboardOutletRemarkText"_s)->options().text, u"Note"_s);
  EXPECT_TRUE(cards[0]->isOn());
  EXPECT_FALSE(cards[1]->isOn());
  EXPECT_TRUE(cards[0]->switchWidget()->options().isOn);
  EXPECT_EQ(cards[1]->switchWidget()->options().plugIndex, 1);
  // 3930 s is 65 minutes and 30 seconds, shown as 1h5m with the odd seconds dropped.
  EXPECT_EQ(countdownOf(cards[3]), u"Turn off in 1h5m"_s);
  EXPECT_EQ(countdownOf(cards[1]), u"--"_s) << "a countdown with nothing left is none";
  EXPECT_EQ(countdownOf(cards[0]), u"--"_s);
  EXPECT_EQ(cards[2]->bindField()->findChild<vn::kit::KitText*>(u"powerboardOutletBindValue"_s)->options().text,
            u"Tap to bind"_s);
  EXPECT_EQ(cards[0]->findChild<vn::kit::KitText*>(u"powerboardOutletPower"_s), nullptr) << "no power on a strip";
}

// Both the cards and the countdown reads are held to the limit: 100 and 100000 give 64, -3 gives
// none and 24 passes unchanged. Checking the reads as well matters, because a page could show 64
// cards and still send a request for each claimed outlet.
TEST_F(PowerboardDetailTest, AnOutletCountBeyondSixtyFourShowsAndReadsSixtyFour) {
  struct Case {
    qint64 outlets;
    qint64 shown;
  };
  for (const Case& c : {Case{100, 64}, Case{100000, 64}, Case{-3, 0}, Case{24, 24}}) {
    SCOPED_TRACE(c.outlets);
    calls.clear();
    // open() overwrites the pointer, so the page of the previous case has to be deleted here. The
    // list is cleared before that, so its reads are not counted for the next case.
    delete page;
    page = nullptr;
    open(strip(c.outlets, u"J9Pro"_s));
    ASSERT_TRUE(vn::test::waitUntil([&] { return calls.contains(u"get_plug_status"_s); }));
    // For the case with no outlets the count below is right from the start. These turns of the
    // event loop give an unwanted read the chance to appear first.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(vn::test::waitUntil([&] { return countReads() == c.shown; }, 2000)) << countReads();
    EXPECT_EQ(page->cards().size(), c.shown);
  }
}

// The reads of one round count together: if one outlet's read fails, new answers from the others
// are dropped too and the page keeps the countdowns it had.
TEST_F(PowerboardDetailTest, AFailedCountdownReadKeepsTheCountdownsShown) {
  countdowns.insert(3, running(3930, 0));
  open(strip(4));
  ASSERT_TRUE(settled(4));
  ASSERT_TRUE(vn::test::waitUntil([&] { return page->outletCntDowns().size() == 1; }));
  // Outlet 3 would now answer 60 s while outlet 1 fails. The 3930 s found below show that the good
  // answer was not taken on its own.
  countdowns.insert(3, running(60, 1));
  failRead = 1;
  QCoro::Task<> reading = page->_getPlugCntDowns();
  // `calls` was not cleared, so the total is the four reads of the opening plus the four of this
  // round, the failed one included.
  ASSERT_TRUE(settled(8));
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(page->outletCntDowns().value(3).remain, 3930);
  EXPECT_EQ(countdownOf(page->cards()[3]), u"Turn off in 1h5m"_s);
}

TEST_F(PowerboardDetailTest, ASwitchDeletesItsRunningCountdownThenReadsStatusAndCountdowns) {
  countdowns.insert(2, running(600, 0));
  open(strip(4));
  ASSERT_TRUE(settled(4));
  ASSERT_TRUE(vn::test::waitUntil([&] { return page->outletCntDowns().size() == 1; }));
  calls.clear();
  // The script forgets the countdown while the page still holds it. The page's own copy is what
  // makes it send the delete, and the reads that follow then find none.
  countdowns.remove(2);
  onOutlets = {2};
  QCoro::Task<> after = page->_onOutletSwitchFinished(2);
  ASSERT_TRUE(vn::test::waitUntil([&] { return countReads() == 4; }));
  // The delete has to come before the reads, or they could bring back the countdown that the
  // switch has just ended.
  EXPECT_EQ(calls.mid(0, 2), (QStringList{u"plug_cntdown_del 2"_s, u"get_plug_status"_s}));
  ASSERT_TRUE(vn::test::waitUntil([&] { return page->cards().size() == 4 && page->cards()[2]->isOn(); }));
  // Without a running countdown only the reads follow.
  calls.clear();
  QCoro::Task<> again = page->_onOutletSwitchFinished(1);
  ASSERT_TRUE(vn::test::waitUntil([&] { return countReads() == 4; }));
  EXPECT_EQ(calls.first(), u"get_plug_status"_s);
  EXPECT_FALSE(calls.join(u' ').contains(u"plug_cntdown_del"_s));
}

// A push is told apart from a switch made on the page: it deletes the countdown of its own outlet
// and sends no reads at all. Outlet 1 keeps its countdown as the control.
TEST_F(PowerboardDetailTest, APushedSwitchEndsOnlyThatOutletsCountdown) {
  countdowns.insert(1, running(600, 0));
  countdowns.insert(3, running(900, 1));
  open(strip(4));
  ASSERT_TRUE(settled(4));
  ASSERT_TRUE(vn::test::waitUntil([&] { return page->outletCntDowns().size() == 2; }));
  calls.clear();
  ASSERT_TRUE(detail->onOutletSwitched);
  // The page installs this receiver on the view model when it opens; calling it stands for a
  // switch reported from outside the page.
  detail->onOutletSwitched(3);
  ASSERT_TRUE(vn::test::waitUntil([&] { return calls.contains(u"plug_cntdown_del 3"_s); }));
  // Comparing the whole list also rules out a delete for outlet 1 and any read after the push.
  EXPECT_EQ(calls, QStringList{u"plug_cntdown_del 3"_s});
  EXPECT_TRUE(HardwareDetailViewModel::isRunningCountdown(page->outletCntDowns().value(1)));
  EXPECT_FALSE(page->outletCntDowns().contains(3));
  ASSERT_TRUE(vn::test::waitUntil([&] { return countdownOf(page->cards()[3]) == u"--"_s; }));
  // The view model outlives the page, so a receiver left behind would call into a deleted widget.
  // The pointer is cleared so that TearDown does not delete the page twice.
  delete page;
  page = nullptr;
  EXPECT_FALSE(detail->onOutletSwitched) << "the page takes its receiver with it";
}

TEST_F(PowerboardDetailTest, TheRemarkDialogSendsOnlyAChangedTextAndKeepsAFailure) {
  open(strip(4));
  ASSERT_TRUE(settled(4));
  calls.clear();
  // Polls until the dialog exists in the window and gives null if it never comes, so the callers
  // assert on the result before using it.
  auto dialog = [this]() -> vn::kit::ModifyValueDialogHost* {
    vn::kit::ModifyValueDialogHost* host = nullptr;
    vn::test::waitUntil([&] { return (host = root()->window()->findChild<vn::kit::ModifyValueDialogHost*>()) != nullptr; });
    return host;
  };
  // Inserting over a full selection replaces the old text instead of adding to it.
  auto type = [](vn::kit::ModifyValueDialogHost* host, const QString& text) {
    QLineEdit* edit = host->field()->lineEdit();
    edit->selectAll();
    edit->insert(text);
  };
  ASSERT_TRUE(vn::test::waitUntil([&] { return page->cards().size() == 4; }));
  click(page->cards()[2]->remarkArea());
  vn::kit::ModifyValueDialogHost* host = dialog();
  ASSERT_NE(host, nullptr);
  EXPECT_TRUE(vn::test::waitUntil([&] { return host->field()->lineEdit()->text() == u"打印机 Printer"_s; }))
      << host->field()->lineEdit()->text().toStdString();
  // The stored remark has one blank at each end and the typed one has two. As raw strings they
  // differ, so an empty `calls` shows that the comparison is made on trimmed texts.
  type(host, u"  打印机 Printer  "_s);
  click(host->saveButton());
  ASSERT_TRUE(vn::test::waitUntil([&] { return root()->window()->findChild<vn::kit::ModifyValueDialogHost*>() == nullptr; }));
  EXPECT_TRUE(calls.isEmpty()) << "blanks added are no change";

  // The same outlet's editor opens again once the first has gone.
  advance(1000);
  passLock();
  click(page->cards()[2]->remarkArea());
  host = dialog();
  ASSERT_NE(host, nullptr) << "a second remark dialog opens";
  type(host, u"Plotter"_s);
  click(host->saveButton());
  ASSERT_TRUE(vn::test::waitUntil([&] { return calls == QStringList{u"set-socket-memo 2 Plotter"_s}; }))
      << calls.join(u", "_s).toStdString();
}

// A refusal leaves the dialog open with its message, and the record is not touched until a save is
// accepted. The same dialog can then send the text again.
TEST_F(PowerboardDetailTest, ARefusedRemarkKeepsTheDialogWithTheMessage) {
  open(strip(4));
  ASSERT_TRUE(settled(4));
  calls.clear();
  auto dialog = [this]() -> vn::kit::ModifyValueDialogHost* {
    vn::kit::ModifyValueDialogHost* host = nullptr;
    vn::test::waitUntil([&] { return (host = root()->window()->findChild<vn::kit::ModifyValueDialogHost*>()) != nullptr; });
    return host;
  };
  auto type = [](vn::kit::ModifyValueDialogHost* host, const QString& text) {
    QLineEdit* edit = host->field()->lineEdit();
    edit->selectAll();
    edit->insert(text);
  };
  ASSERT_TRUE(vn::test::waitUntil([&] { return page->cards().size() == 4; }));
  remarkAnswer = u"Save failed"_s;
  click(page->cards()[2]->remarkArea());
  vn::kit::ModifyValueDialogHost* host = dialog();
  ASSERT_NE(host, nullptr);
  type(host, u"Plotter"_s);
  click(host->saveButton());
  ASSERT_TRUE(vn::test::waitUntil([&] { return host->error() == u"Save failed"_s; }));
  EXPECT_EQ(calls, QStringList{u"set-socket-memo 2 Plotter"_s});
  // The stored text still has its outer blanks, so neither the new remark nor a trimmed copy of
  // the old one was written to the record.
  EXPECT_EQ(page->device()->memos->value(2), u" 打印机 Printer "_s) << "a refused remark is not kept";

  remarkAnswer.reset();
  // Nothing is typed again: the dialog still holds "Plotter" from the refused try. With
  // remarkAnswer empty the save is accepted, the dialog closes, and record and card both take the
  // new text.
  click(host->saveButton());
  ASSERT_TRUE(vn::test::waitUntil([&] { return root()->window()->findChild<vn::kit::ModifyValueDialogHost*>() == nullptr; }));
  EXPECT_EQ(page->device()->memos->value(2), u"Plotter"_s);
  ASSERT_TRUE(vn::test::waitUntil([&] {
    return page->cards().size() == 4 &&
           page->cards()[2]->findChild<vn::kit::KitText*>(u"powerboardOutletRemarkText"_s)->options().text == u"Plotter"_s;
  }));
}

// When a countdown runs out, the page changes the outlet's status by itself according to the
// action, and asks the device nothing. Time is moved by hand, so the test decides in which second
// each one ends.
TEST_F(PowerboardDetailTest, RunningCountdownsTickAndAnExpiredOneSwitchesItsOutletWithoutARead) {
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  // In place before open(), so that the page's ticker starts on the manual clock.
  vn::toolkit::ScopedTimeSource scoped(clock);
  countdowns.insert(1, running(2, 1));   // turns S2 on
  countdowns.insert(3, running(3, 0));   // turns S4 off
  countdowns.insert(2, running(600, 1));
  onOutlets = {3};
  open(strip(4));
  ASSERT_TRUE(settled(4));
  ASSERT_TRUE(vn::test::waitUntil([&] { return page->outletCntDowns().size() == 3; }));
  EXPECT_TRUE(page->cntDownTicker().isTicking());
  ASSERT_TRUE(vn::test::waitUntil([&] { return page->cards().size() == 4; }));
  // Outlet 2 is the one to watch here: with 600 s left, its countdown is still running after every
  // step of the clock in this test.
  const std::optional<double> start = page->cards()[2]->switchWidget()->options().countdownProgress;
  ASSERT_TRUE(start.has_value());
  clock->advance(1000);
  const std::optional<double> later = page->cards()[2]->switchWidget()->options().countdownProgress;
  ASSERT_TRUE(later.has_value());
  EXPECT_NE(*later, *start) << "the ring moves every second";

  calls.clear();
  // With the second already passed this makes 3 s, enough for the countdowns of 2 s and 3 s to
  // end. Outlet 2 has 597 s left and stays as the ticker's one key.
  clock->advance(2000);
  ASSERT_TRUE(vn::test::waitUntil([&] { return page->outletCntDowns().size() == 1; }));
  EXPECT_TRUE(page->outletCntDowns().contains(2));
  EXPECT_EQ(page->cntDownTicker().keys(), QList<qint64>{2});
  const PlugStatus* shown = &*detail->selectedHardwareOutletStatus();
  EXPECT_EQ(shown->getOutlet(1)->status, 1) << "a switch-on countdown turns its outlet on";
  EXPECT_EQ(shown->getOutlet(3)->status, 0) << "any other turns it off";
  ASSERT_TRUE(vn::test::waitUntil([&] { return page->cards().size() == 4 && page->cards()[1]->isOn(); }));
  EXPECT_FALSE(page->cards()[3]->isOn());
  EXPECT_EQ(countdownOf(page->cards()[1]), u"--"_s);
  EXPECT_TRUE(calls.isEmpty()) << calls.join(u", "_s).toStdString();

  // A countdown the page no longer holds changes nothing.
  page->_applyLocalUpdatesAfterCountdownExpired({0, 1});
  // Outlet 1 ran out earlier and outlet 0 never had a countdown. Both keep their status, 1 and 0,
  // so naming an outlet as expired is not enough to switch it.
  EXPECT_EQ(detail->selectedHardwareOutletStatus()->getOutlet(1)->status, 1);
  EXPECT_EQ(detail->selectedHardwareOutletStatus()->getOutlet(0)->status, 0);
}

// Opening the timing page reads one outlet's countdown, while going back reads all four, since a
// countdown may have been set or cancelled in between.
TEST_F(PowerboardDetailTest, TheCountdownFieldOpensTheOutletsTimingPageAndItsBackReadsTheCountdowns) {
  open(strip(4));
  ASSERT_TRUE(settled(4));
  ASSERT_TRUE(vn::test::waitUntil([&] { return page->cards().size() == 4; }));
  calls.clear();
  click(page->cards()[2]->countdownField());
  ASSERT_EQ(page->shownStackPage(), PowerboardStackPageType::timingList);
  EXPECT_EQ(page->selectedOutletIndex(), 2);
  PowerboardTimingCountdownWidget* timing = nullptr;
  ASSERT_TRUE(vn::test::waitUntil([&] { return (timing = page->findChild<PowerboardTimingCountdownWidget*>()) != nullptr; }));
  EXPECT_EQ(timing->tabBar()->tabs(), (QStringList{u"Countdown"_s, u"Timer"_s}));
  EXPECT_EQ(timing->selectedIndex(), 0);
  ASSERT_TRUE(vn::test::waitUntil([&] { return calls.contains(u"plug_cntdown_get 2"_s); }))
      << "the countdown tab reads its outlet's countdown: " << calls.join(u", "_s).toStdString();
  // Cleared so that the single read made by the countdown tab is not counted among the four that
  // follow the way back.
  calls.clear();
  click(timing->backButton());
  ASSERT_TRUE(vn::test::waitUntil([&] { return !page->shownStackPage() && countReads() == 4; }, 3000))
      << calls.join(u", "_s).toStdString();
}

// The timing page is built directly here, without the detail page around it. Two things decide
// what shows: the add button depends on the tab, and the header is hidden only while the timer tab
// is selected with its editor open.
TEST_F(PowerboardDetailTest, TheTimingPageShowsAddOnlyOnTimersAndHidesItsHeaderWhileTheEditorIsOpen) {
  auto device = strip(4);
  auto* timing = new PowerboardTimingCountdownWidget({.device = device,
                                                      .outletIndex = 1,
                                                      .onBack = [] {},
                                                      .isPortrait = true,
                                                      .cntDownOps = {.add = {}, .del = {}, .get = [](qint64, QString) -> QCoro::Task<PlugCntDown> {
                                                                       co_return PlugCntDown{};
                                                                     }}},
                                                     root()->findChild<QWidget*>());
  // The widget also has a parent, but this owner deletes it at the end of the test; a destroyed
  // QWidget leaves its parent's child list, so it is not deleted twice.
  std::unique_ptr<QWidget> owner(timing);
  timing->resize(296, 600);
  timing->show();
  EXPECT_FALSE(timing->addButton()->isVisible()) << "no add on the countdown tab";
  EXPECT_TRUE(timing->header()->isVisible());
  // The click goes to the centre of the second label, so the tab changes by a real hit on the bar
  // and not by a call to selectTab().
  click(timing->tabBar(), timing->tabBar()->labelBox(1).center().toPoint());
  EXPECT_EQ(timing->selectedIndex(), 1);
  EXPECT_TRUE(timing->addButton()->isVisible());
  click(timing->addButton());
  ASSERT_TRUE(vn::test::waitUntil([&] { return timing->timeList()->editorOpen(); }));
  EXPECT_TRUE(timing->editorOpen());
  EXPECT_FALSE(timing->header()->isVisible()) << "the editor has the whole page";
  // Back on the countdown tab the header shows again, the editor still open behind it.
  timing->selectTab(0);
  EXPECT_TRUE(timing->header()->isVisible());
  EXPECT_FALSE(timing->addButton()->isVisible());
  // The editor was not closed by leaving the tab, so coming back hides the header again without
  // another click on add.
  timing->selectTab(1);
  EXPECT_FALSE(timing->header()->isVisible());
  timing->timeList()->hideStackPage();
  ASSERT_TRUE(vn::test::waitUntil([&] { return !timing->editorOpen(); }));
  EXPECT_TRUE(timing->header()->isVisible());
}

// The outlet's status read fails here (no device answers it) while its countdown read reports one
// running: the countdown tab shows the ring and "Cancel", not a picker offering a second countdown.
// A countdown read that fails as well leaves the picker.
TEST_F(PowerboardDetailTest, TheCountdownTabShowsARunningCountdownWhenOnlyTheStatusReadFails) {
  auto device = strip(4);
  // The flag is captured by value because the read runs later, from the options kept by the
  // widget, when this function has long returned.
  const auto timingPage = [&](bool countdownFails) {
    return new PowerboardTimingCountdownWidget(
        {.device = device,
         .outletIndex = 3,
         .onBack = [] {},
         .isPortrait = true,
         .cntDownOps = {.add = {}, .del = {}, .get = [countdownFails](qint64, QString) -> QCoro::Task<PlugCntDown> {
                          if (countdownFails) throw std::runtime_error("read failed");
                          co_return running(3930, 0);
                        }}},
        root()->findChild<QWidget*>());
  };
  std::unique_ptr<QWidget> owner(timingPage(false));
  auto* timing = static_cast<PowerboardTimingCountdownWidget*>(owner.get());
  timing->resize(296, 600);
  timing->show();
  PlugOutletCountdownPanel* panel = timing->countdownPanel();
  // The panel counts as loaded after failed reads too, so the same wait serves both halves of the
  // test.
  ASSERT_TRUE(vn::test::waitUntil([&] { return panel->loaded(); }, 5000));
  EXPECT_TRUE(panel->running());
  EXPECT_EQ(panel->button()->options().text, u"Cancel"_s);
  // The caption follows the action of the countdown that was read: 0 is a turning off.
  EXPECT_EQ(panel->runningView()->caption(), u"before turning off"_s);

  // The second page is built before the first one is destroyed. `timing` and `panel` point to
  // deleted widgets from here until they are set again in the next lines.
  owner.reset(timingPage(true));
  timing = static_cast<PowerboardTimingCountdownWidget*>(owner.get());
  timing->show();
  panel = timing->countdownPanel();
  ASSERT_TRUE(vn::test::waitUntil([&] { return panel->loaded(); }, 5000));
  EXPECT_FALSE(panel->running());
  EXPECT_EQ(panel->button()->options().text, u"Start countdown"_s);
}

// The line is centred on its box and keeps its width of 24. For the box at 10 with width 60 the
// centre is 40, so it starts at 28, and with height 32 and thickness 2 its top is at 30. A box 12
// wide has its centre at 16, so the line starts at 4 and reaches past both sides. A box without
// width gets no line.
TEST(PowerboardTimingUnderline, IsAlwaysTwentyFourWideCentredAndFlushWithTheBottom) {
  const PowerboardTimingUnderlinePainter painter(Qt::black, 2);
  struct Case {
    QRectF box;
    QRectF line;
  };
  for (const Case& c : {Case{QRectF(10, 0, 60, 32), QRectF(28, 30, 24, 2)},
                        Case{QRectF(10, 0, 12, 32), QRectF(4, 30, 24, 2)},
                        Case{QRectF(10, 0, 0, 32), QRectF()}}) {
    EXPECT_EQ(painter.underlineRect(c.box), c.line) << c.box.width();
  }
}

// The order after the confirmation is the rule here: the switch of all first, then the deletes of
// the running countdowns, then the status and countdown reads.
TEST_F(PowerboardDetailTest, APduSwitchesEveryOutletAfterTheConfirmationAndEndsTheRunningCountdowns) {
  countdowns.insert(1, running(600, 0));
  countdowns.insert(3, running(900, 1));
  open(strip(4, u"J9Pro"_s));
  ASSERT_TRUE(settled(4));
  // The model given to strip() is what brings the icon: "J9Pro" has a switch of all, the default
  // "J5Pro" has none.
  ASSERT_TRUE(vn::test::waitUntil([&] { return page->outletCntDowns().size() == 2 && page->allPowerIcon(); }));
  PowerboardAllPowerNavIconWidget* icon = page->allPowerIcon();
  EXPECT_EQ(icon->tooltip()->options().message, u"Power all on / Power all off"_s);
  EXPECT_EQ(icon->tooltip()->options().waitMs, 500);
  click(icon->button());
  advance(0);
  ASSERT_TRUE(vn::test::waitUntil([] { return PexaPopMenuMgr::instance().menu() != nullptr; }));
  PexaPopMenu* menu = PexaPopMenuMgr::instance().menu();
  ASSERT_NE(menu->row(1), nullptr);
  click(menu->row(1));
  ASSERT_TRUE(vn::test::waitUntil([&] { return alert() != nullptr; }));
  EXPECT_EQ(alert()->options().title, u"Turn off all PDU power"_s);
  EXPECT_EQ(alert()->options().content,
            u"If any outlet is bound to a device, powering off will cut its power. Continue?"_s);
  calls.clear();
  // The page keeps its own two countdowns until it acts, so both deletes are still sent. The reads
  // that follow find none.
  countdowns.clear();
  pressSure();
  ASSERT_TRUE(vn::test::waitUntil([&] { return !page->allOperating() && countReads() == 4; }, 3000))
      << calls.join(u", "_s).toStdString();
  // Guards the fixed positions used below; with fewer entries they would reach past the end of the
  // list.
  ASSERT_GE(calls.size(), 4);
  EXPECT_EQ(calls.first(), u"all-switch/J5PA00007002/close"_s);
  // The two deletes fill places 1 and 2 in either order, so they are compared as a set. The status
  // read must come after both.
  EXPECT_EQ(QSet<QString>(calls.begin() + 1, calls.begin() + 3),
            (QSet<QString>{u"plug_cntdown_del 1"_s, u"plug_cntdown_del 3"_s}));
  EXPECT_EQ(calls.at(3), u"get_plug_status"_s);
  EXPECT_TRUE(page->outletCntDowns().isEmpty());
  EXPECT_FALSE(page->loadingOverlay()->isVisible());
}

TEST_F(PowerboardDetailTest, ASwitchOfAllShowsItsFailureAndDropsASecondRequestWhileBusy) {
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scoped(clock);
  // Gives the page a running countdown that a successful switch would delete, so the missing
  // delete after each failure below means something.
  countdowns.insert(1, running(600, 0));
  open(strip(4, u"J9Pro"_s));
  ASSERT_TRUE(settled(4));
  ASSERT_TRUE(vn::test::waitUntil([&] { return page->outletCntDowns().size() == 1; }));

  // Held past the 30-second limit: timed out, countdowns neither deleted nor read again.
  calls.clear();
  // One second longer than the limit. The clock first goes 30 s, where the page gives up, and then
  // 1 s more, where the held request ends late and must not start any deletes or reads.
  allHoldMs = 31'000;
  QCoro::Task<> first = page->_operateAllPlug(true);
  EXPECT_TRUE(page->allOperating());
  EXPECT_TRUE(page->loadingOverlay()->isVisible()) << "the overlay covers the page";
  EXPECT_FALSE(page->allPowerIcon()->isIconEnabled());
  // Asks for the opposite state on purpose: had it been queued or sent, a "close" entry would
  // appear in `calls`.
  QCoro::Task<> second = page->_operateAllPlug(false);
  EXPECT_EQ(calls, QStringList{u"all-switch/J5PA00007002/open"_s}) << "a second request while busy sends nothing";
  clock->advance(30'000);
  ASSERT_TRUE(vn::test::waitUntil([&] { return !page->allOperating(); }));
  EXPECT_EQ(toastText(), u"Request timed out"_s);
  clock->advance(1'000);
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(calls, QStringList{u"all-switch/J5PA00007002/open"_s});
  EXPECT_TRUE(page->allPowerIcon()->isIconEnabled());

  struct Case {
    PHttpError error;
    bool on;
    QString toast;
  };
  allHoldMs = 0;
  // A message from the service is trimmed and shown. The text "NULL" counts as no message, as does
  // a missing one, and the toast then falls back to a wording that depends on the direction, on or
  // off.
  for (const Case& c : {Case{serviceError(u"smartplug/open_all_failed"_s, u"  Outlet 3 is busy "_s), true, u"Outlet 3 is busy"_s},
                        Case{serviceError(u"smartplug/open_all_failed"_s, u"NULL"_s), true, u"Failed to turn on"_s},
                        Case{serviceError(u"smartplug/close_all_failed"_s), false, u"Close Failed"_s}}) {
    SCOPED_TRACE(c.toast.toStdString());
    calls.clear();
    allError = c.error;
    QCoro::Task<> failing = page->_operateAllPlug(c.on);
    ASSERT_TRUE(vn::test::waitUntil([&] { return !page->allOperating(); }));
    EXPECT_EQ(toastText(), c.toast);
    // The one entry is the refused request itself, so no delete and no read came after it.
    EXPECT_EQ(calls.size(), 1) << calls.join(u", "_s).toStdString();
  }

  // Offline: the record is disabled and the page turns to its offline layout.
  calls.clear();
  allError = serviceError(u"smartplug/not_online"_s);
  // strip() had set this to true; with the value gone, the cache no longer says that the device is
  // online.
  HardwareRuntimeCache::of(page->device())->online.reset();
  QCoro::Task<> offline = page->_operateAllPlug(false);
  ASSERT_TRUE(vn::test::waitUntil([&] { return !page->allOperating(); }));
  EXPECT_EQ(toastText(), u"Device Offline"_s);
  EXPECT_FALSE(page->device()->isEnable);
  EXPECT_FALSE(calls.join(u' ').contains(u"plug_cntdown_del"_s)) << "countdowns stay untouched";
  EXPECT_FALSE(page->isOnline());
  EXPECT_EQ(page->allPowerIcon(), nullptr) << "no switch of all offline";
}

TEST_F(PowerboardDetailTest, AStripThatIsNoPduHasNoSwitchOfAll) {
  open(strip(4));
  ASSERT_TRUE(settled(4));
  // A few turns of the event loop, so that an icon added late would be there to be found.
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(page->allPowerIcon(), nullptr);
}

// While an outlet's switch is running, a push that changes the status must not rebuild its card,
// because the reads after the switch are started from it. The new state is drawn once the switch
// has ended.
TEST_F(PowerboardDetailTest, APushArrivingWhileAnOutletSwitchesKeepsItsCardSoTheReadsFollow) {
  WakeupSwitchWidget::Services services;
  services.setPlugStatus = [this](QString, qint64 index, qint64 status) -> QCoro::Task<void> {
    calls << u"set_plug_status %1 %2"_s.arg(index).arg(status);
    // The hold keeps the request open, which leaves a gap for the push to arrive in.
    co_await vn::toolkit::sleepFor(300);
  };
  services.openBoundHost = [](QWidget*, std::shared_ptr<VNHost>, bool) {};
  switchServices = services;
  onOutlets = {2};
  open(strip(4));
  ASSERT_TRUE(settled(4));
  ASSERT_TRUE(vn::test::waitUntil([&] { return page->cards().size() == 4 && page->cards()[2]->isOn(); }));
  // A QPointer turns null when its card is destroyed. Asking for cards()[2] again could return a
  // new card and hide the rebuild.
  QPointer<PowerboardOutletCard> card = page->cards()[2];
  calls.clear();
  click(card->switchWidget());
  ASSERT_TRUE(vn::test::waitUntil([&] { return alert() != nullptr; }));
  EXPECT_EQ(alert()->options().title, u"Off Office power strip 办公室排插 S3"_s);
  pressSure();
  ASSERT_TRUE(vn::test::waitUntil([&] { return calls.contains(u"set_plug_status 2 0"_s); }));
  // Objects given to deleteLater() go only when this event is delivered. Sending it here shows
  // that the click and the confirmation left the card in place, before the push is tried.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_FALSE(card.isNull());
  ASSERT_TRUE(page->cards().contains(card.data()));
  ASSERT_TRUE(card->switchWidget()->rippleRunning());
  // The device's push of the new state comes before the switch reports.
  onOutlets = {};
  // The pushed status has all four outlets off, which is already the state that the running switch
  // asked for.
  detail->setSelectedHardwareOutletStatus(status(4));
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  // Cards put away go at the next turn of the main loop: that turn is now.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_FALSE(card.isNull()) << "the card under a running switch was rebuilt";
  // Moves past the 300 ms hold so that the switch can finish. The status read and the four
  // countdown reads then prove that its end was still reported to the page.
  advance(2500);
  ASSERT_TRUE(vn::test::waitUntil([&] { return calls.contains(u"get_plug_status"_s) && countReads() == 4; }, 3000))
      << calls.join(u", "_s).toStdString();
  // Then the cards follow the new state.
  ASSERT_TRUE(vn::test::waitUntil([&] { return page->cards().size() == 4 && !page->cards()[2]->isOn(); }, 3000));
}

}  // namespace

namespace {

// The switch of all and the remark dialog photographed in both themes from the page's real
// widgets on the window's router: the pop menu under the nav icon, its confirmation, the overlay
// while the switch runs, and the remark dialog before and after a refused save. Each picture must
// hold its whole dialog inside the window with its texts in the theme's ink.
class PowerboardDialogPictures : public PowerboardDetailTest {
 protected:
  void photograph(const QString& name) {
    // Lets pending layout and paint events run, so the picture shows the state the test has just
    // reached.
    QCoreApplication::processEvents();
    const QImage image = picture(root());
    QDir().mkpath(QString::fromUtf8(VN_SCREEN_OUTPUT_DIR));
    image.save(QString::fromUtf8(VN_SCREEN_OUTPUT_DIR) + u"/powerboard-"_s + name + u".png"_s);
  }
  // Whole inside the window, not empty, and its texts in the theme's main ink.
  void expectWholeAndInked(QWidget* shown, const PexaThemeExtension& colors, const char* what) {
    // A failed ASSERT leaves only this helper, not the test that called it, so the test goes on
    // with its next step.
    ASSERT_NE(shown, nullptr) << what;
    EXPECT_TRUE(shown->isVisible()) << what;
    // The widget's corner is mapped into the root's coordinates, so the two rectangles can be
    // compared even when the widget sits deep in the tree.
    const QRect box(shown->mapTo(root(), QPoint(0, 0)), shown->size());
    EXPECT_TRUE(root()->rect().contains(box)) << what << " is cut";
    EXPECT_GT(box.width(), 100) << what;
    EXPECT_GT(box.height(), 40) << what;
    EXPECT_TRUE(shows(shown, colors.text1.rgb(), 40)) << what << " shows no text";
  }
};

TEST_F(PowerboardDialogPictures, TheSwitchAllMenuDialogOverlayAndTheRemarkDialog) {
  for (const PexaThemeMode mode : {PexaThemeMode::light, PexaThemeMode::dark}) {
    const bool dark = mode == PexaThemeMode::dark;
    const QString suffix = dark ? u"-dark"_s : u"-light"_s;
    SCOPED_TRACE(suffix.toStdString());
    setMode(mode);
    const PexaThemeExtension colors = dark ? PexaThemeExtension::dark() : PexaThemeExtension::light();
    // Each theme gets a page of its own, opened after the mode is set. The old one is deleted here
    // because open() only replaces the pointer.
    delete page;
    page = nullptr;
    calls.clear();
    open(strip(4, u"J9Pro"_s));
    ASSERT_TRUE(settled(4));
    ASSERT_TRUE(vn::test::waitUntil([&] { return page->allPowerIcon() && page->cards().size() == 4; }));
    passLock();

    click(page->allPowerIcon()->button());
    advance(0);
    ASSERT_TRUE(vn::test::waitUntil([] { return PexaPopMenuMgr::instance().menu() != nullptr; }));
    PexaPopMenu* menu = PexaPopMenuMgr::instance().menu();
    photograph(u"switch-all-menu"_s + suffix);
    expectWholeAndInked(menu, colors, "the menu");
    ASSERT_NE(menu->row(1), nullptr);

    click(menu->row(1));
    ASSERT_TRUE(vn::test::waitUntil([&] { return alert() != nullptr; }));
    photograph(u"switch-all-dialog"_s + suffix);
    expectWholeAndInked(alert(), colors, "the confirmation");
    EXPECT_EQ(alert()->options().title, u"Turn off all PDU power"_s);

    // The switch held for 5 s of the test's clock: the overlay covers the page meanwhile.
    allHoldMs = 5000;
    // The request starts within the click, so the busy state and the overlay are checked at once,
    // without a wait.
    pressSure();
    ASSERT_TRUE(page->allOperating());
    QWidget* overlay = page->loadingOverlay();
    ASSERT_TRUE(overlay->isVisible());
    photograph(u"switch-all-overlay"_s + suffix);
    // Mapped into the page's coordinates, the overlay must equal the page's rectangle, so a strip
    // left uncovered at any edge would fail.
    EXPECT_EQ(QRect(overlay->mapTo(page, QPoint(0, 0)), overlay->size()), page->rect()) << "the whole page";
    ASSERT_NE(overlay->findChild<DetailLoadingWidget*>(), nullptr);
    EXPECT_TRUE(overlay->findChild<DetailLoadingWidget*>()->isVisible()) << "the spinner";
    EXPECT_TRUE(shows(overlay, 0xFF3773F5, 60)) << "the spinner's blue arc";
    advance(5000);
    ASSERT_TRUE(vn::test::waitUntil([&] { return !page->allOperating(); }, 3000));
    EXPECT_FALSE(overlay->isVisible());
    // Set back so that the switch of all is not held when the next theme begins.
    allHoldMs = 0;

    // The remark dialog, then its refused save.
    passLock();
    ASSERT_TRUE(vn::test::waitUntil([&] { return page->cards().size() == 4; }));
    remarkAnswer = u"Save failed"_s;
    click(page->cards()[2]->remarkArea());
    vn::kit::ModifyValueDialogHost* host = nullptr;
    ASSERT_TRUE(vn::test::waitUntil(
        [&] { return (host = root()->window()->findChild<vn::kit::ModifyValueDialogHost*>()) != nullptr; }));
    ASSERT_TRUE(vn::test::waitUntil([&] { return host->field()->lineEdit()->text() == u"打印机 Printer"_s; }));
    photograph(u"remark-dialog"_s + suffix);
    expectWholeAndInked(host, colors, "the remark dialog");
    host->field()->lineEdit()->selectAll();
    host->field()->lineEdit()->insert(u"Plotter"_s);
    click(host->saveButton());
    ASSERT_TRUE(vn::test::waitUntil([&] { return host->error() == u"Save failed"_s; }));
    photograph(u"remark-dialog-failed"_s + suffix);
    expectWholeAndInked(host, colors, "the refused remark dialog");
    // Clears the scripted refusal so that the second save closes the dialog. Otherwise it would
    // still be open when the next theme starts.
    remarkAnswer.reset();
    click(host->saveButton());
    ASSERT_TRUE(vn::test::waitUntil([&] { return root()->window()->findChild<vn::kit::ModifyValueDialogHost*>() == nullptr; }));
    passLock();
  }
}

}  // namespace
