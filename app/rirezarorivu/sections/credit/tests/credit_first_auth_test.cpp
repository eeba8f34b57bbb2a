// The first-authorisation dialog over fake openers: the verification draft and what it writes,
// the methods card's fields, and the dialog's states, countdown, reports from the phone and its
// two ways out.

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>

#include "button/pexa_button.h"
#include "credit_auth_tracking.h"
#include "credit_completion_toast.h"
#include "credit_first_auth_dialog.h"
#include "credit_qr_overlay_controller.h"
#include "credit_qr_widget.h"
#include "credit_verification_methods_widget.h"
#include "credit_verify_config.h"
#include "credit_verify_draft_vm.h"
#include "in_memory_verify_config.h"
#include "input/pexa_input.h"
#include "kit_test_support.h"
#include "localization_scope.h"
#include "manual_time_source.h"
#include "recording_logger.h"
#include "text/pexa_link.h"
#include "time_source.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Settings that record each write and can refuse them as the service link would.
class RecordingConfig final : public QObject, public CreditVerifyConfig {
  Q_OBJECT

 public:
  bool system = false;
  bool havePwd = true;
  bool custom = false;
  // While set, both setters throw before they touch a value, so a refused write leaves the
  // settings and `writes` as they were and sends no changed().
  bool refuse = false;
  QStringList writes;

  bool useCustomPassword() const override { return custom; }
  bool useSystemUser() const override { return system; }
  bool curUserHavePwd() const override { return havePwd; }
  // The connection is bound to the receiver, so Qt drops it when the receiver is destroyed and
  // `onChange` cannot run on a dead object.
  QMetaObject::Connection watchChanges(QObject* receiver, std::function<void()> onChange) const override {
    return connect(this, &RecordingConfig::changed, receiver, std::move(onChange));
  }
  // No password means "switch the access password off". The new state is in place before changed()
  // goes out, so a listener that reads the settings back sees it. Entries read
  // "password:abc123/tips" or "password:none".
  void setUseCustomPassword(const std::optional<QString>& password, const QString& tips) override {
    if (refuse) throw CreditVerifyConfigUnavailable("Controlled configuration service is unavailable");
    custom = password.has_value();
    writes << (password ? u"password:"_s + *password + u"/"_s + tips : u"password:none"_s);
    Q_EMIT changed();
  }
  void setUseSystemUser(bool on) override {
    if (refuse) throw CreditVerifyConfigUnavailable("Controlled configuration service is unavailable");
    system = on;
    writes << u"system:"_s + (on ? u"1"_s : u"0"_s);
    Q_EMIT changed();
  }

 Q_SIGNALS:
  void changed();
};

struct TrackedEvent {
  QString page, action, value;
};

class DraftTest : public ::testing::Test {
 protected:
  void SetUp() override { VnLogger::setImpl(&log); }
  void TearDown() override { VnLogger::setImpl(nullptr); }

  RecordingConfig config;
  QList<TrackedEvent> events;
  // Keeps each reported event in `events` in the order it was sent, so a test can check both what
  // was reported and that nothing was.
  CreditAuthTracking tracking{[this](const QString& p, const QString& a, const QString& v) { events.append({p, a, v}); }};
  vn::test::RecordingLogger log;
};

TEST_F(DraftTest, PasswordRulesDecideWhatCanBeSaved) {
  struct Case {
    QString password, confirmation;
    bool canSave;
  };
  // Each row breaks one rule: "12345" is too short, "123456" has digits only, "abc124" does not
  // match its confirmation, a missing confirmation does not count as a match, and the last
  // password has 18 characters where 16 is the limit. An empty pair cannot be saved either.
  const Case cases[] = {
      {u"abc123"_s, u"abc123"_s, true},  {u"12345"_s, u"12345"_s, false},   {u"123456"_s, u"123456"_s, false},
      {u"abc123"_s, u"abc124"_s, false}, {u"abc123"_s, QString(), false},    {QString(), QString(), false},
      {u"Abcdefgh1234567890"_s, u"Abcdefgh1234567890"_s, false},
  };
  for (const Case& c : cases) {
    CreditVerifyDraftVM draft(config, true);
    draft.setAccess(true);
    draft.setPassword(c.password);
    draft.setConfirmation(c.confirmation);
    EXPECT_EQ(draft.canSavePassword(), c.canSave) << c.password.toStdString() << "/" << c.confirmation.toStdString();
    // System access is off in these settings, so the new password is the only method that can
    // count. An access switch that is on without a password fit to save is therefore no
    // verification.
    EXPECT_EQ(draft.hasVerification(false), c.canSave);
  }
}

