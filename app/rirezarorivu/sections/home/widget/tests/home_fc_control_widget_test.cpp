// The partner ID and code box and the connect panel driven through their real widgets.
#include <QtGui/QClipboard>
#include <QtGui/QEnterEvent>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include "await_task.h"
#include "button/pexa_button.h"
#include "fastcode_vicode_input.h"
#include "fc_noborder_input.h"
#include "home_console.h"
#include "home_fc_control.h"
#include "home_fc_history_view_model.h"
#include "home_view_model.h"
#include "manual_time_source.h"
#include "app_main_windows_listener_manager.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "recording_home_services.h"
#include "root_dialog_fixture.h"
#include "time_source.h"
#include "tooltip/kit_hover_tooltip.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Drives the real panel with simulated keys, clicks and hovers, and checks the widgets, the view
// model and the service calls they lead to. The recording service answers from its public fields,
// which a test may change midway, and logs what it is asked to do as lines in one ordered list.
// The fixture installs the services and the console sink before it builds the view model and the
// panel, and takes them down afterwards. Tests use advance() to get past time guards and settle()
// to let queued work run before they look at its result.
class RecordingFcControlServices final : public HomeConnectServices {
 public:
  bool signedIn = true;
  bool singlePointPasses = true;
  QString own = u"987654321"_s;
  QStringList noFileIds;
  QStringList calls;

  bool isLoginSuccessState() override { return signedIn; }
  QString ownFastcode() override { return own; }
  // Nothing is awaited, so proceed runs during the call and what it records follows "singlePoint"
  // directly. With singlePointPasses false the callback is dropped, which is how a refusal is
  // played.
  QCoro::Task<> singleStatusConnectCheck(QWidget*, std::function<void()> proceed) override {
    calls << u"singlePoint"_s;
    if (singlePointPasses && proceed) proceed();
    co_return;
  }
  // No ID has a known host here, so the host that reaches openPluginConnectPage did not come from
  // this lookup.
  std::shared_ptr<VNHost> hostByFastcode(const QString&) override { return nullptr; }
  bool needShowRemoteFile(const QString& fastcode) override { return !noFileIds.contains(fastcode); }
  bool checkPlatforms(SystemType) override { return true; }
  bool checkPlugin(PluginType) override { return true; }
  void saveInputCheckCode(const QString& code) override { calls << u"saveInputCheckCode "_s + code; }
  QList<std::shared_ptr<VNHost>> fastcodeHosts() override { return {}; }
  // Gives lines such as "open k1234567890 PluginType.desktop ab12"; a null host leaves its place
  // blank instead of crashing the test.
  void openPluginConnectPage(std::shared_ptr<VNHost> host, PluginType type, const QString& visitCode) override {
    calls << u"open %1 %2 %3"_s.arg(host ? host->remoteId() : QString(), toString(type), visitCode);
  }
  void showConnectSelfAlert(QWidget*) override { calls << u"connectSelf"_s; }
  void info(const QString& line) override { calls << u"info "_s + line; }
  // An empty value still leaves the blank after the action, so expected texts for such entries end
  // in one.
  void track(const QString& action, const QString& value) override { calls << u"track %1 %2"_s.arg(action, value); }
  // Matches by prefix: "open" counts the sessions opened, whatever their host, type or code.
  qsizetype count(const QString& prefix) const {
    return std::count_if(calls.begin(), calls.end(), [&](const QString& c) { return c.startsWith(prefix); });
  }
};

