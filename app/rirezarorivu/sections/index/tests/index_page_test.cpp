#include <QtTest/QSignalSpy>
#include <QtWidgets/QLabel>

#include "app_localizations.h"
#include "exception_slot.h"
#include "global.h"
#include "index_fixture.h"
#include "l10n.h"
#include "localization_scope.h"
#include "look_rebuild_box.h"
#include "navigation_record.h"
#include "scoped_env.h"
#include "shell_events.h"
#include "usbip_login_info.h"
#include "usbip_title_bar.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using IndexPageTest = IndexFixture;

TEST_F(IndexPageTest, TheSignedInPagesAreRegisteredOnceAcrossSignOutAndIn) {
  IndexPage& page = open();
  const QStringList initial = IndexPage::initialRoutes();
  EXPECT_EQ(page.childDelegate()->stackNames(), initial);
  EXPECT_EQ(NavigatorNotifier::childDelegate(), page.childDelegate());
  account.signIn();
  const QStringList withSignedIn = initial + IndexPage::signedInRoutes();
  EXPECT_EQ(page.childDelegate()->stackNames(), withSignedIn);
  account.signOut();
  account.signIn(u"bob"_s);
  EXPECT_EQ(page.childDelegate()->stackNames(), withSignedIn);
  EXPECT_EQ(page.childDelegate()->stackNames().size(), 11);
}

// The main window builds its index page before the start-up installs the account; a sign-in on
// the account installed afterwards must still bring the signed-in pages, and the rail's tab change
// must reach them.
TEST_F(IndexPageTest, AnAccountInstalledAfterThePageWasBuiltStillBringsTheSignedInPages) {
  AppAccount::install(nullptr);
  IndexPage& page = open();
  AppAccount::install(&account);
  account.signIn();
  EXPECT_EQ(page.childDelegate()->stackNames(), IndexPage::initialRoutes() + IndexPage::signedInRoutes());
  NavigatorNotifier::changeTab(&page, DestinationHandlerType::hardware);
  EXPECT_EQ(currentChild(page), u"/hardware"_s);

  // A failed sign-in on it sends the user home, as on an account installed before.
  account.fail();
  EXPECT_EQ(notifier().handlerType(), DestinationHandlerType::home);
  EXPECT_EQ(currentChild(page), u"/home"_s);
}

TEST_F(IndexPageTest, ANetworkFailureCoversThePagesExceptTheSettingsAndReachesTheTray) {
  QList<ExceptionEventType> tray;
  IndexPageServices::hooks().trayUpdateExceptionEvent = [&](const ExceptionEvent& event) { tray << event.type; };
  IndexPage& page = open();
  account.signIn();
  NavigatorNotifier::changeTab(&page, DestinationHandlerType::device);
  auto* slot = page.findChild<ExceptionSlot*>();
  ASSERT_NE(slot, nullptr);
  EXPECT_FALSE(slot->isVisible());

  VNEventBus::publish(ExceptionEvent(ExceptionEventType::networkFailure));
  drain();
  EXPECT_EQ(page.exceptionType(), ExceptionEventType::networkFailure);
  EXPECT_EQ(page.frameParams().exceptionType, ExceptionEventType::networkFailure);
  EXPECT_TRUE(slot->isVisible());
  EXPECT_EQ(slot->geometry(), slot->parentWidget()->rect()) << "the slot covers the pages";
  EXPECT_EQ(tray, QList<ExceptionEventType>{ExceptionEventType::networkFailure});

  NavigatorNotifier::changeTab(&page, DestinationHandlerType::setup);
  EXPECT_FALSE(slot->isVisible()) << "the settings stay usable";
  NavigatorNotifier::changeTab(&page, DestinationHandlerType::home);
  EXPECT_TRUE(slot->isVisible());

  VNEventBus::publish(ExceptionEvent(ExceptionEventType::none, ExceptionDesc::networkNormal));
  drain();
  EXPECT_FALSE(slot->isVisible());
  EXPECT_EQ(tray.last(), ExceptionEventType::none);
}

