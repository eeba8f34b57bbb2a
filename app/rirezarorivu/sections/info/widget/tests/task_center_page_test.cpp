// The task centre and the in-app shop page on the back-end stand-in's shop page, over the app's
// router: the signed-in address each loads, their headers, the sign-in reminder and local page
// jump they answer themselves, their tagged load lines, the reminder sent again when the app comes
// back to the foreground, and a task centre left before its address arrived.
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>

#include <qcoro/qcorotimer.h>

#include <chrono>
#include <memory>

#include "../../../webview/tests/web_engine_test_setup.h"
#include "account_centre_hooks.h"
#include "account_web_pages.h"
#include "app_localizations.h"
#include "app_page_config.h"
#include "await_task.h"
#include "backend_standin_process.h"
#include "box_store.h"
#include "kit/kit_text.h"
#include "l10n.h"
#include "pexa_router.h"
#include "pexa_ssl_cert.h"
#include "pexa_theme.h"
#include "pexa_web_page_container.h"
#include "recording_logger.h"
#include "rire_dedodir_webview.h"
#include "router_kit_bridge.h"
#include "router_test_support.h"
#include "shared_preferences_utils.h"
#include "shell_helper_standin.h"
#include "stack_page/pexa_page_header.h"
#include "task_center_page.h"
#include "theme_utils.h"
#include "vn_logger.h"
#include "vornshop_web_auth_helper.h"
#include "wait_until.h"
#include "web_page_services.h"

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
namespace shell = vn::plugins::shell_helper;