TEST_F(DraftTest, SubmitWritesOnlyWhatChanged) {
  {
    CreditVerifyDraftVM draft(config, true, true, &tracking);
    // An untouched draft reports false, meaning "nothing was saved", and must not write the old
    // values back.
    EXPECT_FALSE(draft.submit({}, false, {}));
    EXPECT_TRUE(config.writes.isEmpty());
  }
  CreditVerifyDraftVM draft(config, true, true, &tracking);
  std::optional<bool> identifier;
  draft.setSystem(true);
  // The identifier is not part of the settings object; its change leaves through the callback
  // given to submit(), which is why `writes` has no entry for it.
  draft.setIdentifier(false);
  draft.setAccess(true);
  draft.setPassword(u"abc123"_s);
  draft.setConfirmation(u"abc123"_s);
  // The spaces around the hint are kept as typed: the recorded write holds them unchanged.
  draft.setHint(u"  pet  "_s);
  EXPECT_TRUE(draft.submit({}, false, [&identifier](bool v) { identifier = v; }));
  EXPECT_EQ(config.writes, (QStringList{u"system:1"_s, u"password:abc123/  pet  "_s}));
  EXPECT_EQ(identifier, false);
  QStringList actions;
  for (const TrackedEvent& e : events) actions << e.action + u"="_s + e.value;
  // One event for each changed method and one that says only that a hint was set, not what it
  // reads.
  EXPECT_EQ(actions, (QStringList{u"允许控制本设备_系统账号密码=开启"_s, u"允许控制本设备_识别码=关闭"_s,
                                  u"允许控制本设备_访问密码=开启"_s, u"允许控制本设备_访问密码提示=有设置访问密码提示"_s}));
  EXPECT_EQ(events.first().page, u"主界面"_s);
  // The password never reaches the log.
  EXPECT_FALSE(log.contains(u"abc123"_s));
}

TEST_F(DraftTest, AnAccessPasswordOnAtOpenStaysUnlessSwitchedOff) {
  // The settings already have an access password when the draft opens. Starting to edit it and
  // typing "123", which cannot be saved, must not lose it: it still counts as verification and
  // submit() writes nothing.
  config.custom = true;
  {
    CreditVerifyDraftVM draft(config, true);
    draft.editPassword();
    draft.setPassword(u"123"_s);
    EXPECT_TRUE(draft.hasVerification(false));
    EXPECT_FALSE(draft.submit({}, false, {}));
    EXPECT_TRUE(config.writes.isEmpty());
  }
  CreditVerifyDraftVM draft(config, true);
  draft.setAccess(false);
  EXPECT_TRUE(draft.submit({}, false, {}));
  EXPECT_EQ(config.writes, QStringList{u"password:none"_s});
  // Cleared by the unbind already: nothing more to write.
  config.custom = true;
  config.writes.clear();
  CreditVerifyDraftVM cleared(config, true);
  cleared.setAccess(false);
  // The second argument says that the unbind has already cleared the access password. Without it
  // the same draft would write "password:none", as the one above did.
  EXPECT_FALSE(cleared.submit({}, true, {}));
  EXPECT_TRUE(config.writes.isEmpty());
}

