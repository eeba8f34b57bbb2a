// The in-app web page on the back-end stand-in's test pages, over the app's router: the jump that
// opens it with or without its header, the signed-in address it loads, the title reported once
// per change, a new address loaded by the same view, and the page's own "closeWindow".
#include <QtCore/QDateTime>
#include <QtCore/QTemporaryDir>

#include <memory>

#include "app_localizations.h"
#include "account_centre_hooks.h"
#include "app_page_config.h"
#include "account_web_pages.h"
#include "app_web_page.h"
#include "await_task.h"
#include "backend_standin_process.h"
#include "bridge_settings.h"
#include "common_webview_widget.h"
#include "l10n.h"
#include "pexa_router.h"
#include "pexa_theme.h"
#include "theme_utils.h"
#include "pexa_ssl_cert.h"
#include "pexa_web_page_container.h"
#include "rire_dedodir_webview.h"
#include "web_engine_test_setup.h"
#include "router_kit_bridge.h"
#include "router_test_support.h"
#include "stack_page/pexa_page_header.h"
#include "kit/kit_text.h"
#include "web/web_view_controller.h"
#include "web_channel_handle.h"
#include "rire_dedodir_controller.h"
#include "vornshop_web_auth_helper.h"
#include "web_page_services.h"
#include "webview_option_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using web_engine_test::kPageWaitMs;
using web_engine_test::kPrepared;

class AppWebPageTest : public router_test::RouterTest {
 protected:
  static void SetUpTestSuite() {
    _dir = std::make_unique<QTemporaryDir>();
    _standin = std::make_unique<vn::backend::BackendStandinProcess>(QString::fromUtf8(VN_BACKEND_STANDIN_PATH),
                                                                    _dir->path(), QStringList{u"web=https"_s});
  }
  static void TearDownTestSuite() {
    _standin.reset();
    _dir.reset();
  }
  void SetUp() override {
    ASSERT_TRUE(kPrepared);
    RouterTest::SetUp();
    QFile ca(_standin->caPem());
    ASSERT_TRUE(ca.open(QIODevice::ReadOnly));
    PexaSslCert::setDeploymentRoots(ca.readAll());
    _standin->reset();
    _standin->clearLog();
    ASSERT_TRUE(writeBridgeSettings(_dir->filePath(u"install-settings.ini"_s),
                                    {{u"web_pages/bridge_hosts"_s, _standin->authority(u"web"_s)},
                                     {u"client_web/host"_s, _standin->authority(u"web"_s)},
                                     {u"web_console/host"_s, _standin->authority(u"web"_s)}}));
    WebPageServices::reset();
    WebPageServices::instance().accessToken = []() -> QCoro::Task<QString> { co_return QString(); };
    WebPageServices::instance().refreshedToken = []() -> QCoro::Task<QString> { co_return u"tok"_s; };
    WebPageServices::instance().userid = [] { return u"42"_s; };
    RouterKitBridge::install();
    new PexaTheme(window.get(), ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true);
    // The task centre's route, as the route table has it.
    PexaRoutersList::setRouters({router::createPage(u"/taskCenter"_s, [](QWidget* parent) -> QWidget* {
      return new QWidget(parent);
    })});
    delegate = makeDelegate({u"/root"_s});
    window->resize(900, 700);
    base = shown(delegate, *delegate->getPages().first());
    ASSERT_NE(base, nullptr);
  }
  void TearDown() override {
    router_test::settle();
    PexaRoutersList::setRouters({});
    WebPageServices::reset();
    qunsetenv("VN_INSTALL_SETTINGS");
    PexaSslCert::reset();
    RouterTest::TearDown();
  }
  static QString page(const QString& name) { return u"https://"_s + _standin->authority(u"web"_s) + u"/webtest/"_s + name; }
  QList<QJsonObject> reports(const QString& event, const QString& pageName) const {
    QList<QJsonObject> found;
    for (const QJsonObject& call : _standin->calls()) {
      if (call.value(u"route"_s) == u"webtest"_s && call.value(u"event"_s) == event &&
          call.value(u"page"_s).toString() == pageName) {
        found << call;
      }
    }
    return found;
  }
  void act(const QJsonObject& action, const QString& pageName) {
    _standin->command({{u"cmd"_s, u"webtest.action"_s}, {u"action"_s, action}, {u"page"_s, pageName}});
  }
  QString topName() const { return delegate->getPages().isEmpty() ? QString() : delegate->getPages().last()->name(); }
  // Lets the router's push run its open lock and transition.
  void passTime() {
    for (int i = 0; i < 10; ++i) {
      clock->advance(100);
      router_test::settle();
    }
  }
  AppWebPage* jump(const QString& url, const QJsonValue& navHidden) {
    QJsonObject data{{u"url"_s, url}};
    if (!navHidden.isUndefined()) data.insert(u"navHidden"_s, navHidden);
    webChannelEventHandler({{u"event"_s, u"inAppJump"_s}, {u"data"_s, data}}, nullptr, base);
    vn::test::waitUntil([this] { return window->findChild<AppWebPage*>() != nullptr; }, 3000);
    passTime();
    return window->findChild<AppWebPage*>();
  }