namespace {

using web_engine_test::kPageWaitMs;
using web_engine_test::kPrepared;

// The account's token as the pages get it; no log line may hold it.
constexpr char16_t kToken[] = u"tc-secret-7731";

// The tests run real web pages against a back-end process that logs what the page reports. act()
// and click() send work to the page, reports() reads back what it said, and waitFor() bridges the
// real time between them. The app's own delays run on the test clock instead, which passTime()
// moves, so a step that needs both has to use both.
class TaskCenterPageTest : public router_test::RouterTest {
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
    ASSERT_TRUE(_boxes.isValid());
    // Stored values go to a folder of this test's own, so a reminder switched on in one test is
    // not on in the next.
    BoxStore::share().setBaseFolder(_boxes.path());
    QFile ca(_standin->caPem());
    ASSERT_TRUE(ca.open(QIODevice::ReadOnly));
    PexaSslCert::setDeploymentRoots(ca.readAll());
    _standin->reset();
    // The process outlives the test. With its log emptied, the counts the tests make with
    // reports() start at zero.
    _standin->clearLog();
    const QString web = _standin->authority(u"web"_s);
    QFile settings(_settingsDir.filePath(u"install-settings.ini"_s));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
    settings.write((u"[client_web]\nhost="_s + web + u"\n[account_web]\nhost="_s + web + u"\n[web_console]\nhost="_s +
                    web + u"\n[web_pages]\nbridge_hosts="_s + web + u"\n"_s)
                       .toUtf8());
    // The file is closed, and so written out, before the variable makes it known to the app.
    settings.close();
    qputenv("VN_INSTALL_SETTINGS", settings.fileName().toUtf8());
    WebPageServices::reset();
    // The plain token is empty and just the refreshed one has a value, so finding the token in an
    // address proves that it came from the refresh.
    WebPageServices::instance().accessToken = []() -> QCoro::Task<QString> { co_return QString(); };
    WebPageServices::instance().refreshedToken = []() -> QCoro::Task<QString> { co_return QString::fromUtf16(kToken); };
    WebPageServices::instance().userid = [] { return u"42"_s; };
    VnLogger::setImpl(&log);
    shell::install();
    shell::clearAnswers();
    shell::clearCalls();
    // The permission counts as given, which lets the reminder be switched on.
    shell::setAnswer(u"vnMethodChannel"_s, u"getNotificationPermission"_s, shell::ScriptedAnswer::of(true));
    RouterKitBridge::install();
    new PexaTheme(window.get(), ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true);
    PexaRoutersList::setRouters({router::createPage(u"/taskCenter"_s, [](QWidget* parent) -> QWidget* {
      return new TaskCenterPage(parent);
    })});
    // The account centre opens shop pages through this hook, so the jump test needs it connected
    // to the real page.
    AccountCentreHooks::instance().openVornshopInAppPage = [](QWidget* context, const QString& url, bool header) {
      VornshopInAppPage::open(context, url, header);
    };
    delegate = makeDelegate({u"/root"_s});
    window->resize(900, 700);
    // The widget of the root page serves as the context from which the tests open the others.
    base = shown(delegate, *delegate->getPages().first());
    ASSERT_NE(base, nullptr);
  }
  void TearDown() override {
    // Lets outstanding work write its log lines first, so that the token check below covers them
    // as well.
    router_test::settle();
    EXPECT_FALSE(log.contains(QString::fromUtf16(kToken))) << log.matching(QString::fromUtf16(kToken)).join(u'\n').toStdString();
    AccountCentreHooks::reset();
    PexaRoutersList::setRouters({});
    shell::clearAnswers();
    shell::uninstall();
    // The logger is a member of this test and must be detached before it is destroyed.
    VnLogger::setImpl(nullptr);
    WebPageServices::reset();
    qunsetenv("VN_INSTALL_SETTINGS");
    PexaSslCert::reset();
    RouterTest::TearDown();
  }
  static QString origin() { return u"https://"_s + _standin->authority(u"web"_s); }
  static QList<QJsonObject> reports(const QString& event, const QString& pageName = u"vornshop"_s) {
    QList<QJsonObject> found;
    for (const QJsonObject& call : _standin->calls()) {
      if (call.value(u"route"_s) == u"webtest"_s && call.value(u"event"_s) == event &&
          call.value(u"page"_s).toString() == pageName) {
        found << call;
      }
    }
    return found;
  }
  static void act(const QJsonObject& action) {
    _standin->command({{u"cmd"_s, u"webtest.action"_s}, {u"action"_s, action}, {u"page"_s, u"vornshop"_s}});
  }
  static void click(const QString& button) {
    // For "closeWindow" the script is document.getElementById('closeWindow').click(). The name
    // goes in without escaping, so it has to be a plain element id.
    act({{u"kind"_s, u"eval"_s}, {u"script"_s, QString(u"document.getElementById('"_s + button + u"').click()"_s)}});
  }
  // The answers in the order they were sent, "0" for off and "1" for on.
  static QStringList reminderStates() {
    QStringList states;
    for (const QJsonObject& report : reports(u"updateSignInReminder"_s)) states << report.value(u"data"_s).toString();
    return states;
  }
  QString topName() const { return delegate->getPages().isEmpty() ? QString() : delegate->getPages().last()->name(); }
  // One second of the test clock in ten steps. Settling after each step lets a timer that has just
  // fired start the next one, which a single jump of 1000 ms could miss.
  void passTime() {
    for (int i = 0; i < 10; ++i) {
      clock->advance(100);
      router_test::settle();
    }
  }
  static void waitFor(const std::function<bool()>& condition) {
    // Waits in real time. A failed ASSERT leaves this helper and not the test, so lines after a
    // call still run.
    ASSERT_TRUE(vn::test::waitUntil(condition, kPageWaitMs));
  }
  // The shop page has loaded (its buttons exist once its script ran) and its session is synced.
  static bool shopLoadedAt(const QString& hash) {
    const QList<QJsonObject> all = reports(u"location"_s);
    // Looks at the newest location, since a page may report more than one on its way to the right
    // hash.
    return !all.isEmpty() && all.last().value(u"data"_s).toString().contains(hash) && !reports(u"session"_s).isEmpty();
  }

  QTemporaryDir _boxes;
  QTemporaryDir _settingsDir;
  PexaRouterDelegate* delegate = nullptr;
  QWidget* base = nullptr;
  vn::test::RecordingLogger log;
  // Static, because the suite's set-up runs without a test object.
  static inline std::unique_ptr<QTemporaryDir> _dir;
  static inline std::unique_ptr<vn::backend::BackendStandinProcess> _standin;
};