TEST_F(DraftTest, ARefusedWriteIsReportedAndTheRestStillRuns) {
  // The system and the password writes are refused one after the other. Each failure is reported
  // and logged by itself, and neither keeps the identifier callback from running; the result is
  // still false.
  config.refuse = true;
  CreditVerifyDraftVM draft(config, true);
  draft.setSystem(true);
  draft.setIdentifier(false);
  draft.setAccess(true);
  draft.setPassword(u"abc123"_s);
  draft.setConfirmation(u"abc123"_s);
  QStringList failures;
  bool identifierRan = false;
  EXPECT_FALSE(draft.submit([&failures](const QString& m) { failures << m; }, false,
                            [&identifierRan](bool) { identifierRan = true; }));
  EXPECT_EQ(failures, (QStringList{u"Controlled configuration service is unavailable"_s,
                                   u"Controlled configuration service is unavailable"_s}));
  EXPECT_TRUE(identifierRan);
  EXPECT_EQ(log.matching(u"[credit_verify_draft] submit failed: Controlled configuration service is unavailable"_s).size(), 2);
}

TEST_F(DraftTest, SystemNeedsAWindowsPasswordAndTheCountFollowsTheOfferedRows) {
  // Without a Windows password the system switch cannot be turned on: the request is ignored, and
  // no event claims otherwise.
  config.havePwd = false;
  CreditVerifyDraftVM draft(config, true, false, &tracking);
  draft.setSystem(true);
  EXPECT_FALSE(draft.system());
  EXPECT_TRUE(events.isEmpty());
  EXPECT_EQ(draft.enabledCount(), 0);  // the identifier row is not offered
  draft.setAccess(true);
  // The access row counts as soon as it is switched on, before any password is typed, so this
  // number says less than hasVerification() does.
  EXPECT_EQ(draft.enabledCount(), 1);
  draft.setAccess(false);
  EXPECT_TRUE(draft.passwordEditing());
  RecordingConfig rich;
  rich.system = true;
  rich.custom = true;
  CreditVerifyDraftVM full(rich, true);
  // All three rows count here: system, access password and the identifier, which this draft
  // offers.
  EXPECT_EQ(full.enabledCount(), 3);
  // Identification-code access alone is no verification.
  RecordingConfig bare;
  CreditVerifyDraftVM idOnly(bare, true);
  // The argument says whether password-free access is authorised. That alone is enough, while
  // identifier access without it is not.
  EXPECT_FALSE(idOnly.hasVerification(false));
  EXPECT_TRUE(idOnly.hasVerification(true));
}

TEST(InMemoryVerifyConfigTest, StartsWithTheWindowsPasswordAndTellsEachChange) {
  InMemoryVerifyConfig config;
  int changes = 0;
  QObject::connect(&config, &InMemoryVerifyConfig::changed, [&changes] { ++changes; });
  EXPECT_TRUE(config.useSystemUser());
  EXPECT_TRUE(config.curUserHavePwd());
  EXPECT_FALSE(config.useCustomPassword());
  config.setUseCustomPassword(u"abc123"_s);
  EXPECT_TRUE(config.useCustomPassword());
  config.setUseCustomPassword(std::nullopt);
  config.setUseSystemUser(false);
  EXPECT_FALSE(config.useSystemUser());
  // Password on, password off and system off: one signal for each write.
  EXPECT_EQ(changes, 3);
}

// A draft redraws whenever the settings change under it, through either kind of settings, and
// stops listening when it goes.
TEST(InMemoryVerifyConfigTest, ADraftTellsOfEveryChangeOfItsSettingsWhileItLives) {
  InMemoryVerifyConfig config;
  auto draft = std::make_unique<CreditVerifyDraftVM>(config, false);
  int redraws = 0;
  QObject::connect(draft.get(), &CreditVerifyDraftVM::changed, [&redraws] { ++redraws; });
  config.setUseSystemUser(false);
  config.setUseCustomPassword(u"abc123"_s);
  EXPECT_EQ(redraws, 2);
  // The draft goes first and the settings change afterwards. Had it kept listening, this write
  // would call into a destroyed object.
  draft.reset();
  config.setUseSystemUser(true);

  RecordingConfig recording;
  CreditVerifyDraftVM other(recording, false);
  int otherRedraws = 0;
  QObject::connect(&other, &CreditVerifyDraftVM::changed, [&otherRedraws] { ++otherRedraws; });
  recording.setUseSystemUser(true);
  EXPECT_EQ(otherRedraws, 1);
}