class HomeFcControlWidgetTest : public RootDialogFixture {
 protected:
  // The base class goes first because the panel's parent comes from its delegate. The services are
  // in place before the view model and the panel exist, so calls made while these are built are
  // recorded too.
  void SetUp() override {
    RootDialogFixture::SetUp();
    HomeServices::install(homeServices);
    HomeConnectServices::install(services);
    vn::home::setConsoleSink([this](const QString& line) { console << line; });
    home = std::make_unique<HomeViewModel>();
    // Connect takes its width from the window, so 800 is part of what the tests expect: it gives a
    // 190-pixel button, while 740 gives 80.
    root()->resize(800, 600);
    panel = new HomeFcControllWidget(*home, delegate->context());
    panel->move(20, 20);
    panel->resize(740, 200);
    panel->show();
    QApplication::processEvents();
    submits = 0;
    // Assigned after the panel is built, so a submit from either field raises the counter here and
    // starts no connection.
    input()->onSubmit = [this](const QString&) { ++submits; };
  }
  // The panel goes first because it was given the view model by reference. The sink captures this
  // fixture and must be cleared before the fixture is gone. The base class comes last, since it
  // owns what SetUp built upon.
  void TearDown() override {
    delete panel;
    home->dispose();
    home.reset();
    vn::home::setConsoleSink({});
    HomeConnectServices::install(nullptr);
    HomeServices::install(nullptr);
    RootDialogFixture::TearDown();
  }
  FastcodeVicodeInput* input() const { return panel->input(); }
  QLineEdit* idEdit() const { return input()->fastcodeInput()->lineEdit(); }
  QLineEdit* codeEdit() const { return input()->vicodeInput()->lineEdit(); }
  // Types at the caret and does not empty the field; a test that wants a second ID must select and
  // delete the first.
  void typeId(const QString& text) {
    idEdit()->setFocus();
    QTest::keyClicks(idEdit(), text);
  }
  void typeCode(const QString& text) {
    codeEdit()->setFocus();
    QTest::keyClicks(codeEdit(), text);
  }
  // Several rounds, because work run in one round may post more for the next.
  void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }

  std::shared_ptr<RecordingHomeServices> homeServices = std::make_shared<RecordingHomeServices>();
  std::shared_ptr<RecordingFcControlServices> services = std::make_shared<RecordingFcControlServices>();
  std::unique_ptr<HomeViewModel> home;
  HomeFcControllWidget* panel = nullptr;
  QStringList console;
  int submits = 0;
};

}  // namespace

TEST_F(HomeFcControlWidgetTest, TypedDigitsAreGroupedWithTheCaretSteppingOverBlanks) {
  typeId(u"1234"_s);
  EXPECT_EQ(idEdit()->text(), u"123 4"_s);
  // "123 4" has five characters, so the caret has moved over the blank and stands behind the 4
  // just typed.
  EXPECT_EQ(idEdit()->cursorPosition(), 5);
  QTest::keyClicks(idEdit(), u"567"_s);
  EXPECT_EQ(idEdit()->text(), u"123 456 7"_s);
  EXPECT_EQ(idEdit()->cursorPosition(), 9);
  // The view model gets the bare digits; the blanks exist only in the shown text.
  EXPECT_EQ(home->inputFastcode, u"1234567"_s);

  // A digit typed mid-ID regroups; the caret stays after it unless it lands on offset 4 or 8.
  idEdit()->setCursorPosition(2);
  // The digits become 12934567. The edit leaves the caret at 3, which is neither 4 nor 8, so it
  // stays.
  QTest::keyClicks(idEdit(), u"9"_s);
  EXPECT_EQ(idEdit()->text(), u"129 345 67"_s);
  EXPECT_EQ(idEdit()->cursorPosition(), 3);
  idEdit()->setCursorPosition(3);
  // Typing behind "129" puts the caret at 4, where the regrouped text has just had its blank, so
  // it moves on to 5, behind the new 0.
  QTest::keyClicks(idEdit(), u"0"_s);
  EXPECT_EQ(idEdit()->text(), u"129 034 567"_s);
  EXPECT_EQ(idEdit()->cursorPosition(), 5);

  // Deleting leaves the caret where the edit put it.
  idEdit()->setCursorPosition(11);
  // Offset 11 is the end of "129 034 567", so Backspace takes the 7.
  QTest::keyClick(idEdit(), Qt::Key_Backspace);
  EXPECT_EQ(idEdit()->text(), u"129 034 56"_s);
}

