// The sign-out and switch confirmations through the real router and the kit's alert card, with a
// window host in memory for the sub-windows and recording account services.
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include "account_helper.h"
#include "account_helper_services.h"
#include "app_main_window_manager.h"
#include "app_window_manager.h"
#include "button/pexa_button.h"
#include "checkbox/pexa_checkbox.h"
#include "dialog/pexa_alert_dialog.h"
#include "dialog/pexa_alert_dialog_footer.h"
#include "fake_multi_window.h"
#include "global.h"
#include "kit_test_support.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "pexa_navigator.h"
#include "pexa_root_router.h"
#include "pexa_router_delegate.h"
#include "recording_logger.h"
#include "router_kit_bridge.h"
#include "router_test_support.h"
#include "shell_events.h"
#include "kit/kit_text.h"
#include "toast/base_toast.h"
#include "toast/toast_widget.h"
#include "theme_config.h"
#include "vn_account.h"
#include "vn_logger.h"
#include "wait_until.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class RecordingServices final : public AccountHelperServices {
 public:
  std::shared_ptr<VNAccount> account;
  bool switchResult = false;
  QStringList calls;
  std::shared_ptr<VNAccount> currentAccount() override { return account; }
  void stopNabbit() override { calls << u"stopNabbit"_s; }
  QCoro::Task<> clearAccountControlInfo(QString name) override {
    calls << u"clear "_s + name;
    co_return;
  }
  QCoro::Task<bool> changeAccountReal(std::shared_ptr<VNAccount> target, bool clear) override {
    calls << u"change "_s + target->name() + (clear ? u" clear"_s : u""_s);
    const bool result = switchResult;
    co_return result;
  }
  void notifyChangeAccountState() override { calls << u"notify"_s; }
};

class AccountHelperTest : public vn::kit::test::KitTest {
 public:
  void SetUp() override {
    KitTest::SetUp();
    VnLogger::setImpl(&log);
    PexaThemeConfig::setCurrentThemeMode(PexaThemeMode::light);
    PexaRouterDelegate::clearEngineCallbacks();
    RouterKitBridge::install();
    root()->resize(900, 640);
    auto* layout = new QVBoxLayout(root());
    layout->setContentsMargins(0, 0, 0, 0);
    delegate = new PexaRouterDelegate({router_test::page(u"/root"_s)}, u"rootDelegate"_s, root());
    layout->addWidget(delegate->build(root()));
    Global::setHomeRouterDelegate(delegate);
    PexaRootRouter::install(root(), delegate);
    showRoot();
    passLock();
    base = delegate->context();
    services = std::make_shared<RecordingServices>();
    AccountHelperServices::install(services);
    AppWindowManager::share().resetForTest();
    AppMainWindowManager::share().clear();
    vn::toolkit::MultiWindow::setInstance(&host);
    AppWindowManager::share().init({});
    AccountHelper::isShowExitAccoutDialog = false;
    exits = VNEventBus::registerSubscription<ExitAccountEvent>(u"test-exit"_s, [this](const ExitAccountEvent& event) {
      events << event.reason + (event.clearPasswordData ? u" clear"_s : u""_s);
    });
    switches = VNEventBus::registerSubscription<SwitchAccountEvent>(
        u"test-switch"_s, [this](const SwitchAccountEvent& event) { events << u"switch "_s + (event.success ? u"ok"_s : u"failed"_s); });
  }
  void TearDown() override {
    VNEventBus::unregisterSubscription(u"test-exit"_s);
    VNEventBus::unregisterSubscription(u"test-switch"_s);
    vn::toolkit::MultiWindow::setInstance(nullptr);
    AppMainWindowManager::share().clear();
    AppWindowManager::share().resetForTest();
    AccountHelperServices::install(nullptr);
    Global::setHomeRouterDelegate(nullptr);
    PexaRouterDelegate::clearEngineCallbacks();
    VnLogger::setImpl(nullptr);
    KitTest::TearDown();
  }
  void passLock() {
    advance(PexaRouterDelegate::kOpenLockMs + 1);
    router_test::settle();
  }
  QList<PexaAlertDialog*> openDialogs() const {
    QList<PexaAlertDialog*> dialogs;
    auto* navigator = qobject_cast<PexaNavigator*>(delegate->context());
    for (const PexaPagePtr& page : delegate->getPages()) {
      QWidget* route = navigator != nullptr ? navigator->widgetFor(*page) : nullptr;
      auto* dialog = route != nullptr ? route->findChild<PexaAlertDialog*>() : nullptr;
      if (dialog != nullptr) dialogs << dialog;
    }
    return dialogs;
  }
  PexaAlertDialog* alert() const { return openDialogs().isEmpty() ? nullptr : openDialogs().last(); }
  void press(bool sure) {
    auto* footer = qobject_cast<PexaAlertDialogFooter*>(alert()->footer());
    ASSERT_NE(footer, nullptr);
    PexaButton* button = sure ? footer->sureButton() : footer->cancelButton();
    ASSERT_NE(button, nullptr);
    click(button);
    router_test::settle();
    passLock();
  }
  void open(bool isSwitch) {
    AccountHelper::exitAccount(base, isSwitch, [this](bool clear) { sure << clear; }, [this] { ++cancels; });
    router_test::settle();
    passLock();
  }

  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  vn::test::RecordingLogger log;
  PexaRouterDelegate* delegate = nullptr;
  QWidget* base = nullptr;
  std::shared_ptr<RecordingServices> services;
  FakeMultiWindow host;
  std::shared_ptr<VNEventSubscription> exits;
  std::shared_ptr<VNEventSubscription> switches;
  QStringList events;
  QList<bool> sure;
  int cancels = 0;
};

