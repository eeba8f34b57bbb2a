// Leaving a session: the quit question over the kit's router, the fixed order in which the
// session is taken down (down to the stand-in core's disconnect), and the question closing when
// the connection drops.
#include <QtCore/QCoreApplication>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "checkbox/pexa_checkbox.h"
#include "dialog/pexa_alert_dialog.h"
#include "dialog/pexa_alert_dialog_footer.h"
#include "button/pexa_button.h"
#include "rd_menu_fixture.h"
#include "remote_desktop_quit_dialog.h"
#include "remote_session_services.h"
#include "sub_window_quit_utils.h"
#include "test_router.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::test {
namespace {

// The tab controller's saves of the ask-before-closing setting, as the main window gets them.
class CloseConfirmRecorder final : public RemoteSessionServices {
 public:
  // Finishes without suspending, so the value is recorded before the caller gets the task back.
  // False means that closing no longer asks.
  QCoro::Task<> setRemoteControlSettingCloseConfirm(bool isCloseConfirm) override {
    saved.append(isCloseConfirm);
    co_return;
  }
  QList<bool> saved;
};

// Adds a router over the test window, so that the quit question is a real widget that can be found
// and clicked, and a recorder for the saved setting.
class QuitTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    router = std::make_unique<vn::kit::test::TestRouter>(window.get());
    // The router gets the window's size and the window is shown, because the clicks go to the
    // middle of laid-out widgets.
    router->resize(window->size());
    window->show();
    recorder = std::make_shared<CloseConfirmRecorder>();
    RemoteSessionServices::install(recorder);
  }
  void TearDown() override {
    RemoteSessionServices::install(nullptr);
    // The router sits on the base fixture's window, so it has to go before the base tears down.
    router.reset();
    MenuTest::TearDown();
  }

  // The top widget can be the card itself or a wrapper around it. findChild looks only at
  // descendants, so the top widget is tested separately first. Null means that no question is up.
  PexaAlertDialog* question() const {
    QWidget* top = router->topWidget();
    if (top == nullptr) return nullptr;
    auto* card = qobject_cast<PexaAlertDialog*>(top);
    return card != nullptr ? card : top->findChild<PexaAlertDialog*>();
  }
  // Null without a question or with a footer of another kind, so tests check it before they
  // dereference it.
  PexaAlertDialogFooter* footer() const {
    PexaAlertDialog* card = question();
    return card != nullptr ? qobject_cast<PexaAlertDialogFooter*>(card->footer()) : nullptr;
  }
  // The awaited task ends while the question is still open; it does not wait for the answer.
  // Processing the events afterwards lets the new route settle before a test looks for the card.
  void ask(RemoteDesktopVM& vm) {
    awaitTask(vm.showQuitDialog());
    QCoreApplication::processEvents();
  }
  static void click(QWidget* widget) {
    // An ASSERT returns only from this helper. The calling test goes on after a null widget, with
    // the failure already recorded.
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
  }
  // Picks the captured log lines that contain the given text; an empty list means it was not
  // logged.
  QStringList logged(const QString& part) const { return log.lines().filter(part); }

  std::unique_ptr<vn::kit::test::TestRouter> router;
  std::shared_ptr<CloseConfirmRecorder> recorder;
};