  static inline std::unique_ptr<QTemporaryDir> _dir;
  static inline std::unique_ptr<vn::backend::BackendStandinProcess> _standin;
  PexaRouterDelegate* delegate = nullptr;
  QWidget* base = nullptr;
};

TEST_F(AppWebPageTest, NavHiddenOneOpensTheSignedInPageWithoutTheHeader) {
  AppWebPage* opened = jump(page(u"bare.html"_s), u"1"_s);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(topName(), u"app_web_page"_s);
  EXPECT_FALSE(opened->showsNativeHeader());
  EXPECT_EQ(opened->container()->header(), nullptr);
  ASSERT_TRUE(vn::test::waitUntil([this] { return !reports(u"location"_s, u"bare"_s).isEmpty(); }, kPageWaitMs));
  const QString loaded = reports(u"location"_s, u"bare"_s).first().value(u"data"_s).toString();
  EXPECT_TRUE(loaded.contains(u"platform=mobile&userid=42&token="_s)) << loaded.toStdString();
  // The page's "closeWindow" pops it.
  act({{u"kind"_s, u"post"_s}, {u"text"_s, u"{\"event\":\"closeWindow\",\"data\":{}}"_s}}, u"bare"_s);
  ASSERT_TRUE(vn::test::waitUntil(
      [this] {
        clock->advance(100);
        return topName() == u"/root"_s;
      },
      kPageWaitMs));
}

TEST_F(AppWebPageTest, TheHeaderShowsTheProductNameThenThePagesTitleReportedOncePerChange) {
  AppWebPage* opened = jump(page(u"titled.html"_s), u"0"_s);
  ASSERT_NE(opened, nullptr);
  ASSERT_NE(opened->container()->header(), nullptr);
  EXPECT_EQ(opened->container()->header()->titleText()->options().text, l10n().pexaVornic());
  ASSERT_TRUE(vn::test::waitUntil([opened] { return opened->title() == u"titled"_s; }, kPageWaitMs));
  EXPECT_EQ(opened->container()->header()->titleText()->options().text, u"titled"_s);

  // Each change once: the same title again is not reported.
  int reported = 0;
  auto controller = std::make_shared<CommonWebViewPageController>();
  auto* view = new CommonWebviewWidget(page(u"once.html"_s), controller, [&reported](const QString&) { ++reported; }, base);
  view->resize(600, 400);
  view->show();
  ASSERT_TRUE(vn::test::waitUntil([&reported] { return reported == 1; }, kPageWaitMs));
  ASSERT_NE(controller->ctrl(), nullptr);
  controller->ctrl()->reload();
  ASSERT_TRUE(vn::test::waitUntil([this] { return reports(u"location"_s, u"once"_s).size() >= 2; }, kPageWaitMs));
  // The cover goes 100 ms after the finish, on the test's clock.
  ASSERT_TRUE(vn::test::waitUntil(
      [this, view] {
        clock->advance(50);
        return !view->isWebviewLoading();
      },
      kPageWaitMs));
  EXPECT_EQ(reported, 1);
  controller->ctrl()->loadUrl(page(u"twice.html"_s));
  ASSERT_TRUE(vn::test::waitUntil([&reported] { return reported == 2; }, kPageWaitMs));
  EXPECT_EQ(view->lastTitle(), u"twice"_s);
  delete view;
  EXPECT_EQ(controller->ctrl(), nullptr);
}

