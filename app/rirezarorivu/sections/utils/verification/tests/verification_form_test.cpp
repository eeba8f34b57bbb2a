// The embedded verification form against the stand-in's user API: the resend countdown on the
// time seam, the signed send-code request, the answers it shows, and the code check.

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include "base_verification_form.h"
#include "get_code_control.h"
#include "p_http_error.h"
#include "icon/glyph_icon.h"
#include "input/pexa_input.h"
#include "kit/kit_theme.h"
#include "pexa_theme.h"
#include "standin_call_log.h"
#include "popup_menu/pexa_popup_menu.h"
#include "theme_utils.h"
#include "toast/toast_widget.h"
#include "user_verification_form.h"
#include "verification_fixture.h"
#include "verification_form_controller.h"
#include "verify_method_selector.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Puts the form in a themed window of its own. SetUp gives the account both contacts, and a test
// that needs others changes `account` before it calls showForm.
class VerificationFormTest : public VerificationE2eTest {
 protected:
  void SetUp() override {
    VerificationE2eTest::SetUp();
    account.mobileNumber = u"13812345678"_s;
    account.mailAddress = u"alice@example.com"_s;
  }
  void TearDown() override {
    // The host goes first and takes the form and the theme with it, while the controller and the
    // base fixture are still in place.
    host.reset();
    VerificationE2eTest::TearDown();
  }
  UserVerificationForm* showForm() {
    host = std::make_unique<QWidget>();
    host->resize(480, 260);
    // The theme and the form are children of `host`, which deletes them; the pointer returned
    // below is good only until the host is reset or replaced.
    new PexaTheme(host.get(), ThemeUtils::getSubLightTheme(), ThemeUtils::getSubDarkTheme(), PexaThemeMode::light,
                  true);
    auto* form = new UserVerificationForm(&controller, host.get());
    form->move(20, 20);
    form->resize(400, 200);
    host->show();
    settle();
    return form;
  }
  // The events go straight to `widget`, whatever lies over it. Nothing is awaited here, so a test
  // that expects a request has to wait for it.
  static void tap(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }
  // A click as the window system delivers it: to whatever lies under the centre of `widget`.
  void clickOn(QWidget* widget) {
    // The window handle exists only once the host has been shown, so showForm must come first.
    // Going through it puts the selector's tap area to the test, which a direct tap on the field
    // would bypass.
    QTest::mouseClick(host->windowHandle(), Qt::LeftButton, {}, widget->mapTo(host.get(), widget->rect().center()));
    settle();
  }
  static bool toastShows(const QString& message) {
    // The search covers the whole application, so it does not matter which widget the toast was
    // attached to. The message must match in full.
    for (QWidget* widget : QApplication::allWidgets()) {
      if (auto* toast = qobject_cast<ToastWidget*>(widget); toast && toast->options().message == message) return true;
    }
    return false;
  }

  // Declared before the host and so destroyed after it: the form keeps a plain pointer to its
  // controller.
  VerificationFormController controller;
  std::unique_ptr<QWidget> host;
};