// Covers the question as shown, a repeated request and the cancel. None of them may touch the
// connection.
TEST_F(QuitTest, QuestionShowsItsTextsAndCancelKeepsTheSession) {
  auto vm = hostVm(u"QT1"_s, u"windows"_s);
  ask(*vm);
  PexaAlertDialog* card = question();
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(vm->isQuitDialogShown);
  EXPECT_EQ(card->options().title.value_or(QString()), u"Tarvel Remote Control"_s);
  EXPECT_EQ(card->options().content.value_or(QString()), u"End this remote control session?"_s);
  EXPECT_FALSE(card->options().showCloseButton);
  ASSERT_NE(footer(), nullptr);
  EXPECT_EQ(footer()->sureButton()->options().text, u"Confirm"_s);
  EXPECT_EQ(footer()->cancelButton()->options().text, u"Cancel"_s);
  EXPECT_EQ(footer()->options().dontRemindText.value_or(QString()), u"Do not show again"_s);
  // The window is brought forward on its monitor.
  EXPECT_TRUE(vmServices->windowCalls.contains(u"restore:3"_s)) << vmServices->windowCalls.join(u", "_s).toStdString();

  // A second quit tap while the question is up does nothing.
  ask(*vm);
  // The count, not just the presence of a card, shows that no second question was stacked on the
  // first.
  EXPECT_EQ(router->routeCount(), 1);

  click(footer()->cancelButton());
  // The answer is handled asynchronously, so the flag is awaited before the effects of Cancel are
  // checked.
  ASSERT_TRUE(StandinHarness::waitFor([&] { return !vm->isQuitDialogShown; }));
  EXPECT_EQ(router->routeCount(), 0);
  EXPECT_EQ(vmServices->events, QStringList{u"远程电脑桌面_标签栏/结束远控/取消"_s});
  EXPECT_FALSE(vm->isQuitting);
  EXPECT_TRUE(vmServices->leaveSteps.isEmpty());
  // The plugin manager still reports the desktop feature as connected, so Cancel really left the
  // core alone.
  EXPECT_EQ(VNPluginMgr::share().state(PluginType::desktop, u"QT1"_s), PluginState::success);
}

TEST_F(QuitTest, BoxThenCancelSwitchesAskingOffAndTheNextQuitLeavesAtOnce) {
  auto vm = hostVm(u"QT2"_s, u"windows"_s);
  ask(*vm);
  ASSERT_NE(footer(), nullptr);
  click(footer()->checkbox());
  // The setting is saved on ticking the box, before either button is pressed. That is why the
  // Cancel below cannot take it back.
  ASSERT_TRUE(StandinHarness::waitFor([&] { return !recorder->saved.isEmpty(); }));
  EXPECT_EQ(recorder->saved, QList<bool>{false});
  click(footer()->cancelButton());
  ASSERT_TRUE(StandinHarness::waitFor([&] { return !vm->isQuitDialogShown; }));
  // The tab controller itself has to remember the choice, since the next quit request is decided
  // by it.
  EXPECT_FALSE(tabs->closeConfirm());
  EXPECT_TRUE(vmServices->leaveSteps.isEmpty());

  // Asking is off: no question, the session is left with "确定".
  vmServices->events.clear();
  ask(*vm);
  EXPECT_EQ(router->routeCount(), 0);
  // The session is taken down asynchronously even without a question, so the disconnect step is
  // awaited.
  ASSERT_TRUE(StandinHarness::waitFor([&] { return vmServices->leaveSteps.contains(u"disconnect"_s); }));
  EXPECT_EQ(vmServices->events, QStringList{u"远程电脑桌面_标签栏/结束远控/确定"_s});
  EXPECT_FALSE(logged(u"[RemoteDesktopVM] [showQuitDialog] quitSuccess"_s).isEmpty());
}