TEST_F(IndexPageTest, TheNetworkCheckerDrivesTheExceptionAndTriesTheAutomaticSignInWhenBack) {
  QStringList steps;
  IndexPageServices::hooks().doAutoLogin = [&]() -> QCoro::Task<> {
    steps << u"autoLogin"_s;
    co_return;
  };
  IndexPageServices::hooks().trayUpdateExceptionEvent = [&](const ExceptionEvent& event) {
    steps << toString(event.type);
  };
  QList<ExceptionEventType> published;
  VNEventBus::registerSubscription<ExceptionEvent>(u"test"_s,
                                                   [&](const ExceptionEvent& event) { published << event.type; });
  IndexPage& page = open();
  auto& checker = ProviderScope::read<NetworkChecker>();
  checker.setStatus(NetworkChecker::Status::offline);
  drain();
  EXPECT_EQ(page.exceptionType(), ExceptionEventType::networkFailure);
  EXPECT_EQ(published, QList<ExceptionEventType>{ExceptionEventType::networkFailure});

  steps.clear();
  checker.setStatus(NetworkChecker::Status::online);
  drain();
  EXPECT_EQ(page.exceptionType(), ExceptionEventType::none);
  ASSERT_FALSE(steps.isEmpty());
  const qsizetype autoLogin = steps.indexOf(u"autoLogin"_s);
  ASSERT_GE(autoLogin, 0);
  EXPECT_EQ(steps.last(), u"ExceptionEventType.none"_s) << "the state clears after the sign-in attempt";
  EXPECT_LT(autoLogin, steps.lastIndexOf(u"ExceptionEventType.none"_s));
}

TEST_F(IndexPageTest, AFailedSignInSendsTheUserHomeUnlessOnTheSignInPage) {
  IndexPage& page = open();
  NavigatorNotifier::changeTab(&page, DestinationHandlerType::setup);
  account.fail();
  EXPECT_EQ(notifier().handlerType(), DestinationHandlerType::home);
  EXPECT_EQ(currentChild(page), u"/home"_s);
  NavigatorNotifier::changeTab(&page, DestinationHandlerType::login);
  account.fail();
  EXPECT_EQ(notifier().handlerType(), DestinationHandlerType::login);
}

struct StartRow {
  const char* label;
  bool storedDevice;
  bool autoLogin;
  std::optional<QString> lastAccount;
  QString route;
  int pageIndex;
};

TEST_F(IndexPageTest, TheStoredStartDestinationIsRestoredOnlyForAnAutomaticSignIn) {
  const QList<StartRow> rows = {
      {"device, automatic, known account", true, true, u"alice"_s, u"/device"_s, 1},
      {"automatic sign-in off", true, false, u"alice"_s, u"/home"_s, 0},
      {"no last account", true, true, std::nullopt, u"/home"_s, 0},
      {"nothing stored", false, true, u"alice"_s, u"/home"_s, 0},
  };
  for (const StartRow& row : rows) {
    scope = std::make_unique<ProviderScope>(
        QList<ProviderEntry>{ProviderEntry::of<NavigatorNotifier>(u"NavigatorNotifier"_s, true)});
    int loaded = 0;
    IndexPageServices::hooks().hostListSetLoaded = [&] { ++loaded; };
    IndexPageServices::hooks().autoLoginEnabled = [&] { return row.autoLogin; };
    IndexPageServices::hooks().finalLoginAccName = [&]() -> QCoro::Task<std::optional<QString>> {
      co_return row.lastAccount;
    };
    if (row.storedDevice) {
      vn::test::awaitTask(NavigationRecord::_instance().setDeviceNavigtionType());
    } else {
      vn::test::awaitTask(NavigationRecord::_instance().deleteInitialNavigationType());
    }
    IndexPage& page = open();
    ASSERT_NE(page.frame(), nullptr) << row.label;
    EXPECT_EQ(currentChild(page), row.route) << row.label;
    EXPECT_EQ(notifier().pageIndex(), row.pageIndex) << row.label;
    EXPECT_EQ(loaded, row.route == u"/device"_s ? 1 : 0) << row.label;
    window.reset();
  }
}

TEST_F(IndexPageTest, TheFramePredicates) {
  bool grantView = false;
  IndexPageServices::hooks().isShowGrantView = [&] { return grantView; };
  IndexPage& page = open();
  const IndexPage::FrameParams params = page.frameParams();
  EXPECT_TRUE(params.showTopBar(3, true));
  EXPECT_FALSE(params.showTopBar(3, false));
  EXPECT_TRUE(params.showDeviceListIcons(1, true));
  EXPECT_FALSE(params.showDeviceListIcons(0, true));
  EXPECT_TRUE(params.showSearchBar(0, true));
  EXPECT_TRUE(params.showSwitchButton(0, true));
  EXPECT_FALSE(params.noTopBarPlaceholder(0, true));

  // Pages that carry their own search or take the whole height.
  for (DestinationHandlerType type : {DestinationHandlerType::login, DestinationHandlerType::pexaActivityVorn}) {
    NavigatorNotifier::changeTab(&page, type);
    EXPECT_FALSE(params.showSearchBar(notifier().pageIndex(), true)) << qPrintable(destinationHandlerTypeName(type));
  }
  NavigatorNotifier::changeTab(&page, DestinationHandlerType::login);
  EXPECT_FALSE(params.showSwitchButton(999, true));
  EXPECT_TRUE(params.noTopBarPlaceholder(999, true));

  NavigatorNotifier::changeTab(&page, DestinationHandlerType::device);
  EXPECT_TRUE(params.showSearchBar(1, true));
  grantView = true;
  EXPECT_FALSE(params.showSearchBar(1, true));
  EXPECT_TRUE(params.showSearchBar(0, true)) << "the grant view hides the search on the device list only";
  grantView = false;
  notifier().setIsShowNotifaction(true);
  for (int index : {0, 1, 2, 3}) EXPECT_FALSE(params.showSearchBar(index, true)) << index;
}

