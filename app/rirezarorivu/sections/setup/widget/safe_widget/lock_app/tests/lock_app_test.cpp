// The app lock through its real widgets on a real root router: the security page's checks, the
// lock switch, lock-now with its set-password dialog, the unlock page by password (count and
// lockout on the time seam) and by code, and the remote PIN dialog opened as a router dialog.
// The photo cases also run under a virtual display (sections_setup_lock_app_screen_tests).

#include <QtCore/QCryptographicHash>
#include <QtWidgets/QLabel>

#include <stdexcept>

#include "app_localizations.h"
#include "await_task.h"
#include "button/pexa_button.h"
#include "common_helper.h"
#include "dialog/pexa_alert_dialog.h"
#include "dialog/pexa_alert_dialog_header.h"
#include "get_verify_code_input.h"
#include "icon/glyph_icon.h"
#include "l10n.h"
#include "lock_app_fixture.h"
#include "lock_app_widget.h"
#include "pexa_theme_function.h"
#include "select/pexa_select_input.h"
#include "set_lock_password_dialog.h"
#include "setup_cells.h"
#include "checkbox/pexa_checkbox.h"
#include "setup_unlock_password_dialog.h"
#include "unlock_app_widget.h"
#include "user_verification_form.h"
#include "vn_rc_config.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Gives the hash as lower-case hex text, the form the checksum test below builds its expected
// value from.
QString md5(const QString& text) {
  return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

// Builds the error a refused request would carry: status 400 and a CBOR body whose "error" key
// holds the code. VerifyError takes its user-facing text from such a body, so a case picks the
// message by picking the code.
VerifyError errorWith(const QString& code) {
  VerifyError error;
  PHttpResponse response;
  response.statusCode = 400;
  response.data = QCborMap{{u"error"_s, code}};
  error.response = response;
  return error;
}

// A missing button counts as not enabled, so a null pointer gives a failed expectation instead of
// a crash.
bool enabled(PexaButton* button) { return button != nullptr && !button->options().disabled; }

// --- The security page's checks ---

TEST_F(LockAppTest, TheLockPasswordMatchesOnlyTwoNonEmptyCipherTexts) {
  // One row of the table: the stored cipher text, whether a cipher factor is present, what the
  // user types, and whether the two should match.
  struct Case {
    const char* stored;
    bool factor;
    const char* input;
    bool expected;
  };
  // Walks the ways a comparison can go: equal texts with a factor, differing texts, nothing stored
  // with and without a factor, and equal texts without a factor. The last row shows that a missing
  // factor refuses even the right password.
  for (const Case& row : {Case{"abc", true, "abc", true}, Case{"abc", true, "abd", false},
                          // No stored copy and no cipher factor: "" must not equal "".
                          Case{"", false, "x", false}, Case{"", true, "x", false}, Case{"abc", false, "abc", false}}) {
    // The fixture's members stand in for the store, so each row sets both before it asks;
    // otherwise a row would run on the values of the row before it.
    stored = QString::fromLatin1(row.stored);
    factor = row.factor;
    EXPECT_EQ(SafeSetupViewModel::verifyLockPwd(QString::fromLatin1(row.input), u"demo"_s), row.expected)
        << row.stored << " / " << row.input;
  }
}

// Seven characters is the first length that is shortened: "abcdefg" keeps three at each end and
// loses the "d". Six characters pass unchanged, and a null name stays empty.
TEST_F(LockAppTest, AccountNamesLongerThanSixAreShortenedInTheMiddle) {
  for (const auto& [name, shown] : {std::pair{u"abcdefg"_s, u"abc...efg"_s}, std::pair{u"abcdef"_s, u"abcdef"_s},
                                    std::pair{QString(), QString()}}) {
    EXPECT_EQ(SafeSetupViewModel::shortAccountName(name), shown) << name.toStdString();
  }
}

// Checks order as well as content, since the unlock page shows its contacts in list order. The
// phone mask keeps the first three and the last four digits, so 13812345678 reads 138****5678; for
// the mail address it is enough here that the label differs from the value.
TEST_F(LockAppTest, TheUnlockContactsArePhoneThenMailMaskedAndNoneWithoutEither) {
  mobile = u"13812345678"_s;
  email = u"demo@example.com"_s;
  QList<UnlockTypeModel> list = SafeSetupViewModel::unlockTypeList();
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list[0].type, UnlockType::mobile);
  EXPECT_EQ(list[0].value, u"13812345678"_s);
  EXPECT_EQ(list[0].label, u"138****5678"_s);
  EXPECT_EQ(list[1].type, UnlockType::email);
  EXPECT_NE(list[1].label, list[1].value);
  // Each contact is dropped in turn, so the list shrinks from two to one to none; a missing
  // contact leaves no blank entry.
  mobile.clear();
  list = SafeSetupViewModel::unlockTypeList();
  ASSERT_EQ(list.size(), 1);
  EXPECT_EQ(list[0].type, UnlockType::email);
  email.clear();
  EXPECT_TRUE(SafeSetupViewModel::unlockTypeList().isEmpty());
}