TEST_F(QuitTest, ConfirmTakesTheSessionDownInOrderUntilTheCoreDisconnects) {
  auto vm = hostVm(u"QT3"_s, u"windows"_s, fastCodeHost(u"QT3"_s, true));
  // Has to be set before the confirm, because the page close near the end of the sequence uses it.
  vmServices->runPopPages = true;
  ask(*vm);
  ASSERT_NE(footer(), nullptr);
  click(footer()->sureButton());
  // Closing the page is the last of the recorded steps, so waiting for it means the earlier ones
  // are already in the list.
  ASSERT_TRUE(StandinHarness::waitFor([&] { return vmServices->leaveSteps.contains(u"closePage kRemoteDesktopWindowCloseTargetIdTag"_s); }));
  EXPECT_TRUE(vm->isQuitting);
  EXPECT_FALSE(vm->isQuitDialogShown);
  EXPECT_EQ(vmServices->events, QStringList{u"远程电脑桌面_标签栏/结束远控/确定"_s});
  // The registry entry goes first, then the window leaves sight, the other windows close, the main
  // window hears of the disconnect; the disconnect is sent before the page's close starts.
  EXPECT_EQ(vmServices->leaveSteps,
            (QStringList{u"methodRemoveKeycodeDataMapAfterSubWindowHideInCloseProgress"_s, u"outOfSight"_s,
                         u"methodCloseRemoteOtherSubWindow"_s, u"pluginDisconnectTag"_s, u"disconnect"_s,
                         u"closePage kRemoteDesktopWindowCloseTargetIdTag"_s}));
  // Payload 0 belongs to the registry removal and carries both ids: the session's remote id QT3
  // and the fast code 123456789. Payload 1, for closing the other windows, carries the remote id
  // alone.
  const QVariantMap removal = vmServices->mainPayloads.value(0).second;
  EXPECT_EQ(removal.value(u"remoteid"_s).toString(), u"QT3"_s);
  EXPECT_EQ(removal.value(u"fastcode"_s).toString(), u"123456789"_s);
  EXPECT_TRUE(removal.value(u"isFastcode"_s).toBool());
  EXPECT_EQ(removal.value(u"pluginType"_s).toInt(), int(PluginType::desktop));
  EXPECT_EQ(vmServices->mainPayloads.value(1).second, (QVariantMap{{u"remoteid"_s, u"QT3"_s}}));
  EXPECT_EQ(vmServices->disconnectedTold.value(0),
            (QVariantList{u"123456789"_s, true, int(PluginType::desktop), u"QT3"_s}));
  // The feature is disconnected for real, before the page's close pops the pages.
  EXPECT_TRUE(StandinHarness::waitFor([&] { return !coreFunctions().filter(u"disconnect"_s).isEmpty(); }))
      << coreFunctions().join(u", "_s).toStdString();
  // Collects the lines of both methods in one list, so that their interleaving is checked too: the
  // two menuQuit lines must fall between the quit action and the popping of the contexts.
  QStringList order;
  for (const QString& line : log.lines()) {
    // section(':', 1) drops everything up to the first colon, so the comparison does not depend on
    // the prefix of a log line.
    if (line.contains(u"[menuActionQuit]"_s) || line.contains(u"[menuQuit]"_s)) order << line.section(u':', 1);
  }
  EXPECT_EQ(order, (QStringList{u"[remote_desktop_vm_menu_tap_handler] [menuActionQuit] closing remote other sub windows"_s,
                                u"[remote_desktop_vm_menu_tap_handler] [menuActionQuit] notifying main plugin disconnection"_s,
                                u"[remote_desktop_vm_menu_tap_handler] [menuActionQuit] closing current sub plugin window page"_s,
                                u"[remote_desktop_vm_menu_tap_handler] [menuActionQuit] executing menu quit action"_s,
                                u"[remote_desktop_vm_menu] [menuQuit] initiating remote desktop disconnection"_s,
                                u"[remote_desktop_vm_menu] [menuQuit] remote desktop disconnection completed"_s,
                                u"[remote_desktop_vm_menu_tap_handler] [menuActionQuit] popping inner context"_s,
                                u"[remote_desktop_vm_menu_tap_handler] [menuActionQuit] popping outer context"_s}))
      << log.lines().join(u"\n"_s).toStdString();
}

TEST_F(QuitTest, ExtendedScreenQuestionNamesTheComputer) {
  auto record = makeHost(u"QT4"_s);
  record->pcName = u"Studio PC"_s;
  auto vm = hostVm(u"QT4"_s, u"windows"_s, record);
  // The same host record now has two connected features, desktop from hostVm and the extended
  // screen from here. Changing pluginType then points the view model at the second one.
  connectUntil(record, PluginType::extendScreen, PluginState::success);
  vm->pluginType = PluginType::extendScreen;
  ASSERT_NE(vm->host(), nullptr);
  ask(*vm);
  ASSERT_NE(question(), nullptr);
  EXPECT_EQ(question()->options().content.value_or(QString()), u"This device is extended display of Studio PC, end it?"_s);
  click(footer()->cancelButton());
  ASSERT_TRUE(StandinHarness::waitFor([&] { return !vm->isQuitDialogShown; }));
  // The extended screen has its own event path, so Cancel here must not be counted as cancelling a
  // normal session.
  EXPECT_EQ(vmServices->events, QStringList{u"远程电脑桌面_标签栏/单个副屏_结束/取消"_s});

}