// --- the dialog

class FirstAuthDialogTest : public vn::kit::test::KitTest {
 protected:
  // The root window is shown before a dialog is opened in it, because isVisible(), which the tests
  // ask of the dialog and its parts, is false under a hidden parent.
  void SetUp() override {
    KitTest::SetUp();
    VnLogger::setImpl(&log);
    root()->resize(700, 900);
    showRoot();
  }
  // The toast is reached through a free function and not through the fixture, so it has to be
  // dismissed here or the next test would find it. The deferred deletes are carried out while the
  // logger is still set, and the base class comes down last.
  void TearDown() override {
    dismissCreditCompletionToast();
    delete dialog;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    VnLogger::setImpl(nullptr);
    KitTest::TearDown();
  }

  // Builds a dialog whose openers record their calls and answer from the fixture's fields. The
  // fields are read when an opener runs, so a test can change an answer while the dialog is open.
  // `dialog` holds the latest one only, so a test that opens a second deletes the first
  // beforehand.
  CreditSelectFirstAuth* open(bool authorized = false, bool showIdentifier = true) {
    CreditFirstAuthInputs inputs;
    inputs.onApply = [this](bool refuse, QWidget*) { applies << refuse; };
    inputs.onDisableAuth = [this](QWidget*) -> QCoro::Task<bool> {
      ++disableAsks;
      co_return disableAnswer;
    };
    inputs.onCompleteUnbind = [this](QWidget*, bool kept) -> QCoro::Task<bool> {
      unbinds << kept;
      // The call is recorded before the throw, so a failed unbind is still seen as attempted.
      if (unbindThrows) throw std::runtime_error("link lost");
      co_return unbindAnswer;
    };
    inputs.onRefreshQr = [this](bool refresh) { refreshes << refresh; };
    inputs.controller = &controller;
    inputs.showIdentifier = showIdentifier;
    inputs.tracking = std::make_shared<CreditAuthTracking>(
        [this](const QString& p, const QString& a, const QString& v) { events.append({p, a, v}); });
    inputs.identifierValue = [] { return std::optional<bool>(true); };
    inputs.setIdentifier = [this](bool v) { identifierWrites << v; };
    inputs.confirmNoVerification = [this](QWidget*, bool identifierOn) -> QCoro::Task<std::optional<bool>> {
      confirmations << identifierOn;
      co_return confirmAnswer;
    };
    inputs.toast = [this](QWidget*, const QString& m) { toasts << m; };
    inputs.serviceWritable = [this] { return serviceUp; };
    // Only notes the result: the dialog object stays alive and can still be looked at after it has
    // "closed".
    inputs.close = [this](QWidget*, std::optional<bool> result) {
      closed = true;
      closeResult = result;
    };
    dialog = new CreditSelectFirstAuth(std::move(inputs), authorized, !showIdentifier, root());
    dialog->show();
    return dialog;
  }

  // Needs a dialog that offers the request; without a known phone there is no apply link and this
  // would follow a null pointer.
  static QString applyText(CreditSelectFirstAuth* d) { return d->actions()->applyLink()->options().title; }

  // Types each character as the keyboard would, including ones no Latin key has.
  static void typeText(QWidget* target, const QString& text) {
    for (const QChar c : text) {
      // A line edit inserts the event's text and not its key code, so code 0 is enough for
      // characters such as 中 that no key stands for.
      QKeyEvent press(QEvent::KeyPress, c == u' ' ? Qt::Key_Space : 0, Qt::NoModifier, QString(c));
      QCoreApplication::sendEvent(target, &press);
      QKeyEvent release(QEvent::KeyRelease, c == u' ' ? Qt::Key_Space : 0, Qt::NoModifier, QString(c));
      QCoreApplication::sendEvent(target, &release);
    }
  }