TEST_F(HomeFcControlWidgetTest, PastedAndMixedTextKeepsOnlyDigits) {
  QGuiApplication::clipboard()->setText(u"12345678901"_s);
  idEdit()->setFocus();
  QTest::keyClick(idEdit(), Qt::Key_V, Qt::ControlModifier);
  // Ten digits and two blanks make the twelve characters shown, while the view model holds the
  // eleven digits pasted.
  EXPECT_EQ(idEdit()->text(), u"123 456 7890"_s);
  EXPECT_EQ(idEdit()->cursorPosition(), 12);
  EXPECT_EQ(home->inputFastcode, u"12345678901"_s);

  // Emptied by hand because typeId() would add to the pasted digits.
  idEdit()->selectAll();
  QTest::keyClick(idEdit(), Qt::Key_Delete);
  // The letter is dropped and the digits on both sides of it close up.
  typeId(u"12a3"_s);
  EXPECT_EQ(idEdit()->text(), u"123"_s);
  EXPECT_EQ(home->inputFastcode, u"123"_s);
}

TEST_F(HomeFcControlWidgetTest, TheCodeFieldHidesItsTextTakesEightAndBlocksUndo) {
  EXPECT_EQ(codeEdit()->echoMode(), QLineEdit::Password);
  // Ten characters are typed and the last two are refused; what was there stays.
  typeCode(u"ab12cd34ef"_s);
  EXPECT_EQ(codeEdit()->text(), u"ab12cd34"_s);
  EXPECT_EQ(home->inputViCode, u"ab12cd34"_s);
  // The eye changes how the text is shown, never the text: the code is the same after both clicks.
  click(input()->vicodeInput()->eyeButton());
  EXPECT_EQ(codeEdit()->echoMode(), QLineEdit::Normal);
  click(input()->vicodeInput()->eyeButton());
  EXPECT_EQ(codeEdit()->echoMode(), QLineEdit::Password);

  QTest::keyClick(codeEdit(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(codeEdit()->text(), u"ab12cd34"_s);

  // Signs pass the password filter, blanks do not.
  codeEdit()->clear();
  typeCode(u"a b!"_s);
  EXPECT_EQ(codeEdit()->text(), u"ab!"_s);

  // Checked before the click, since the button shows only while the field has text, as the last
  // line of this test confirms.
  ASSERT_TRUE(input()->vicodeInput()->clearButton()->isVisibleTo(root()));
  click(input()->vicodeInput()->clearButton());
  EXPECT_EQ(codeEdit()->text(), QString());
  EXPECT_EQ(home->inputViCode, QString());
  EXPECT_FALSE(input()->vicodeInput()->clearButton()->isVisibleTo(root()));
}

TEST_F(HomeFcControlWidgetTest, EnterInTheCodeFieldSubmitsOncePerSecond) {
  typeCode(u"ab12"_s);
  QTest::keyClick(codeEdit(), Qt::Key_Return);
  // Return and the keypad's Enter share one guard: the second press falls in the same second,
  // leaves the count at 1 and logs the console line.
  QTest::keyClick(codeEdit(), Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(submits, 1);
  EXPECT_EQ(console, QStringList{u"[createSubWindow] not clickable"_s});
  // One millisecond past the one-second guard.
  advance(1001);
  QTest::keyClick(codeEdit(), Qt::Key_Return);
  EXPECT_EQ(submits, 2);

  // The ID field's Enter is not guarded; Tab moves on to the code field.
  QTest::keyClick(idEdit(), Qt::Key_Return);
  // Two presses without any advance both count, which takes submits from 2 to 4.
  QTest::keyClick(idEdit(), Qt::Key_Return);
  EXPECT_EQ(submits, 4);
  idEdit()->setFocus();
  QTest::keyClick(idEdit(), Qt::Key_Tab);
  EXPECT_TRUE(codeEdit()->hasFocus());

  // A press outside the field takes the focus away; one inside gives it back.
  click(panel->title());
  EXPECT_FALSE(codeEdit()->hasFocus());
  // The line edit loses its focus at once, but the box's own focus state is read only after queued
  // events have run.
  settle();
  EXPECT_FALSE(input()->isFocused());
  // Aimed at the field's corner instead of the line edit; the field must hand the focus on to its
  // edit.
  click(input()->vicodeInput(), QPoint(5, 5));
  EXPECT_TRUE(codeEdit()->hasFocus());
}

TEST_F(HomeFcControlWidgetTest, TheBoxHasItsSizesAndTheBlueBorderWhileFocusedOrHovered) {
  EXPECT_EQ(input()->fastcodeInput()->width(), 200);
  EXPECT_EQ(input()->separator()->width(), 23);
  EXPECT_EQ(input()->separator()->text(), u"-"_s);
  EXPECT_EQ(input()->vicodeInput()->width(), 166);
  EXPECT_EQ(input()->fastcodeInput()->height(), 42);
  EXPECT_EQ(input()->vicodeInput()->height(), 42);
  EXPECT_EQ(FastcodeVicodeInput::kRadius, 6);
  const QColor blue(u"#3773F5"_s);
  // Ties the literal to the theme's primary colour before the border is compared with it.
  EXPECT_EQ(PexaThemeFunction::theme(input()).primary, blue);

  // The focus has to go first: a focused box is blue anyway, and the hover check would then prove
  // nothing.
  idEdit()->clearFocus();
  settle();
  EXPECT_FALSE(input()->isFocused());
  EXPECT_NE(input()->borderColor(), blue);
  hover(input());
  EXPECT_EQ(input()->borderColor(), blue);
  unhover(input());
  EXPECT_NE(input()->borderColor(), blue);
  codeEdit()->setFocus();
  settle();
  EXPECT_TRUE(input()->isFocused());
  EXPECT_EQ(input()->borderColor(), blue);
}

TEST_F(HomeFcControlWidgetTest, ATappedEntryFillsTheBoxAfterTheFrameAndClearFastcodeEmptiesIt) {
  HistoryRecordInfo entry;
  entry.sFastCode = u"123456789"_s;
  entry.visitCode = u"c9"_s;
  ExtensionHomeFcHistoryViewModel::onTapHistoryRecord(*home, entry);
  // The tapped record is already taken, yet the field is still empty: the text arrives only once
  // events run. Reading the fields without settle() would find the old content.
  EXPECT_FALSE(home->tappedHistoryRecord);
  EXPECT_EQ(idEdit()->text(), QString());
  settle();
  EXPECT_EQ(idEdit()->text(), u"123 456 789"_s);
  EXPECT_EQ(codeEdit()->text(), u"c9"_s);
  // Nine digits are enough for Connect, and they count when filled in from the history as well as
  // when typed.
  EXPECT_TRUE(panel->connectButton()->isEnabled() && !panel->connectButton()->options().disabled);

  // Focus is put in the code field so that the last focus check shows that clearing takes it away.
  codeEdit()->setFocus();
  vn::test::awaitTask(panel->handleClearFastcode(QCborMap()));
  settle();
  EXPECT_EQ(idEdit()->text(), QString());
  EXPECT_EQ(codeEdit()->text(), QString());
  // Three strings are kept for the input: the bare ID, its grouped form and the code. A reset that
  // left one behind would bring old input back.
  EXPECT_TRUE(home->inputFastcode.isEmpty() && home->inputFastcodeShow.isEmpty() && home->inputViCode.isEmpty());
  EXPECT_FALSE(idEdit()->hasFocus() || codeEdit()->hasFocus());
  EXPECT_FALSE(home->resetFcInput());
}

TEST_F(HomeFcControlWidgetTest, ConnectIsSizedByTheWindowAndNeedsNineDigits) {
  EXPECT_EQ(panel->connectButton()->bodyRect().width(), 190);
  EXPECT_EQ(panel->connectButton()->bodyRect().height(), 44);
  typeId(u"12345678"_s);
  // Eight digits are one short; the ninth, typed next, enables the button.
  EXPECT_TRUE(panel->connectButton()->options().disabled);
  QTest::keyClicks(idEdit(), u"9"_s);
  EXPECT_FALSE(panel->connectButton()->options().disabled);
  // Only the root shrinks here; the test leaves the panel's own size alone, so the change from 190
  // to 80 follows the window.
  root()->resize(740, 600);
  settle();
  EXPECT_EQ(panel->connectButton()->bodyRect().width(), 80);
}

// The box's detection is the app's, not the panel's: building the panel (the home page shown, or
// built again by a look switch) starts no second one, and taking it down stops none.
TEST_F(HomeFcControlWidgetTest, ThePanelRunsNoKvmBoxDetectionOfItsOwn) {
  AppMainWindowsListenerManager& listeners = AppMainWindowsListenerManager::share();
  // SetUp has already built and shown the panel, so a listener registered on the way would be in
  // this list.
  EXPECT_FALSE(listeners.methodNames().contains(u"w8MsgDevInfoChanged"_s));
}

// The partner field keeps its width in every language: a hint too long for it (Indonesian's) is
// read whole on hover while the field is empty; one that fits, or a field with text, offers none.
TEST_F(HomeFcControlWidgetTest, APartnerHintCutToTheFieldIsReadWholeOnHover) {
  auto time = std::make_shared<vn::toolkit::ManualTimeSource>();
  // Set for this test's scope, so the tooltip's delay is stepped by hand and no real waiting is
  // needed.
  vn::toolkit::ScopedTimeSource timeScope(time);
  FcInputWithNoBorder* field = input()->fastcodeInput();
  ASSERT_NE(field->hintTooltip(), nullptr);
  // Sends Enter straight to the line edit, steps 500 ms for the tooltip's delay and reads whether
  // it is up. Leave is sent before returning, so the next call starts unhovered. Within this test
  // the name hides the fixture's hover(), which takes a widget.
  const auto hover = [&] {
    const QPoint inside = idEdit()->rect().center();
    QEnterEvent enter(inside, idEdit()->mapTo(idEdit()->window(), inside), idEdit()->mapToGlobal(QPointF(inside)));
    QApplication::sendEvent(idEdit(), &enter);
    time->advance(500);
    const bool shown = field->hintTooltip()->isShown();
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(idEdit(), &leave);
    return shown;
  };
  // Set straight on the edit, so the check needs no change of language.
  const QString longHint = u"Masukkan ID perangkat mitra untuk dibantu dari jarak jauh"_s;
  idEdit()->setPlaceholderText(longHint);
  EXPECT_TRUE(field->hintIsCut());
  EXPECT_TRUE(hover());
  EXPECT_EQ(field->hintTooltip()->options().message, longHint);
  idEdit()->setPlaceholderText(u"ID"_s);
  EXPECT_FALSE(field->hintIsCut());
  EXPECT_FALSE(hover()) << "a hint that fits";
  idEdit()->setPlaceholderText(longHint);
  typeId(u"123"_s);
  EXPECT_FALSE(field->hintIsCut());
  // The same long hint is still set; it is the typed text that stops the tooltip, as no
  // placeholder is drawn over text.
  EXPECT_FALSE(hover()) << "the hint is not shown under typed text";
}

TEST_F(HomeFcControlWidgetTest, SignedOutTheLoginGuideShowsAndNothingOpens) {
  // Changed after the panel was built, so the sign-in state has to be asked for at the tap.
  services->signedIn = false;
  // A full nine-digit ID that is not the own one, so that being signed out is the reason nothing
  // opens.
  typeId(u"123456789"_s);
  panel->onTapConnect();
  router_test::settle();
  passLock();
  ASSERT_NE(alert(), nullptr);
  EXPECT_EQ(alert()->options().title, u"Remote Assist"_s);
  EXPECT_EQ(alert()->options().content, u"Register and login to enjoy free remote features"_s);
  EXPECT_EQ(alert()->options().cancelText, u"Free Register"_s);
  EXPECT_EQ(alert()->options().sureText, u"Account Login"_s);
  EXPECT_EQ(services->count(u"open"_s), 0);
  pressCancel();
  EXPECT_EQ(alert(), nullptr);
}

TEST_F(HomeFcControlWidgetTest, OwnIdShowsTheSelfConnectRefusal) {
  // The same ID that ownFastcode() returns; it has nine digits, so the length does not stop it.
  typeId(u"987654321"_s);
  panel->onTapConnect();
  EXPECT_EQ(services->count(u"connectSelf"_s), 1);
  EXPECT_EQ(services->count(u"open"_s), 0);
}

TEST_F(HomeFcControlWidgetTest, ConnectOpensOneSessionWithTheTrimmedCode) {
  typeId(u"1234567890"_s);
  typeCode(u" ab12 "_s.trimmed());
  // The field refuses blanks, so the padded code is put into the view model directly. The "ab12"
  // expected below then shows that connecting trims it.
  home->inputViCode = u" ab12 "_s;
  panel->onTapConnect();
  advance(500);
  // Comes 500 ms after the first tap and so inside the guard. The track entry is made for both
  // taps, while the info line, the saved code and the session appear once: tracking happens before
  // the guard, the rest behind it.
  panel->onTapConnect();
  EXPECT_EQ(services->calls.filter(u"info "_s),
            QStringList{u"info [home_fc_control] [onConnect] click connect button with plugin type: PluginType.desktop"_s});
  EXPECT_EQ(services->count(u"track 首页_识别码连接_远程桌面_连接 有验证码"_s), 2);
  // The session's host carries the typed digits with "k" in front.
  EXPECT_EQ(services->calls.filter(u"open"_s), QStringList{u"open k1234567890 PluginType.desktop ab12"_s});
  EXPECT_EQ(services->calls.filter(u"saveInputCheckCode"_s), QStringList{u"saveInputCheckCode ab12"_s});
  EXPECT_EQ(console, QStringList{u"[createSubWindow] not clickable"_s});

  // A refusal of the single-point check opens nothing and keeps no typed code.
  services->calls.clear();
  services->singlePointPasses = false;
  // Moves past the guard left by the earlier taps; otherwise the guard would stop this tap and the
  // single-point check would not be reached.
  advance(1001);
  panel->onTapConnect();
  EXPECT_EQ(services->count(u"singlePoint"_s), 1);
  EXPECT_EQ(services->count(u"open"_s), 0);
  EXPECT_EQ(services->count(u"saveInputCheckCode"_s), 0);
}

TEST_F(HomeFcControlWidgetTest, RemoteFileIsOfferedUnlessTheIdIsAKnownKvmOrIosHost) {
  // The own ID is listed as well, to show that it is treated differently: the service says no for
  // both, yet the own ID keeps "file".
  services->noFileIds = {u"111222333"_s, u"987654321"_s};
  // Reads the options anew at each call, since they change with the ID.
  auto values = [this] {
    QStringList found;
    for (const RadioOption& option : panel->radioGroup()->options().options) found << option.value;
    return found;
  };
  EXPECT_EQ(values(), (QStringList{u"desktop"_s, u"file"_s}));
  typeId(u"111222333"_s);
  EXPECT_EQ(values(), QStringList{u"desktop"_s});
  idEdit()->selectAll();
  QTest::keyClick(idEdit(), Qt::Key_Delete);
  typeId(u"987654321"_s);
  EXPECT_EQ(values(), (QStringList{u"desktop"_s, u"file"_s}));

  panel->radioGroup()->setValue(u"file"_s);
  EXPECT_EQ(home->pluginType, u"file"_s);
  EXPECT_EQ(panel->getPluginType(), PluginType::file);
  // The entry ends in a blank because its value is empty.
  EXPECT_EQ(services->count(u"track 首页_识别码连接_远程文件 "_s), 1);
}

// A hidden code of the most characters the field takes shows every bullet: the field does not
// scroll (the first bullet sits at its start, the caret after the last inside it), whatever width
// the theme's CJK font gives a bullet. Shown, the code is in the theme's font; emptied, with the
// eye flipped, the hint keeps its own smaller size.
TEST_F(HomeFcControlWidgetTest, AHiddenCodeShowsEveryBulletInTheFieldAndTheHintKeepsItsSize) {
  typeCode(u"ab12cd34"_s);
  settle();
  QLineEdit* edit = codeEdit();
  ASSERT_EQ(edit->echoMode(), QLineEdit::Password);
  ASSERT_EQ(edit->text(), u"ab12cd34"_s);
  const QRect room = edit->contentsRect();
  // Asks the edit for its caret rectangle in the edit's own coordinates, which shows where the
  // bullets really lie without looking at pixels.
  const auto caret = [edit] { return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect(); };
  edit->setCursorPosition(int(edit->text().size()));
  EXPECT_LE(caret().right(), room.right()) << "the caret after the last bullet is outside the field";
  // The end position is kept before the caret moves to 0; the difference between the two is the
  // width of the eight bullets.
  const int endAt = caret().center().x();
  edit->setCursorPosition(0);
  EXPECT_LE(caret().center().x(), room.left() + 4) << "the field scrolled: the first bullet is cut";
  // Half the pixel size for each of eight bullets plus 8 to spare: a 16-pixel font allows 16 / 2 *
  // 8 + 8 = 72. The division is whole, so 15 pixels allow 7 * 8 + 8 = 64.
  EXPECT_LE(endAt - caret().center().x(), edit->font().pixelSize() / 2 * 8 + 8) << "bullets wider than half an em";

  FcInputWithNoBorder* field = input()->vicodeInput();
  field->eyeButton()->click();
  settle();
  EXPECT_EQ(edit->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(edit->font().letterSpacing(), 0) << "a shown code keeps the font's own spacing";
  EXPECT_EQ(edit->font().families(), field->font().families());

  // Emptied while the code is shown and then hidden again, so the hint's size must survive both
  // the deletion and the change of echo mode.
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Backspace);
  field->eyeButton()->click();
  settle();
  EXPECT_TRUE(edit->text().isEmpty());
  EXPECT_EQ(edit->font().pixelSize(), 14) << "the hint lost its own size";
}

TEST_F(HomeFcControlWidgetTest, TheFieldsOwnContextMenuOffersTheTextActions) {
  typeId(u"123456789"_s);
  idEdit()->setSelection(0, 3);
  // Different from the selected "123", so finding "123" on the clipboard later proves that Copy
  // wrote it.
  QGuiApplication::clipboard()->setText(u"555"_s);
  FcInputWithNoBorder* field = input()->fastcodeInput();
  field->openContextMenu(QPoint(20, 20));
  ASSERT_NE(field->contextMenu(), nullptr);
  QStringList labels;
  QList<_CustomContextMenuItem*> rows = field->contextMenu()->findChildren<_CustomContextMenuItem*>();
  for (const _CustomContextMenuItem* row : rows) labels << row->label();
  EXPECT_EQ(labels, (QStringList{u"Cut"_s, u"Copy"_s, u"Paste"_s, u"Select All"_s}));
  // Guards the index below: rows[1] is Copy only while there are four rows in the order just
  // checked.
  ASSERT_EQ(rows.size(), 4);
  hover(rows[1]);
  EXPECT_TRUE(rows[1]->hovered());
  click(rows[1]);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), u"123"_s);
  // The menu is looked for after queued events have run, when the field has let go of it.
  settle();
  EXPECT_EQ(field->contextMenu(), nullptr);

  // The hidden code offers neither cut nor copy; a press elsewhere closes the menu.
  typeCode(u"ab12"_s);
  // With two characters selected, a plain field would have something to cut or copy, so their
  // absence comes from the code being hidden.
  codeEdit()->setSelection(0, 2);
  input()->vicodeInput()->openContextMenu(QPoint(10, 10));
  ASSERT_NE(input()->vicodeInput()->contextMenu(), nullptr);
  labels.clear();
  for (const auto* row : input()->vicodeInput()->contextMenu()->findChildren<_CustomContextMenuItem*>()) labels << row->label();
  EXPECT_FALSE(labels.contains(u"Copy"_s));
  EXPECT_FALSE(labels.contains(u"Cut"_s));
  // The title lies outside both the menu and the field, so this press picks no row.
  click(panel->title());
  settle();
  EXPECT_EQ(input()->vicodeInput()->contextMenu(), nullptr);
}