TEST_F(QuitTest, AFeatureAlreadyDisconnectedIsLeftAtOnceWithoutQuestionOrEvent) {
  // The session starts normally; only the state answer is changed afterwards, so the view model
  // has to ask for the current state when quitting.
  auto vm = hostVm(u"QT6"_s, u"windows"_s);
  // The connection dropped, the session window still open.
  vmServices->stateAnswer = PluginState::disconnect;
  vmServices->events.clear();
  ask(*vm);
  EXPECT_EQ(router->routeCount(), 0);
  EXPECT_TRUE(vmServices->events.isEmpty());
  EXPECT_TRUE(vm->isQuitting);
  // Skipping the question does not skip the teardown: it still begins with the registry removal.
  // value(0) gives an empty string if no step was recorded, so a failure shows as a mismatch and
  // not as a crash.
  EXPECT_EQ(vmServices->leaveSteps.value(0), u"methodRemoveKeycodeDataMapAfterSubWindowHideInCloseProgress"_s);
}

TEST_F(QuitTest, DroppedConnectionClosesTheQuestionWithoutAnAnswer) {
  auto vm = hostVm(u"QT5"_s, u"windows"_s);
  ask(*vm);
  ASSERT_EQ(router->routeCount(), 1);
  // This state change stands for the drop. It has to reset the dialog flag as well as close the
  // route, because a flag left set would block the next question.
  vm->pluginMgrStateModify(PluginState::captureStopped, std::nullopt);
  QCoreApplication::processEvents();
  EXPECT_FALSE(vm->isQuitDialogShown);
  // The flag falls first and the route disappears later, so only the route needs waiting for.
  ASSERT_TRUE(StandinHarness::waitFor([&] { return router->routeCount() == 0; }));
  // Lets a late continuation of the closed question run, so that an answer reported by mistake
  // would show up in the checks below.
  QCoreApplication::processEvents();
  EXPECT_TRUE(vmServices->events.isEmpty());
  EXPECT_TRUE(vmServices->leaveSteps.isEmpty());
  // A back request (escape) counts as staying.
  clock->advance(1000);
  ask(*vm);
  ASSERT_EQ(router->routeCount(), 1);
  clock->advance(1000);
  // True means that the router consumed the back request, so it did not fall through to something
  // behind the question.
  EXPECT_TRUE(router->backRequest());
  ASSERT_TRUE(StandinHarness::waitFor([&] { return !vm->isQuitDialogShown; }));
  // Leaving by a back request is logged like Cancel, unlike the drop above, which logged nothing.
  EXPECT_EQ(vmServices->events, QStringList{u"远程电脑桌面_标签栏/结束远控/取消"_s});
  EXPECT_FALSE(logged(u"barrier dismissed via onWillPop"_s).isEmpty());
}

}  // namespace
}  // namespace vn::test