TEST_F(AppWebPageTest, RebuiltWithItsAddressItLoadsNothingWithAnotherTheSameViewLoadsIt) {
  AppWebPage* opened = jump(page(u"first.html"_s), QJsonValue());
  ASSERT_NE(opened, nullptr);
  EXPECT_TRUE(opened->showsNativeHeader());
  ASSERT_TRUE(vn::test::waitUntil([opened] { return opened->pageController()->ctrl() != nullptr; }, kPageWaitMs));
  ASSERT_TRUE(vn::test::waitUntil([this] { return !reports(u"location"_s, u"first"_s).isEmpty(); }, kPageWaitMs));
  const std::shared_ptr<WebViewController> before = opened->pageController()->ctrl();
  opened->setUrl(page(u"first.html"_s));
  opened->setUrl(page(u"second.html"_s));
  ASSERT_TRUE(vn::test::waitUntil([this] { return !reports(u"location"_s, u"second"_s).isEmpty(); }, kPageWaitMs));
  EXPECT_EQ(reports(u"location"_s, u"first"_s).size(), 1);
  EXPECT_EQ(opened->pageController()->ctrl(), before);
}

// The account centre's pages on the stand-in's pages, with a token the stand-in issued.
class AccountWebPagesTest : public AppWebPageTest {
 protected:
  void SetUp() override {
    AppWebPageTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(_standin->command({{u"cmd"_s, u"account.addUser"_s}, {u"name"_s, u"demo"_s}, {u"password"_s, u"pw"_s},
                                   {u"userid"_s, u"u-demo"_s}})
                    .value(u"ok"_s)
                    .toBool());
    const QJsonObject issued = _standin->command({{u"cmd"_s, u"account.issue"_s}, {u"name"_s, u"demo"_s}});
    issuedToken = issued.value(u"access_token"_s).toString();
    ASSERT_FALSE(issuedToken.isEmpty());
    WebPageServices::instance().refreshedToken = [this]() -> QCoro::Task<QString> {
      QString token = issuedToken;
      co_return token;
    };
    WebPageServices::instance().refreshToken = [] { return u"refresh-1"_s; };
  }
  bool authOk(const QString& pageName) const {
    for (const QJsonObject& report : reports(u"auth"_s, pageName)) {
      if (report.value(u"data"_s).toObject().value(u"ok"_s).toBool()) return true;
    }
    return false;
  }
  void waitFor(const std::function<bool()>& condition) {
    ASSERT_TRUE(vn::test::waitUntil(
        [&] {
          clock->advance(20);
          return condition();
        },
        kPageWaitMs));
  }
  // The page reports its sign-in and its address by requests of their own, which arrive in either
  // order.
  void waitForSignedIn(const QString& pageName) {
    waitFor([this, pageName] { return authOk(pageName) && !reports(u"location"_s, pageName).isEmpty(); });
  }
  QString firstLocation(const QString& pageName) const {
    const QList<QJsonObject> all = reports(u"location"_s, pageName);
    return all.isEmpty() ? QString() : all.first().value(u"data"_s).toString();
  }