TEST_F(AccountHelperTest, TheTwoDialogsNameTheirActionAndCancelOpensNothingElse) {
  for (const bool isSwitch : {true, false}) {
    SCOPED_TRACE(isSwitch);
    open(isSwitch);
    ASSERT_EQ(openDialogs().size(), 1);
    const PexaAlertDialog::Options& shown = alert()->options();
    EXPECT_EQ(shown.title, isSwitch ? u"Switch "_s : u"Logout"_s);
    EXPECT_EQ(shown.cancelText, u"Cancel"_s);
    EXPECT_EQ(shown.sureText, isSwitch ? u"Confirm Switch"_s : u"Confirm Exit"_s);
    EXPECT_FALSE(shown.showCloseButton);
    ASSERT_NE(alert()->findChild<PexaCheckbox*>(), nullptr) << "the clear option";
    press(false);
    EXPECT_TRUE(openDialogs().isEmpty());
    EXPECT_FALSE(AccountHelper::isShowExitAccoutDialog);
  }
  EXPECT_EQ(cancels, 2);
  EXPECT_TRUE(sure.isEmpty());
  EXPECT_TRUE(log.contains(u"[account_helper] [exitAccount] cancelCallback after"_s));
}

TEST_F(AccountHelperTest, ConfirmingASignOutPublishesTheEventTellsEverySubWindowAndReportsTheOption) {
  AppMainWindowManager::share().addOrUpdateMainWindowData(cborMap(u"keyCode"_s, u"remoteScreen?remoteId=A&pluginType=0"_s, u"windowId"_s, u"3"_s));
  AppMainWindowManager::share().addOrUpdateMainWindowData(cborMap(u"keyCode"_s, u"badge"_s, u"windowId"_s, u"7"_s));
  host.openIds = {3, 7};
  open(false);
  open(false);  // a second call while open shows nothing
  ASSERT_EQ(openDialogs().size(), 1);
  click(alert()->findChild<PexaCheckbox*>());
  press(true);
  ASSERT_TRUE(vn::test::waitUntil([this] { return !events.isEmpty(); }, 2000));
  EXPECT_EQ(events, QStringList{u"manual_exit clear"_s});
  EXPECT_EQ(sure, QList<bool>{true});
  EXPECT_EQ(services->calls, QStringList{u"stopNabbit"_s});
  QStringList told;
  for (const auto& call : host.calls) told << QString::number(call.target) + u':' + call.method;
  EXPECT_EQ(told, (QStringList{u"3:logout"_s, u"7:logout"_s}));
  EXPECT_TRUE(openDialogs().isEmpty());
  EXPECT_FALSE(AccountHelper::isShowExitAccoutDialog);

  open(true);  // a confirmed switch publishes no sign-out
  press(true);
  router_test::settle();
  EXPECT_EQ(events, QStringList{u"manual_exit clear"_s});
  EXPECT_EQ(sure, (QList<bool>{true, false}));
}

