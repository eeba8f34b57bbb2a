// What the web sign-in page follows besides its bridge, in a real web view on the stand-in's
// account web site: the theme and the UI language reload its address, the service's key
// initialisation reloads it while nobody is signed in without a stored identity, leaving the
// "/webLogin" route or another destination of the main window hides it, and the strip over its top
// edge drags the window.
#include <QtGui/QMouseEvent>
#include <QtWebEngineWidgets/QWebEngineView>
#include <QtWidgets/QApplication>

#include "box_store.h"
#include "guide_helper.h"
#include "hive_key_store_impl.h"
#include "inapp_web_login_fixture.h"
#include "navigation_view_model.h"
#include "p_store.h"
#include "pexa_material_page.h"
#include "pexa_router.h"
#include "pexa_router_delegate.h"
#include "pexa_theme.h"
#include "provider_scope.h"
#include "rpcclient_events.h"
#include "rpcclient_test_support.h"
#include "shared_preferences_utils.h"
#include "show_guide_notifier.h"
#include "theme_mode_value.h"
#include "theme_utils.h"
#include "theme_web_provider.h"

using namespace Qt::Literals::StringLiterals;
using namespace login_web_test;

namespace {

class InappWebLoginFollowTest : public InappWebLoginTest {
 protected:
  void TearDown() override {
    page.reset();
    host.reset();
    NavigationViewModel::resetForTest();
    InappWebLoginTest::TearDown();
  }
  // A window of the app's look (light) that holds the page.
  QWidget* themedHost() {
    host = std::make_unique<QWidget>();
    theme = new PexaTheme(host.get(), ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light,
                          true);
    return host.get();
  }
  // The address the web view shows.
  QString shownUrl() const {
    const auto* view = page->webview() ? page->webview()->findChild<const QWebEngineView*>() : nullptr;
    return view == nullptr ? QString() : view->url().toString(QUrl::FullyEncoded);
  }
  // Spins for `ms` and tells whether another load was reported meanwhile.
  bool reloadsWithin(int ms) {
    const int before = pageLoads;
    return vn::test::waitUntil([&] { return pageLoads > before; }, ms);
  }