// Replaces the router by a list of page names and logs each hide and push in order. With the lock
// on, the stack goes from /root, /dialog to /root and then to /root, /unlockApp.
TEST_F(LockAppTest, CheckAppLockNowPushesOnceClosesAnOpenDialogFirstAndNothingWithTheLockOff) {
  QStringList router;
  QStringList stack{u"/root"_s};
  // The replacements capture this test's local lists by reference, so they must not be called once
  // the test body has ended.
  SafeSetupServices& v = SafeSetupServices::get();
  // The checks below pass a null context, so the view model has to get a usable widget from this
  // hook.
  v.routerContext = [this](QWidget*) { return window.get(); };
  v.isCurrentPage = [&](QWidget*, const QString& name) { return stack.last() == name; };
  v.containsPage = [&](QWidget*, const QString& name) { return stack.contains(name); };
  v.hideDialog = [&](QWidget*) {
    // Takes the top page off the stack while logging its name, so the page checks that follow see
    // the page beneath it.
    router << u"hide "_s + stack.takeLast();
  };
  v.pushOnRoot = [&](QWidget*, const QString& name) {
    router << u"push "_s + name;
    stack << name;
  };
  SafeSetupViewModel::checkAppLockNow(nullptr);
  EXPECT_TRUE(router.isEmpty()) << "the lock is off";

  // A stored password is what turns the lock on here; the call above, with nothing stored, had to
  // leave the router alone.
  stored = u"abc"_s;
  stack << u"/dialog"_s;
  SafeSetupViewModel::checkAppLockNow(nullptr);
  // The order matters: the dialog has to leave before the unlock page goes on, or it would remain
  // on the stack underneath it.
  EXPECT_EQ(router, (QStringList{u"hide /dialog"_s, u"push /unlockApp"_s}));
  SafeSetupViewModel::checkAppLockNow(nullptr);
  EXPECT_EQ(router.size(), 2) << "the unlock page is on top already";
}

// --- The lock switch ---

class LockSwitchTest : public LockAppTest {
 protected:
  // The base set-up comes first because the widget is parented to the window it provides. The
  // window then owns the widget, so nothing here deletes it.
  void SetUp() override {
    LockAppTest::SetUp();
    widget = new LockAppWidget(window.get());
    widget->resize(760, 220);
    widget->show();
  }
  // Clicks the real checkbox instead of setting a value, so the row's own handler runs with its
  // tracking and its writes to the store.
  void tap() { QTest::mouseClick(widget->row()->checkbox(), Qt::LeftButton, {}, widget->row()->checkbox()->rect().center()); }
  LockAppWidget* widget = nullptr;
};

// Follows one full round: tick, two differing texts, an empty confirmation, two equal texts, save,
// untick. Ticking by itself must not store anything, since there is no password yet to lock with.
TEST_F(LockSwitchTest, TickingShowsTheFieldsStoresNothingAndSaveNeedsTwoEqualTexts) {
  tap();
  EXPECT_TRUE(widget->switchValue());
  EXPECT_TRUE(widget->row()->options().value);
  ASSERT_TRUE(widget->inputsShown());
  EXPECT_TRUE(stored.isEmpty());
  // The tracked word is the state the switch is leaving: ticking reports 关闭 (off), and the untick
  // at the end reports 开启 (on).
  EXPECT_EQ(tracks, QStringList{u"设置_安全|隐私设置_客户端锁定|关闭"_s});

  type(widget->passwordInput(), u"abc"_s);
  type(widget->confirmInput(), u"abd"_s);
  EXPECT_FALSE(enabled(widget->saveButton()));
  EXPECT_TRUE(widget->mismatchLabel()->isVisible());
  EXPECT_EQ(widget->mismatchLabel()->text(), u"Passwords do not match"_s);
  // Enter takes a different path from the button, so the block on saving has to hold there too,
  // not just in the button's disabled look.
  enter(widget->confirmInput());
  EXPECT_TRUE(stored.isEmpty()) << "Enter with a disabled Save stores nothing";

  clear(widget->confirmInput());
  EXPECT_FALSE(widget->mismatchLabel()->isVisible()) << "no mismatch text for an empty confirmation";
  enter(widget->confirmInput());
  EXPECT_TRUE(widget->inputsShown()) << "Enter in an empty confirmation neither saves nor clears";
  EXPECT_TRUE(calls.isEmpty());
  type(widget->confirmInput(), u"abc"_s);
  EXPECT_TRUE(enabled(widget->saveButton()));
  QTest::mouseClick(widget->saveButton(), Qt::LeftButton, {}, widget->saveButton()->rect().center());
  EXPECT_EQ(stored, u"abc"_s);
  // The unlock mark is set before the password is stored, and the list comparison holds the two
  // calls to that order.
  EXPECT_EQ(calls, (QStringList{u"setIsUnLockNowSuccess"_s, u"setLockPwd abc"_s}));
  EXPECT_FALSE(widget->inputsShown());

  tap();
  EXPECT_FALSE(widget->switchValue());
  EXPECT_TRUE(stored.isEmpty()) << "unticking clears the password";
  EXPECT_EQ(tracks.last(), u"设置_安全|隐私设置_客户端锁定|开启"_s);
}

