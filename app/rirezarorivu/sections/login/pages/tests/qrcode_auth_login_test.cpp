// The QR authorisation screen pushed over a "scanner" page through a real router, with the real
// account manager and QR managers against the stand-in back end: its layout, the agreement
// dialog, what grant and deny send, and when it closes itself and the scanner.

#include <QtCore/QJsonDocument>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "account_mgr_fixture.h"
#include "button/pexa_button.h"
#include "checkbox/pexa_checkbox.h"
#include "dialog/pexa_alert_dialog.h"
#include "dialog/pexa_alert_dialog_footer.h"
#include "localization_scope.h"
#include "pexa_material_page.h"
#include "pexa_router_delegate.h"
#include "pexa_theme.h"
#include "qrcode_auth_login_widget.h"
#include "router_kit_bridge.h"
#include "router_test_support.h"
#include "theme_config.h"
#include "theme_utils.h"
#include "toast/base_toast.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The router holds the root page, and open() puts the scanner and the authorisation screen on it.
// Tests follow two things: the depth of that stack and the bodies the back end logged for the
// authorisation request.
class QrcodeAuthLoginTest : public account_test::AccountMgrTest {
 protected:
  void SetUp() override {
    AccountMgrTest::SetUp();
    // A fatal failure here keeps the test body from running, but TearDown still runs; the pointers
    // it resets may then be null, which reset() accepts.
    ASSERT_TRUE(signIn());
    // Drops the requests of the sign-in, so the log starts with what the test itself causes.
    standin().clearLog();
    clock = std::make_shared<vn::toolkit::ManualTimeSource>();
    // Installed only after the sign-in, which thus still runs on the ordinary clock.
    clockScope = std::make_unique<vn::toolkit::ScopedTimeSource>(clock);
    PexaThemeConfig::setCurrentThemeMode(PexaThemeMode::light);
    PexaRouterDelegate::clearEngineCallbacks();
    RouterKitBridge::install();
    window = std::make_unique<QWidget>();
    window->resize(1000, 700);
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
    // The widgets are destroyed while the manual clock is still installed; the ordinary one comes
    // back after that and before the base class tears down the account.
    window.reset();
    PexaRouterDelegate::clearEngineCallbacks();
    clockScope.reset();
    AccountMgrTest::TearDown();
  }
  // Moves the manual clock on by 400 ms and then runs the events several times, because handling
  // one event can post another. Not for use while an answer is out.
  void pass() {
    clock->advance(400);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  // Leaves three pages: root, scanner and the screen. The search returns the first screen found in
  // the window, so an earlier one must have closed before this is called again.
  QrcodeAuthLoginWidget* open(const QString& platform, const QString& code = u"c"_s) {
    delegate->push(router_test::page(u"/scanner"_s));
    pass();
    const QrcodeLoginQuery query{std::nullopt, platform, code};
    delegate->push(std::make_shared<PexaMaterialPage>(
        [query](QWidget* parent) { return new QrcodeAuthLoginWidget(query, parent); }, u"/authLogin"_s,
        query.toVariant()));
    pass();
    return window->findChild<QrcodeAuthLoginWidget*>();
  }
  int depth() const { return int(delegate->getPages().size()); }
  static void tap(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }
  // An alert that exists but is hidden counts as no dialog. Tests ask again after each step
  // instead of keeping the pointer, since the dialog may be gone by then.
  PexaAlertDialogFooter* dialog() const {
    auto* alert = window->findChild<PexaAlertDialog*>();
    return alert != nullptr && alert->isVisible() ? alert->findChild<PexaAlertDialogFooter*>() : nullptr;
  }
  // Reads the back end's log afresh on each call. A body that is not a JSON object comes out as an
  // empty one, so it still counts as a request.
  QList<QJsonObject> answers() const {
    QList<QJsonObject> bodies;
    for (const QJsonObject& call : requestsTo(u"/authorize/code"_s)) {
      bodies << QJsonDocument::fromJson(call.value(u"body"_s).toString().toUtf8()).object();
    }
    return bodies;
  }
  bool waitForAnswers(int count) {
    return vn::test::waitUntil([&] { return answers().size() >= count; }, 10'000);
  }
  // The clock stands still here: the HTTP client's time limits follow it too, so moving it on
  // while an answer is out times the request out on a loaded machine. The screen closes itself
  // synchronously once its answer is in, so no animation needs the clock.
  bool waitForDepth(int count) {
    // Waits for the exact depth, so 1 means that both the screen and the scanner have left and the
    // root remains.
    return vn::test::waitUntil([&] { return depth() == count; }, 10'000);
  }

  const LocalizationScope english{vn::l10n::Locale(u"en")};
  std::shared_ptr<vn::toolkit::ManualTimeSource> clock;
  std::unique_ptr<vn::toolkit::ScopedTimeSource> clockScope;
  std::unique_ptr<QWidget> window;
  PexaRouterDelegate* delegate = nullptr;
};

TEST_F(QrcodeAuthLoginTest, LaysOutTheQuestionAndTheTwoButtons) {
  QrcodeAuthLoginWidget* screen = open(u"Android"_s);
  ASSERT_NE(screen, nullptr);
  EXPECT_FALSE(screen->isHandset()) << "wider than high and more than 600 on its short side";
  EXPECT_EQ(screen->titleLabel()->text(), u"Authorize Login"_s);
  EXPECT_EQ(screen->platformLabel()->text(), u"Authorize login to Android Tarvel"_s);
  // A widget's own geometry is relative to its parent, so both buttons are mapped to the screen
  // before they are compared.
  const QRect cancel(screen->cancelButton()->mapTo(screen, QPoint(0, 0)), screen->cancelButton()->size());
  const QRect grant(screen->authorizeButton()->mapTo(screen, QPoint(0, 0)), screen->authorizeButton()->size());
  EXPECT_EQ(cancel.size(), QSize(130, 44));
  EXPECT_EQ(grant.size(), QSize(130, 44));
  // QRect's right edge is the last column inside, hence the extra 1: a button at 0 with width 130
  // ends at 129, and one starting at 138 leaves 138 - 129 - 1 = 8.
  EXPECT_EQ(grant.left() - cancel.right() - 1, 8);
  EXPECT_EQ(cancel.top(), grant.top());
  EXPECT_EQ(screen->cancelButton()->options().text, u"Cancel"_s);
  EXPECT_EQ(screen->authorizeButton()->options().text, u"Authorize Login"_s);
  EXPECT_LE(std::abs((cancel.left() + grant.right()) / 2 - screen->width() / 2), 2) << "the row is centred";
  EXPECT_FALSE(screen->agreementBox()->options().value);
}

TEST_F(QrcodeAuthLoginTest, UntickedTheDialogAsksAndAgreeingGrantsAndCloses) {
  QrcodeAuthLoginWidget* screen = open(u"Android"_s);
  ASSERT_EQ(depth(), 3);
  tap(screen->authorizeButton());
  pass();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(dialog()->sureButton()->options().text, u"Agree & Login"_s);
  EXPECT_EQ(dialog()->cancelButton()->options().text, u"Disagree"_s);
  tap(dialog()->cancelButton());
  pass();
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_FALSE(screen->isAgreed());
  EXPECT_TRUE(answers().isEmpty()) << "refusing the agreement sends nothing";

  // Refusing left the agreement unticked, so the second tap has to bring the dialog up again.
  tap(screen->authorizeButton());
  pass();
  ASSERT_NE(dialog(), nullptr);
  tap(dialog()->sureButton());
  pass();
  ASSERT_TRUE(waitForAnswers(1));
  EXPECT_EQ(answers().at(0), (QJsonObject{{u"action"_s, u"grant"_s}, {u"code"_s, u"c"_s}}));
  EXPECT_TRUE(waitForDepth(1)) << "204 closes the screen and the scanner below it";
}

TEST_F(QrcodeAuthLoginTest, AGrantAnswered200ToastsExpiredAndStays) {
  // Scripted before the screen opens, so the grant sent later meets this answer instead of the
  // usual 204.
  standin().script({{u"path"_s, u"/authorize/code"_s}, {u"status"_s, 200}});
  QrcodeAuthLoginWidget* screen = open(u"windows"_s);
  // With the box ticked the grant goes out at once, without the dialog.
  tap(screen->agreementBox());
  EXPECT_TRUE(screen->isAgreed());
  tap(screen->authorizeButton());
  ASSERT_TRUE(waitForAnswers(1));
  // A logged request shows only that the back end received it; the toast shows that the screen has
  // handled the answer, and only then does the depth mean anything.
  ASSERT_TRUE(vn::test::waitUntil(
      [] { return BaseToast::toastWidget() != nullptr && BaseToast::toastWidget()->options().message == u"QR Code Expired"_s; },
      10'000));
  pass();
  EXPECT_EQ(depth(), 3);
}

TEST_F(QrcodeAuthLoginTest, CancelSendsDenyOnlyForTheDesktopSpellings) {
  struct Case {
    QString platform;
    bool denies;
  };
  // The spelling decides and case counts: "MAC" sends a denial while "mac" just closes.
  for (const Case& row : {Case{u"MAC"_s, true}, Case{u"mac"_s, false}, Case{u"Android"_s, false},
                          Case{u"Linux"_s, true}}) {
    // Without this the denial of the "MAC" row would still be in the log when "mac" expects none.
    standin().clearLog();
    QrcodeAuthLoginWidget* screen = open(row.platform);
    ASSERT_NE(screen, nullptr);
    tap(screen->cancelButton());
    // Closing takes the scanner along in either case, which also leaves just the root for the next
    // row.
    ASSERT_TRUE(waitForDepth(1)) << row.platform.toStdString();
    if (row.denies) {
      // The screen may close before the denial reaches the back end, so the request is waited for
      // separately.
      ASSERT_TRUE(waitForAnswers(1));
      EXPECT_EQ(answers().at(0).value(u"action"_s).toString(), u"deny"_s);
    } else {
      EXPECT_TRUE(answers().isEmpty()) << row.platform.toStdString();
    }
  }
}

}  // namespace