TEST_F(VerificationFormTest, GetCodeCountsDownFrom60AndIsUsableAgain61SecondsAfterTheTap) {
  UserVerificationForm* form = showForm();
  GetCodeControl* control = form->form()->getCodeControl();
  EXPECT_EQ(control->text(), u"Get Code"_s);
  EXPECT_EQ(control->palette().color(QPalette::WindowText), QColor(0x37, 0x73, 0xF5));
  EXPECT_EQ(control->cursor().shape(), Qt::PointingHandCursor);

  tap(control);
  EXPECT_EQ(control->text(), u"Retry in 60s"_s);
  EXPECT_EQ(control->cursor().shape(), Qt::ForbiddenCursor);
  // The label changes with the tap, but the request is sent by a coroutine, so its arrival has to
  // be waited for.
  ASSERT_TRUE(waitUntil([] { return routeEntries(u"users/verify/send-code"_s).size() == 1; }));

  // Taps while counting send nothing more.
  tap(control);
  // The time moves in one step of 59 seconds: 60 - 59 leaves 1.
  clock->advance(59'000);
  EXPECT_EQ(control->text(), u"Retry in 1s"_s);
  clock->advance(1'000);
  EXPECT_EQ(control->text(), u"Retry in 0s"_s);
  // Zero is still part of the countdown. It shows 61 values, 60 down to 0, and ends only with the
  // 61st second.
  EXPECT_TRUE(form->form()->isCounting());
  // A tap at 0 must be swallowed as well; the count of one call below would catch a second
  // request.
  tap(control);
  clock->advance(1'000);
  EXPECT_FALSE(form->form()->isCounting());
  EXPECT_EQ(control->text(), u"Get Code"_s);
  // Gives a request that should not exist the time to reach the log before the calls are counted.
  settle();
  EXPECT_EQ(callsTo(u"/users/verify/send-code"_s).size(), 1);

  // With the countdown over, the same control starts again at 60 and sends the second request.
  tap(control);
  EXPECT_EQ(control->text(), u"Retry in 60s"_s);
  EXPECT_TRUE(waitUntil([] { return callsTo(u"/users/verify/send-code"_s).size() == 2; }));
}

TEST_F(VerificationFormTest, TheSendCodeChecksumIsTheOneTheStandinChecksWithTheSameKeySetting) {
  UserVerificationForm* form = showForm();
  tap(form->form()->getCodeControl());
  ASSERT_TRUE(waitUntil([] { return routeEntries(u"users/verify/send-code"_s).size() == 1; }));
  EXPECT_EQ(routeEntries(u"users/verify/send-code"_s).front().value(u"checksum"_s).toString(), u"valid"_s);

  const QJsonObject body = bodyOf(callsTo(u"/users/verify/send-code"_s).front());
  // The form sends the clock in whole seconds. The value is fixed because this test never advances
  // the clock.
  const QString time = u"1734400000"_s;
  EXPECT_EQ(body.value(u"method"_s).toString(), u"mobile"_s);
  EXPECT_EQ(body.value(u"target"_s).toString(), u"13812345678"_s);
  EXPECT_EQ(body.value(u"time"_s).toString(), time);
  // The expected value is put together here by hand and not with sendCodeChecksum, so a change of
  // the order or the nesting there shows up. The inner hash is taken over "138123456781734400000".
  EXPECT_EQ(body.value(u"checksum"_s).toString(),
            md5Hex(UserVerificationForm::sendCodeKey() + u"mobile"_s + md5Hex(u"13812345678"_s + time)));
  EXPECT_EQ(form->form()->errorText(), u""_s);
}

TEST_F(VerificationFormTest, AnswersOfTheSendShowAVoiceToastOrTheFailureLine) {
  UserVerificationForm* form = showForm();
  // The answer is scripted for one call, which leaves the route free for the refusal scripted
  // further down.
  standin().script({{u"path"_s, u"/users/verify/send-code"_s}, {u"times"_s, 1},
                    {u"body"_s, QJsonObject{{u"medium"_s, u"voice"_s}}}});
  tap(form->form()->getCodeControl());
  EXPECT_TRUE(waitUntil([] {
    return toastShows(u"A voice verification code will be sent to you, please answer the call"_s);
  }));
  EXPECT_EQ(form->form()->errorText(), u""_s);

  // A refused checksum: a server error without a text of its own reads as the generic failure.
  clock->advance(61'000);
  standin().script({{u"path"_s, u"/users/verify/send-code"_s}, {u"times"_s, 1}, {u"status"_s, 403},
                    {u"body"_s, QJsonObject{{u"error"_s, u"checksum/invalid"_s}}}});
  tap(form->form()->getCodeControl());
  EXPECT_TRUE(waitUntil([&] { return form->form()->errorText() == u"Failed to get verification code"_s; }));
  // The countdown runs whatever the outcome.
  EXPECT_TRUE(form->form()->isCounting());
}

TEST_F(VerificationFormTest, CheckingAnEmptyFieldShowsTheEmptyLineAndSendsNothing) {
  // The returned form is not needed: the test reaches it through the controller, which also shows
  // that the form attached itself.
  showForm();
  EXPECT_FALSE(vn::test::awaitTask(controller.verifyCode()));
  EXPECT_EQ(controller.state()->errorText(), u"Code cannot be empty"_s);
  // The stored text and the label are checked separately, since a text could be kept without being
  // shown.
  EXPECT_EQ(controller.state()->errorLabel()->text(), u"Code cannot be empty"_s);
  EXPECT_TRUE(callsTo(u"/users/verify/check-code"_s).isEmpty());
}

TEST_F(VerificationFormTest, ACheckAcceptedWith204IsTrueAndARefusalShowsTheWrongCodeLine) {
  UserVerificationForm* form = showForm();
  // The letter is dropped while typing, so "12a34" leaves "1234". The digest compared below is
  // that of the four digits.
  QTest::keyClicks(form->form()->codeField()->lineEdit(), u"12a34"_s);
  EXPECT_EQ(controller.getCode(), u"1234"_s) << "the field keeps digits only";

  // Acceptance is the absence of an error: a 204 with an empty body gives _checkCode no
  // VerifyError, and it returns true.
  standin().script({{u"path"_s, u"/users/verify/check-code"_s}, {u"times"_s, 1}, {u"status"_s, 204},
                    {u"body"_s, u""_s}});
  EXPECT_TRUE(vn::test::awaitTask(controller.verifyCode()));
  // This error brings no text of its own, so _checkCode falls back to the wrong-code line.
  standin().script({{u"path"_s, u"/users/verify/check-code"_s}, {u"times"_s, 1}, {u"status"_s, 400},
                    {u"body"_s, QJsonObject{{u"error"_s, u"unknown/error"_s}}}});
  EXPECT_FALSE(vn::test::awaitTask(controller.verifyCode()));
  EXPECT_EQ(form->form()->errorText(), u"Wrong code, please re-enter"_s);
  // Two checks have been sent by now; the last one is the refused one.
  const QJsonObject body = bodyOf(callsTo(u"/users/verify/check-code"_s).back());
  // The call log keeps the code only as its digest.
  EXPECT_EQ(body.value(u"checkcode"_s).toString(), vn::backend::StandinCallLog::secretDigest(u"1234"_s));
  EXPECT_EQ(body.value(u"target"_s).toString(), u"13812345678"_s);

  controller.clearCode();
  EXPECT_EQ(controller.getCode(), u""_s);
}

TEST_F(VerificationFormTest, AnAccountWithOnlyAnEmailSelectsItAndOffersNoMenu) {
  // Cleared before the form is built, so that it starts with the mail address as its single
  // method.
  account.mobileNumber.clear();
  UserVerificationForm* form = showForm();
  BaseVerificationForm* base = form->form();
  EXPECT_EQ(base->selectedMethod(), VerifyMethod::email);
  // The first three characters of the name stay and the rest become stars: "alice" reads "ali**".
  EXPECT_EQ(base->selector()->label(), u"Email verification ali**@example.com"_s);
  EXPECT_FALSE(base->selector()->arrow()->isVisible());
  // The click does reach the selector's tap area. That the menu stays shut is the decision of the
  // form, which has nothing to choose from.
  clickOn(base->selector()->field());
  settle();
  EXPECT_FALSE(base->selector()->menu()->isShown());

  tap(base->getCodeControl());
  ASSERT_TRUE(waitUntil([] { return callsTo(u"/users/verify/send-code"_s).size() == 1; }));
  // The selected method must reach the request too, not just the label.
  EXPECT_EQ(bodyOf(callsTo(u"/users/verify/send-code"_s).front()).value(u"method"_s).toString(), u"email"_s);
}

TEST_F(VerificationFormTest, TwoMethodsShowTheArrowAndTheMenuSwitchesToTheMail) {
  UserVerificationForm* form = showForm();
  BaseVerificationForm* base = form->form();
  // The number keeps its first three and last four digits: 13812345678 reads 138****5678.
  EXPECT_EQ(base->selector()->label(), u"Mobile verification 138****5678"_s);
  EXPECT_TRUE(base->selector()->arrow()->isVisible());
  clickOn(base->selector()->arrow());
  settle();
  ASSERT_TRUE(base->selector()->menu()->isShown());
  QWidget* panel = base->selector()->menu()->menuPanel();
  ASSERT_NE(panel, nullptr);
  QLabel* mail = nullptr;
  // The entries have no names to look them up by, so the mail entry is found by the start of its
  // label.
  for (QLabel* label : panel->findChildren<QLabel*>()) {
    if (label->text().startsWith(u"Email"_s)) mail = label;
  }
  ASSERT_NE(mail, nullptr);
  // The label is only the content of the entry, so the tap is sent to the widget that holds it.
  tap(mail->parentWidget());
  settle();
  // A choice has three effects: the selected method changes, the field shows the new contact and
  // the menu closes.
  EXPECT_EQ(base->selectedMethod(), VerifyMethod::email);
  EXPECT_EQ(base->selector()->label(), u"Email verification ali**@example.com"_s);
  EXPECT_FALSE(base->selector()->menu()->isShown());
}

// The menu is exactly as wide as the field, on the page colour, 40 a row; resizing the open
// menu's field rebuilds it at the new width.
TEST_F(VerificationFormTest, TheMenuTakesTheFieldsWidthAndFollowsAResize) {
  UserVerificationForm* form = showForm();
  VerifyMethodSelector* selector = form->form()->selector();
  PexaInput* field = selector->field();
  clickOn(selector->arrow());
  ASSERT_TRUE(selector->menu()->isShown());
  QWidget* menu = selector->menu()->menuContent();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->objectName(), u"verifyMethodMenu"_s);
  // Where it lies on a real display is the screen test's to see.
  EXPECT_EQ(menu->width(), field->width());
  EXPECT_LE(menu->height(), 300);
  // Each entry is built 36 high and the kit adds 4 of margins, which makes 40 a row.
  EXPECT_EQ(menu->height(), 2 * 40) << "two rows of 40";
  EXPECT_EQ(menu->palette().color(QPalette::Window), vn::kit::theme(host.get()).bg2);
  auto* arrow = qobject_cast<GlyphIcon*>(selector->arrow());
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(arrow->options().size, 8);
  EXPECT_EQ(arrow->options().color, QColor::fromRgba(0xFF4E5969));

  // The resize reaches the selector through its event filter on the field, and the open menu is
  // built anew.
  field->setFixedWidth(300);
  settle();
  ASSERT_TRUE(selector->menu()->isShown());
  // The rebuild makes a new box, so the pointer taken before the resize must not be used any more.
  menu = selector->menu()->menuContent();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->width(), 300);
  // 300 less 8 on each side leaves at most 284 for a label.
  for (QLabel* label : menu->findChildren<QLabel*>()) EXPECT_LE(label->width(), 300 - 16) << "8 either side";
}

TEST_F(VerificationFormTest, AnAccountWithoutContactsSendsMobileWithAnEmptyTarget) {
  account.mobileNumber.clear();
  account.mailAddress.clear();
  UserVerificationForm* form = showForm();
  // Without a contact there is no method to name, so the field stays empty.
  EXPECT_EQ(form->form()->selector()->label(), u""_s);
  tap(form->form()->getCodeControl());
  ASSERT_TRUE(waitUntil([] { return callsTo(u"/users/verify/send-code"_s).size() == 1; }));
  const QJsonObject body = bodyOf(callsTo(u"/users/verify/send-code"_s).front());
  // With no method on offer the selection stays at phone, which goes out as "mobile". The missing
  // target does not hold the request back.
  EXPECT_EQ(body.value(u"method"_s).toString(), u"mobile"_s);
  EXPECT_EQ(body.value(u"target"_s).toString(), u""_s);
}

// Needs no fixture: the controller's weak pointer is null from the start. For clearCode and
// setErrorText the test is that they return without touching a form.
TEST(VerificationFormControllerTest, WithoutAFormItReadsNothingAndChecksFalse) {
  VerificationFormController controller;
  EXPECT_EQ(controller.getCode(), u""_s);
  controller.clearCode();
  controller.setErrorText(u"x"_s);
  EXPECT_FALSE(vn::test::awaitTask(controller.verifyCode()));
}

}  // namespace

namespace {

// The base form with callbacks of the test's own: what a throwing send or check leaves behind.
class BaseVerificationFormTest : public VerificationE2eTest {
 protected:
  // Same order as in the fixture above: the window and its form go before the base fixture is torn
  // down.
  void TearDown() override {
    host.reset();
    VerificationE2eTest::TearDown();
  }
  // May be called more than once in a test. The assignment deletes the earlier host with its form,
  // and the form built next attaches itself to the same controller.
  BaseVerificationForm* showForm(BaseVerificationForm::Options options) {
    host = std::make_unique<QWidget>();
    new PexaTheme(host.get(), ThemeUtils::getSubLightTheme(), ThemeUtils::getSubDarkTheme(), PexaThemeMode::light,
                  true);
    // Set here for every form, so the tests fill in the callbacks alone.
    options.controller = &controller;
    auto* form = new BaseVerificationForm(std::move(options), host.get());
    host->resize(420, 200);
    host->show();
    settle();
    return form;
  }
  // The status is given twice, in the response and in the error itself, and the body carries an
  // error code as an answer of the back end would.
  static PHttpError httpError(int status) {
    PHttpResponse response;
    response.statusCode = status;
    response.data = QCborMap{{u"error"_s, u"user/not_found"_s}};
    return PHttpError(status, u"refused"_s, response);
  }

  VerificationFormController controller;
  std::unique_ptr<QWidget> host;
};

TEST_F(BaseVerificationFormTest, FailingCallbacksEndInTheErrorLineAndTheTaggedLogLines) {
  // `http` selects the kind of exception both callbacks throw. The log lines differ with it: only
  // an HTTP error has a status code to report.
  const struct {
    const char* name;
    bool http;
    QString sendLog;
    QString checkLog;
  } cases[] = {
      {"an HTTP error", true, u"error:[BaseVerificationForm] [_verifyContactSendCode] request error statusCode: 404"_s,
       u"error:[BaseVerificationForm] [_chekcCode] request error statusCode: 404"_s},
      {"any other failure", false, u"error:[BaseVerificationForm] [_verifyContactSendCode] request failed"_s,
       u"error:[BaseVerificationForm] [_chekcCode] request failed"_s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied for each case, so that a line found below was written in this pass.
    log.clear();
    // Captured by value, so the callbacks kept in the form hold no reference into the loop.
    const bool http = c.http;
    BaseVerificationForm* form = showForm(
        {.onSendCode = [http](VerifyMethod) -> QCoro::Task<> {
           // The co_return after the throws is never reached, but it makes the lambda a coroutine.
           // The exception is therefore kept in the task and comes out where the form awaits it,
           // not where it calls the lambda.
           if (http) throw httpError(404);
           throw std::runtime_error("down");
           co_return;
         },
         .onCheckCode = [http](VerifyMethod, QString) -> QCoro::Task<bool> {
           if (http) throw httpError(404);
           throw std::runtime_error("down");
           co_return true;
         }});
    // Starting the countdown is also what runs onSendCode, so no tap is needed.
    form->getCodeControl()->startCountdown();
    ASSERT_TRUE(waitUntil([&] { return log.contains(c.sendLog); }));
    EXPECT_TRUE(form->isCounting()) << "a failed send does not stop the countdown";
    if (http) {
      EXPECT_FALSE(form->errorText().isEmpty()) << "the sign-in error text of the answer";
    }

    // The field must hold something: an empty code is refused before onCheckCode runs, and the log
    // line would never appear.
    QTest::keyClicks(form->codeField()->lineEdit(), u"42"_s);
    // The exception stays inside the form; the page only sees a check that failed.
    EXPECT_FALSE(vn::test::awaitTask(controller.verifyCode()));
    EXPECT_TRUE(log.contains(c.checkLog));
  }
}

}  // namespace