// Of the five characters in "a b'c" the space and the apostrophe are dropped, leaving "abc". The
// 25 letters from a to y are cut after the twentieth, which is t. One case uses the password field
// and the other the confirmation, so both are seen to filter.
TEST_F(LockSwitchTest, TheFieldsDropSpacesAndApostrophesAndKeepTwentyCharacters) {
  tap();
  type(widget->passwordInput(), u"a b'c"_s);
  EXPECT_EQ(widget->password(), u"abc"_s);
  clear(widget->passwordInput());
  type(widget->confirmInput(), u"abcdefghijklmnopqrstuvwxy"_s);
  EXPECT_EQ(widget->confirmation(), u"abcdefghijklmnopqrst"_s);
}

// Covers a password that is set or cleared somewhere other than in this widget.
TEST_F(LockSwitchTest, AChangeNoticeOfTheLockRedrawsTheRowFromTheStore) {
  const std::shared_ptr<VNRcConfig> config = VNRcConfig::share();
  ASSERT_NE(config, nullptr);
  // The store is written directly, which the widget cannot notice, so the callback on the next
  // line is what has to move the row.
  stored = u"set-elsewhere"_s;
  config->callbackRpcVNRcConfigChange(VNRcConfigKeys::lock, {{u"lock"_s, true}});
  EXPECT_TRUE(widget->switchValue());
  EXPECT_TRUE(widget->row()->options().value);
  // A password that already exists ticks the row without asking for a new one, unlike a tick by
  // the user, which opens the fields.
  EXPECT_FALSE(widget->inputsShown());
  stored.clear();
  config->callbackRpcVNRcConfigChange(VNRcConfigKeys::lock, {{u"lock"_s, false}});
  EXPECT_FALSE(widget->switchValue());
}

// --- Lock now ---

class LockNowTest : public LockAppTest {
 protected:
  // Opens the real set-password dialog but only logs the unlock page and the success notice, so
  // the tests can compare the order of calls without a second page being built.
  void SetUp() override {
    LockAppTest::SetUp();
    CommonHelper::Hooks& hooks = CommonHelper::hooks();
    // The hooks are shared by the whole process, so they are copied before the first one is
    // overwritten and put back in TearDown.
    saved = hooks;
    hooks.hasLockPassword = [this] { return !stored.isEmpty(); };
    hooks.showSetLockPasswordDialog = [](QWidget* context) { return SetLockPasswordDialog::open(context, {}, {}); };
    hooks.showUnlockPage = [this](QWidget*) { calls << u"showUnlockPage"_s; };
    hooks.lockNowSuccess = [this] { calls << u"lockNowSuccess"_s; };
  }
  void TearDown() override {
    // The test's hooks capture this fixture; left in place, they would point at a destroyed object
    // when a later test locks the app.
    CommonHelper::hooks() = saved;
    LockAppTest::TearDown();
  }
  // Looks the dialog up afresh on each call, since it goes away when closed; null means that none
  // is open.
  SetLockPasswordDialog* dialog() const { return window->findChild<SetLockPasswordDialog*>(); }
  CommonHelper::Hooks saved;
};

// Runs lock-now three times: with no password, again while its dialog is open, and once more after
// a password has been stored.
TEST_F(LockNowTest, WithoutAPasswordItAsksOnceAndLockNowStoresAndLocks) {
  CommonHelper::lockAppHandler(delegate->context());
  pass();
  ASSERT_NE(dialog(), nullptr);
  // The options hold the title as an optional, so a missing title compares as empty text and fails
  // the check instead of throwing.
  EXPECT_EQ(dialog()->dialog()->options().title.value_or(QString()), u"Set Unlock Password"_s);
  EXPECT_FALSE(enabled(dialog()->lockButton()));
  CommonHelper::lockAppHandler(delegate->context());
  pass();
  EXPECT_EQ(window->findChildren<SetLockPasswordDialog*>().size(), 1) << "a second lock-now opens nothing";

  type(dialog()->input(), u"1234"_s);
  ASSERT_TRUE(enabled(dialog()->lockButton()));
  QTest::mouseClick(dialog()->lockButton(), Qt::LeftButton, {}, dialog()->lockButton()->rect().center());
  pass();
  EXPECT_EQ(stored, u"1234"_s);
  // The password is stored before the unlock page is shown. The other way round, the page could
  // come up with no password to check against.
  EXPECT_EQ(calls, (QStringList{u"setLockPwd 1234"_s, u"showUnlockPage"_s, u"lockNowSuccess"_s}));
  EXPECT_EQ(dialog(), nullptr);
  // The open mark has to be cleared together with the dialog, because lock-now consults it to
  // refuse a second one.
  EXPECT_FALSE(CommonHelper::isSetLockPasswordDialogOpen());

  // Clears the log so that the next comparison covers the last lock-now alone.
  calls.clear();
  CommonHelper::lockAppHandler(delegate->context());
  pass();
  EXPECT_EQ(calls, (QStringList{u"showUnlockPage"_s, u"lockNowSuccess"_s})) << "a stored password locks at once";
  EXPECT_EQ(dialog(), nullptr);
}