  std::unique_ptr<QWidget> host;
  PexaTheme* theme = nullptr;
};

// A fresh installation's first start shows this page before the install guide; the page records
// that, so the next start goes straight in and the guide may show after the sign-in.
TEST_F(InappWebLoginFollowTest, TheFirstStartRecordsTheSignInPageWhileTheGuideIsDue) {
  QTemporaryDir boxes;
  const QString previousFolder = BoxStore::share().baseFolder();
  vn::test::awaitTask(BoxStore::share().closeBox(HiveKeyStoreImpl::boxName()));
  HiveKeyStoreImpl::share().forget();
  BoxStore::share().setBaseFolder(boxes.path());
  SharedPreferencesUtils::setStoreEnabled(true);
  const auto recorded = [] {
    return vn::test::awaitTask(SharedPreferencesUtils::getData(GuideHelper::switchLoginPageKey()));
  };
  {
    ProviderScope scope({ProviderEntry::of<ShowGuideNotifier>(u"ShowGuideNotifier"_s)});
    open({}, false);
    EXPECT_TRUE(vn::test::waitUntil([&] { return recorded() == QVariant(true); }, login_web_test::kPageWaitMs));
    EXPECT_FALSE(vn::test::awaitTask(GuideHelper::checkNeedSwitchLoginPage()));
    EXPECT_TRUE(ProviderScope::read<ShowGuideNotifier>().needInstallGuide()) << "the guide itself is still due";
    page.reset();
  }
  vn::test::awaitTask(BoxStore::share().closeBox(HiveKeyStoreImpl::boxName()));
  vn::test::awaitTask(BoxStore::share().closeBox(u"platform_preferences"_s));
  HiveKeyStoreImpl::share().forget();
  BoxStore::share().setBaseFolder(previousFolder);
}

TEST_F(InappWebLoginFollowTest, AThemeModeChangeLoadsTheAddressWithTheNewTheme) {
  open({}, true, themedHost());
  EXPECT_EQ(page->theme(), u"light"_s);
  theme->modeChangeNotifier().setValue(PexaThemeMode::dark);
  ASSERT_TRUE(vn::test::waitUntil([this] { return shownUrl().contains(u"theme=dark"_s); }, login_web_test::kPageWaitMs))
      << shownUrl().toStdString();
  EXPECT_EQ(page->theme(), u"dark"_s);
  EXPECT_EQ(page->currentUrl(), shownUrl());
  EXPECT_FALSE(shownUrl().contains(u"theme=light"_s)) << "the page's own address was taken and merged";
  EXPECT_EQ(shownUrl().count(u"clientData="_s), 1);
}

TEST_F(InappWebLoginFollowTest, InTheSubWindowTheMainWindowsThemeReachesThePage) {
  AppWindowManager::share().markSubWindow();
  ProviderScope scope({ProviderEntry::of<ThemeWebProvider>(u"ThemeWebProvider"_s)});
  InappWebLogin::Params params;
  params.mode = LoginMode::attach;
  open(std::move(params));
  ProviderScope::read<ThemeWebProvider>().setThemeModeName(u"dark"_s);
  ASSERT_TRUE(vn::test::waitUntil([this] { return shownUrl().contains(u"theme=dark"_s); }, login_web_test::kPageWaitMs))
      << shownUrl().toStdString();
  EXPECT_TRUE(shownUrl().contains(u"isAddAccount=1"_s));
  page.reset();
}

TEST_F(InappWebLoginFollowTest, AThemeChangeLeavesARegistrationSuccessPageAlone) {
  InappWebLogin::Params params;
  params.url = InappWebLogin::defaultLoginUrl() + u"register/success"_s;
  open(std::move(params), true, themedHost());
  const QString shown = page->currentUrl();
  theme->modeChangeNotifier().setValue(PexaThemeMode::dark);
  EXPECT_FALSE(reloadsWithin(1500));
  EXPECT_EQ(page->currentUrl(), shown);
  EXPECT_EQ(page->theme(), u"dark"_s) << "kept for the next address";
}

TEST_F(InappWebLoginFollowTest, ALanguageChangeLoadsTheAddressInTheNewLanguage) {
  auto language = std::make_shared<QString>(u"en"_s);
  LoginServices::get().commonUrl = [language](QString url, QString theme) -> QCoro::Task<QString> {
    co_return LoginUtils::addQueryParameters(url, {u"theme="_s + theme, u"lang="_s + *language});
  };
  open();
  ASSERT_TRUE(page->currentUrl().contains(u"lang=en"_s)) << page->currentUrl().toStdString();
  *language = u"ja"_s;
  QEvent change(QEvent::LanguageChange);
  QCoreApplication::sendEvent(page.get(), &change);
  ASSERT_TRUE(vn::test::waitUntil([this] { return shownUrl().contains(u"lang=ja"_s); }, login_web_test::kPageWaitMs))
      << shownUrl().toStdString();
  EXPECT_FALSE(shownUrl().contains(u"lang=en"_s));
}

TEST_F(InappWebLoginFollowTest, TheServicesKeyInitialisationReloadsOnlyWhileSignedOutWithoutAStoredIdentity) {
  vn::rpcclient_test::MessageFactory factory;
  open();
  // Another message of the service does nothing.
  vNRpcClientEventDispatch(QVariant(factory.service(1561, {})));
  EXPECT_FALSE(reloadsWithin(1000));
  vNRpcClientEventDispatch(QVariant(factory.service(1562, {})));
  ASSERT_TRUE(reloadsWithin(login_web_test::kPageWaitMs)) << "signed out and no stored identity: the page loads again";
  EXPECT_TRUE(log.contains(u"[inapp_web_login] [callbackVNRPCMsgNotify] service identity ready"_s));

  ASSERT_TRUE(vn::test::awaitTask(PStore::share().set(u"client_id_pcclient"_s, u"cid-stored"_s)));
  vNRpcClientEventDispatch(QVariant(factory.service(1562, {})));
  EXPECT_FALSE(reloadsWithin(1500)) << "the identity is stored already";

  ASSERT_TRUE(vn::test::awaitTask(PStore::share().set(u"client_id_pcclient"_s, std::nullopt)));
  post(u"loginSuccess"_s, {{u"account"_s, u"a"_s}});
  ASSERT_TRUE(vn::test::waitUntil([this] { return !handled.isEmpty(); }, login_web_test::kPageWaitMs));
  ASSERT_TRUE(mgr().isLoginSuccess());
  log.clear();
  vNRpcClientEventDispatch(QVariant(factory.service(1562, {})));
  vn::test::waitUntil([] { return false; }, 1000);
  EXPECT_FALSE(log.contains(u"service identity ready"_s)) << "someone is signed in";
}

TEST_F(InappWebLoginFollowTest, LeavingTheWebLoginRouteHidesThePageAndEnteringShowsItAgain) {
  open();
  const auto screen = [](QWidget* parent) { return new QWidget(parent); };
  PexaRouterDelegate delegate({std::make_shared<PexaMaterialPage>(screen, u"/webLogin"_s),
                               std::make_shared<PexaMaterialPage>(screen, u"/index"_s)},
                              u"rootDelegate"_s);
  PexaRouter::changeIndexRouter(&delegate, u"/index"_s);
  ASSERT_TRUE(vn::test::waitUntil([this] { return page->isWebHidden(); }, 2000));
  EXPECT_FALSE(page->webview()->isVisible());
  PexaRouter::changeIndexRouter(&delegate, u"/webLogin"_s);
  ASSERT_TRUE(vn::test::waitUntil([this] { return !page->isWebHidden(); }, 2000));
  EXPECT_TRUE(page->webview()->isVisible());
  EXPECT_FALSE(WebViewCommandManager::instance().state(QString::fromLatin1(InappWebLogin::kWebViewId))->isSuspended);
}

TEST_F(InappWebLoginFollowTest, AnotherDestinationOfTheMainWindowHidesThePage) {
  open();
  NavigationViewModel::notifyListeners(DestinationHandlerType::home);
  EXPECT_FALSE(page->isTabActive());
  EXPECT_FALSE(page->webview()->isVisible());
  NavigationViewModel::notifyListeners(DestinationHandlerType::login);
  EXPECT_TRUE(page->isTabActive());
  EXPECT_TRUE(page->webview()->isVisible());

  // A sign-out switches the index router back to the sign-in route without the rail's choice.
  const auto screen = [](QWidget* parent) { return new QWidget(parent); };
  PexaRouterDelegate delegate({std::make_shared<PexaMaterialPage>(screen, u"/index"_s),
                               std::make_shared<PexaMaterialPage>(screen, u"/webLogin"_s)},
                              u"rootDelegate"_s);
  NavigationViewModel::notifyListeners(DestinationHandlerType::device);
  ASSERT_FALSE(page->isTabActive());
  PexaRouter::changeIndexRouter(&delegate, u"/webLogin"_s);
  ASSERT_TRUE(vn::test::waitUntil([this] { return page->isTabActive(); }, 2000));
  EXPECT_TRUE(page->webview()->isVisible());
}

TEST_F(InappWebLoginFollowTest, TheStripOverThePagesTopEdgeDragsTheWindow) {
  open();
  QWidget* strip = page->dragStrip();
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->geometry(), QRect(0, 0, 872, 44));
  EXPECT_TRUE(strip->isVisible());
  EXPECT_EQ(page->childAt(400, 20), strip) << "it lies over the web view";
  EXPECT_NE(page->childAt(400, 60), strip);
  const auto mouse = [strip](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, strip->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(strip, &event);
  };
  mouse(QEvent::MouseButtonPress, QPoint(100, 20), Qt::LeftButton);
  mouse(QEvent::MouseMove, QPoint(101, 20), Qt::LeftButton);
  EXPECT_EQ(page->windowDragCount(), 0) << "a click is not a drag";
  mouse(QEvent::MouseMove, QPoint(100 + QApplication::startDragDistance() + 5, 20), Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, QPoint(130, 20), Qt::NoButton);
  EXPECT_EQ(page->windowDragCount(), 1);
}