namespace vn::test {
namespace {

// The window's close question (the tab window's own path) is the session's quit dialog: 2 only
// for a confirm with the box ticked, and a ticked box followed by Cancel still reached the
// never-ask callback.
TEST_F(QuitTest, WindowCloseQuestionIsTheSessionQuitDialog) {
  // The services outlive a single test, so they are reset at both ends to keep the replaced
  // callback from leaking into others.
  SubWindowQuitUtils::resetServices();
  // Replaces the step shown at the end of a session with a task that finishes at once, so the
  // result does not wait for it.
  SubWindowQuitUtils::services().showEndSessionAd = []() -> QCoro::Task<> { co_return; };
  // One row per combination: which controls are clicked and the number the dialog must return for
  // it.
  struct Case {
    bool tick;
    bool confirm;
    int result;
  };
  // Confirm alone gives 1, box and confirm give 2, and box with Cancel gives 0. The last row
  // matters most: the box changes the setting but must not turn a Cancel into a quit.
  for (const Case& c : {Case{false, true, 1}, Case{true, true, 2}, Case{true, false, 0}}) {
    // Adds the row to each failure message, for example 1/0 for box ticked and cancelled.
    SCOPED_TRACE(std::to_string(c.tick) + "/" + std::to_string(c.confirm));
    clock->advance(1000);
    QList<bool> neverAsk;
    // The outer optional tells whether the call has finished, the inner one is its result, which
    // may itself be empty. With a single optional, an empty result would look like a dialog still
    // open.
    std::optional<std::optional<int>> answer;
    // The lambda captures nothing and takes pointers as parameters, because parameters are kept in
    // the coroutine frame while captures would die with the temporary lambda at the first
    // suspension. The discarded task keeps running, so the pointed-to locals must live until the
    // answer arrives.
    [](QWidget* over, QList<bool>* changes, std::optional<std::optional<int>>* out) -> QCoro::Task<> {
      QCoro::Task<std::optional<int>> asking = SubWindowQuitUtils::showQuitDialog(
          over, [] { return false; }, false, u"PC-9"_s, {}, {}, [changes](bool value) { changes->append(value); },
          PluginType::desktop, false);
      *out = co_await std::move(asking);
    }(window.get(), &neverAsk, &answer);
    // Looked up afresh on each call, since the dialog appears only some time after the coroutine
    // has started.
    const auto shown = [&]() -> RemoteDesktopQuitDialog* {
      QWidget* top = router->topWidget();
      if (top == nullptr) return nullptr;
      auto* own = qobject_cast<RemoteDesktopQuitDialog*>(top);
      return own != nullptr ? own : top->findChild<RemoteDesktopQuitDialog*>();
    };
    ASSERT_TRUE(StandinHarness::waitFor([&] { return shown() != nullptr; }));
    RemoteDesktopQuitDialog* dialog = shown();
    EXPECT_EQ(dialog->card()->options().content.value_or(QString()), u"End this remote control session?"_s);
    PexaAlertDialogFooter* buttons = dialog->neverAskFooter()->footer();
    EXPECT_EQ(buttons->options().dontRemindText.value_or(QString()), u"Never Ask Again"_s);
    if (c.tick) {
      click(buttons->checkbox());
      // Ticking the box replaces the whole footer. The old pointer must not be used afterwards,
      // only compared, and the buttons have to be fetched again from the new footer.
      ASSERT_TRUE(StandinHarness::waitFor([&] { return dialog->neverAskFooter()->footer() != buttons; }));
      EXPECT_TRUE(dialog->neverAskFooter()->footer()->dontRemindValue());
      buttons = dialog->neverAskFooter()->footer();
    }
    click(c.confirm ? buttons->sureButton() : buttons->cancelButton());
    // The confirm closes 300 ms after its callback.
    QCoreApplication::processEvents();
    if (c.confirm) {
      // Confirm must not answer before the delay has run out on the test clock. Cancel needs no
      // such step and goes straight to the wait below.
      EXPECT_FALSE(answer.has_value());
      clock->advance(RemoteDesktopQuitDialog::kCloseDelayMs);
    }
    ASSERT_TRUE(StandinHarness::waitFor([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, std::optional<int>(c.result));
    // A ticked box calls back exactly once, with true, whichever button follows; an unticked one
    // never calls. The sense is opposite to the saved close-confirm setting, where false switches
    // asking off.
    EXPECT_EQ(neverAsk, c.tick ? QList<bool>{true} : QList<bool>{});
  }
  SubWindowQuitUtils::resetServices();
}

}  // namespace
}  // namespace vn::test
