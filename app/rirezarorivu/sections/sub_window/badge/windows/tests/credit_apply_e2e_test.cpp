// The authorisation request window answering through the app's HTTP entry to the stand-in back
// end: what "/app-credit/set-credit" receives for each choice and the states its answers lead to.

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>

#include "account_service_http_test.h"
#include "localization_scope.h"
#include "manual_time_source.h"
#include "ubw_badge_credit_apply_widget.h"
#include "ubw_notice_services.h"
#include "wait_until.h"
#include "app_main_window_manager.h"
#include "app_sub_window_core.h"
#include "app_sub_window_manger.h"
#include "app_sub_windows_listener_manager.h"
#include "app_window_manager.h"
#include "fake_multi_window.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The main window's and the mouse helper's answers; the decision itself goes to the back end.
class PcServices final : public UbwNoticeServices {
 public:
  // With this answer and the next, neither the mouse guard nor the one for a controlled PC holds
  // back a press, so the presses reach the back end.
  QCoro::Task<std::optional<bool>> isLocalMouse() override { co_return true; }
  QCoro::Task<std::optional<bool>> isDesktopControlled() override { co_return false; }
  // This PC's own client ID. It differs from the controllers' IDs used below, which is why an
  // operation completed by "ctl-client" counts as done by another client.
  QCoro::Task<QString> getClientId() override { co_return u"demo-pc"_s; }
  void sendDataAnalysisEvent(const QString&, const QString&, const QString&) override {}
  void showToast(QWidget*, const QString& text, double) override { toasts << text; }
  void dismissToast() override {}
  QStringList toasts;
};

// Runs the real window and its HTTP calls against the test back end; just the PC's own answers and
// the window host are replaced.
class CreditApplyE2eTest : public AccountServiceHttpTest {
 protected:
  static constexpr qint64 kWindow = 14;
  // The managers are singletons that outlive a test, so they are emptied before anything is
  // registered. The host is put in place before the sub-window core is installed, and the window
  // takes on its ID before a widget opens.
  void SetUp() override {
    AccountServiceHttpTest::SetUp();
    AppWindowManager::share().resetForTest();
    AppMainWindowManager::share().clear();
    AppSubWindowsListenerManager::share().clear();
    AppSubWindowManger::share().clear();
    vn::toolkit::MultiWindow::setInstance(&host);
    AppWindowManager::share().markSubWindow();
    AppSubWindowManger::share().initData(AppWindowBaseModel(true, u"unknown"_s, u"own"_s), QString::number(kWindow));
    AppSubWindowCore::share().install();
    UbwNoticeServices::install(services);
  }
  // Host and services are members of the fixture, so the global references to them are dropped
  // before the members are destroyed, and the base class is taken down last.
  void TearDown() override {
    UbwNoticeServices::install(nullptr);
    vn::toolkit::MultiWindow::setInstance(nullptr);
    AccountServiceHttpTest::TearDown();
  }
  // Opens a request in the applying state (type 1) with two keys. Remote ID 7 is among them, so
  // both scopes have something to send: two keys for all devices, one for the current device.
  std::unique_ptr<UbwBadgeCreditApplyWidget> open(const QString& controller) {
    const QCborMap data{{u"keyCode"_s, u"creditApply_1"_s},      {u"creditAuthId"_s, u"auth-9"_s},
                        {u"controlHostName"_s, u"PC-1"_s},       {u"controlPlatform"_s, u"windows"_s},
                        {u"clientHostName"_s, u"Desk-7"_s},      {u"creditApplyType"_s, 1},
                        {u"creditClientId"_s, controller},       {u"creditRemoteId"_s, 7},
                        {u"creditPublicKey"_s, QCborMap{{u"7"_s, u"key-seven-secret"_s}, {u"9"_s, u"key-nine-secret"_s}}}};
    auto widget = std::make_unique<UbwBadgeCreditApplyWidget>(data, kWindow);
    widget->show();
    return widget;
  }
  static PersonalCreditApplyType state(UbwBadgeCreditApplyWidget& widget) {
    return PersonalCreditApplyType(int(widget.viewModel().windowModel()->creditApplyType));
  }
  // Waits for the state and for the end of the running request, since the reply comes in through
  // the event loop some time after the press. Gives false when the wait runs out.
  bool settlesIn(UbwBadgeCreditApplyWidget& widget, PersonalCreditApplyType wanted) {
    return vn::test::waitUntil([&] { return state(widget) == wanted && !widget.viewModel().isAuthorizing; });
  }

