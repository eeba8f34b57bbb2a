// The sensitive-process settings model against the in-memory service file: loading and merging
// the two stored lists, the switches and the rule, adding programs, and the sign-in and binding
// steps before running detection; plus the stored list text itself.

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QSortFilterProxyModel>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QListView>
#include <QtWidgets/QMessageBox>

#include "await_task.h"
#include "safe_setup_view_model.h"
#include "app_localizations.h"
#include "l10n.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "pexa_theme.h"
#include "pexa_theme_data.h"
#include "platform_brightness.h"
#include "sensitive_process_fixture.h"
#include "sensitive_process_list_text.h"
#include "sensitive_process_view_model.h"
#include "theme_utils.h"
#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// One stored text, the names it must read as, and the text those names must be written back as.
// The third need not equal the first, since reading tidies what it finds.
struct ListTextCase {
  const char* text;
  QStringList names;
  const char* written;
};

class ListTextTest : public ::testing::TestWithParam<ListTextCase> {};

// Writing starts from the expected names rather than from what was read, so each direction is
// checked on its own and a reading error cannot carry over into the second check.
TEST_P(ListTextTest, ReadsTrimmedUniqueNamesAndWritesEachWithASemicolon) {
  const ListTextCase& c = GetParam();
  EXPECT_EQ(vn::sensitive::readProcessList(QString::fromUtf8(c.text)), c.names);
  EXPECT_EQ(vn::sensitive::writeProcessList(c.names), QString::fromUtf8(c.written));
}

// Names are trimmed at the ends only and compared case-sensitively: " a.exe ; b.exe;a.exe;" loses
// its outer spaces and the repeat, while "A.exe;a.exe" keeps both. Empty pieces vanish, the space
// inside "my app.exe" stays, and a last name without a semicolon still counts.
INSTANTIATE_TEST_SUITE_P(Texts, ListTextTest,
                         ::testing::Values(ListTextCase{"", {}, ""}, ListTextCase{";;", {}, ""},
                                           ListTextCase{"a.exe;", {u"a.exe"_s}, "a.exe;"},
                                           ListTextCase{" a.exe ; b.exe;a.exe;", {u"a.exe"_s, u"b.exe"_s}, "a.exe;b.exe;"},
                                           ListTextCase{"A.exe;a.exe", {u"A.exe"_s, u"a.exe"_s}, "A.exe;a.exe;"},
                                           ListTextCase{"my app.exe;;x", {u"my app.exe"_s, u"x"_s}, "my app.exe;x;"}));

// A starting state of the service file and what the model must make of it. An empty optional among
// the inputs means the key is not written at all, which differs from storing "" or "0". An empty
// listAfter or runListAfter means that list must be left as it was.
struct LoadCase {
  const char* name;
  bool bound;
  std::optional<QString> list, runList, sensitive, run, show;
  QStringList expected;
  bool enabled, acceptCode, running;
  QString dropdown;
  std::optional<QString> listAfter, runListAfter;
};

class SensitiveLoadTest : public SensitiveSettingsTest, public ::testing::WithParamInterface<LoadCase> {};

// Everything is stored before the model is built, because the expected values must hold straight
// after construction, without any further call.
TEST_P(SensitiveLoadTest, LoadsTheSwitchesAndKeepsTheTwoListsInStep) {
  const LoadCase& c = GetParam();
  setBound(c.bound);
  if (c.list) store(u"sensitive_process_list"_s, *c.list);
  if (c.runList) store(u"process_run_list"_s, *c.runList);
  if (c.sensitive) store(u"sensitive_process"_s, *c.sensitive);
  if (c.run) store(u"process_run"_s, *c.run);
  if (c.show) store(u"show_sensitive_process"_s, *c.show);
  SensitiveProcessViewModel vm(&context, *model);
  EXPECT_EQ(vm.sensitiveProcessList(), c.expected);
  EXPECT_EQ(vm.isEnabled, c.enabled);
  EXPECT_EQ(vm.isAcceptCodeRemote, c.acceptCode);
  EXPECT_EQ(vm.isClientRunning, c.running);
  EXPECT_EQ(vm.acceptCodeRuleDropdownValue(), c.dropdown);
  // The expected text falls back in two steps: the explicit result, else the input, else nothing.
  // QString compares null and empty as equal, so a key that was never written and one holding ""
  // both pass as empty.
  EXPECT_EQ(stored(u"sensitive_process_list"_s), c.listAfter.value_or(c.list.value_or(QString())));
  EXPECT_EQ(stored(u"process_run_list"_s), c.runListAfter.value_or(c.runList.value_or(QString())));
}