TEST_F(InappWebLoginFollowTest, TheMessengerEventStartsTheMessengersOwnSignIn) {
  open();
  post(u"wechatNativeLogin"_s);
  // No messenger app on this machine: the sign-in asks for it.
  EXPECT_TRUE(vn::test::waitUntil([this] { return log.contains(u"[wechat_native_login] WeChat not installed"_s); },
                                  login_web_test::kPageWaitMs));
}

}  // namespace

// The page went on to another origin (a link on the account site, say): it reads no saved account
// names, and a theme change takes the view back to its own address instead of rebuilding the
// foreign one with this PC's client data or a token.
TEST_F(InappWebLoginFollowTest, APageOfAnotherOriginGetsNoAccountsClientDataOrToken) {
  open({}, true, themedHost());
  const auto accountsType = [this] {
    return vn::test::awaitTask(page->controller()->evaluate(u"typeof window.__HISTORY_ACCOUNTS__"_s))
        .value_or(u"none"_s);
  };
  ASSERT_TRUE(vn::test::waitUntil([&] { return accountsType() == u"object"_s; }, login_web_test::kPageWaitMs));

  const QString foreign = standin().authority(u"web2"_s);
  // Page loads only: the page's own icon request may land at any time after it showed.
  const auto foreignCalls = [this, foreign] {
    int count = 0;
    for (const QJsonObject& call : standin().calls()) {
      const QJsonObject headers = call.value(u"headers"_s).toObject();
      if (headers.value(u"host"_s).toString() == foreign &&
          headers.value(u"sec-fetch-dest"_s).toString() == u"document"_s)
        ++count;
    }
    return count;
  };
  auto* view = page->webview() ? page->webview()->findChild<QWebEngineView*>() : nullptr;
  ASSERT_NE(view, nullptr);
  view->load(QUrl(u"https://"_s + foreign + u"/auth.html#/"_s));
  ASSERT_TRUE(vn::test::waitUntil(
      [this] { return log.contains(u"no accounts for a page of another origin"_s); }, login_web_test::kPageWaitMs))
      << shownUrl().toStdString();
  EXPECT_EQ(accountsType(), u"undefined"_s);

  const int before = foreignCalls();
  ASSERT_GT(before, 0);
  theme->modeChangeNotifier().setValue(PexaThemeMode::dark);
  ASSERT_TRUE(vn::test::waitUntil([this] { return shownUrl().contains(u"theme=dark"_s); }, login_web_test::kPageWaitMs))
      << shownUrl().toStdString();
  EXPECT_FALSE(shownUrl().contains(foreign)) << shownUrl().toStdString();
  reloadsWithin(500);
  EXPECT_EQ(foreignCalls(), before);
}
