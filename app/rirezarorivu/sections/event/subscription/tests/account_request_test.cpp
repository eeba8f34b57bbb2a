/*
 * Drives the account handlers from end to end: a test publishes events on VNEventBus, settle()
 * lets the bus, the store queue and the Qt event loop finish, and the checks read what the hooks
 * recorded. The fixture puts in its own account, logger, time source and some of the hooks, then
 * registers the subscriptions through initAppEventBus(). Time for the debounce moves only when a
 * test advances the clock, so delays can be checked to the millisecond.
 */
#include <QtCore/QCoreApplication>
#include <QtCore/QVariantMap>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "account_request.h"
#include "account_services.h"
#include "app_account.h"
#include "app_prefs_folder.h"
#include "await_task.h"
#include "eventbus.h"
#include "global.h"
#include "interceptor_services.h"
#include "manual_time_source.h"
#include "navigation_record.h"
#include "navigator_notifier.h"
#include "pexa_normal_page.h"
#include "pexa_router_delegate.h"
#include "provider_scope.h"
#include "recording_logger.h"
#include "shared_preferences_utils.h"
#include "shell_events.h"
#include "shell_web_login_account.h"
#include "store_io_queue.h"
#include "temp_dir_test.h"
#include "vn_event_bus.h"
#include "vn_logger.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// An account whose whole state is its name: empty means signed out, and the user id is derived
// from it, "uid-alice" for alice.
class RecordingAccount final : public AppAccount {
 public:
  LoginState loginState() const override { return name.isEmpty() ? LoginState::logout : LoginState::success; }
  bool isLoginSuccessState() const override { return !name.isEmpty(); }
  QString accountName() const override { return name; }
  QString userId() const override { return name.isEmpty() ? QString() : u"uid-"_s + name; }
  QCoro::Task<> logout(QString reason, bool clearAuth, bool clearPasswordData) override {
    // The flags are stored as words, so a sign-out reads as, for example, logout, clearAuth,
    // keepPassword in a failed comparison.
    logouts << QStringList{reason, clearAuth ? u"clearAuth"_s : u"keepAuth"_s,
                           clearPasswordData ? u"clearPassword"_s : u"keepPassword"_s};
    // The name is gone as soon as logout() is called, because nothing here suspends. A step that
    // reads the account name too late therefore sees an empty one and fails its test.
    name.clear();
    co_return;
  }

  QString name;
  QList<QStringList> logouts;
};

class AccountRequestTest : public vn::test::TempDirTest {
 protected:
  void SetUp() override {
    vn::test::TempDirTest::SetUp();
    openAppPrefsIn(dirPath());
    clock = std::make_shared<vn::toolkit::ManualTimeSource>();
    scopedTime = std::make_unique<vn::toolkit::ScopedTimeSource>(clock);
    // The bus, the hooks, the navigator services and the module state are static and outlive a
    // test, so they are reset here as well as in TearDown.
    VNEventBus::resetForTest();
    AccountServices::reset();
    NavigatorNotifier::resetServices();
    resetAccountRequestForTest();
    Global::resetForTest();
    VnLogger::setImpl(&log);
    AppAccount::install(&account);
    // notifier() reads the NavigatorNotifier from this scope, so the scope has to exist before a
    // test uses it.
    scope = std::make_unique<ProviderScope>(
        QList<ProviderEntry>{ProviderEntry::of<NavigatorNotifier>(u"NavigatorNotifier"_s, true)});
    QList<PexaPagePtr> pages;
    // The routes include /webLogin and /appSetup, the two names the handlers compare the current
    // page with.
    for (const char* route : {"/home", "/appSetup", "/webLogin", "/device", "/toolkit"}) {
      pages << std::make_shared<PexaNormalPage>([](QWidget* parent) { return new QWidget(parent); },
                                                QString::fromLatin1(route));
    }
    delegate = std::make_unique<PexaRouterDelegate>(pages, u"childDelegate"_s);
    NavigatorNotifier::setChildDelegate(delegate.get());
    context = std::make_unique<QWidget>();

    // Filled after AccountServices::reset() above, which would wipe them. Hooks not set here stay
    // empty, so their steps are skipped unless a test sets them.
    AccountServices& hooks = AccountServices::hooks();
    hooks.resetAccountViewModels = [this](QWidget*) { steps << u"reset"_s; };
    hooks.updateTrayState = [this](bool signedIn) { steps << (signedIn ? u"tray in"_s : u"tray out"_s); };
    hooks.sendAdNotificationFalse = [this] { steps << u"ad false"_s; };
    hooks.clearCloudStorageProcesses = [this] { steps << u"cloud"_s; };
    hooks.openAdvert = [this](QWidget*, const QVariant& advert) { adverts << advert.toString(); };
    // Has its own key, so it counts requests beside the app's "login-request" subscription without
    // replacing it.
    VNEventBus::registerSubscription<LoginRequestEvent>(u"test"_s, [this](const LoginRequestEvent&) { ++signInRequests; });
    initAppEventBus();
  }