// Bound, the lists merge in order without repeats: "A;" and "B;A;" give A, B and both keys become
// "A;B;". Unbound, the run list is neither read nor changed. A stored rule of "3" shows as "1";
// "2", a missing value and an unknown "x" show as "0". A missing sensitive switch counts as on, a
// missing run switch as off. With no names isEnabled is false even though both switches are on.
INSTANTIATE_TEST_SUITE_P(
    Loads, SensitiveLoadTest,
    ::testing::Values(
        LoadCase{"BoundMergesAndRewritesBoth", true, u"A;"_s, u"B;A;"_s, u"1"_s, u"0"_s, u"2"_s, {u"A"_s, u"B"_s}, true, true,
                 false, u"0"_s, u"A;B;"_s, u"A;B;"_s},
        LoadCase{"UnboundTakesOnlyTheList", false, u"A;"_s, u"B;"_s, u"1"_s, u"1"_s, u"3"_s, {u"A"_s}, true, true, true,
                 u"1"_s, std::nullopt, std::nullopt},
        LoadCase{"BothEmptyShowsTheMasterOff", true, u""_s, u""_s, u"1"_s, u"1"_s, std::nullopt, {}, false, true, true,
                 u"0"_s, std::nullopt, std::nullopt},
        LoadCase{"MissingSensitiveCountsAsOn", false, u"A;"_s, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                 {u"A"_s}, true, true, false, u"0"_s, std::nullopt, std::nullopt},
        LoadCase{"BothSwitchesOff", false, u"A;"_s, std::nullopt, u"0"_s, u"0"_s, u"x"_s, {u"A"_s}, false, false, false,
                 u"0"_s, std::nullopt, std::nullopt},
        LoadCase{"BoundWithOnlyTheRunList", true, std::nullopt, u"B;"_s, std::nullopt, u"1"_s, std::nullopt, {u"B"_s}, true,
                 true, true, u"0"_s, u"B;"_s, u"B;"_s}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

// The steps build on each other: each call starts from the state left by the one before, so their
// order cannot be changed without changing the expected values and the list of tracks.
TEST_F(SensitiveSettingsTest, TheRuleAndTheSwitchesStoreTheirValuesAndReport) {
  store(u"sensitive_process_list"_s, u"A;"_s);
  store(u"process_run"_s, u"1"_s);
  SensitiveProcessViewModel vm(&context, *model);
  int changes = 0;
  QObject::connect(&vm, &SensitiveProcessViewModel::changed, [&] { ++changes; });
  // The dropdown and the stored value use different numbers: choice "1" is stored as "3" and
  // choice "0" as "2". Reading the dropdown value translates back.
  vm.updateAcceptCodeRule(u"1"_s);
  EXPECT_EQ(stored(u"show_sensitive_process"_s), u"3"_s);
  EXPECT_EQ(vm.acceptCodeRuleDropdownValue(), u"1"_s);
  vm.updateAcceptCodeRule(u"0"_s);
  EXPECT_EQ(stored(u"show_sensitive_process"_s), u"2"_s);
  // The toggles take the state the switch has now, not the one wanted: passing true means it is on
  // and turns it off, so "0" is stored.
  vm.toggleAcceptCodeRemote(true);
  EXPECT_EQ(stored(u"sensitive_process"_s), u"0"_s);
  EXPECT_TRUE(vm.isEnabled);  // running detection still on
  // The master switch off also ends running detection.
  vm.toggleSensitiveProcess(true);
  // This key was already "0" from the previous toggle; the effect of the master switch shows in
  // process_run, which goes from "1" to "0".
  EXPECT_EQ(stored(u"sensitive_process"_s), u"0"_s);
  EXPECT_EQ(stored(u"process_run"_s), u"0"_s);
  EXPECT_FALSE(vm.isEnabled || vm.isAcceptCodeRemote || vm.isClientRunning);
  // On again: only detection while accepting code.
  vm.toggleSensitiveProcess(false);
  EXPECT_EQ(stored(u"sensitive_process"_s), u"1"_s);
  EXPECT_TRUE(vm.isAcceptCodeRemote);
  // Running detection had been on at the start, yet switching the master back on does not bring it
  // back.
  EXPECT_FALSE(vm.isClientRunning);
  // One signal for each of the five calls, including the master switch going off, which changes
  // more than one value.
  EXPECT_EQ(changes, 5);
  EXPECT_EQ(tracks, (QStringList{u"设置_安全|开启识别码接受远控敏感进程检测_检测并自动中断远控|"_s,
                                 u"设置_安全|开启识别码接受远控敏感进程检测__检测并向本机告警|"_s,
                                 u"设置_安全|设置敏感进程_识别码接受远控检测|关闭"_s, u"设置_安全|敏感进程检测|关闭"_s,
                                 u"设置_安全|敏感进程检测|开启"_s}));
  // Each write asks the service to apply the sensitive-process group.
  EXPECT_TRUE(port->groups.contains(12));
}

// The values are the dropdown's "0" and "1", which updateAcceptCodeRule takes, not the "2" and "3"
// that end up in storage.
TEST_F(SensitiveSettingsTest, TheRuleChoicesAreRemindThenDisconnect) {
  const QList<ProcessCheckRuleModel> rules = SafeSetupViewModel::processCheckRules(getLocalizations(&context));
  // Stops here on a wrong size, since at() below needs both entries to exist.
  ASSERT_EQ(rules.size(), 2);
  EXPECT_EQ(rules.at(0).value, u"0"_s);
  EXPECT_EQ(rules.at(0).label, u"Alert with popup when sensitive process runs on this device"_s);
  EXPECT_EQ(rules.at(1).value, u"1"_s);
  EXPECT_EQ(rules.at(1).label, u"Automatically disconnect remote session when sensitive process runs"_s);
}

// A file name to pick, the refusal expected and the list afterwards. An empty pick stands for a
// cancelled picker, and an empty refusal means no dialog may appear.
struct AddCase {
  const char* name;
  QString picked;
  QString refusal;
  QStringList after;
};

class SensitiveAddTest : public SensitiveSettingsTest, public ::testing::WithParamInterface<AddCase> {};

// The PC is bound and both lists start equal, so an accepted program must reach both keys and a
// refused one must leave both as they were.
TEST_P(SensitiveAddTest, ChecksThePickedProgram) {
  const AddCase& c = GetParam();
  setBound(true);
  store(u"sensitive_process_list"_s, u"calc.exe;"_s);
  store(u"process_run_list"_s, u"calc.exe;"_s);
  SensitiveProcessViewModel vm(&context, *model);
  // The queued answer replaces the picker: nullopt for a cancel, otherwise a full path, from which
  // the model has to take the bare file name.
  picks << (c.picked.isEmpty() ? std::nullopt : std::optional<QString>(dirPath() + u"/"_s + c.picked));
  vn::test::awaitTask(vm.pickAndAddSensitiveProcess());
  EXPECT_EQ(dialogs, c.refusal.isEmpty() ? QStringList{} : QStringList{u"ok|"_s + c.refusal});
  EXPECT_EQ(vm.sensitiveProcessList(), c.after);
  const QString text = vn::sensitive::writeProcessList(c.after);
  EXPECT_EQ(stored(u"sensitive_process_list"_s), text);
  EXPECT_EQ(stored(u"process_run_list"_s), text);
}

// Two comparisons differ in case handling. The app's own program is refused even when written in
// upper case, but the duplicate check is exact, so "Calc.exe" is added next to "calc.exe".
// Cancelling changes nothing and shows nothing.
INSTANTIATE_TEST_SUITE_P(
    Adds, SensitiveAddTest,
    ::testing::Values(AddCase{"OwnProgramInUpperCase", u"VORNIC-APP"_s, u"Cannot add this process"_s, {u"calc.exe"_s}},
                      AddCase{"AlreadyListed", u"calc.exe"_s, u"This sensitive process has already been added"_s,
                              {u"calc.exe"_s}},
                      AddCase{"NotAProgram", u"notes.txt"_s, u"Please add .exe file"_s, {u"calc.exe"_s}},
                      AddCase{"OtherCaseIsAnotherName", u"Calc.exe"_s, QString(), {u"calc.exe"_s, u"Calc.exe"_s}},
                      AddCase{"Cancelled", QString(), QString(), {u"calc.exe"_s}}),
    [](const ::testing::TestParamInfo<AddCase>& info) { return std::string(info.param.name); });

// Both files are empty and neither name has an extension, so the owner's execute permission is the
// only thing that can decide between them.
TEST_F(SensitiveSettingsTest, ANameWithoutExtensionIsAcceptedOnlyForAnExecutableFile) {
  const QString tool = dirPath() + u"/xeyes"_s;
  const QString data = dirPath() + u"/readme"_s;
  for (const QString& path : {tool, data}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  SensitiveProcessViewModel vm(&context, *model);
  // Picks are used up in order, one for each call: readme is refused first, then xeyes is
  // accepted. The single dialog expected below belongs to the first.
  picks << data << tool;
  vn::test::awaitTask(vm.pickAndAddSensitiveProcess());
  vn::test::awaitTask(vm.pickAndAddSensitiveProcess());
  EXPECT_EQ(dialogs, QStringList{u"ok|Please add .exe file"_s});
  EXPECT_EQ(vm.sensitiveProcessList(), QStringList{u"xeyes"_s});
  // Unbound: only the watched list is written.
  EXPECT_EQ(stored(u"sensitive_process_list"_s), u"xeyes;"_s);
  EXPECT_FALSE(port->has(u"Security"_s, u"process_run_list"_s));
}

// A blank name and a name that is not in the list must both leave the stored text untouched, which
// is checked before the first real deletion.
TEST_F(SensitiveSettingsTest, DeleteAndClearRewriteTheList) {
  store(u"sensitive_process_list"_s, u"a.exe;b.exe;"_s);
  SensitiveProcessViewModel vm(&context, *model);
  vm.addSensitiveProcess(u"  "_s);
  vm.deleteSensitiveProcess(u"zzz.exe"_s);
  EXPECT_EQ(stored(u"sensitive_process_list"_s), u"a.exe;b.exe;"_s);
  vm.deleteSensitiveProcess(u"a.exe"_s);
  EXPECT_EQ(stored(u"sensitive_process_list"_s), u"b.exe;"_s);
  vm.clearSensitiveProcessList();
  // Clearing leaves no names and no stray semicolon in the stored text.
  EXPECT_EQ(stored(u"sensitive_process_list"_s), QString());
  EXPECT_TRUE(vm.sensitiveProcessList().isEmpty());
}

// With nobody signed in, confirming the dialog opens the sign-in page but does not go on to switch
// detection on. The attempt ends there, and the process_run key is never written.
TEST_F(SensitiveSettingsTest, RunningDetectionSignedOutAsksForSignInAndStaysOff) {
  signedIn = false;
  store(u"sensitive_process_list"_s, u"a.exe;"_s);
  SensitiveProcessViewModel vm(&context, *model);
  vn::test::awaitTask(vm.toggleClientRunning(false));
  EXPECT_EQ(dialogs, QStringList{u"login|Log in to use sensitive process alerts while the client is running"_s});
  EXPECT_EQ(calls, QStringList{u"login page"_s});
  EXPECT_FALSE(vm.isClientRunning);
  EXPECT_FALSE(port->has(u"Security"_s, u"process_run"_s));
  // Dismissed: no sign-in page either.
  confirmDialogs = false;
  // Emptied so that the check below sees only the second attempt, not the sign-in page opened by
  // the first.
  calls.clear();
  vn::test::awaitTask(vm.toggleClientRunning(false));
  EXPECT_TRUE(calls.isEmpty());
}

// Confirming leads to the bind, and only after it succeeds is running detection stored as on, all
// within the one awaited call.
TEST_F(SensitiveSettingsTest, RunningDetectionOnAnUnboundPcBindsFirst) {
  store(u"sensitive_process_list"_s, u"a.exe;"_s);
  setBound(false);
  SensitiveProcessViewModel vm(&context, *model);
  vn::test::awaitTask(vm.toggleClientRunning(false));
  EXPECT_EQ(dialogs, QStringList{u"bind|Add to device list to get sensitive process alarm info from the device"_s});
  EXPECT_EQ(calls, QStringList{u"bind"_s});
  EXPECT_TRUE(vm.isClientRunning);
  EXPECT_EQ(stored(u"process_run"_s), u"1"_s);
  // The bind is recorded: the PC now counts as bound.
  EXPECT_TRUE(model->bindDevicelist());
  // The busy flag must be down again once the task has finished; the refused bind below checks the
  // same for the failing path.
  EXPECT_FALSE(vm.isBinding);
  EXPECT_EQ(tracks.last(), u"设置_安全|设置敏感进程_客户端运行检测|开启"_s);
  // Off again asks nothing.
  dialogs.clear();
  vn::test::awaitTask(vm.toggleClientRunning(true));
  EXPECT_TRUE(dialogs.isEmpty());
  EXPECT_EQ(stored(u"process_run"_s), u"0"_s);
}

// With this answer the bind counts as refused: the failure is shown after the attempt, and
// process_run is not even written as "0".
TEST_F(SensitiveSettingsTest, ARefusedBindShowsTheFailureAndLeavesRunningDetectionOff) {
  store(u"sensitive_process_list"_s, u"a.exe;"_s);
  setBound(false);
  bindAnswer = 10086;
  SensitiveProcessViewModel vm(&context, *model);
  vn::test::awaitTask(vm.toggleClientRunning(false));
  EXPECT_EQ(calls, (QStringList{u"bind"_s, u"add-host failed"_s}));
  EXPECT_FALSE(vm.isClientRunning);
  EXPECT_FALSE(port->has(u"Security"_s, u"process_run"_s));
  EXPECT_FALSE(vm.isBinding);
}

// The list is changed in the store behind the model's back, so b.exe can appear in the model only
// through a reload.
TEST_F(SensitiveSettingsTest, AServiceStatusThatAgreesWithTheRemoteIdReloads) {
  store(u"sensitive_process_list"_s, u"a.exe;"_s);
  SensitiveProcessViewModel vm(&context, *model);
  int changes = 0;
  QObject::connect(&vm, &SensitiveProcessViewModel::changed, [&] { ++changes; });
  store(u"sensitive_process_list"_s, u"a.exe;b.exe;"_s);
  vm.callbackVNRPCStateNotify(1, {1, 0, u"0"_s});  // says unbound while this PC has a remote id
  // A matching bound flag is not enough: with a first argument other than 1 the notification is
  // ignored.
  vm.callbackVNRPCStateNotify(2, {1, 0, u"1"_s});
  // A status list that ends before the third entry has to be tolerated and must not cause a
  // reload.
  vm.callbackVNRPCStateNotify(1, {1, 0});
  EXPECT_EQ(changes, 0);
  vm.callbackVNRPCStateNotify(1, {1, 0, u"1"_s});
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(vm.sensitiveProcessList(), (QStringList{u"a.exe"_s, u"b.exe"_s}));
}

// The product's picker: its list holds folders, ".exe" files and executables without an
// extension; what the user chooses is what the model is handed.
TEST_F(SensitiveSettingsTest, ThePickerListsFoldersProgramsAndExtensionlessExecutables) {
  const QString folder = dirPath() + u"/Desktop"_s;
  // Creates Desktop and sub in one go, as mkpath makes missing parents too.
  QDir().mkpath(folder + u"/sub"_s);
  for (const QString& name : {u"calc.exe"_s, u"notes.txt"_s, u"tool"_s, u"readme"_s}) {
    QFile file(folder + u"/"_s + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  // Of the two names without an extension only tool becomes executable, so readme must be left out
  // of the list along with notes.txt.
  QFile::setPermissions(folder + u"/tool"_s, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QStringList listed;
  // The picker runs its own loop: a timer looks for it and, once its list has loaded, reads the
  // list and chooses. Each tick tries again until the picker has gone, so a choice made while the
  // list was still loading, or a refusal box, cannot leave the loop waiting for good.
  QElapsedTimer since;
  since.start();
  QTimer looking;
  looking.setInterval(10);
  // The captured locals stay valid because the timer fires inside the loop that pickExecutable
  // runs further down, while this test function is still active.
  QObject::connect(&looking, &QTimer::timeout, [&] {
    QFileDialog* dialog = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (!widget->isVisible()) continue;
      if (auto* box = qobject_cast<QMessageBox*>(widget)) {
        ADD_FAILURE() << "the picker refused the choice: " << box->text().toStdString();
        box->reject();
        return;
      }
      if (auto* found = qobject_cast<QFileDialog*>(widget)) dialog = found;
    }
    if (dialog == nullptr) return;
    // After 30 seconds the picker is dismissed so that the loop ends and the test fails instead of
    // hanging.
    if (since.elapsed() > 30000) {
      ADD_FAILURE() << "the picker did not take the choice; it listed " << listed.join(u", "_s).toStdString();
      dialog->reject();
      return;
    }
    QListView* list = dialog->findChild<QListView*>(u"listView"_s);
    // The file model fills in the background, so fewer than the three expected rows means it is
    // still loading; the next tick, 10 ms later, looks again. Rows are counted under the view's
    // root index because the model is a tree of the file system.
    if (list == nullptr || list->model() == nullptr || list->model()->rowCount(list->rootIndex()) < 3) return;
    // Read once only: later ticks may repeat the choice but must not append the same rows again.
    if (listed.isEmpty()) {
      for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
        listed << list->model()->index(row, 0, list->rootIndex()).data().toString();
      }
    }
    // Typed into the name field, as a user would: what the field holds is what accept() takes,
    // whichever widget of the picker has the focus by then.
    auto* name = dialog->findChild<QLineEdit*>(u"fileNameEdit"_s);
    if (name == nullptr) return;
    name->setText(u"tool"_s);
    // QFileDialog's accept() is protected, so it is called by its slot name through the
    // meta-object.
    QMetaObject::invokeMethod(dialog, "accept");
  });
  // Must run before pickExecutable, which does not return until the picker has closed.
  looking.start();
  const std::optional<QString> chosen = SensitiveProcessServices::defaults().pickExecutable(nullptr, folder);
  // Sorted because the check is about which entries are shown, not the order the view puts them
  // in.
  listed.sort();
  EXPECT_EQ(listed, (QStringList{u"calc.exe"_s, u"sub"_s, u"tool"_s}));
  EXPECT_EQ(chosen.value_or(QString()), folder + u"/tool"_s);
}

// In the dark look and Chinese, the picker is dark with Chinese labels and buttons, not Qt's light
// English dialog over the app.
TEST_F(SensitiveSettingsTest, ThePickerShowsTheAppsLookAndLanguage) {
  const QString folder = dirPath() + u"/Desktop"_s;
  QDir().mkpath(folder);
  vn::platform::PlatformBrightness brightness(u"unix:path=/nonexistent"_s);
  QWidget root;
  root.resize(900, 640);
  // The theme is given the address of brightness, which is declared before root. Locals go in
  // reverse order, so root and its children are gone before brightness is.
  auto* theme = new PexaTheme(&root, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::dark,
                              true, &brightness);
  // Handed to the picker as its parent; being inside root, it ties the dialog to the themed window
  // tree.
  auto* page = new QWidget(&root);
  const LocalizationScope chinese(vn::l10n::Locale(u"zh"_s));
  const QColor dark = theme->theme().palette.color(QPalette::Window);
  // Lightness runs from 0 to 255. If the theme itself were not dark, the comparisons with the
  // picker below would prove nothing, so the test stops here.
  ASSERT_LT(dark.lightness(), 80);

  // Filled in while the picker is open and checked after it has closed, when its widgets can no
  // longer be asked.
  QImage picture;
  QImage openButton;
  QString title;
  QStringList buttons;
  QString lookIn;
  QColor window;
  QTimer looking;
  looking.setInterval(20);
  QObject::connect(&looking, &QTimer::timeout, [&] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QFileDialog*>(widget);
      if (dialog == nullptr || !dialog->isVisible()) continue;
      title = dialog->windowTitle();
      window = dialog->palette().color(QPalette::Window);
      if (auto* box = dialog->findChild<QDialogButtonBox*>()) {
        for (QAbstractButton* button : box->buttons()) {
          // The ampersand only marks the shortcut letter, so "打开(&O)" is collected as "打开(O)".
          buttons << button->text().remove(u'&');
          // Open is disabled until a name is typed; it too is drawn dark.
          if (box->buttonRole(button) == QDialogButtonBox::AcceptRole) openButton = button->grab().toImage();
        }
      }
      if (auto* label = dialog->findChild<QLabel*>(u"lookInLabel"_s)) lookIn = label->text();
      picture = dialog->grab().toImage();
      vn::test::saveScreen(picture, u"SensitiveProcessPicker_zh_dark"_s);
      // Comes after the last grab, as it ends the picker's loop; it is also why no path is
      // expected back.
      dialog->reject();
      return;
    }
  });
  looking.start();
  const std::optional<QString> chosen = SensitiveProcessServices::defaults().pickExecutable(page, folder);
  EXPECT_FALSE(chosen.has_value());
  // An empty picture means the timer never met a visible picker, and the values below would then
  // be mere defaults.
  ASSERT_FALSE(picture.isNull()) << "no picker was shown";
  EXPECT_EQ(window, dark);
  // The palette check alone would not show what is drawn, so the most frequent colour of the
  // grabbed picture is tested too.
  EXPECT_LT(QColor(vn::test::dominantColor(picture)).lightness(), 80) << "the picker is painted light";
  ASSERT_FALSE(openButton.isNull());
  EXPECT_LT(QColor(vn::test::dominantColor(openButton)).lightness(), 80) << "the Open button is painted light";
  EXPECT_EQ(title, u"打开"_s);
  EXPECT_TRUE(buttons.contains(u"打开(O)"_s) || buttons.contains(u"打开"_s)) << buttons.join(u", "_s).toStdString();
  EXPECT_TRUE(buttons.contains(u"取消"_s)) << buttons.join(u", "_s).toStdString();
  // Needed next to the check below, which an empty label would pass as well.
  EXPECT_FALSE(lookIn.isEmpty());
  EXPECT_FALSE(lookIn.contains(u"Look in"_s)) << lookIn.toStdString();
}

}  // namespace