TEST_F(AccountHelperTest, TheSettingsSignOutReturnsToTheRootPageAndClearsTheTickedRecords) {
  services->account = VNAccount::fromAuth(AuthToken(), u"a"_s);
  delegate->push(router_test::page(u"/appSetup"_s));
  router_test::settle();
  passLock();
  QWidget* settingsPage = qobject_cast<PexaNavigator*>(delegate->context())->widgetFor(*delegate->getPages().last());
  AccountHelper::appExitAccount(settingsPage, [this](bool clear) { sure << clear; });
  router_test::settle();
  passLock();
  ASSERT_NE(alert(), nullptr);
  EXPECT_EQ(alert()->options().title, u"Logout"_s);
  click(alert()->findChild<PexaCheckbox*>());
  press(true);
  ASSERT_TRUE(vn::test::waitUntil([this] { return !events.isEmpty(); }, 2000));
  EXPECT_EQ(events, QStringList{u"manual_exit clear"_s});
  EXPECT_EQ(router_test::names(delegate->getPages()), QStringList{u"/root"_s});
  EXPECT_EQ(services->calls, QStringList{u"clear a"_s});
  EXPECT_EQ(sure, QList<bool>{true});
  EXPECT_FALSE(AccountHelper::isShowExitAccoutDialog) << "this dialog keeps no open mark";
}

TEST_F(AccountHelperTest, AFailedSwitchShowsTheToastLogsBothNamesAndCallsBack) {
  services->account = VNAccount::fromAuth(AuthToken(), u"a"_s);
  auto target = VNAccount::fromAuth(AuthToken(), u"b"_s);
  int failed = 0;
  int succeeded = 0;
  services->switchResult = false;
  AccountHelper::handleAfterSureSwitchAccount(base, target, true, [&succeeded] { ++succeeded; }, [&failed] { ++failed; });
  router_test::settle();
  ASSERT_TRUE(vn::test::waitUntil([this] { return !events.isEmpty(); }, 2000));
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(succeeded, 0);
  EXPECT_EQ(events, QStringList{u"switch failed"_s});
  EXPECT_EQ(services->calls, (QStringList{u"clear a"_s, u"change b clear"_s, u"notify"_s}));
  EXPECT_TRUE(log.contains(u"error:[AccountHelper] [handleAfterSureSwitchAccount] Failed to switch from \"a\" to \"b\""_s));
  ToastWidget* toast = BaseToast::toastWidget();
  ASSERT_NE(toast, nullptr);
  ASSERT_NE(toast->text(), nullptr);
  EXPECT_EQ(toast->text()->options().text, u"Failed to switch account"_s);
}

TEST_F(AccountHelperTest, SavedAccountsAreValidWhileTheirRefreshTokenHasThirtySeconds) {
  const qint64 now = vn::toolkit::nowMs() / 1000;
  auto withTtl = [](const QString& name, std::optional<qint64> ttl) {
    AuthToken token;
    if (ttl) token.setRefreshTtl(QString::number(*ttl));
    auto account = ttl ? VNAccount::fromAuth(token, name) : VNAccount::fromMd5Pwd(u"0"_s, name);
    return account;
  };
  auto named = withTtl(u"stored"_s, now + 30);
  named->setUserMap(QCborMap{{u"account"_s, u"detail-name"_s}});
  const QHash<QString, bool> valid = AccountHelper::handleAccountListTokenValid(
      {withTtl(u"ok"_s, now + 30), withTtl(u"late"_s, now + 29), withTtl(u"none"_s, std::nullopt), named,
       withTtl(u"dup"_s, now + 100), withTtl(u"dup"_s, now - 1)});
  EXPECT_TRUE(valid.value(u"ok"_s));
  EXPECT_FALSE(valid.value(u"late"_s, true));
  EXPECT_FALSE(valid.value(u"none"_s, true));
  EXPECT_TRUE(valid.value(u"detail-name"_s));
  EXPECT_FALSE(valid.contains(u"stored"_s));
  EXPECT_FALSE(valid.value(u"dup"_s, true)) << "the later account of a name wins";
}

}  // namespace