TEST_F(TaskCenterPageTest, TheTaskCentreLoadsSignedInWithoutHeaderAndAnswersItsOwnEvents) {
  TaskCenterNavigation::open(base);
  passTime();
  ASSERT_EQ(topName(), u"/taskCenter"_s);
  auto* page = window->findChild<TaskCenterPage*>();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->container()->header(), nullptr);
  // The address arrives from a coroutine after the page is built; it may not be read with * before
  // it has a value.
  waitFor([page] { return page->preparedAddress().has_value(); });
  // Built a second time by the same helper, so the comparison shows that the page uses the
  // helper's address. The two checks of the start and the token then test the address itself.
  const QString expected = vn::test::awaitTask(TaskCenterNavigation::buildAuthUrl());
  EXPECT_EQ(*page->preparedAddress(), expected);
  EXPECT_TRUE(expected.startsWith(origin() + u"/vornshop.html#/task"_s)) << expected.toStdString();
  // Signed in: the page is handed the token (which no log line may show).
  EXPECT_TRUE(expected.contains(u"token="_s + QString::fromUtf16(kToken))) << expected.toStdString();
  waitFor([] { return shopLoadedAt(u"#/task"_s); });
  ASSERT_NE(page->controller(), nullptr);

  // The reminder: asked, switched on (the permission is there), and stored.
  click(u"getSignInReminder"_s);
  // Each click must add exactly one answer; waiting for the count keeps an old answer from being
  // taken for the new one.
  waitFor([] { return reminderStates().size() == 1; });
  EXPECT_EQ(reminderStates(), QStringList{u"0"_s});
  click(u"setSignInReminder"_s);
  waitFor([] { return reminderStates().size() == 2; });
  EXPECT_EQ(reminderStates().last(), u"1"_s);
  EXPECT_TRUE(vn::test::awaitTask(SharedPreferencesUtils::getData(u"IS_SIGN_IN_REMINDER_ENABLED"_s)).toBool());

  // The app hidden and shown again: the page is told the state once more.
  const qsizetype before = reminderStates().size();
  page->didChangeAppLifecycleState(Qt::ApplicationInactive);
  page->didChangeAppLifecycleState(Qt::ApplicationHidden);
  // A wait that is meant to run out: for a full second neither leaving state may send anything.
  // The return to active then adds one answer.
  EXPECT_FALSE(vn::test::waitUntil([before] { return reminderStates().size() > before; }, 1000));
  page->didChangeAppLifecycleState(Qt::ApplicationActive);
  waitFor([before] { return reminderStates().size() == before + 1; });
  EXPECT_EQ(reminderStates().last(), u"1"_s);

  // The local jump reaches its handler and opens nothing.
  click(u"jumpLocalPage"_s);
  // Nothing on screen changes for this page name, so the log line is the proof that the handler
  // was reached.
  waitFor([this] { return log.contains(u"[jump_local_page_handler] [handle] nothing to open for page: vip"_s); });
  passTime();
  EXPECT_EQ(topName(), u"/taskCenter"_s);
  // The root page and the task centre, and nothing on top of them.
  EXPECT_EQ(delegate->getPages().size(), 2);

  // The page's requests are logged under the task centre's name, and so are its bridge messages.
  act({{u"kind"_s, u"xhr"_s}, {u"method"_s, u"GET"_s}, {u"url"_s, u"/webtest/json?status=200&message=ok"_s}});
  waitFor([this] { return log.contains(u"[xhrInterceptor][task_center_page][http_response]: GET"_s); });
  EXPECT_TRUE(log.contains(u"[web_channel_handle] [handleWebChannelEvent] task_center_page message:"_s));

  // "closeWindow" is the page's close: the route pops, once; the common events never see it.
  click(u"closeWindow"_s);
  // The click reaches the app in real time, but the closing runs on the test clock, so each try
  // moves that clock as well.
  waitFor([this] {
    passTime();
    return topName() == u"/root"_s;
  });
  // Gives a second pop the time to happen; the root page has to be there still.
  passTime();
  EXPECT_EQ(delegate->getPages().size(), 1);
  EXPECT_EQ(window->findChild<TaskCenterPage*>(), nullptr);
}

TEST_F(TaskCenterPageTest, ReturningToTheForegroundFollowsTheApplicationsState) {
  // Placed straight on the base and not opened through the router, so the test can delete it
  // itself.
  auto* page = new TaskCenterPage(base);
  page->resize(800, 600);
  page->show();
  waitFor([] { return shopLoadedAt(u"#/task"_s); });
  const qsizetype before = reminderStates().size();
  // What the application reports reaches the page: only a return to the foreground counts.
  Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationSuspended);
  // Suspended is no return to the foreground, so nothing may be sent for it.
  EXPECT_FALSE(vn::test::waitUntil([before] { return reminderStates().size() > before; }, 1000));
  Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
  waitFor([before] { return reminderStates().size() == before + 1; });
  // Nobody switched the reminder on in this test, so the state sent is "0".
  EXPECT_EQ(reminderStates().last(), u"0"_s);
  delete page;
  // Gone: nothing is sent for it.
  Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
  // One answer came after `before`, so a second one would make the count greater than before + 1.
  // This shows that the deleted page no longer listens.
  EXPECT_FALSE(vn::test::waitUntil([before] { return reminderStates().size() > before + 1; }, 1000));
}