TEST_F(LockNowTest, CancelClosesTheDialogAndLocksNothing) {
  CommonHelper::lockAppHandler(delegate->context());
  pass();
  ASSERT_NE(dialog(), nullptr);
  QTest::mouseClick(dialog()->cancelButton(), Qt::LeftButton, {}, dialog()->cancelButton()->rect().center());
  pass();
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_TRUE(calls.isEmpty());
  // Cancel must reset the mark too; left set, it would keep later lock-now calls from asking.
  EXPECT_FALSE(CommonHelper::isSetLockPasswordDialogOpen());
}

// The first half opens the dialog directly, to count its onClose calls and read its result; the
// second half goes through lock-now, to check the mark that guards against a second dialog.
TEST_F(LockNowTest, ATapOnTheBackdropClosesTheDialogAsItsButtonsDoAndCallsOnCloseOnce) {
  int closes = 0;
  // The task is kept, not awaited, because it ends only when the dialog closes, which the click
  // below brings about.
  QCoro::Task<bool> opening = SetLockPasswordDialog::open(delegate->context(), {}, [&closes] { ++closes; });
  pass();
  ASSERT_NE(dialog(), nullptr);
  // A corner of the window lies on the backdrop, outside the card.
  const QPoint corner(8, 8);
  // Finds whatever widget really lies under that point. The checks after it make sure it is
  // neither the dialog nor a part of it, so the click is a true click outside.
  QWidget* backdrop = window->childAt(corner);
  ASSERT_NE(backdrop, nullptr);
  ASSERT_FALSE(dialog()->isAncestorOf(backdrop));
  ASSERT_NE(backdrop, dialog());
  // A mouse click takes coordinates local to its target, so the window point is mapped into the
  // backdrop first.
  QTest::mouseClick(backdrop, Qt::LeftButton, {}, backdrop->mapFrom(window.get(), corner));
  pass();
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_EQ(closes, 1);
  // The dialog is already closed, so the task can finish; false is its answer for a dialog left
  // without locking.
  EXPECT_FALSE(vn::test::awaitTask(std::move(opening))) << "nothing was locked";
  EXPECT_TRUE(stored.isEmpty());

  // Through lock-now: the open mark goes with the dialog, and the next lock-now asks again.
  CommonHelper::lockAppHandler(delegate->context());
  pass();
  ASSERT_NE(dialog(), nullptr);
  // Looked up again because the earlier pointer belonged to the dialog that has closed.
  backdrop = window->childAt(corner);
  ASSERT_NE(backdrop, nullptr);
  QTest::mouseClick(backdrop, Qt::LeftButton, {}, backdrop->mapFrom(window.get(), corner));
  pass();
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_FALSE(CommonHelper::isSetLockPasswordDialogOpen());
  EXPECT_TRUE(calls.isEmpty());
  CommonHelper::lockAppHandler(delegate->context());
  pass();
  EXPECT_NE(dialog(), nullptr);
}

// --- The unlock page ---

class UnlockPageTest : public LockAppTest {
 protected:
  // Gives the page a pop that only logs. A successful unlock therefore leaves the page alive, and
  // a test can go on to use it for further attempts.
  void open() {
    UnlockAppWidget::Options options;
    options.pop = [this] { calls << u"pop"_s; };
    page = new UnlockAppWidget(std::move(options), window.get());
    page->resize(1000, 700);
    page->show();
    // Runs the zero-delay timer with which the page gives its password field the focus, so that
    // this does not happen in the middle of a test's typing.
    QCoreApplication::processEvents();
  }
  // Awaits unlock() directly instead of clicking, which gives the test its result. The field is
  // cleared first so attempts do not run together.
  bool tryPassword(const QString& text) {
    clear(page->passwordInput());
    type(page->passwordInput(), text);
    return vn::test::awaitTask(page->unlock());
  }
  UnlockAppWidget* page = nullptr;
};

