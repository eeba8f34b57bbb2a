// The authorisation model's dialog concern over recording services: opening the first
// authorisation once per account, the QR refresh around the dialog, refusing and unbinding, and
// the service's notice that the authorisation method changed.

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "await_task.h"
#include "config_rpc/vn_rc_config_rpc.h"
#include "credit_app_auth_model.h"
#include "manual_time_source.h"
#include "recording_logger.h"
#include "time_source.h"
#include "vn_account.h"
#include "vn_logger.h"
#include "vn_rc_config_keys.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

// Keeps only the changes of the useAppAuth switch, so other configuration keys cannot disturb the
// counts.
class ConfigListener final : public IVNRcConfigRpcListener {
 public:
  QList<QVariantMap> changes;
  void callbackRpcVNRcConfigChange(VNRcConfigKeys key, const QVariantMap& change) override {
    if (key == VNRcConfigKeys::useAppAuth) changes << change;
  }
};

// The model and the configuration channel are shared instances, so SetUp wires them to this
// fixture and TearDown has to undo all of it.
class CreditUiMixinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VnLogger::setImpl(&log);
    // The name "demo" reappears at the end of the preference key that marks the dialog as shown.
    account = VNAccount::fromAuth(AuthToken(), u"demo"_s);
    CreditAppAuthServices services;
    services.currentAccount = [this] { return account; };
    // The arguments come by value, so they live in the coroutine's own frame and do not depend on
    // the caller's variables.
    services.readPreference = [this](QString key, QVariant fallback) -> QCoro::Task<QVariant> {
      co_return preferences.value(key, fallback);
    };
    services.writePreference = [this](QString key, QVariant value) -> QCoro::Task<> {
      preferences.insert(key, value);
      co_return;
    };
    services.serviceAccount = [this] { return serviceAccount; };
    services.notifyRefreshCreditQrcode = [this](bool on) { refreshes << on; };
    services.unbindLocalHost = [this]() -> QCoro::Task<bool> {
      ++unbinds;
      // The wait follows the manual clock, so an unbind with a wait stays open until a test
      // advances the time; with 0 it answers at once.
      if (unbindWaitMs > 0) co_await vn::toolkit::sleepFor(unbindWaitMs);
      co_return unbindAnswer;
    };
    // Keeps the opening function instead of running it, so a test decides when, and whether, the
    // dialog opens.
    services.addBindCallBack = [this](std::function<void()> open, PersonalCreditBindAction action) {
      pending = std::move(open);
      pendingActions << action;
    };
    services.showFirstAuthDialog = [this](std::function<QWidget*(QWidget*)>) -> QCoro::Task<QVariant> {
      ++dialogsOpened;
      // Reads the flag at the one moment the dialog counts as open, because it is down again by
      // the time the test can look.
      showingWhileOpen = CreditAppAuthModel::_instance().dialogShowing;
      // Returning at once plays a dialog that the user closes immediately.
      co_return QVariant();
    };
    services.toast = [this](QString text) { toasts << text; };
    CreditAppAuthModel::_instance().setServices(std::move(services));
    VNRcConfigRpc::share().addListener(listener);
  }
  void TearDown() override {
    VNRcConfigRpc::share().removeListener(listener.get());
    CreditAppAuthModel& model = CreditAppAuthModel::_instance();
    // The services capture this fixture, so the shared model must let go of them before the
    // fixture is destroyed.
    model.setServices({});
    // Flags left up here would make the next test's opening or refusal stop early.
    model.dialogShowing = false;
    model.refusing = false;
    model.authorisedByScan.reset();
    model.bindAction = PersonalCreditBindAction::personalCreditBindServer;
    VnLogger::setImpl(nullptr);
  }

  // The action is set right before each call because the model takes it once and then falls back
  // to the server's.
  bool show(PersonalCreditBindAction action) {
    CreditAppAuthModel::_instance().bindAction = action;
    return awaitTask(CreditAppAuthModel::_instance().showFirstCreditAppAuthDialog());
  }

  std::shared_ptr<vn::toolkit::ManualTimeSource> time = std::make_shared<vn::toolkit::ManualTimeSource>();
  // Declared after `time`, since members are initialised in order and the scope takes the finished
  // clock. Destruction runs in reverse, so the scope ends first.
  vn::toolkit::ScopedTimeSource timeScope{time};
  vn::test::RecordingLogger log;
  std::shared_ptr<VNAccount> account;
  std::shared_ptr<ConfigListener> listener = std::make_shared<ConfigListener>();
  QHash<QString, QVariant> preferences;
  QString serviceAccount;
  QList<bool> refreshes;
  QList<PersonalCreditBindAction> pendingActions;
  std::function<void()> pending;
  QStringList toasts;
  int unbinds = 0;
  int unbindWaitMs = 0;
  bool unbindAnswer = true;
  int dialogsOpened = 0;
  bool showingWhileOpen = false;
};