  LocalizationScope english{vn::l10n::Locale(u"en")};
  FakeMultiWindow host;
  std::shared_ptr<PcServices> services = std::make_shared<PcServices>();
};

TEST_F(CreditApplyE2eTest, TheThirdRefusalOfAControllerShowsTheRepeatedState) {
  // Each round opens a new window, so the count cannot come from the widget: it is carried by the
  // back end's answers. Rounds 1 and 2 end in RefuseOnce, round 3 in RefuseAll.
  for (int round = 1; round <= 3; ++round) {
    auto widget = open(u"ctl-client"_s);
    widget->pressRefuse();
    const PersonalCreditApplyType wanted = round < 3 ? PersonalCreditApplyType::personalCreditApplyRefuseOnce
                                                     : PersonalCreditApplyType::personalCreditApplyRefuseAll;
    ASSERT_TRUE(settlesIn(*widget, wanted)) << round;
  }
  // Another controller starts its own count.
  auto other = open(u"ctl-other"_s);
  other->pressRefuse();
  EXPECT_TRUE(settlesIn(*other, PersonalCreditApplyType::personalCreditApplyRefuseOnce));
  const QList<QJsonObject> calls = callsTo(u"/app-credit/set-credit"_s);
  // Three refusals by the first controller and one by the other.
  ASSERT_EQ(calls.size(), 4);
  const QJsonObject body = bodyOf(calls.first());
  // A refusal posts 2, an acceptance 1. With no scope chosen the refusal carries both keys.
  EXPECT_EQ(body.value(u"credit_type"_s).toInt(), 2);
  EXPECT_EQ(body.value(u"remote_keys"_s).toArray().size(), 2);
}

TEST_F(CreditApplyE2eTest, AcceptanceForOneDeviceSendsThatKeyAndShowsWhoCompletedIt) {
  auto widget = open(u"ctl-client"_s);
  // The scope has to be chosen before the press, because the press posts at once with the scope
  // then set.
  widget->chooseScope(CreditRadioType::currentDevice);
  widget->pressRight();
  // Without the app's request headers the stand-in names the requesting client as the one that
  // completed the operation: another client than this PC.
  ASSERT_TRUE(settlesIn(*widget, PersonalCreditApplyType::personalCreditApplyOther));
  EXPECT_EQ(widget->bodyTexts().value(0), u"Controller PC-1 authorized this time"_s);
  const QList<QJsonObject> calls = callsTo(u"/app-credit/set-credit"_s);
  ASSERT_EQ(calls.size(), 1);
  const QJsonObject body = bodyOf(calls.first());
  EXPECT_EQ(body.value(u"credit_type"_s).toInt(), 1);
  EXPECT_EQ(body.value(u"remote_keys"_s).toArray().size(), 1);
  // The back end's log keeps digests, never the keys.
  for (const QJsonObject& call : standin().calls()) {
    // Both keys made by open() end in "secret", so this one word finds either of them.
    EXPECT_FALSE(QJsonDocument(call).toJson().contains("secret"));
  }
  EXPECT_TRUE(services->toasts.isEmpty());
}

TEST_F(CreditApplyE2eTest, AFailingBackEndKeepsTheRequestWithRequestExpired) {
  answer(u"/app-credit/set-credit"_s, 500, QJsonObject{{u"error"_s, u"server/error"_s}});
  auto widget = open(u"ctl-client"_s);
  widget->pressRight();
  // Waits for the toast, not the state: the state stays at applying throughout, so a wait on it
  // could end before the reply is in.
  ASSERT_TRUE(vn::test::waitUntil([&] { return !services->toasts.isEmpty(); }));
  EXPECT_EQ(services->toasts, QStringList{u"Request expired"_s});
  EXPECT_EQ(state(*widget), PersonalCreditApplyType::personalCreditApplying);
  // The countdown still runs, so the request can be answered again or time out.
  EXPECT_TRUE(widget->viewModel().isRefuseCounting);
}

}  // namespace