  void keypadEnter(QWidget* target) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    QCoreApplication::sendEvent(target, &press);
  }

  // Set up with the fixture, before open() runs, because the tests compare the English wording of
  // the dialog.
  LocalizationScope english{vn::l10n::Locale(u"en")};
  vn::test::RecordingLogger log;
  CreditQrOverlayController controller;
  CreditSelectFirstAuth* dialog = nullptr;
  QList<bool> applies, unbinds, refreshes, confirmations, identifierWrites;
  QList<TrackedEvent> events;
  QStringList toasts;
  int disableAsks = 0;
  bool disableAnswer = true;
  bool unbindAnswer = true;
  bool unbindThrows = false;
  std::optional<bool> confirmAnswer = false;
  bool closed = false;
  bool serviceUp = true;
  std::optional<bool> closeResult;
};

TEST_F(FirstAuthDialogTest, RequestAccessCountsDownAndReloadsTheCodeAfterAMinute) {
  CreditSelectFirstAuth* d = open();
  EXPECT_EQ(d->actions()->applyLink(), nullptr) << "no phone: the first-device steps and no apply control";
  EXPECT_NE(d->actions()->findChild<QLabel*>(u"creditFirstDeviceStep3"_s), nullptr);
  controller.setHasAppAuthDevice(DeviceCode::hasAppAuthDevice, true, QString());
  ASSERT_NE(d->actions()->applyLink(), nullptr);
  EXPECT_EQ(applyText(d), u"Request access"_s);
  // The image id changes whenever the code is to be loaded anew, so a different id stands for a
  // reload. One happens when the request is sent and another when the minute is over.
  const QString idBefore = d->qrImageId();
  d->actions()->applyLink()->setFocus();
  keypadEnter(d->actions()->applyLink());
  EXPECT_EQ(applies, QList<bool>{false});
  EXPECT_TRUE(d->overlayShown());
  EXPECT_NE(d->qrImageId(), idBefore);
  EXPECT_NE(d->qrWidget()->overlay(), nullptr);
  time->advance(1000);
  // The countdown starts at 60, so one second leaves 59.
  EXPECT_EQ(applyText(d), u"Requesting (59s)"_s);
  EXPECT_EQ(d->actions()->applyLink()->options().cursor, Qt::ForbiddenCursor);
  // Both ways of pressing are tried while the countdown runs, since a link that merely looks
  // disabled could still react to the keyboard.
  keypadEnter(d->actions()->applyLink());
  QTest::mouseClick(d->actions()->applyLink(), Qt::LeftButton);
  EXPECT_EQ(applies.size(), 1) << "inert while counting";
  const QString idWaiting = d->qrImageId();
  // Together with the first second this makes the full 60, at which the overlay goes and the link
  // can be pressed again.
  time->advance(59'000);
  EXPECT_FALSE(d->overlayShown());
  EXPECT_EQ(applyText(d), u"Request access"_s);
  EXPECT_NE(d->qrImageId(), idWaiting);
  EXPECT_EQ(events.first().action, u"允许控制本设备_免密授权"_s);
  EXPECT_EQ(events.first().value, u"发送APP免密授权"_s);
}

TEST_F(FirstAuthDialogTest, ARejectedRequestHidesTheOverlayAndShowsTheFirstDeviceSteps) {
  CreditSelectFirstAuth* d = open();
  controller.setHasAppAuthDevice(DeviceCode::hasAppAuthDevice, true, QString());
  d->onSendApplyPressed();
  // The answer arrives during the countdown and has to end it early: the message is shown once,
  // and the dialog goes back to the state of having no phone.
  controller.setHasAppAuthDevice(DeviceCode::noAppAuthDevice, false, u"No authorized app. Please scan with app"_s);
  EXPECT_FALSE(d->overlayShown());
  EXPECT_FALSE(d->hasAppAuthDevice());
  EXPECT_EQ(toasts, QStringList{u"No authorized app. Please scan with app"_s});
  EXPECT_EQ(d->actions()->applyLink(), nullptr);
  // A report that repeats the state changes nothing and says so.
  controller.setHasAppAuthDevice(DeviceCode::noAppAuthDevice, true, QString());
  EXPECT_TRUE(log.contains(u"[credit_first_auth_widget] [_handleSetHasAppAuthDevice] no state change needed."_s));
}

TEST_F(FirstAuthDialogTest, AScanThenApprovalShowsTheAuthorisedCardAndTheCompletionToast) {
  CreditSelectFirstAuth* d = open();
  controller.setAuthorizedDeviceName(u"Demo Phone"_s);
  // Comes from a scan and not from the dialog's own request, which is why the reported value
  // differs from that of the apply link.
  controller.showOverlay();
  EXPECT_TRUE(d->overlayShown());
  EXPECT_EQ(events.last().value, u"扫码免密授权"_s);
  // noChange leaves the knowledge about phones alone, and the true beside it is what authorises.
  controller.setHasAppAuthDevice(DeviceCode::noChange, true, QString());
  EXPECT_TRUE(d->isAuthorized());
  EXPECT_FALSE(d->overlayShown());
  auto* hint = d->findChild<QLabel*>(u"creditAuthorizedHint"_s);
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->text(), u"Approved by Demo Phone. Authorized devices verify remote access"_s);
  EXPECT_TRUE(d->disableSwitch()->isVisible());
  QWidget* toast = creditCompletionToast();
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->findChild<QLabel*>(u"creditCompletionToastText"_s)->text(),
            u"This device can remote this device password-free"_s);
  // The toast lies over the dialog, so clicks have to pass through it to the controls below.
  EXPECT_TRUE(toast->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_EQ(toast->y(), 56);
  // A scan while authorised shows nothing and reports nothing.
  const qsizetype reported = events.size();
  controller.showOverlay();
  EXPECT_FALSE(d->overlayShown());
  EXPECT_EQ(events.size(), reported);
  // The clock ends the toast's time, and the event loop then has to run before it is really gone.
  time->advance(kCreditCompletionToastMs);
  QCoreApplication::processEvents();
  EXPECT_EQ(creditCompletionToast(), nullptr);
}