TEST_F(CreditUiMixinTest, TheAutomaticOpeningHappensOncePerAccount) {
  EXPECT_TRUE(show(PersonalCreditBindAction::personalCreditBindServer));
  // False means "no longer the first time". The mark is written for the account and also under a
  // key for the empty account.
  EXPECT_EQ(preferences.value(u"creditFirstShow_demo"_s), QVariant(false));
  EXPECT_EQ(preferences.value(u"creditFirstShow___empty_account__"_s), QVariant(false));
  EXPECT_EQ(CreditAppAuthModel::_instance().bindAction, PersonalCreditBindAction::personalCreditBindServer);
  EXPECT_TRUE(log.contains(u"[credit_app_auth_model] [CreditFirstDeviceRequest] tempBind: PersonalCreditBindAction.personalCreditBindServer"_s));
  // The mark left by the first opening blocks the automatic one.
  EXPECT_FALSE(show(PersonalCreditBindAction::personalCreditBindAuto));
  EXPECT_TRUE(log.contains(u"warning:[credit_app_auth_model] [CreditFirstDeviceRequest] bind show already"_s));
  // Still one entry: the blocked call never reached addBindCallBack.
  EXPECT_EQ(pendingActions.size(), 1);
}

TEST_F(CreditUiMixinTest, TheSettingsOpeningIgnoresTheShownMark) {
  // Starts with the mark already set, the situation that stops an automatic opening.
  preferences.insert(u"creditFirstShow_demo"_s, false);
  EXPECT_TRUE(show(PersonalCreditBindAction::personalCreditBindSetting));
  EXPECT_EQ(pendingActions, QList<PersonalCreditBindAction>{PersonalCreditBindAction::personalCreditBindSetting});
  // The bind action is taken once; the next opening is the server's again.
  EXPECT_EQ(CreditAppAuthModel::_instance().bindAction, PersonalCreditBindAction::personalCreditBindServer);
}

TEST_F(CreditUiMixinTest, TheDialogKeepsTheCodeFreshWhileOpenAndOpensOnlyOnce) {
  // At this point only the opening function has been handed over; the dialog has not run.
  ASSERT_TRUE(show(PersonalCreditBindAction::personalCreditBindServer));
  ASSERT_TRUE(pending);
  pending();
  // The opening runs as a coroutine, so the test waits until the refresh has been switched both on
  // and off.
  ASSERT_TRUE(vn::test::waitUntil([this] { return refreshes.size() == 2; }));
  // On before the dialog and off after it, in that order and once each.
  EXPECT_EQ(refreshes, (QList<bool>{true, false}));
  EXPECT_EQ(dialogsOpened, 1);
  EXPECT_TRUE(showingWhileOpen);
  EXPECT_FALSE(CreditAppAuthModel::_instance().dialogShowing);
  // Raised by hand to stand for a dialog that is still open. Even the opening from the settings,
  // which ignores the shown mark, is turned away then.
  CreditAppAuthModel::_instance().dialogShowing = true;
  EXPECT_FALSE(show(PersonalCreditBindAction::personalCreditBindSetting));
  EXPECT_TRUE(log.contains(u"[credit_app_auth_model] [CreditFirstDeviceRequest] dialog is show already"_s));
}

