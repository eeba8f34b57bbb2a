// The second-factor page pushed through a real router, against the stand-in's standard API:
// what the send and the check carry, the results the page closes with, and the failure dialog.

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include "auth_verification_page.h"
#include "button/pexa_button.h"
#include "dialog/pexa_alert_dialog.h"
#include "dialog/pexa_alert_dialog_footer.h"
#include "get_code_control.h"
#include "input/pexa_input.h"
#include "pexa_material_page.h"
#include "pexa_router_delegate.h"
#include "popup_menu/pexa_popup_menu.h"
#include "pexa_theme.h"
#include "router_kit_bridge.h"
#include "router_test_support.h"
#include "theme_config.h"
#include "theme_utils.h"
#include "verification_fixture.h"
#include "verify_method_selector.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using router_test::watch;

class AuthVerificationPageTest : public VerificationE2eTest {
 protected:
  void SetUp() override {
    VerificationE2eTest::SetUp();
    account.mobileNumber = u"13812345678"_s;
    account.mailAddress = u"alice@example.com"_s;
    AuthVerificationPage::installServices(
        {.clientId = []() -> QCoro::Task<QString> { co_return u"client-1"_s; },
         .accountName = []() -> QCoro::Task<QString> { co_return u"alice"_s; },
         .isPersonAccount = [this]() -> QCoro::Task<bool> { co_return personal; },
         .isOverseas = [] { return false; }});
    PexaThemeConfig::setCurrentThemeMode(PexaThemeMode::light);
    PexaRouterDelegate::clearEngineCallbacks();
    RouterKitBridge::install();
    window = std::make_unique<QWidget>();
    window->resize(800, 600);
    new PexaTheme(window.get(), ThemeUtils::getSubLightTheme(), ThemeUtils::getSubDarkTheme(), PexaThemeMode::light,
                  true);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    delegate = new PexaRouterDelegate({router_test::page(u"/root"_s)}, u"rootDelegate"_s, window.get());
    layout->addWidget(delegate->build(window.get()));
    window->show();
    pass();
  }
  void TearDown() override {
    window.reset();
    PexaRouterDelegate::clearEngineCallbacks();
    AuthVerificationPage::installServices({});
    VerificationE2eTest::TearDown();
  }
  // Past the router's open lock and page transitions.
  void pass() {
    clock->advance(400);
    settle();
  }
  AuthVerificationPage* push() {
    result = watch(delegate->push(std::make_shared<PexaMaterialPage>(
        [](QWidget* parent) { return new AuthVerificationPage(parent); }, u"/authverify"_s, QVariant())));
    pass();
    auto* shown = window->findChild<AuthVerificationPage*>();
    settle();
    return shown;
  }
  static void tap(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }
  // A click as the window system delivers it: to whatever lies under the centre of `widget`.
  void clickOn(QWidget* widget) {
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window.get(), widget->rect().center()));
    settle();
  }
  void typeCode(AuthVerificationPage* page, const QString& code) {
    QTest::keyClicks(page->codeField()->lineEdit(), code);
  }
  // The page's dialog buttons are not its own two.
  PexaButton* dialogButton() const {
    auto* alert = window->findChild<PexaAlertDialog*>();
    if (alert == nullptr) return nullptr;
    auto* footer = alert->findChild<PexaAlertDialogFooter*>();
    return footer != nullptr ? footer->sureButton() : nullptr;
  }
  // The failure dialog's title and content; empty while none is shown.
  QString alertTitle() const {
    auto* alert = window->findChild<PexaAlertDialog*>();
    return alert != nullptr && alert->isVisible() ? alert->options().title.value_or(QString()) : QString();
  }
  QString alertContent() const {
    auto* alert = window->findChild<PexaAlertDialog*>();
    return alert != nullptr && alert->isVisible() ? alert->options().content.value_or(QString()) : QString();
  }
  bool labelShows(const QString& text) const {
    for (QLabel* label : window->findChildren<QLabel*>()) {
      if (label->isVisible() && label->text() == text) return true;
    }
    return false;
  }

  bool personal = false;
  std::unique_ptr<QWidget> window;
  PexaRouterDelegate* delegate = nullptr;
  std::shared_ptr<router_test::ResultProbe> result;
};

TEST_F(AuthVerificationPageTest, ShowsTheCardAndSendsTheSecondFactorCodeWithCount) {
  AuthVerificationPage* page = push();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->card()->width(), 400);
  EXPECT_GE(page->card()->height(), 314);
  EXPECT_LE(page->card()->height(), 400);
  EXPECT_TRUE(labelShows(u"身份验证"_s));
  EXPECT_TRUE(labelShows(u"Verification method"_s));
  EXPECT_TRUE(labelShows(u"Verification code"_s));
  EXPECT_EQ(page->selector()->label(), u"Mobile verification 138****5678"_s);
  EXPECT_EQ(account.detailUpdates, 1);

  tap(page->getCodeControl());
  EXPECT_EQ(page->getCodeControl()->text(), u"Retry in 60s"_s);
  ASSERT_TRUE(waitUntil([] { return callsTo(u"/twice/sendcode"_s).size() == 1; }));
  const QJsonObject body = bodyOf(callsTo(u"/twice/sendcode"_s).front());
  EXPECT_EQ(body.value(u"client_id"_s).toString(), u"client-1"_s);
  EXPECT_EQ(body.value(u"method"_s).toString(), u"mobile"_s);
  EXPECT_EQ(body.value(u"with_count"_s), QJsonValue(true));
  EXPECT_TRUE(routeEntries(u"twice/sendcode"_s).isEmpty()) << "the stand-in refused the send";

  clock->advance(61'000);
  EXPECT_FALSE(page->isCounting());
}