TEST_F(FirstAuthDialogTest, ASecondCompletionToastReplacesTheFirstWithAFullThreeSeconds) {
  showCreditCompletionToast(root(), u"first"_s, true);
  // The second toast starts at 2000 ms. At 4000 the first one's three seconds are over, and its
  // end must not take the second along; that one lives until 5000.
  time->advance(2000);
  showCreditCompletionToast(root(), u"second"_s, false);
  QWidget* second = creditCompletionToast();
  time->advance(2000);
  QCoreApplication::processEvents();
  EXPECT_EQ(creditCompletionToast(), second);
  time->advance(1000);
  QCoreApplication::processEvents();
  EXPECT_EQ(creditCompletionToast(), nullptr);
}

TEST_F(FirstAuthDialogTest, TheDisableSwitchAsksAndShowsTheCodeAgain) {
  CreditSelectFirstAuth* d = open(true);
  // A refused request leaves the dialog authorised. The switch has to remain usable, as the second
  // toggle must ask again and not merely flip back.
  disableAnswer = false;
  d->disableSwitch()->toggle();
  EXPECT_EQ(disableAsks, 1);
  EXPECT_TRUE(d->isAuthorized());
  disableAnswer = true;
  d->disableSwitch()->toggle();
  EXPECT_FALSE(d->isAuthorized());
  EXPECT_TRUE(d->qrWidget()->isVisible());
  EXPECT_EQ(events.last().value, u"关闭免密授权"_s);
}

TEST_F(FirstAuthDialogTest, DoneSavesOrTellsThatNothingChanged) {
  {
    CreditSelectFirstAuth* d = open(true);
    // Password-free access counts as verification, so nothing is asked. Nothing was changed
    // either, so the close result is empty and the toast comes without its success mark.
    d->onDone();
    EXPECT_TRUE(closed);
    EXPECT_EQ(closeResult, std::nullopt);
    EXPECT_TRUE(confirmations.isEmpty()) << "password-free access is verification enough";
    ASSERT_NE(creditCompletionToast(), nullptr);
    EXPECT_EQ(creditCompletionToast()->findChild<QLabel*>(u"creditCompletionToastText"_s)->text(), u"Auth unchanged"_s);
    EXPECT_EQ(creditCompletionToast()->findChild<QWidget*>(u"creditCompletionToastSuccess"_s), nullptr);
  }
  // open() overwrites `dialog`, and TearDown() deletes only the last one.
  delete dialog;
  closed = false;
  CreditSelectFirstAuth* d = open();
  d->draft().setAccess(true);
  d->draft().setPassword(u"abc123"_s);
  d->draft().setConfirmation(u"abc123"_s);
  d->onDone();
  EXPECT_TRUE(closed);
  EXPECT_EQ(creditCompletionToast()->findChild<QLabel*>(u"creditCompletionToastText"_s)->text(), u"Auth setup saved"_s);
}