// Counts through a whole lockout: attempts one to four show 4, 3, 2 and 1 remaining, the fifth
// starts the lockout, the sixth is refused unchecked, and the seventh comes after the lockout has
// run out.
TEST_F(UnlockPageTest, FiveWrongPasswordsLockOutForTwentyMinutesWithoutAnyCheck) {
  stored = u"lockpw"_s;
  open();
  EXPECT_EQ(page->titleLabel()->text(), u"Unlock Tarvel Remote Control"_s);
  EXPECT_FALSE(enabled(page->unlockButton()));
  for (int remaining = 4; remaining >= 1; --remaining) {
    EXPECT_FALSE(tryPassword(u"wrong"_s));
    EXPECT_EQ(page->passwordError(), u"Wrong password, "_s + QString::number(remaining) + u" attempts remaining"_s);
  }
  EXPECT_FALSE(tryPassword(u"wrong"_s));
  EXPECT_EQ(page->passwordError(),
            u"Password entered incorrectly multiple times. Retry after 20 minutes or use another unlock method"_s);
  // Each of the five attempts fails the local comparison and then asks the back end once, hence
  // five checks. The number is kept to show that the sixth attempt adds none.
  const int checks = static_cast<int>(calls.count(u"verifyLoginPassword demo"_s));
  EXPECT_EQ(checks, 5);
  EXPECT_FALSE(tryPassword(u"lockpw"_s)) << "even the right password is refused during the lockout";
  // The long message appears once, when the lockout starts; further attempts during it get this
  // shorter one.
  EXPECT_EQ(page->passwordError(), u"Unlock attempts too frequent, please try later"_s);
  EXPECT_EQ(calls.count(u"verifyLoginPassword demo"_s), checks) << "no check reaches the back end";

  // Moves the clock by exactly the lockout's length. The page compares with "less than", so the
  // lockout is over at that very millisecond.
  clock->advance(UnlockAppWidget::kLockoutMs);
  EXPECT_FALSE(tryPassword(u"wrong"_s));
  EXPECT_EQ(page->passwordError(),
            u"Password entered incorrectly multiple times. Retry after 20 minutes or use another unlock method"_s)
      << "after the lockout one failure starts a new one";
  EXPECT_FALSE(calls.contains(u"pop"_s));
  // Seven attempts give seven events, the refused one included, because unlock() tracks before it
  // checks anything.
  EXPECT_EQ(tracks.count(u"设置_锁定客户端|锁定客户端_立即解锁|"_s), 7);
}

// Uses one page for three attempts, which works because pop is only logged. The calls show the
// order of the checks: the lock password is compared locally first, and the back end is asked only
// when that fails.
TEST_F(UnlockPageTest, TheLockPasswordOrTheAccountPasswordUnlocksAndAFailingBackEndCountsAsWrong) {
  stored = u"lockpw"_s;
  open();
  EXPECT_TRUE(tryPassword(u"lockpw"_s));
  // The page is popped inside the check, and the success notice follows once the check has
  // returned.
  EXPECT_EQ(calls, (QStringList{u"pop"_s, u"unLockNowSuccess"_s}));
  EXPECT_FALSE(calls.contains(u"verifyLoginPassword demo"_s)) << "the lock password needs no back end";

  calls.clear();
  EXPECT_TRUE(tryPassword(u"demo-pass"_s));
  EXPECT_EQ(calls, (QStringList{u"verifyLoginPassword demo"_s, u"pop"_s, u"unLockNowSuccess"_s}));

  backendDown = true;
  calls.clear();
  EXPECT_FALSE(tryPassword(u"demo-pass"_s));
  // Four remaining means this was counted as the first failure: the successes before it left the
  // count at zero.
  EXPECT_EQ(page->passwordError(), u"Wrong password, 4 attempts remaining"_s);
  EXPECT_FALSE(calls.contains(u"pop"_s));
}