  QString issuedToken;
};

TEST_F(AccountWebPagesTest, OrdersOpenSignedInAndTheirPayIsAnsweredCancelled) {
  auto* orders = new MyOrderPage(base);
  orders->resize(800, 600);
  orders->show();
  waitForSignedIn(u"orders"_s);
  const QString loaded = firstLocation(u"orders"_s);
  EXPECT_TRUE(loaded.contains(u"/subs/vncc-mobile-web/orders.html?token="_s)) << loaded.toStdString();
  EXPECT_TRUE(loaded.endsWith(u"&theme=light&lang=zh_CN"_s) || loaded.contains(u"&theme=light&lang="_s)) << loaded.toStdString();
  act({{u"kind"_s, u"eval"_s}, {u"script"_s, u"document.getElementById('pay').click()"_s}}, u"orders"_s);
  waitFor([this] { return !reports(u"paycanceled"_s, u"orders"_s).isEmpty(); });
  delete orders;
}

TEST_F(AccountWebPagesTest, TheShopGetsItsTokensInSessionStorageAndMovesToThePreferredHash) {
  WebViewOption option;
  option.base.url = page(u"../vornshop.html#/"_s).replace(u"/webtest/../"_s, u"/"_s);
  auto controller = std::make_shared<RireDedOdir2Controller>(std::make_shared<WebViewOption>(std::move(option)));
  vn::test::awaitTask(controller->init());
  waitFor([this] { return !reports(u"session"_s, u"vornshop"_s).isEmpty(); });
  EXPECT_FALSE(authOk(u"vornshop"_s)) << "no token yet: 401";
  const QString shop = u"https://"_s + _standin->authority(u"web"_s) + u"/vornshop.html#/task?from=app"_s;
  vn::test::awaitTask(VornshopWebAuthHelper::syncAuthSession(controller, shop));
  // The page's reports arrive in any order.
  waitFor([this] {
    bool stored = false;
    for (const QJsonObject& report : reports(u"session"_s, u"vornshop"_s)) {
      stored = stored || report.value(u"data"_s).toObject().value(u"_token_"_s).toBool();
    }
    return authOk(u"vornshop"_s) && stored && reports(u"location"_s, u"vornshop"_s).size() >= 2;
  });
  bool stored = false;
  for (const QJsonObject& report : reports(u"session"_s, u"vornshop"_s)) {
    const QJsonObject data = report.value(u"data"_s).toObject();
    stored = stored || (data.value(u"_token_"_s).toBool() && data.value(u"_refresh_token_"_s).toBool());
  }
  EXPECT_TRUE(stored);
  const QList<QJsonObject> locations = reports(u"location"_s, u"vornshop"_s);
  ASSERT_GE(locations.size(), 2);
  const QString moved = locations.last().value(u"data"_s).toString();
  EXPECT_TRUE(moved.contains(u"/vornshop.html#/task?token="_s)) << moved.toStdString();
  EXPECT_TRUE(moved.contains(u"platform=mobile"_s) && moved.contains(u"userid=42"_s)) << moved.toStdString();
  controller->dispose();
}

TEST_F(AccountWebPagesTest, BackOnTheBenefitsToolViewReturnsToTheOverviewThenClosesThePage) {
  auto pushed = router_test::watch(PexaRouter::push(
      base, std::make_shared<PexaMaterialPage>([](QWidget* parent) -> QWidget* { return new MyWelfarePage(parent); },
                                               u"/myWelfare"_s)));
  passTime();
  auto* welfare = window->findChild<MyWelfarePage*>();
  ASSERT_NE(welfare, nullptr);
  waitForSignedIn(u"appclient"_s);
  EXPECT_TRUE(firstLocation(u"appclient"_s).contains(u"#/my-benefits/?theme="_s)) << firstLocation(u"appclient"_s).toStdString();
  act({{u"kind"_s, u"eval"_s}, {u"script"_s, u"location.hash='#/my-benefits/tool?x=1'"_s}}, u"appclient"_s);
  waitFor([this] {
    const QList<QJsonObject> all = reports(u"location"_s, u"appclient"_s);
    return !all.isEmpty() && all.last().value(u"data"_s).toString().endsWith(u"#/my-benefits/tool?x=1"_s);
  });
  welfare->container()->back();
  waitFor([this] {
    const QList<QJsonObject> all = reports(u"location"_s, u"appclient"_s);
    return !all.isEmpty() && all.last().value(u"data"_s).toString().endsWith(u"#/my-benefits/?x=1"_s);
  });
  EXPECT_EQ(topName(), u"/myWelfare"_s);
  welfare->container()->back();
  waitFor([this] { return topName() == u"/root"_s; });
}