TEST_F(FirstAuthDialogTest, DoneWithoutAMethodAsksAndUnbindsOnlyWhenConfirmed) {
  CreditSelectFirstAuth* d = open();
  // With the system and the identifier off and no password set, no method is left. The question
  // therefore carries false: the identifier is not on either.
  d->draft().setSystem(false);
  d->draft().setIdentifier(false);
  confirmAnswer = false;
  d->onDone();
  EXPECT_EQ(confirmations, QList<bool>{false});
  EXPECT_FALSE(closed);
  EXPECT_TRUE(unbinds.isEmpty());
  // Declining must also clear the busy state, or the next onDone() would have no effect.
  EXPECT_FALSE(d->completing());
  confirmAnswer = true;
  // Confirming is not enough to close. The unbind has to succeed too, and after a refusal Done can
  // be pressed again.
  unbindAnswer = false;
  d->onDone();
  EXPECT_EQ(unbinds, QList<bool>{false});
  EXPECT_FALSE(closed) << "a refused unbind leaves the dialog open";
  unbindAnswer = true;
  d->onDone();
  EXPECT_TRUE(closed);
  EXPECT_EQ(closeResult, true);
}

// An access password still being typed is said to be wrong, never taken for "only by ID".
TEST_F(FirstAuthDialogTest, DoneWithAPasswordThatCannotBeKeptSaysWhyInsteadOfAsking) {
  struct Row {
    const char* name;
    QString password;
    QString confirmation;
    QString told;
  };
  for (const Row& row : {Row{"too short", u"ab1"_s, u"ab1"_s, u"Enter 6+ character password"_s},
                         Row{"not confirmed", u"abc123"_s, QString(), u"Confirm password"_s},
                         Row{"not matching", u"abc123"_s, u"abc124"_s, u"Passwords do not match"_s}}) {
    SCOPED_TRACE(row.name);
    // The first pass deletes a null pointer, which is allowed; later passes remove the dialog of
    // the row before, and TearDown() takes the last.
    delete dialog;
    closed = false;
    toasts.clear();
    confirmations.clear();
    CreditSelectFirstAuth* d = open();
    // System access would count as verification by itself and hide the case. The identifier stays
    // on, which is what could be mistaken for "only by ID".
    d->draft().setSystem(false);
    d->draft().setAccess(true);
    d->draft().setPassword(row.password);
    d->draft().setConfirmation(row.confirmation);
    d->onDone();
    EXPECT_TRUE(confirmations.isEmpty()) << "asked to go on with ID access only";
    // Exactly one message, the one for the first rule that fails: "ab1" is matched by its
    // confirmation, so only its length is told.
    EXPECT_EQ(toasts, QStringList{row.told});
    EXPECT_FALSE(closed);
    EXPECT_FALSE(d->completing());
  }
}

TEST_F(FirstAuthDialogTest, OnlyIdAccessKeepsTheIdentifierThroughTheUnbind) {
  CreditSelectFirstAuth* d = open();
  // The identifier stays on, as the fixture's identifierValue gives it, so both the question and
  // the unbind receive true and the unbind can spare it.
  d->draft().setSystem(false);
  confirmAnswer = true;
  d->onDone();
  EXPECT_EQ(confirmations, QList<bool>{true});
  EXPECT_EQ(unbinds, QList<bool>{true});
  EXPECT_TRUE(closed);
}