  void TearDown() override {
    // Unregistered before it is destroyed, so that the notifier never holds a dangling delegate.
    NavigatorNotifier::setChildDelegate(nullptr);
    delegate.reset();
    context.reset();
    scope.reset();
    // The account and the logger are members of the fixture, so the global pointers to them are
    // cleared before they go.
    AppAccount::install(nullptr);
    VNEventBus::resetForTest();
    AccountServices::reset();
    NavigatorNotifier::resetServices();
    resetAccountRequestForTest();
    Global::resetForTest();
    VnLogger::setImpl(nullptr);
    closeAppPrefs();
    scopedTime.reset();
  }

  // Lets queued events and the store reads they start finish.
  void settle() {
    // Repeated because a handler can start a store read whose continuation publishes another
    // event; one pass would leave that one waiting.
    for (int round = 0; round < 5; ++round) {
      vn::test::waitUntil([] { return VNEventBus::pendingCount() == 0; }, 2000);
      StoreIoQueue::share().waitForIdle();
      for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
  }
  void signIn(const QString& name, bool needRedirect = false) {
    // Set before publishing, since the handler takes the name from the current account and not
    // from the event.
    account.name = name;
    VNEventBus::publish(LoginAccountEvent(context.get(), true, needRedirect));
    settle();
  }
  NavigatorNotifier& notifier() { return ProviderScope::read<NavigatorNotifier>(); }
  QString currentRoute() const { return delegate->getPages().last()->name(); }

  RecordingAccount account;
  vn::test::RecordingLogger log;
  std::shared_ptr<vn::toolkit::ManualTimeSource> clock;
  std::unique_ptr<vn::toolkit::ScopedTimeSource> scopedTime;
  std::unique_ptr<ProviderScope> scope;
  std::unique_ptr<PexaRouterDelegate> delegate;
  std::unique_ptr<QWidget> context;
  // Hook calls in the order they were made, as words such as "reset", "tray in" and "cloud".
  QStringList steps;
  QStringList adverts;
  int signInRequests = 0;
};

// A count of exactly one also shows that no registration is doubled.
TEST_F(AccountRequestTest, TheSixSubscriptionsUnderTheirKeys) {
  for (const QString& key : {u"login-request"_s, u"wechat-binding-request"_s, u"login-account-request"_s,
                             u"switch-account-request"_s, u"exit-account-request"_s,
                             u"network-exception-request"_s}) {
    EXPECT_EQ(VNEventBus::subscriptionCount(key), 1) << qPrintable(key);
  }
}

TEST_F(AccountRequestTest, ASignInRequestShowsTheSignInPageUnlessItIsShowingAlready) {
  // Filled by the route callback with what the page was opened with, to prove that the search bar
  // flag gets through.
  QVariant loginArguments;
  PexaRouterDelegate::registerInRouteCallback(u"/webLogin"_s, context.get(),
                                              [&](const PexaNavigatorKeyPtr&, const QVariant& arguments) {
                                                loginArguments = arguments;
                                              });
  VNEventBus::publish(LoginRequestEvent(context.get(), LoginMode::login));
  settle();
  EXPECT_EQ(notifier().handlerType(), DestinationHandlerType::login);
  EXPECT_EQ(loginArguments.toMap(), (QVariantMap{{u"hideSearchbar"_s, true}}));

  // Counts only the forced openings of the page, apart from the notifier's changes counted below.
  int forcedAgain = 0;
  PexaRouterDelegate::registerForceInRouteCallback(u"/webLogin"_s, context.get(),
                                                   [&](const PexaNavigatorKeyPtr&, const QVariant&) { ++forcedAgain; });
  int changes = 0;
  QObject::connect(&notifier(), &NavigatorNotifier::changed, [&] { ++changes; });
  VNEventBus::publish(LoginRequestEvent(context.get(), LoginMode::login));
  settle();
  EXPECT_EQ(changes, 0) << "the page is current: nothing changes";
  // The last argument is force, which passes the check that dropped the request before it.
  VNEventBus::publish(LoginRequestEvent(context.get(), LoginMode::login, std::nullopt, true));
  settle();
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(forcedAgain, 1);
  // The route callbacks hold references to locals of this test, so they must go before it returns.
  PexaRouterDelegate::clearEngineCallbacks();
}

TEST_F(AccountRequestTest, SigningInAgainWithTheSameAccountResetsNothing) {
  // No isAutomaticSignIn hook is set, so even the first sign-in counts as typed and resets. The
  // second finds alice remembered and does not; bob makes it two.
  signIn(u"alice"_s);
  signIn(u"alice"_s);
  EXPECT_EQ(steps.count(u"reset"_s), 1);
  EXPECT_EQ(lastAccountName(), u"alice"_s);
  signIn(u"bob"_s);
  EXPECT_EQ(steps.count(u"reset"_s), 2);
  // The tray step runs on all three sign-ins, whether or not they reset.
  EXPECT_EQ(steps.count(u"tray in"_s), 3);
  steps.clear();
  // The redirect flag is set on purpose: a failed sign-in must ignore it too.
  VNEventBus::publish(LoginAccountEvent(context.get(), false, true));
  settle();
  EXPECT_TRUE(steps.isEmpty()) << "a failed sign-in runs no step";
}

// A start's automatic sign-in brings back the account the app was left with: nothing of another
// account is held, and what the sign-in has loaded by then is kept; only the settings are read
// again for it. Any other account later, or a first sign-in typed by the user, resets as before.
TEST_F(AccountRequestTest, TheStartsAutomaticSignInResetsNothingAndAnotherAccountStillResets) {
  struct SignIn {
    QString name;
    bool automatic;
  };
  // Expected totals over all the sign-ins of a row. A full reset reads the settings as well, so
  // alice automatically and then bob gives one reset but two reads.
  struct Row {
    const char* what;
    QList<SignIn> signIns;
    int resets;
    int settingsReads;
  };
  const QList<Row> rows = {
      {"the start's automatic sign-in", {{u"alice"_s, true}}, 0, 1},
      {"a first sign-in typed by the user", {{u"alice"_s, false}}, 1, 1},
      {"the same account automatically, then typed", {{u"alice"_s, true}, {u"alice"_s, false}}, 0, 1},
      {"another account after the automatic one", {{u"alice"_s, true}, {u"bob"_s, true}}, 1, 2},
      {"another account typed after the automatic one", {{u"alice"_s, true}, {u"bob"_s, false}}, 1, 2},
  };
  // The hook refers to this variable, so each sign-in sees the value set just before it.
  bool automatic = false;
  AccountServices::hooks().isAutomaticSignIn = [&automatic] { return automatic; };
  AccountServices::hooks().reloadRcConfig = [this] { steps << u"settings"_s; };
  for (const Row& row : rows) {
    // Forgets the remembered name, so every row begins like a fresh start of the app. The hooks
    // stay as they are.
    resetAccountRequestForTest();
    steps.clear();
    for (const SignIn& signingIn : row.signIns) {
      automatic = signingIn.automatic;
      signIn(signingIn.name);
    }
    EXPECT_EQ(steps.count(u"reset"_s), row.resets) << row.what;
    EXPECT_EQ(steps.count(u"settings"_s), row.settingsReads) << row.what;
    EXPECT_EQ(lastAccountName(), row.signIns.last().name) << row.what;
    // Guards against a skipped reset also skipping the steps after it.
    EXPECT_EQ(steps.count(u"tray in"_s), row.signIns.size()) << row.what << ": the other steps still run";
  }
}

// The sign-ins fall at 0 and 300 ms, so the ad is due at 800 ms: still closed at 799, open at 800.
// Without the restart by the second sign-in it would have opened at 500.
TEST_F(AccountRequestTest, TwoSignInsWithinTheDebounceOpenTheRememberedAdOnce) {
  Global::needHandleAdvInfoBeforeLogin().setValue(u"ad-7"_s);
  signIn(u"alice"_s, true);
  clock->advance(300);
  signIn(u"alice"_s, true);
  clock->advance(499);
  EXPECT_TRUE(adverts.isEmpty());
  clock->advance(1);
  EXPECT_EQ(adverts, QStringList{u"ad-7"_s});
  // The kept ad is cleared once opened, which is why the third sign-in below adds nothing.
  EXPECT_FALSE(Global::needHandleAdvInfoBeforeLogin().value().isValid());
  signIn(u"alice"_s, true);
  clock->advance(500);
  EXPECT_EQ(adverts.size(), 1) << "nothing is kept any more";
}

TEST_F(AccountRequestTest, TheSavedStartPageDecidesTheDestinationAfterASignIn) {
  // Each row pairs a saved start page with the destination it must lead to; "x" stands for text
  // that is not a known page.
  const QList<std::pair<std::optional<QString>, DestinationHandlerType>> rows = {
      {u"x"_s, DestinationHandlerType::device},
      {u"device"_s, DestinationHandlerType::device},
      {u"home"_s, DestinationHandlerType::home},
      {std::nullopt, DestinationHandlerType::home},
  };
  for (const auto& [saved, expected] : rows) {
    // Starts from a page that no row expects, so a redirect that did nothing would fail the check.
    NavigatorNotifier::changeTab(context.get(), DestinationHandlerType::toolkit);
    if (saved) {
      vn::test::awaitTask(NavigationRecord::_instance().setInitialNavigationType(*saved));
    } else {
      vn::test::awaitTask(NavigationRecord::_instance().deleteInitialNavigationType());
    }
    // The name is the same in every row: the redirect does not depend on a reset taking place.
    signIn(u"alice"_s, true);
    EXPECT_EQ(notifier().handlerType(), expected) << qPrintable(saved.value_or(u"(none)"_s));
  }
  // Without the redirect flag the destination stays.
  NavigatorNotifier::changeTab(context.get(), DestinationHandlerType::toolkit);
  signIn(u"alice"_s, false);
  EXPECT_EQ(notifier().handlerType(), DestinationHandlerType::toolkit);
}

// No start page is involved: a switch calls loginRedirect with redirect off and the account
// settings on.
TEST_F(AccountRequestTest, ASwitchOpensTheAccountSettings) {
  std::optional<SetupAnchor> anchor;
  VNEventBus::registerSubscription<SetupLocationEvent>(u"test"_s,
                                                       [&](const SetupLocationEvent& event) { anchor = event.anchor; });
  // The handler reads the name after the switch, so the account is already bob when the event is
  // published.
  account.name = u"bob"_s;
  VNEventBus::publish(SwitchAccountEvent(context.get(), true));
  settle();
  // The switch resets without comparing names, and then remembers bob.
  EXPECT_EQ(steps.count(u"reset"_s), 1);
  EXPECT_EQ(lastAccountName(), u"bob"_s);
  EXPECT_EQ(notifier().handlerType(), DestinationHandlerType::setup);
  EXPECT_EQ(anchor, (SetupAnchor{SetupNavigationHandlerType::account, SetupAnchorNames::none}));
}

TEST_F(AccountRequestTest, ASignOutSignsOutAndAsksForTheSignInPageUnlessOnTheSettings) {
  int disposed = 0;
  VNEventBus::registerSubscription<WebLoginPageEvent>(u"test"_s, [&](const WebLoginPageEvent&) { ++disposed; });
  // A failing app-lock reset does not stop the sign-out.
  AccountServices::hooks().resetAppLock = [] { throw std::runtime_error("lock service gone"); };
  // Saves a start page first, so that finding none afterwards shows that the sign-out deleted it.
  vn::test::awaitTask(NavigationRecord::_instance().setDeviceNavigtionType());
  account.name = u"alice"_s;
  VNEventBus::publish(ExitAccountEvent(context.get(), u"manual_exit"_s, true));
  settle();
  EXPECT_EQ(account.logouts, (QList<QStringList>{{u"manual_exit"_s, u"clearAuth"_s, u"clearPassword"_s}}));
  EXPECT_EQ(disposed, 1);
  EXPECT_EQ(signInRequests, 1);
  EXPECT_EQ(vn::test::awaitTask(NavigationRecord::_instance().getInitialNavigationType()), std::nullopt);
  EXPECT_TRUE(steps.contains(u"reset"_s));
  EXPECT_TRUE(steps.contains(u"ad false"_s));
  // The tray update is the last recorded step, after the reset, the logout's ad notification and
  // the cloud cleanup.
  EXPECT_EQ(steps.last(), u"tray out"_s);

  // With the settings page current, redirect() publishes no request, so the counter must stay at
  // zero and the page must not change.
  NavigatorNotifier::changeTab(context.get(), DestinationHandlerType::setup);
  signInRequests = 0;
  VNEventBus::publish(ExitAccountEvent(context.get(), u"manual_exit"_s));
  settle();
  EXPECT_EQ(signInRequests, 0) << "the settings page stays";
  EXPECT_EQ(notifier().handlerType(), DestinationHandlerType::setup);
}

TEST_F(AccountRequestTest, TheExitSignOutUsesTheManagerDefaults) {
  account.name = u"alice"_s;
  QStringList desktops;
  AccountServices::hooks().clearQuickDesktop = [&](const QString& name) { desktops << name; };
  // Called directly and awaited, with no event in between, so settle() is not needed.
  vn::test::awaitTask(exitAppLogoutAccount());
  EXPECT_EQ(account.logouts, (QList<QStringList>{{u"logout"_s, u"clearAuth"_s, u"keepPassword"_s}}));
  // Holds only if the desktop cleanup reads the name before logout() clears it.
  EXPECT_EQ(desktops, QStringList{u"alice"_s});
  // The whole list is compared: a reset or a tray update, which a normal sign-out makes, would
  // fail here.
  EXPECT_EQ(steps, (QStringList{u"ad false"_s, u"cloud"_s}));
}

TEST_F(AccountRequestTest, ANetworkExceptionClosesTheHostPanelsAndAFailureThereIsLogged) {
  int closed = 0;
  AccountServices::hooks().closeHostPanels = [&] { ++closed; };
  // This event has type none and must be ignored, so only the certificate event after it counts.
  VNEventBus::publish(ExceptionEvent(ExceptionEventType::none, ExceptionDesc::networkNormal));
  VNEventBus::publish(ExceptionEvent(ExceptionEventType::badCertificate));
  settle();
  EXPECT_EQ(closed, 1);
  // Replaces the counting hook with one that throws; the exception must end in the log and not
  // escape into the bus.
  AccountServices::hooks().closeHostPanels = [] { throw std::runtime_error("no host list"); };
  VNEventBus::publish(ExceptionEvent(ExceptionEventType::networkFailure));
  settle();
  EXPECT_TRUE(log.contains(u"subscribeNetworkExceptionEvent error: "_s));
}

TEST_F(AccountRequestTest, TheMessengerBindingAsksTheBindingFirst) {
  QStringList order;
  // Captures by reference, which holds because settle() finishes the coroutine before the test
  // returns.
  AccountServices::hooks().getWxHasBindByApptype = [&]() -> QCoro::Task<> {
    order << u"ask"_s;
    co_return;
  };
  AccountServices::hooks().showBindingDialog = [&](QWidget*, bool force, bool hide) {
    order << (u"dialog "_s + (force ? u"forced"_s : u"due"_s) + (hide ? u" hide"_s : u""_s));
  };
  // The event takes hideNolongerTips before force, while the dialog hook takes force first. Both
  // are true here, giving "dialog forced hide".
  VNEventBus::publish(WechatBindingRequest(context.get(), u"设备安全通知"_s, true, true));
  settle();
  EXPECT_EQ(order, (QStringList{u"ask"_s, u"dialog forced hide"_s}));
}

TEST_F(AccountRequestTest, TheWebSignInIsPublishedOnTheBus) {
  std::optional<std::pair<bool, bool>> seen;
  VNEventBus::registerSubscription<LoginAccountEvent>(
      u"test"_s, [&](const LoginAccountEvent& event) { seen = std::make_pair(event.success, event.needRedirect); });
  // Made without a sign-in function, which is the case the last check of this test relies on.
  ShellWebLoginAccount web;
  web.publishLoginAccountEvent(true, true);
  // publish() only queues the event, so the subscriber has seen nothing until settle() runs the
  // queue.
  EXPECT_FALSE(seen) << "never in the caller's turn";
  settle();
  EXPECT_EQ(seen, std::make_pair(true, true));
  EXPECT_FALSE(vn::test::awaitTask(web.nativeLogin(AuthToken(), u"alice"_s)));
}

TEST_F(AccountRequestTest, TheInterceptorsEventsGoOnTheBus) {
  int refreshLogouts = 0;
  int failures = 0;
  VNEventBus::registerSubscription<TokenRefreshLogout>(u"test"_s, [&](const TokenRefreshLogout&) { ++refreshLogouts; });
  VNEventBus::registerSubscription<NetworkFailureEvent>(u"test"_s, [&](const NetworkFailureEvent&) { ++failures; });
  // Puts the interceptors' services back to their defaults; the events must reach the bus without
  // a publisher being installed.
  InterceptorServices::reset();
  InterceptorServices::publishEvent(TokenRefreshLogout{});
  InterceptorServices::publishEvent(NetworkFailureEvent(NetworkFailureType::connectionError));
  settle();
  EXPECT_EQ(refreshLogouts, 1);
  EXPECT_EQ(failures, 1);
}

}  // namespace