TEST_F(AccountWebPagesTest, ASystemBackOnTheBenefitsToolViewStepsBackInThePageThenThePagePops) {
  auto pushed = router_test::watch(PexaRouter::push(
      base, std::make_shared<PexaMaterialPage>([](QWidget* parent) -> QWidget* { return new MyWelfarePage(parent); },
                                               u"/myWelfare"_s)));
  passTime();
  auto* welfare = window->findChild<MyWelfarePage*>();
  ASSERT_NE(welfare, nullptr);
  waitFor([this] { return authOk(u"appclient"_s); });
  act({{u"kind"_s, u"eval"_s}, {u"script"_s, u"location.hash='#/my-benefits/tool?x=1'"_s}}, u"appclient"_s);
  waitFor([this] {
    const QList<QJsonObject> all = reports(u"location"_s, u"appclient"_s);
    return !all.isEmpty() && all.last().value(u"data"_s).toString().endsWith(u"#/my-benefits/tool?x=1"_s);
  });
  PexaNavigator* navigator = PexaNavigator::of(welfare);
  ASSERT_NE(navigator, nullptr);
  navigator->maybePop();
  waitFor([this] {
    const QList<QJsonObject> all = reports(u"location"_s, u"appclient"_s);
    return !all.isEmpty() && all.last().value(u"data"_s).toString().endsWith(u"#/my-benefits/?x=1"_s);
  });
  passTime();
  EXPECT_EQ(topName(), u"/myWelfare"_s);
  navigator->maybePop();
  waitFor([this] {
    passTime();
    return topName() == u"/root"_s;
  });
}

TEST_F(AccountWebPagesTest, AShopJumpOfTheBenefitsGoesToTheShopPageAndATaskCentreJumpToTheTaskCentre) {
  QStringList shops;
  AccountCentreHooks::instance().openVornshopInAppPage = [&shops](QWidget*, const QString& url, bool header) {
    shops << url + (header ? u" header"_s : u" bare"_s);
  };
  auto* welfare = new MyWelfarePage(base);
  const QString shop = u"https://"_s + _standin->authority(u"web"_s) + u"/vornshop.html#/goods"_s;
  welfare->handleInAppJump({{u"event"_s, u"inAppJump"_s}, {u"data"_s, QJsonObject{{u"url"_s, shop}, {u"navHidden"_s, u"1"_s}}}});
  welfare->handleInAppJump({{u"event"_s, u"inAppJump"_s}, {u"data"_s, QJsonObject{{u"url"_s, shop}}}});
  EXPECT_EQ(shops, (QStringList{shop + u" bare"_s, shop + u" header"_s}));
  const QString task = u"https://"_s + _standin->authority(u"web"_s) + u"/vornshop.html#/task"_s;
  welfare->handleInAppJump({{u"event"_s, u"inAppJump"_s}, {u"data"_s, QJsonObject{{u"url"_s, task}}}});
  waitFor([this] { return topName() == u"/taskCenter"_s; });
  EXPECT_EQ(shops.size(), 2);
  AccountCentreHooks::reset();
  delete welfare;
}

}  // namespace