TEST_F(FirstAuthDialogTest, DenyAccessClosesOnlyAfterASuccessfulUnbind) {
  CreditSelectFirstAuth* d = open();
  // Three outcomes in turn: a refusal keeps the dialog open without a toast, an exception keeps it
  // open with a toast and a log line, and success closes it. The single entry in `toasts` after
  // two failures shows that the refusal added none.
  unbindAnswer = false;
  d->onClose();
  EXPECT_FALSE(closed);
  unbindThrows = true;
  d->onClose();
  EXPECT_FALSE(closed);
  EXPECT_EQ(toasts, QStringList{u"Unbind Failed"_s});
  EXPECT_TRUE(log.contains(u"[credit_first_auth] disallow failed: link lost"_s));
  unbindThrows = false;
  unbindAnswer = true;
  d->onClose();
  EXPECT_TRUE(closed);
  EXPECT_EQ(closeResult, true);
  EXPECT_EQ(events.last().action, u"允许控制本设备_禁止控制本设备"_s);
}

TEST_F(FirstAuthDialogTest, AFailedSaveShowsFailedToSaveAndStillClosesWithoutTheCompletionToast) {
  // Without a writable service the identifier is not even tried. The dialog closes all the same,
  // with the failure message in place of the completion toast, so that a lost link cannot trap the
  // user in it.
  serviceUp = false;
  CreditSelectFirstAuth* d = open();
  d->draft().setIdentifier(false);
  d->onDone();
  EXPECT_TRUE(closed);
  EXPECT_EQ(toasts, QStringList{u"Failed to save"_s});
  EXPECT_TRUE(identifierWrites.isEmpty());
  EXPECT_EQ(creditCompletionToast(), nullptr);
  EXPECT_TRUE(log.contains(u"[credit_verify_draft] submit failed: Controlled configuration service is unavailable"_s));
}

TEST_F(FirstAuthDialogTest, EscapeNeverClosesIt) {
  CreditSelectFirstAuth* d = open();
  QTest::keyClick(d, Qt::Key_Escape);
  // `closed` is set only by the close opener, so the dialog is also checked to be still visible: a
  // plain hide would not show up there.
  EXPECT_FALSE(closed);
  EXPECT_TRUE(d->isVisible());
}

TEST_F(FirstAuthDialogTest, PasswordFieldsTakeOnlyTheAccessPasswordAlphabetAndShowTheirMessages) {
  CreditSelectFirstAuth* d = open();
  CreditVerificationMethodsWidget* methods = d->methods();
  methods->setExpanded(true);
  methods->accessRow()->methodSwitch()->toggle();
  CreditAccessPasswordFields* fields = methods->passwordFields();
  ASSERT_NE(fields, nullptr);
  QLineEdit* password = fields->passwordField()->lineEdit();
  ASSERT_NE(password, nullptr);
  password->setFocus();
  // The space and 中 are dropped while the letters around them stay, so the result is "abc".
  typeText(password, u"a b中c"_s);
  EXPECT_EQ(d->draft().password(), u"abc"_s);
  // Five characters now, one below the minimum of six.
  typeText(password, u"12"_s);
  EXPECT_EQ(fields->passwordMessage(), u"Enter 6+ character password"_s);
  // Thirteen more would make 18; the field stops at 16.
  typeText(password, u"3456789012345"_s);
  EXPECT_EQ(d->draft().password().size(), 16) << "a 17th character is not taken";
  password->clear();
  // Set on the draft directly, which shows that the messages follow the draft and not the typing.
  // The length is right here, so the next rule speaks: digits are a single type.
  d->draft().setPassword(u"123456"_s);
  EXPECT_EQ(fields->passwordMessage(), u"At least 2 types: digits/letters/symbols"_s);
  d->draft().setConfirmation(u"123457"_s);
  EXPECT_EQ(fields->confirmationMessage(), u"Passwords do not match"_s);
  // The access row counts although its password cannot be saved yet; switching the system row off
  // then takes one away.
  EXPECT_EQ(methods->header()->countLabel()->text(), u"3 enabled"_s);
  methods->systemRow()->methodSwitch()->toggle();
  EXPECT_EQ(methods->header()->countLabel()->text(), u"2 enabled"_s);
}

}  // namespace

#include "credit_first_auth_test.moc"