// Takes the page through password mode, code mode, back, and code mode again, with replaced send
// and check calls that record what they were given.
TEST_F(UnlockPageTest, CodeModeSendsToThePhoneChecksTheCodeAndKeepsThePasswordCount) {
  stored = u"lockpw"_s;
  mobile = u"13812345678"_s;
  email = u"demo@example.com"_s;
  QStringList sent;
  QString checked;
  SafeSetupServices& v = SafeSetupServices::get();
  // The coroutines take their arguments by value, so the copies live in the coroutine frame and
  // stay valid across a suspension.
  v.verifyContactSendCode = [&](QString checksum, QString method, QString target,
                                QString time) -> QCoro::Task<std::variant<QCborMap, VerifyError>> {
    sent = {checksum, method, target, time};
    co_return QCborMap();
  };
  v.verifyContactCheckCode = [&](QString code, QString method, QString target) -> QCoro::Task<std::optional<VerifyError>> {
    checked = code + u" "_s + method + u" "_s + target;
    // One code is accepted and any other gets the code error, so the test decides the outcome by
    // what it types.
    if (code == u"246810"_s) co_return std::nullopt;
    co_return errorWith(u"verify/code_error"_s);
  };
  open();
  // Puts one failure on the count, which has to survive the mode changes below.
  EXPECT_FALSE(tryPassword(u"wrong"_s));
  EXPECT_EQ(page->modeLink()->text(), u"Forgot password? Unlock via phone or email"_s);
  vn::test::awaitTask(page->switchMode());
  ASSERT_TRUE(page->codeMode());
  ASSERT_NE(page->picker(), nullptr);
  // Lets the events queued by the rebuilt mode block run before its widgets are read.
  QCoreApplication::processEvents();
  EXPECT_EQ(page->selectedContact()->type, UnlockType::mobile);
  EXPECT_EQ(page->pickerPrefix()->options().icon.codePoint(), 58946);
  EXPECT_EQ(page->picker()->selectedValue(), u"13812345678"_s);
  EXPECT_EQ(page->modeLink()->text(), u"Enter lock password or account password"_s);

  vn::test::awaitTask(page->sendCode());
  ASSERT_EQ(sent.size(), 4);
  EXPECT_EQ(sent[1], u"mobile"_s);
  EXPECT_EQ(sent[2], u"13812345678"_s);
  // The time is sent as whole seconds in text form, taken from the same clock the page reads.
  EXPECT_EQ(sent[3], QString::number(clock->nowMs() / 1000));
  // Rebuilds the checksum by hand: the target and time are hashed together, and that hash is
  // appended to the key and the method and hashed again. Because the time is part of it, the page
  // has to send the very value it hashed.
  EXPECT_EQ(sent[0], md5(UserVerificationForm::sendCodeKey() + u"mobile"_s + md5(sent[2] + sent[3])));

  QTest::keyClicks(page->codeInput()->field()->lineEdit(), u"111111"_s);
  EXPECT_FALSE(vn::test::awaitTask(page->unlock()));
  // A refused code shows the text for its error code and leaves the page in code mode for another
  // try.
  EXPECT_EQ(page->codeError(), u"验证码错误"_s);
  EXPECT_TRUE(page->codeMode());
  page->codeInput()->reset();
  QTest::keyClicks(page->codeInput()->field()->lineEdit(), u"246810"_s);
  // Choosing the mail address sends the check there.
  page->chooseContact(u"demo@example.com"_s);
  EXPECT_EQ(page->pickerPrefix()->options().icon.codePoint(), 58963);
  EXPECT_EQ(page->requestMethod(), u"email"_s);
  // Back to the phone, so the choice of the mail address does not carry over into the steps below.
  page->chooseContact(u"13812345678"_s);

  vn::test::awaitTask(page->switchMode());
  EXPECT_FALSE(page->codeMode());
  EXPECT_EQ(page->failureCount(), 1) << "back in password mode the count stays";
  vn::test::awaitTask(page->switchMode());
  // The code has to be typed again, since the switch back has built a new, empty code field.
  QTest::keyClicks(page->codeInput()->field()->lineEdit(), u"246810"_s);
  EXPECT_TRUE(vn::test::awaitTask(page->unlock()));
  EXPECT_EQ(checked, u"246810 mobile 13812345678"_s);
  // Only the last two entries are compared, because the wrong password at the start has already
  // logged a back-end check.
  EXPECT_EQ(calls.mid(calls.size() - 2), (QStringList{u"pop"_s, u"unLockNowSuccess"_s}));
  EXPECT_TRUE(tracks.contains(u"设置_锁定客户端|锁定客户端_通过手机或邮箱解锁|"_s));
}

// Three pages in turn: one with a contact, one where even the refresh finds none, and one where
// the refresh brings a phone. Only the last two may ask for the account detail.
TEST_F(UnlockPageTest, WithoutContactsTheDetailIsReadAgainAndRequestsGoToMailWithNoTarget) {
  email = u"only@example.com"_s;
  open();
  vn::test::awaitTask(page->switchMode());
  EXPECT_EQ(page->requestMethod(), u"email"_s);
  EXPECT_EQ(page->requestTarget(), u"only@example.com"_s);
  EXPECT_FALSE(calls.contains(u"updateDetail"_s));
  // open() overwrites the pointer, so the old page is deleted first or it would stay in the window
  // beside the new one.
  delete page;

  email.clear();
  open();
  vn::test::awaitTask(page->switchMode());
  EXPECT_TRUE(calls.contains(u"updateDetail"_s));
  EXPECT_EQ(page->requestMethod(), u"email"_s);
  // Without a contact the method falls back to mail and the target is empty; the page still
  // switches to code mode.
  EXPECT_EQ(page->requestTarget(), QString());
  delete page;

  // The refresh brings a phone: it is chosen.
  calls.clear();
  // The fixture hands this number out only when the detail is refreshed, so the page starts with
  // no contacts at all.
  refreshedMobile = u"13900001111"_s;
  open();
  vn::test::awaitTask(page->switchMode());
  EXPECT_TRUE(calls.contains(u"updateDetail"_s));
  EXPECT_EQ(page->requestMethod(), u"mobile"_s);
}

// --- The remote PIN dialog, as its caller opens it ---