TEST_F(CreditUiMixinTest, TwoQuickRefusalsUnbindOnce) {
  // Holds the first refusal inside its unbind long enough for a second one to arrive.
  unbindWaitMs = 100;
  CreditAppAuthModel& model = CreditAppAuthModel::_instance();
  // The task starts at once and stops in the 100 ms wait with `refusing` raised. It is kept in a
  // variable and awaited only after the second call.
  QCoro::Task<bool> first = model._refuseControlAndUnbind(nullptr, true);
  // The second call finds the flag raised and returns false without waiting, so it finishes
  // although the clock has not moved.
  EXPECT_FALSE(awaitTask(model._refuseControlAndUnbind(nullptr, true)));
  // Only now can the first unbind answer.
  time->advance(100);
  EXPECT_TRUE(awaitTask(std::move(first)));
  EXPECT_EQ(unbinds, 1);
  // The flag comes down at the end, otherwise no later refusal would get through.
  EXPECT_FALSE(model.refusing);
}

TEST_F(CreditUiMixinTest, ARefusedUnbindLeavesEverythingAsItWas) {
  unbindAnswer = false;
  EXPECT_FALSE(awaitTask(CreditAppAuthModel::_instance()._refuseControlAndUnbind(nullptr, true)));
  // A failed unbind lowers the flag as well, so the user can try again.
  EXPECT_FALSE(CreditAppAuthModel::_instance().refusing);
  EXPECT_TRUE(log.contains(u"warning:[credit_app_auth_model] [_unbindLocalHostForRefuse] unbind failed"_s));
  // No screen to show it on: no toast either.
  EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(CreditUiMixinTest, TheServiceNoticePublishesTheSwitchOnlyWhenNotARefresh) {
  // The second argument marks a refresh: the call is logged, but listeners hear nothing.
  CreditAppAuthModel::_instance().creditOpenMethod(1, 1);
  EXPECT_TRUE(listener->changes.isEmpty());
  EXPECT_TRUE(log.contains(u"debug:[credit_app_auth_model] [creditOpenMethod] credit open method open: 1, isRefresh: 1"_s));
  EXPECT_FALSE(log.contains(u"[creditOpenMethod] credit open: "_s));
  // The first argument carries the method: 2 is published as false and 1, further down, as true.
  CreditAppAuthModel::_instance().creditOpenMethod(2, 0);
  ASSERT_EQ(listener->changes.size(), 1);
  EXPECT_EQ(listener->changes.first().first(), QVariant(false));
  CreditAppAuthModel::_instance().creditOpenMethod(1, 0);
  ASSERT_EQ(listener->changes.size(), 2);
  EXPECT_EQ(listener->changes.last().first(), QVariant(true));
}

TEST_F(CreditUiMixinTest, ASignInMatchingTheServiceAccountMarksTheDialogShown) {
  // The service runs under another account than the signed-in "demo", so no mark may be written.
  serviceAccount = u"other"_s;
  awaitTask(CreditAppAuthModel::_instance().syncCreditFirstShowAccount());
  EXPECT_FALSE(preferences.contains(u"creditFirstShow_demo"_s));
  serviceAccount = u"demo"_s;
  awaitTask(CreditAppAuthModel::_instance().syncCreditFirstShowAccount());
  EXPECT_EQ(preferences.value(u"creditFirstShow_demo"_s), QVariant(false));
  // Account names are logged with only their first letter, so "demo" appears as d***.
  EXPECT_TRUE(log.contains(u"[credit_app_auth_model] [syncCreditFirstShowAccount] vnrc account=d*** matches main account=d***, mark as shown"_s));
}

}  // namespace