TEST_F(TaskCenterPageTest, ATaskCentreLeftBeforeItsAddressArrivedBuildsNothing) {
  // Shared, so that the coroutine and the test can both hold the flag, whichever ends first.
  auto released = std::make_shared<bool>(false);
  WebPageServices::instance().refreshedToken = [released]() -> QCoro::Task<QString> {
    co_await QCoro::sleepFor(400ms);
    *released = true;
    co_return QString::fromUtf16(kToken);
  };
  auto* page = new TaskCenterPage(base);
  // The token takes 400 ms, so right after construction there is neither an address nor a web
  // view.
  EXPECT_FALSE(page->preparedAddress().has_value());
  EXPECT_EQ(page->webview(), nullptr);
  delete page;
  // The coroutine has to reach its end before the services are reset: it reads its capture from
  // the lambda they hold, which must not be replaced while it sleeps.
  waitFor([released] { return *released; });
  // Time for anything the late address could still have started.
  EXPECT_FALSE(vn::test::waitUntil([] { return !reports(u"location"_s).isEmpty(); }, 1500));
  // No location report means that no shop page was loaded for the deleted task centre.
  EXPECT_TRUE(reports(u"location"_s).isEmpty());
  EXPECT_EQ(window->findChild<TaskCenterPage*>(), nullptr);
  EXPECT_FALSE(log.contains(u"error:"_s));
}

TEST_F(TaskCenterPageTest, TheBenefitsShopJumpOpensTheInAppShopWithTheHeaderThePageAskedFor) {
  auto* welfare = new MyWelfarePage(base);
  const QString shop = origin() + u"/vornshop.html#/goods"_s;
  // The handler is called directly with the message a page would send. The flag is a text, "0" for
  // a page with the app's header and "1" for one without.
  welfare->handleInAppJump(
      {{u"event"_s, u"inAppJump"_s}, {u"data"_s, QJsonObject{{u"url"_s, shop}, {u"navHidden"_s, u"0"_s}}}});
  passTime();
  ASSERT_EQ(topName(), u"vornshop_inapp_page"_s);
  auto* page = window->findChild<VornshopInAppPage*>();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->url(), shop);
  ASSERT_NE(page->container()->header(), nullptr);
  EXPECT_EQ(page->container()->header()->titleText()->options().text, l10n().pexaVornic());
  waitFor([page] { return page->preparedAddress().has_value(); });
  // The address in url() stays as it was asked for, while the one that is loaded comes from the
  // sign-in helper.
  EXPECT_EQ(*page->preparedAddress(), vn::test::awaitTask(VornshopWebAuthHelper::buildAuthUrl(shop)));
  waitFor([] { return shopLoadedAt(u"#/goods"_s); });

  act({{u"kind"_s, u"post"_s}, {u"text"_s, u"{\"event\":\"jumpLocalPage\",\"data\":{\"page\":\"coupon\"}}"_s}});
  // These messages are posted as raw JSON text instead of through a button, and must reach the
  // same handlers as in the task centre.
  waitFor([this] { return log.contains(u"[jump_local_page_handler] [handle] nothing to open for page: coupon"_s); });
  act({{u"kind"_s, u"post"_s}, {u"text"_s, u"{\"event\":\"getSignInReminder\",\"data\":{}}"_s}});
  waitFor([] { return reminderStates().size() == 1; });
  act({{u"kind"_s, u"xhr"_s}, {u"method"_s, u"GET"_s}, {u"url"_s, u"/webtest/json?status=200&message=ok"_s}});
  // The tag holds the name of this page, which tells its requests apart from those of the task
  // centre.
  waitFor([this] { return log.contains(u"[xhrInterceptor][vornshop_inapp_page][http_response]: GET"_s); });
  EXPECT_TRUE(log.contains(u"[web_channel_handle] [handleWebChannelEvent] vornshop_inapp_page message:"_s));

  // "navHidden" "1": the page without the app's header.
  welfare->handleInAppJump(
      {{u"event"_s, u"inAppJump"_s}, {u"data"_s, QJsonObject{{u"url"_s, shop}, {u"navHidden"_s, u"1"_s}}}});
  passTime();
  const QList<VornshopInAppPage*> pages = window->findChildren<VornshopInAppPage*>();
  ASSERT_EQ(pages.size(), 2);
  // Both shop pages are alive now, one above the other, and the one that is not `page` is the new
  // one.
  VornshopInAppPage* bare = pages.first() == page ? pages.last() : pages.first();
  EXPECT_EQ(bare->container()->header(), nullptr);
  // The benefits page was made here without a route, so the test removes it itself.
  delete welfare;
}

}  // namespace