TEST_F(AuthVerificationPageTest, APersonalAccountSendsWithoutCountAndAMenuChoiceSwitchesToTheMail) {
  personal = true;
  AuthVerificationPage* page = push();
  ASSERT_NE(page, nullptr);
  clickOn(page->selector()->field());
  settle();
  ASSERT_TRUE(page->selector()->menu()->isShown());
  QLabel* mail = nullptr;
  for (QLabel* label : page->selector()->menu()->menuPanel()->findChildren<QLabel*>()) {
    if (label->text().startsWith(u"Email"_s)) mail = label;
  }
  ASSERT_NE(mail, nullptr);
  tap(mail->parentWidget());
  settle();
  EXPECT_EQ(page->selectedMethod(), VerifyMethod::email);
  EXPECT_EQ(page->selector()->label(), u"Email verification ali**@example.com"_s);

  tap(page->getCodeControl());
  ASSERT_TRUE(waitUntil([] { return callsTo(u"/twice/sendcode"_s).size() == 1; }));
  const QJsonObject body = bodyOf(callsTo(u"/twice/sendcode"_s).front());
  EXPECT_EQ(body.value(u"method"_s).toString(), u"email"_s);
  EXPECT_EQ(body.value(u"with_count"_s), QJsonValue(false));
}

TEST_F(AuthVerificationPageTest, AnAcceptedCodeClosesThePageWithTrue) {
  AuthVerificationPage* page = push();
  ASSERT_NE(page, nullptr);
  typeCode(page, u"123456"_s);
  tap(page->confirmButton());
  ASSERT_TRUE(waitUntil([&] { return result->done; }));
  EXPECT_EQ(result->value, QVariant(true));
  const QJsonObject body = bodyOf(callsTo(u"/twice/checkcode"_s).front());
  EXPECT_EQ(body.value(u"client_id"_s).toString(), u"client-1"_s);
  EXPECT_EQ(body.value(u"account"_s).toString(), u"alice"_s);
  EXPECT_EQ(body.value(u"method"_s).toString(), u"mobile"_s);
  EXPECT_EQ(routeEntries(u"twice/checkcode"_s).front().value(u"code"_s).toString(), u"valid"_s);
}

TEST_F(AuthVerificationPageTest, ARefusedCodeShowsTheFailureDialogWhoseConfirmEmptiesTheField) {
  AuthVerificationPage* page = push();
  ASSERT_NE(page, nullptr);
  typeCode(page, u"999"_s);
  tap(page->confirmButton());
  ASSERT_TRUE(waitUntil([&] { return alertTitle() == u"Verification failed, please retry"_s; }));
  EXPECT_EQ(alertContent(), u"Wrong code, please re-enter"_s);
  EXPECT_EQ(routeEntries(u"twice/checkcode"_s).front().value(u"code"_s).toString(), u"invalid"_s);
  pass();
  PexaButton* sure = dialogButton();
  ASSERT_NE(sure, nullptr);
  tap(sure);
  pass();
  EXPECT_EQ(page->codeField()->text(), u""_s);
  EXPECT_EQ(alertTitle(), u""_s);
  EXPECT_FALSE(result->done) << "the page stays open";
}

TEST_F(AuthVerificationPageTest, ANetworkFailureOfTheCheckCountsAsRefused) {
  VNHttpConfig::setBaseUrl(HostType::stdApi, u"127.0.0.1:"_s + QString::number(closedPort()));
  AuthVerificationPage* page = push();
  ASSERT_NE(page, nullptr);
  typeCode(page, u"123456"_s);
  tap(page->confirmButton());
  EXPECT_TRUE(waitUntil([&] { return alertTitle() == u"Verification failed, please retry"_s; }));
  EXPECT_FALSE(result->done);
  EXPECT_TRUE(log.contains(u"error:[VerifyMethodModel] [_codeUnlockApp] request"_s)) << log.lines().join(u'\n').toStdString();
}

TEST_F(AuthVerificationPageTest, AnEmptyCodeSendsNoCheck) {
  AuthVerificationPage* page = push();
  ASSERT_NE(page, nullptr);
  tap(page->confirmButton());
  settle();
  EXPECT_TRUE(callsTo(u"/twice/checkcode"_s).isEmpty());
  EXPECT_FALSE(result->done);
}

TEST_F(AuthVerificationPageTest, TheCloseIconAndCancelCloseWithFalse) {
  for (const bool viaIcon : {true, false}) {
    SCOPED_TRACE(viaIcon ? "close icon" : "cancel");
    AuthVerificationPage* page = push();
    ASSERT_NE(page, nullptr);
    QPointer<AuthVerificationPage> watched(page);
    tap(viaIcon ? page->closeIcon() : static_cast<QWidget*>(page->cancelButton()));
    ASSERT_TRUE(waitUntil([&] { return result->done; }));
    EXPECT_EQ(result->value, QVariant(false));
    pass();
  }
}

}  // namespace