class PinDialogTest : public LockAppTest {
 protected:
  // The two optionals answer separate questions: the outer one tells whether the dialog has
  // answered yet, the inner one whether it gave a PIN. A cancelled dialog is thus an outer value
  // holding nothing.
  std::shared_ptr<std::optional<std::optional<QString>>> open(const QString& initial) {
    auto result = std::make_shared<std::optional<std::optional<QString>>>();
    // The lambda captures nothing and takes all it needs as parameters. The closure is a temporary
    // that is gone after this statement, while parameters are kept in the coroutine frame until
    // the dialog closes. The result is shared for the same reason: the coroutine may write it
    // after the caller has returned.
    [](QWidget* context, QString text, std::shared_ptr<std::optional<std::optional<QString>>> into) -> QCoro::Task<> {
      QCoro::Task<std::optional<QString>> showing = SetupUnlockPasswordDialog::open(context, text);
      *into = co_await std::move(showing);
    }(delegate->context(), initial, result);
    pass();
    return result;
  }
  SetupUnlockPasswordDialog* dialog() const { return window->findChild<SetupUnlockPasswordDialog*>(); }
};

// A prefilled PIN shows in the field but cannot be confirmed until the text is edited.
TEST_F(PinDialogTest, OnlyDigitsAtMostTwentyAndAnUntouchedPrefillConfirmsNothing) {
  auto result = open(u"1234"_s);
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(dialog()->dialog()->options().title.value_or(QString()), u"Enter remote lock screen password"_s);
  EXPECT_EQ(dialog()->input()->text(), u"1234"_s);
  EXPECT_FALSE(enabled(dialog()->confirmButton()));
  enter(dialog()->input());
  // Calls confirm() directly as well, past the disabled button, to show that the block lies in the
  // dialog's own logic and not just in the button.
  dialog()->confirm();
  pass();
  EXPECT_FALSE(result->has_value()) << "an untouched prefill confirms nothing";

  clear(dialog()->input());
  type(dialog()->input(), u"a1b2"_s);
  EXPECT_EQ(dialog()->input()->text(), u"12"_s);
  type(dialog()->input(), u"123456789012345678901234"_s);
  // Twenty-four digits go in and the field stops at twenty, without refusing the input as a whole.
  EXPECT_EQ(dialog()->input()->text().size(), 20);
  clear(dialog()->input());
  type(dialog()->input(), u"5678"_s);
  ASSERT_TRUE(enabled(dialog()->confirmButton()));
  QTest::mouseClick(dialog()->confirmButton(), Qt::LeftButton, {}, dialog()->confirmButton()->rect().center());
  pass();
  ASSERT_TRUE(result->has_value());
  // The first dereference opens the pointer and the second the outer optional, leaving the PIN
  // itself to compare.
  EXPECT_EQ(**result, std::optional<QString>(u"5678"_s));
  EXPECT_EQ(dialog(), nullptr);
}

TEST_F(PinDialogTest, TheEnteredTextIsTrimmedAndCancelOrCloseGiveNone) {
  // Spaces never reach a digits-only field; the trimmed text is what the caller gets.
  SetupUnlockPasswordDialog::Options options;
  QStringList values;
  // Holds the last reported answer across the dialogs below. It is 5678 after the first one, so
  // the cancel that follows must really report none for its check to pass.
  std::optional<QString> got;
  options.track = [&](const QString& value) { values << value; };
  options.onDone = [&](std::optional<QString> pin) { got = pin; };
  auto* lone = new SetupUnlockPasswordDialog(std::move(options), window.get());
  lone->show();
  type(lone->input(), u" 5678 "_s);
  lone->confirm();
  EXPECT_EQ(got, std::optional<QString>(u"5678"_s));
  EXPECT_EQ(values, QStringList{u"确定"_s});
  delete lone;
  // Cancel and close report their own value and give none.
  for (const bool byClose : {false, true}) {
    SetupUnlockPasswordDialog::Options other;
    other.track = [&](const QString& value) { values << value; };
    other.onDone = [&](std::optional<QString> pin) { got = pin; };
    auto* shown = new SetupUnlockPasswordDialog(std::move(other), window.get());
    byClose ? shown->close() : shown->cancel();
    // A second way out after the first reports nothing more.
    shown->confirm();
    EXPECT_FALSE(got.has_value());
    delete shown;
  }
  // One word for each dialog, in the order they ran: confirm, cancel, close. The extra confirm()
  // calls have added nothing.
  EXPECT_EQ(values, (QStringList{u"确定"_s, u"取消"_s, u"关闭"_s}));

  // Repeats both ways out through the router, where the caller awaiting the dialog must get an
  // answer and not be left waiting.
  for (const bool byClose : {false, true}) {
    auto result = open(QString());
    ASSERT_NE(dialog(), nullptr);
    if (byClose) {
      // The cast gives null if the dialog carries some other header, which the next line turns
      // into a clear failure.
      auto* header = qobject_cast<PexaAlertDialogHeader*>(dialog()->dialog()->header());
      ASSERT_NE(header, nullptr);
      QWidget* close = header->closeButton();
      ASSERT_NE(close, nullptr);
      QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
    } else {
      QTest::mouseClick(dialog()->cancelButton(), Qt::LeftButton, {}, dialog()->cancelButton()->rect().center());
    }
    pass();
    // The outer value shows that the await has ended; the next line shows that it ended without a
    // PIN.
    ASSERT_TRUE(result->has_value()) << byClose;
    EXPECT_FALSE(result->value().has_value()) << byClose;
  }
}