TEST_F(IndexPageTest, TheSignInCallbackIsGivenOnlyWhileSignedOutAndAsksForTheSignInPage) {
  QList<bool> forced;
  VNEventBus::registerSubscription<LoginRequestEvent>(u"test"_s, [&](const LoginRequestEvent& event) {
    forced << event.force;
    EXPECT_EQ(event.loginMode, LoginMode::login);
  });
  IndexPage& page = open();
  QSignalSpy rebuilt(&page, &IndexPage::frameParamsChanged);
  ASSERT_TRUE(bool(page.frameParams().onRequestSignIn));
  page.frameParams().onRequestSignIn(&page, true);
  drain();
  EXPECT_EQ(forced, QList<bool>{false});
  EXPECT_GE(rebuilt.count(), 1);
  account.signIn();
  EXPECT_FALSE(bool(page.frameParams().onRequestSignIn));
}

TEST_F(IndexPageTest, AStartInTheSignInGuidePublishesASignInRequest) {
  int requests = 0;
  int darkened = 0;
  IndexPageServices::hooks().checkNeedSwitchLoginPage = []() -> QCoro::Task<bool> { co_return true; };
  IndexPageServices::hooks().setDarkTheme = [&] { ++darkened; };
  VNEventBus::registerSubscription<LoginRequestEvent>(u"test"_s, [&](const LoginRequestEvent&) { ++requests; });
  open();
  drain();
  EXPECT_EQ(requests, 1);
  EXPECT_EQ(darkened, 1);
}

TEST_F(IndexPageTest, TheUsbIpHelperShowsOnlyItsConnectScreen) {
  const vn::test::ScopedEnv assets("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
  Global::setRemotePlugin(true);
  int connectScreens = 0;
  IndexPage::setPageBuilder(u"usbipConnect"_s, [&](IndexPage&, QWidget* parent) {
    ++connectScreens;
    return new QWidget(parent);
  });
  auto page = std::make_unique<IndexPage>();
  Global::setRemotePlugin(false);
  EXPECT_EQ(page->childDelegate(), nullptr);
  EXPECT_EQ(connectScreens, 1);
  auto* bar = page->findChild<UsbipTitleBar*>(u"usbipTitleBar"_s);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->title()->text(), u"USB"_s + l10n().mapping() + u" "_s + UsbIpLoginInfo::current().pcName());
  EXPECT_EQ(bar->height(), 32);
  EXPECT_FALSE(bar->logo()->pixmap().isNull());
}

// A switch of language builds the page again in the new language, once the old page has ended
// (pages register under fixed keys that the old page's end would take from the new one).
TEST(LookRebuildBox, ASwitchOfLanguageBuildsThePageAgainAfterTheOldOneEnded) {
  LocalizationScope scope(vn::l10n::Locale(u"zh"));
  int alive = 0;
  int builtWhileAnotherLived = 0;
  LookRebuildBox box([&](QWidget* parent) -> QWidget* {
    if (alive > 0) ++builtWhileAnotherLived;
    auto* page = new QLabel(l10n().tabSetup(), parent);
    ++alive;
    QObject::connect(page, &QObject::destroyed, [&alive] { --alive; });
    return page;
  });
  ASSERT_EQ(box.buildCount(), 1);
  EXPECT_EQ(qobject_cast<QLabel*>(box.page())->text(), u"设置"_s);

  // Two changes in a row make one new page.
  scope.setLocale(vn::l10n::Locale(u"ja"));
  scope.setLocale(vn::l10n::Locale(u"en"));
  ASSERT_TRUE(vn::test::waitUntil([&] { return box.buildCount() == 2 && box.page() != nullptr; }, 5000));
  EXPECT_EQ(qobject_cast<QLabel*>(box.page())->text(), u"Settings"_s);
  EXPECT_EQ(alive, 1);
  EXPECT_EQ(builtWhileAnotherLived, 0);
  // The same language again changes nothing.
  scope.setLocale(vn::l10n::Locale(u"en"));
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(box.buildCount(), 2);
}

}  // namespace