// --- Photographs, light and dark ---

class LockAppPhotoTest : public LockAppTest {};

// Builds each screen anew for each look, takes its picture and deletes it, so no widget from one
// picture shows up in another.
TEST_F(LockAppPhotoTest, TheLockScreensInBothLooks) {
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  for (const PexaThemeMode mode : {PexaThemeMode::light, PexaThemeMode::dark}) {
    // The look is set before any widget is built, because the unlock page reads its colours from
    // the current theme while it is being constructed.
    PexaThemeConfig::setCurrentThemeMode(mode);
    const QString look = mode == PexaThemeMode::light ? u"Light"_s : u"Dark"_s;
    // The unlock pictures store a password, so it is cleared here for the second look; otherwise
    // the switch would start ticked and the click below would untick it.
    stored.clear();
    calls.clear();

    auto* host = new QWidget(window.get());
    // A child widget does not paint its own palette background by default; without this the
    // picture would lack the theme's colour.
    host->setAutoFillBackground(true);
    QPalette background = host->palette();
    background.setColor(QPalette::Window, PexaThemeFunction::currentTheme().bg2);
    host->setPalette(background);
    host->resize(760, 240);
    auto* lock = new LockAppWidget(host);
    lock->move(24, 24);
    lock->resize(712, 200);
    host->show();
    QTest::mouseClick(lock->row()->checkbox(), Qt::LeftButton, {}, lock->row()->checkbox()->rect().center());
    type(lock->passwordInput(), u"abc"_s);
    type(lock->confirmInput(), u"abd"_s);
    ASSERT_TRUE(lock->mismatchLabel()->isVisible());
    photograph(host, u"lockSwitch"_s + look);
    delete host;

    auto* setPassword = new SetLockPasswordDialog({}, window.get());
    setPassword->resize(setPassword->sizeHint());
    setPassword->show();
    photograph(setPassword, u"setPasswordDialog"_s + look);
    delete setPassword;

    stored = u"lockpw"_s;
    UnlockAppWidget::Options options;
    options.pop = [] {};
    auto* page = new UnlockAppWidget(std::move(options), window.get());
    page->resize(1000, 700);
    page->show();
    // The fifth wrong password starts the lockout, so the picture shows the long message and not a
    // count of attempts.
    for (int i = 0; i < 5; ++i) {
      clear(page->passwordInput());
      type(page->passwordInput(), u"wrong"_s);
      vn::test::awaitTask(page->unlock());
    }
    ASSERT_TRUE(page->errorLabel()->isVisible());
    photograph(page, u"unlockLockout"_s + look);
    delete page;

    mobile = u"13812345678"_s;
    email = u"demo@example.com"_s;
    // A fresh set of options is needed, since the first was moved into the page before.
    UnlockAppWidget::Options codeOptions;
    codeOptions.pop = [] {};
    page = new UnlockAppWidget(std::move(codeOptions), window.get());
    page->resize(1000, 700);
    page->show();
    vn::test::awaitTask(page->switchMode());
    QTest::qWait(80);
    QTest::mouseClick(page->picker()->field(), Qt::LeftButton, {}, page->picker()->field()->rect().center());
    // Ten steps of 50 move the test clock by 500 ms, with events handled after each one, so that
    // the menu can finish opening before it is photographed.
    for (int step = 0; step < 10; ++step) {
      clock->advance(50);
      QCoreApplication::processEvents();
    }
    EXPECT_TRUE(page->picker()->menuOpen());
    photograph(window.get(), u"unlockCodePicker"_s + look);
    // The menu is closed while its page still exists, before the page that holds the picker is
    // deleted.
    page->picker()->hideOverlay();
    delete page;
    // The contacts are emptied again so that the second look starts from the same account as the
    // first.
    mobile.clear();
    email.clear();

    SetupUnlockPasswordDialog::Options pin;
    pin.initialPassword = u"1234"_s;
    pin.track = [](const QString&) {};
    auto* pinDialog = new SetupUnlockPasswordDialog(std::move(pin), window.get());
    pinDialog->resize(pinDialog->sizeHint());
    pinDialog->show();
    photograph(pinDialog, u"pinDialog"_s + look);
    delete pinDialog;
  }
  // The theme mode belongs to the whole process, so light is put back for the tests that follow.
  PexaThemeConfig::setCurrentThemeMode(PexaThemeMode::light);
}

}  // namespace
