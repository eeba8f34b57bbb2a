// The app's own web pages in real web views on the back-end stand-in's kit pages: each page opens
// signed in (the stand-in checks the token), is given its parameters in order, and its page's
// events reach the app; no log line of the stand-in carries the token or the client data.
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolButton>
#include <QtTest/QTest>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

#include "../../tests/web_engine_test_setup.h"
#include "../../tests/bridge_settings.h"
#include "account_rc_rules_pages.h"
#include "backend_standin_process.h"
#include "blacklist_dialog_manager.h"
#include "blacklist_webview_widget.h"
#include "device_grant_widget.h"
#include "app_remote_backlist_widget.h"
#include "covered_web_page.h"
#include "base_state.h"
#include "app_cloud_storage_environment.h"
#include "cloud_storage_guide_dialog.h"
#include "router_kit_bridge.h"
#include "global.h"
#include "pexa_router_view.h"
#include "navigator_notifier.h"
#include "notification_page.h"
#include "pexa_activity_vorn_page.h"
#include "vn_event_bus.h"
#include "web_page_events.h"
#include "pexa_material_page.h"
#include "pexa_router_delegate.h"
#include "theme_mode_value.h"
#include "pexa_ssl_cert.h"
#include "pexa_theme.h"
#include "rire_dedodir_webview.h"
#include "rire_ded_odir_host.h"
#include "web/rire_ded_odir.h"
#include "theme_utils.h"
#include "toolkit_page.h"
#include "wait_until.h"
#include "web_page_hosts.h"
#include "web_page_services.h"
#include "web_tab_page_services.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using web_engine_test::kPageWaitMs;
using web_engine_test::kPrepared;

class WebPagesE2eTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    _dir = std::make_unique<QTemporaryDir>();
    // The directory must exist first, because the process is given its path; the teardown goes the
    // other way and ends the process before the directory is removed.
    _standin = std::make_unique<vn::backend::BackendStandinProcess>(QString::fromUtf8(VN_BACKEND_STANDIN_PATH),
                                                                    _dir->path(), QStringList{u"web=https"_s});
  }
  static void TearDownTestSuite() {
    _standin.reset();
    _dir.reset();
  }
  void SetUp() override {
    ASSERT_TRUE(kPrepared);
    QFile ca(_standin->caPem());
    ASSERT_TRUE(ca.open(QIODevice::ReadOnly));
    PexaSslCert::setDeploymentRoots(ca.readAll());
    // The process outlives the single test. Without a cleared log, signedIn() would find the
    // previous test's report at once and the exact counts of reports would be off.
    _standin->reset();
    _standin->clearLog();
    const QString web = _standin->authority(u"web"_s);
    ASSERT_TRUE(writeBridgeSettings(_dir->filePath(u"install-settings.ini"_s),
                                    {{u"web_pages/bridge_hosts"_s, web}, {u"client_web/host"_s, web},
                                     {u"web_console/host"_s, web}, {u"web_pages/short_link_host"_s, web}}));
    // The user is added after the reset and before the token is issued for that name. The id
    // u-demo is the same one that the userid service below gives to the pages.
    ASSERT_TRUE(_standin->command({{u"cmd"_s, u"account.addUser"_s}, {u"name"_s, u"demo"_s}, {u"password"_s, u"pw"_s},
                                   {u"userid"_s, u"u-demo"_s}})
                    .value(u"ok"_s)
                    .toBool());
    token = _standin->command({{u"cmd"_s, u"account.issue"_s}, {u"name"_s, u"demo"_s}}).value(u"access_token"_s).toString();
    ASSERT_FALSE(token.isEmpty());
    WebPageServices::reset();
    WebPageServices& services = WebPageServices::instance();
    // The token is read when a page asks for it, not when the service is set, and is copied into a
    // local that the coroutine returns.
    services.accessToken = [this]() -> QCoro::Task<QString> {
      QString issued = token;
      co_return issued;
    };
    // A refresh hands out the same valid token, so expectNoSecretsLogged() has just one text to
    // look for.
    services.refreshedToken = services.accessToken;
    services.userid = [] { return u"u-demo"_s; };
    services.language = [] { return u"en_US"_s; };
    services.clientId = []() -> QCoro::Task<QString> { co_return u"cid-7"_s; };
    WebTabPageServices::reset();
    WebTabPageServices& tabs = WebTabPageServices::instance();
    tabs.remoteId = [] { return u"r-9"_s; };
    tabs.deviceName = []() -> QCoro::Task<QString> { co_return u"my-pc"_s; };
    tabs.advertMessage = [] { return false; };
    // The services that a page's events lead to write into one list, so a test can check which of
    // them ran and also in which order.
    tabs.updateNotificationTotal = [this] { calls << u"updateNotificationTotal"_s; };
    tabs.jumpToBlacklist = [this](QWidget*, const QString& url) { calls << u"blacklist:"_s + url; };
    window = std::make_unique<QWidget>();
    window->resize(900, 640);
    theme = new PexaTheme(window.get(), ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
  }
  void TearDown() override {
    // The window goes first and takes its pages with it, while the services they may still call
    // are in place. A test that has already reset the window loses nothing here, as a second reset
    // does nothing.
    window.reset();
    WebTabPageServices::reset();
    WebPageServices::reset();
    qunsetenv("VN_INSTALL_SETTINGS");
  }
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
  // A page's reports are beacons, each a request of its own, so they reach the stand-in in any
  // order: the sign-in's may come before the page's address or parameters. One is read once it came.
  QJsonObject arrivedReport(const QString& event, const QString& pageName, bool last = true) const {
    QList<QJsonObject> found;
    // The predicate stores the list it has just tested, so what is returned below is the very list
    // that ended the wait.
    if (!vn::test::waitUntil([&] { return !(found = reports(event, pageName)).isEmpty(); }, kPageWaitMs)) {
      // Fatal assertions need a function that returns void, so the failure is only recorded and an
      // empty object goes back; the caller runs on, and its comparisons with real values fail as
      // well.
      ADD_FAILURE() << "the " << pageName.toStdString() << " page reported no " << event.toStdString();
      return {};
    }
    // A page that is loaded again reports again: the first report tells how it was opened, the
    // last what it shows now.
    return last ? found.last() : found.first();
  }
  // One accepted sign-in since the log was last cleared is enough, even if another was refused. A
  // test that opens the same page twice therefore has to clear the log in between or wait for some
  // other sign.
  bool signedIn(const QString& pageName) const {
    for (const QJsonObject& report : reports(u"auth"_s, pageName)) {
      if (report.value(u"data"_s).toObject().value(u"ok"_s).toBool()) return true;
    }
    return false;
  }
  // The reply is not looked at, so the effect of an action shows only in the page's later reports
  // or in the recorded calls.
  void act(const QJsonObject& action, const QString& pageName) {
    _standin->command({{u"cmd"_s, u"webtest.action"_s}, {u"action"_s, action}, {u"page"_s, pageName}});
  }
  void post(const QString& pageName, const QJsonObject& message) {
    // The message travels as a string inside the action, so it is turned into compact JSON text
    // first and is not nested as an object.
    act({{u"kind"_s, u"post"_s}, {u"text"_s, QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact))}},
        pageName);
  }
  // Nothing the stand-in wrote down holds the token or the client data in the clear.
  void expectNoSecretsLogged() const {
    // Looks at what has been logged up to now, so it belongs at the end of a test, after the last
    // load.
    for (const QJsonObject& call : _standin->calls()) {
      const QString line = QString::fromUtf8(QJsonDocument(call).toJson(QJsonDocument::Compact));
      EXPECT_FALSE(line.contains(token)) << line.toStdString();
      // A hashed value passes and a readable one does not: "clientData=sha256:ab" finds no match,
      // "clientData=eyJ" does. An empty value passes too, since one character has to follow the
      // sign.
      EXPECT_FALSE(QRegularExpression(u"clientData=(?!sha256:)[A-Za-z0-9%]"_s).match(line).hasMatch()) << line.toStdString();
    }
  }

  static inline std::unique_ptr<QTemporaryDir> _dir;
  static inline std::unique_ptr<vn::backend::BackendStandinProcess> _standin;
  std::unique_ptr<QWidget> window;
  PexaTheme* theme = nullptr;
  QString token;
  QStringList calls;
};

TEST_F(WebPagesE2eTest, TheToolkitOpensSignedInWithItsClientDataAndItsPageIsHeard) {
  auto* page = new ToolkitPage(window.get());
  window->layout()->addWidget(page);
  window->show();
  ASSERT_TRUE(vn::test::waitUntil([this] { return signedIn(u"toolkit"_s); }, kPageWaitMs))
      << "the toolkit page was not signed in";
  // The first report is asked for because it describes the opening address, before the route entry
  // below brings in a target.
  const QJsonObject params = arrivedReport(u"params"_s, u"toolkit"_s, false).value(u"data"_s).toObject();
  EXPECT_EQ(params.value(u"names"_s).toArray(),
            (QJsonArray{u"theme"_s, u"lang"_s, u"userid"_s, u"clientData"_s, u"showMarketAdv"_s}));
  EXPECT_EQ(params.value(u"values"_s).toObject().value(u"userid"_s).toString(), u"u-demo"_s);
  EXPECT_EQ(params.value(u"values"_s).toObject().value(u"showMarketAdv"_s).toString(), u"0"_s);
  const QJsonObject clientData = params.value(u"decoded"_s).toObject();
  EXPECT_EQ(clientData.value(u"order"_s).toArray(),
            (QJsonArray{u"lang"_s, u"remoteInfo"_s, u"theme"_s, u"userInfo"_s}));
  EXPECT_EQ(clientData.value(u"remoteOrder"_s).toArray(),
            (QJsonArray{u"clientid"_s, u"cloudStorageIsOpen"_s, u"remoteName"_s, u"remoteid"_s}));
  EXPECT_EQ(clientData.value(u"remoteInfo"_s).toObject().value(u"clientid"_s).toString(), u"cid-7"_s);
  EXPECT_EQ(clientData.value(u"userOrder"_s).toArray(), (QJsonArray{u"account"_s, u"token"_s}));
  EXPECT_TRUE(clientData.value(u"signed"_s).toBool());
  // A route entry with a target before the page asked: loaded on the page's "pageLoaded".
  page->handleRouteEntry(QVariantMap{{u"targetName"_s, u"myToolkit"_s}});
  // The route entry first changes only the address the widget holds. The test waits for that
  // before it posts "pageLoaded", because the event makes the page load whatever address is
  // current.
  ASSERT_TRUE(vn::test::waitUntil([page] { return !page->currentUrl().contains(u"target=myToolkit"_s) ? false : true; },
                                  kPageWaitMs));
  post(u"toolkit"_s, {{u"event"_s, u"pageLoaded"_s}, {u"data"_s, QJsonObject()}});
  ASSERT_TRUE(vn::test::waitUntil(
      [this] {
        // The reports of the first load, which have no target, are still in the log, so all of
        // them are searched and not just the newest.
        for (const QJsonObject& report : reports(u"params"_s, u"toolkit"_s)) {
          if (report.value(u"data"_s).toObject().value(u"values"_s).toObject().value(u"target"_s) == u"myToolkit"_s) return true;
        }
        return false;
      },
      kPageWaitMs))
      << "the target was not loaded";
  expectNoSecretsLogged();
}

TEST_F(WebPagesE2eTest, TheMessageCentreOpensSignedInAndItsEventsReachTheTopBarAndTheBlacklist) {
  auto* page = new NotificationPage(window.get());
  window->layout()->addWidget(page);
  window->show();
  ASSERT_TRUE(vn::test::waitUntil([this] { return signedIn(u"messages"_s); }, kPageWaitMs));
  const QJsonObject params = arrivedReport(u"params"_s, u"messages"_s, false).value(u"data"_s).toObject();
  // The same list as in the address test, with the nameless entry between userid and type, this
  // time as the loaded page itself read it.
  EXPECT_EQ(params.value(u"names"_s).toArray(), (QJsonArray{u"theme"_s, u"lang"_s, u"userid"_s, QString(), u"type"_s,
                                                            u"alarmMesRemiStatus"_s, u"token"_s}));
  EXPECT_EQ(params.value(u"values"_s).toObject().value(u"type"_s).toString(), u"0"_s);
  post(u"messages"_s, {{u"event"_s, u"newsUnreadCountChanged"_s}, {u"data"_s, QJsonObject()}});
  // The link stands beside data in the message, not inside it, and has to reach the blacklist
  // service whole, with its tab.
  post(u"messages"_s, {{u"event"_s, u"inClientJump"_s}, {u"data"_s, QJsonObject()}, {u"url"_s, u"vncc://blacklist?tab=device"_s}});
  ASSERT_TRUE(vn::test::waitUntil([this] { return calls.size() == 2; }, kPageWaitMs)) << calls.join(u", "_s).toStdString();
  // The whole list is compared, so the order of the two events is kept and neither leads to a
  // further call.
  EXPECT_EQ(calls, (QStringList{u"updateNotificationTotal"_s, u"blacklist:vncc://blacklist?tab=device"_s}));
  expectNoSecretsLogged();
}

TEST_F(WebPagesE2eTest, TheCloudGuideClosesOnlyOnItsCloseEvent) {
  int closed = 0;
  auto* dialog = new CloudStorageGuideDialog(QString(), 400, 212, [&closed] { ++closed; }, window.get());
  window->layout()->addWidget(dialog);
  window->show();
  // The dialog fills the window's layout, yet its box keeps the size asked for.
  EXPECT_EQ(dialog->box()->size(), QSize(400, 212));
  // The guide is a route of the toolkit's app.html, so it reports under the toolkit's name; the
  // kind "guide" below tells the two apart.
  ASSERT_TRUE(vn::test::waitUntil([this] { return signedIn(u"toolkit"_s); }, kPageWaitMs));
  const QJsonObject params = arrivedReport(u"params"_s, u"toolkit"_s, false).value(u"data"_s).toObject();
  EXPECT_EQ(params.value(u"kind"_s).toString(), u"guide"_s);
  EXPECT_EQ(params.value(u"decoded"_s).toObject().value(u"order"_s).toArray(),
            (QJsonArray{u"theme"_s, u"lang"_s, u"userInfo"_s}));
  // An event of another name goes ahead of the close event; the callback is counted, and the count
  // has to be exactly 1 when the wait ends.
  post(u"toolkit"_s, {{u"event"_s, u"somethingElse"_s}, {u"data"_s, QJsonObject()}});
  post(u"toolkit"_s, {{u"event"_s, u"closeWebPageDialog"_s}, {u"data"_s, QJsonObject()}});
  ASSERT_TRUE(vn::test::waitUntil([&closed] { return closed > 0; }, kPageWaitMs));
  EXPECT_EQ(closed, 1);
  expectNoSecretsLogged();
}

// The toolkit as a destination: its view exists only while it is the active one, a return makes a
// new view that the page hears the refresh in, and each change of the theme mode reloads it.
TEST_F(WebPagesE2eTest, LeavingTheToolkitReleasesItsViewAndReturningOrAThemeChangeLoadsItAgain) {
  NavigatorNotifier navigator;
  auto* child = new PexaRouterDelegate(
      {std::make_shared<PexaMaterialPage>([](QWidget* parent) { return new QWidget(parent); }, u"/home"_s, QVariant())},
      u"child"_s, window.get());
  // This delegate, the navigator and the home router are process-wide pointers to objects that
  // live only as long as this test, so each one is cleared again at the end.
  NavigatorNotifier::setChildDelegate(child);
  BaseState::setNavigatorForTest(&navigator);
  // The engine's page, whose colours say the theme the addresses carry.
  Global::setHomeRouterDelegate(child);
  window->layout()->addWidget(child->build(window.get()));
  auto* page = new ToolkitPage(window.get());
  window->layout()->addWidget(page);
  window->show();
  // Being built and shown is not enough to make a view; the first one comes when the toolkit
  // becomes the active destination.
  EXPECT_EQ(page->viewsCreated(), 0);
  navigator._changeTab(DestinationHandlerType::toolkit);
  ASSERT_TRUE(vn::test::waitUntil([this] { return signedIn(u"toolkit"_s); }, kPageWaitMs));
  EXPECT_EQ(page->viewsCreated(), 1);
  navigator._changeTab(DestinationHandlerType::home);
  // Both the view and its controller have to be gone; a controller left over would refer to a view
  // that no longer exists.
  ASSERT_TRUE(vn::test::waitUntil([page] { return page->webview() == nullptr && !page->controller(); }, kPageWaitMs))
      << "the view was kept while another destination showed";
  navigator._changeTab(DestinationHandlerType::toolkit);
  // signedIn() is already true from the first visit, so the return is recognised by a report that
  // only the refresh brings.
  ASSERT_TRUE(vn::test::waitUntil([this] { return !reports(u"refreshCrossBrandQuota"_s, u"toolkit"_s).isEmpty(); },
                                  kPageWaitMs))
      << "the page did not hear the refresh";
  EXPECT_EQ(page->viewsCreated(), 2);
  // light -> dark -> system: a reload each time.
  const qsizetype loads = reports(u"params"_s, u"toolkit"_s).size();
  for (PexaThemeMode mode : {PexaThemeMode::dark, PexaThemeMode::system}) {
    theme->setExplicitMode(mode);
    theme->modeChangeNotifier().setValue(mode);
    // Both targets count from the one number taken before the loop: with 2 loads so far, dark
    // waits for 3 and system for 4.
    const qsizetype wanted = loads + (mode == PexaThemeMode::dark ? 1 : 2);
    ASSERT_TRUE(vn::test::waitUntil([&] { return reports(u"params"_s, u"toolkit"_s).size() >= wanted; }, kPageWaitMs))
        << PexaThemeModes::modeName(mode).toStdString();
  }
  Global::setHomeRouterDelegate(nullptr);
  // The window is destroyed while the navigator is still set, because its pages may use it on
  // their way out; only then are the pointers to the navigator and the child delegate cleared.
  window.reset();
  BaseState::setNavigatorForTest(nullptr);
  NavigatorNotifier::setChildDelegate(nullptr);
}

// The activity: its short link opens the kit's activity page with the user id, and each request
// of the rail's selection loads it once more.
TEST_F(WebPagesE2eTest, TheActivityLoadsOncePerSelection) {
  auto* page = new PexaActivityVornPage(window.get());
  window->layout()->addWidget(page);
  window->show();
  // The activity's address carries no token, so there is no sign-in to wait for; the report of its
  // location shows that it has opened.
  ASSERT_TRUE(vn::test::waitUntil([this] { return !reports(u"location"_s, u"activity"_s).isEmpty(); }, kPageWaitMs));
  const QString first = reports(u"location"_s, u"activity"_s).first().value(u"data"_s).toString();
  EXPECT_TRUE(first.contains(u"/webtest/activity.html?theme=light&lang=en_US&userid=u-demo"_s)) << first.toStdString();
  // The page subscribes once it has finished; a selection then loads the address again, once.
  ASSERT_TRUE(vn::test::waitUntil([page] { return page->isSubscribed(); }, kPageWaitMs));
  VNEventBus::publish(PexaActivityVornPageEvent(WebviewCommonEventType::loadUrl));
  ASSERT_TRUE(vn::test::waitUntil([this] { return reports(u"location"_s, u"activity"_s).size() == 2; }, kPageWaitMs));
  // The report can come before the load has finished, so the subscription is awaited again; an
  // event published while nobody listens would be lost and the third load would never come.
  ASSERT_TRUE(vn::test::waitUntil([page] { return page->isSubscribed(); }, kPageWaitMs));
  VNEventBus::publish(PexaActivityVornPageEvent(WebviewCommonEventType::loadUrl));
  ASSERT_TRUE(vn::test::waitUntil([this] { return reports(u"location"_s, u"activity"_s).size() == 3; }, kPageWaitMs));
  // The wait above ends as soon as the third report is there. This pause gives a surplus load time
  // to show up before the count is checked once more.
  QTest::qWait(500);
  EXPECT_EQ(reports(u"location"_s, u"activity"_s).size(), 3);
}

// The controlled records: the records window's page reloads with the theme mode's name, and the
// compact settings' page is signed in for the handset layout and uncovered only after its finish.
TEST_F(WebPagesE2eTest, TheRecordsPagesFollowTheThemeAndTheCompactOneStaysCoveredUntilLoaded) {
  auto* records = new AccountRcRulesWebWidget({}, window.get());
  window->layout()->addWidget(records);
  window->show();
  ASSERT_TRUE(vn::test::waitUntil([this] { return signedIn(u"record"_s); }, kPageWaitMs));
  // Gives the theme of each load in the order of the log, so its size is the number of loads and
  // its last entry the theme now showing.
  const auto themes = [this] {
    QStringList found;
    for (const QJsonObject& report : reports(u"params"_s, u"record"_s)) {
      found << report.value(u"data"_s).toObject().value(u"values"_s).toObject().value(u"theme"_s).toString();
    }
    return found;
  };
  EXPECT_EQ(themes(), QStringList{u"light"_s});
  // Only the notifier is changed; the page has to follow it without being told, and it loads once
  // for the change.
  theme->modeChangeNotifier().setValue(PexaThemeMode::dark);
  ASSERT_TRUE(vn::test::waitUntil([&] { return themes().size() == 2; }, kPageWaitMs));
  EXPECT_EQ(themes().last(), u"dark"_s);
  EXPECT_TRUE(records->currentUrl().contains(u"theme=dark"_s));
  // Both widgets open the page that reports as "record". The first has to be gone and the log
  // cleared, or its reports would pass for those of the compact one.
  delete records;

  _standin->clearLog();
  auto* compact = new AppAccountRcRulesWidget(window.get());
  window->layout()->addWidget(compact);
  // Checked before the event loop runs again, so the load cannot have finished and the cover must
  // still be there.
  EXPECT_FALSE(compact->page()->isLoaded());
  ASSERT_TRUE(vn::test::waitUntil([this] { return signedIn(u"record"_s); }, kPageWaitMs));
  // The sign-in report comes from a script in the page and can arrive before the view has
  // finished, so the uncovering is awaited separately.
  ASSERT_TRUE(vn::test::waitUntil([compact] { return compact->page()->isLoaded(); }, kPageWaitMs));
  const QJsonObject params = arrivedReport(u"params"_s, u"record"_s).value(u"data"_s).toObject();
  EXPECT_EQ(params.value(u"values"_s).toObject().value(u"platform"_s).toString(), u"mobile"_s);
  EXPECT_EQ(params.value(u"names"_s).toArray().last().toString(), u"platform"_s);
  expectNoSecretsLogged();
}

// The cloud disk's hooks show the guide as a dialog over the engine's page at the asked size and
// close it again.
TEST_F(WebPagesE2eTest, TheCloudDiskHooksShowAndCloseTheGuideDialog) {
  RouterKitBridge::install();
  auto* root = new PexaRouterDelegate(
      {std::make_shared<PexaMaterialPage>([](QWidget* parent) { return new QWidget(parent); }, u"/root"_s, QVariant())},
      u"rootDelegate"_s, window.get());
  window->layout()->addWidget(root->build(window.get()));
  // The guide opens through the home router, so the delegate has to be set before a hook is
  // called.
  Global::setHomeRouterDelegate(root);
  window->show();
  CloudStorageHooks hooks;
  CloudStorageGuideDialog::installHooks(hooks);
  // A fatal check, because calling a hook that was not filled in would break the test instead of
  // failing it.
  ASSERT_TRUE(hooks.showGuideDialog && hooks.closeGuideDialog);
  // An empty address stands for the guide's default one, which the sign-in awaited below confirms.
  hooks.showGuideDialog(QString(), 400, 456);
  ASSERT_TRUE(vn::test::waitUntil([] { return CloudStorageGuideDialog::openDialog() != nullptr; }, kPageWaitMs));
  EXPECT_EQ(CloudStorageGuideDialog::openDialog()->box()->size(), QSize(400, 456));
  ASSERT_TRUE(vn::test::waitUntil([this] { return signedIn(u"toolkit"_s); }, kPageWaitMs));
  hooks.closeGuideDialog();
  // Not fatal, so that the home router is still cleared below when the guide stays open; it would
  // otherwise point to a delegate that goes with the window.
  EXPECT_TRUE(vn::test::waitUntil([] { return CloudStorageGuideDialog::openDialog() == nullptr; }, kPageWaitMs))
      << "the guide stayed open";
  Global::setHomeRouterDelegate(nullptr);
  window.reset();
}

// The guide is never a trap: over a page that loads and over one that answers with an error, its
// cross shows and closes it, and so does Escape with the focus inside the page.
TEST_F(WebPagesE2eTest, TheGuideClosesByItsCrossAndByEscapeWhetherItsPageLoadsOrFails) {
  RouterKitBridge::install();
  auto* root = new PexaRouterDelegate(
      {std::make_shared<PexaMaterialPage>([](QWidget* parent) { return new QWidget(parent); }, u"/root"_s, QVariant())},
      u"rootDelegate"_s, window.get());
  window->layout()->addWidget(root->build(window.get()));
  Global::setHomeRouterDelegate(root);
  window->show();
  window->activateWindow();
  // The Escape cases send the key to the focused widget, and there is none while no window of the
  // application is active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  // The page the user met: the server refuses it with 401.
  QTcpServer refusing;
  // Port 0 lets the system pick a free port; the address of the failing page is put together from
  // it afterwards.
  ASSERT_TRUE(refusing.listen(QHostAddress::LocalHost, 0));
  int refused = 0;
  QObject::connect(&refusing, &QTcpServer::newConnection, &refusing, [&refusing, &refused] {
    // One signal may stand for several waiting connections, so they are taken until none is left.
    while (QTcpSocket* socket = refusing.nextPendingConnection()) {
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, &refused] {
        socket->readAll();
        ++refused;
        // The request is not parsed, as the answer is the same for any path. Content-Length 16 is
        // the length of the body "401 Unauthorized", so the two have to be changed together.
        socket->write("HTTP/1.1 401 Unauthorized\r\nContent-Type: text/html\r\nContent-Length: 16\r\n"
                      "Connection: close\r\n\r\n401 Unauthorized");
        socket->disconnectFromHost();
      });
    }
  });
  const QString failing = u"http://127.0.0.1:"_s + QString::number(refusing.serverPort()) + u"/guide"_s;
  CloudStorageHooks hooks;
  CloudStorageGuideDialog::installHooks(hooks);
  struct Case {
    const char* name;
    QString url;
    bool escape;
  };
  const Case cases[] = {{"loading page, cross", QString(), false},
                        {"loading page, Escape", QString(), true},
                        {"refused page, cross", failing, false},
                        {"refused page, Escape", failing, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    _standin->clearLog();
    // The counter runs on over all cases, so each case waits for a refusal beyond those already
    // seen; the cleared log does the same for the sign-in of the pages that load.
    const int refusedBefore = refused;
    hooks.showGuideDialog(c.url, 400, 300);
    ASSERT_TRUE(vn::test::waitUntil([] { return CloudStorageGuideDialog::openDialog() != nullptr; }, kPageWaitMs));
    CloudStorageGuideDialog* dialog = CloudStorageGuideDialog::openDialog();
    if (c.url.isEmpty()) {
      ASSERT_TRUE(vn::test::waitUntil([this] { return signedIn(u"toolkit"_s); }, kPageWaitMs));
    } else {
      ASSERT_TRUE(vn::test::waitUntil([&] { return refused > refusedBefore; }, kPageWaitMs));
    }
    // The close control is checked with the web view in place, since it must stay visible over the
    // page and not just in an empty dialog.
    ASSERT_TRUE(vn::test::waitUntil([dialog] { return dialog->findChild<QWidget*>(u"cloudStorageGuideWebview"_s); },
                                    kPageWaitMs));
    QTest::qWait(200);
    ASSERT_TRUE(dialog->closeControl()->isVisible()) << "no way out of the guide";
    EXPECT_FALSE(dialog->closeControl()->toolTip().isEmpty());
    if (c.escape) {
      QWidget* focus = QApplication::focusWidget();
      // Focus within the page lies on a child widget inside the dialog, and the key goes there, so
      // it has to find its way out of the web view. If the focus is elsewhere, the dialog gets the
      // key directly.
      QTest::keyClick(focus != nullptr && dialog->isAncestorOf(focus) ? focus : dialog, Qt::Key_Escape);
    } else {
      QTest::mouseClick(dialog->closeControl(), Qt::LeftButton);
    }
    EXPECT_TRUE(vn::test::waitUntil([] { return CloudStorageGuideDialog::openDialog() == nullptr; }, kPageWaitMs))
        << "the guide stayed open";
    // openDialog() can be empty before the widget itself is deleted, so the next case starts only
    // when no dialog is left under the window.
    ASSERT_TRUE(vn::test::waitUntil([this] { return window->findChildren<CloudStorageGuideDialog*>().isEmpty(); },
                                    kPageWaitMs));
    // The router refuses an open this soon after a close.
    QTest::qWait(int(PexaRouterDelegate::kOpenLockMs) + 100);
  }
  Global::setHomeRouterDelegate(nullptr);
  window.reset();
}

TEST_F(WebPagesE2eTest, ASecondBlacklistOpenLoadsItsTabInTheOpenDialogWhichListsTheKeptBlacklist) {
  RouterKitBridge::install();
  auto* root = new PexaRouterDelegate(
      {std::make_shared<PexaMaterialPage>([](QWidget* parent) { return new QWidget(parent); }, u"/root"_s, QVariant())},
      u"rootDelegate"_s, window.get());
  QWidget* base = root->build(window.get());
  window->layout()->addWidget(base);
  Global::setHomeRouterDelegate(root);
  window->show();
  // One entry for each load of the blacklist page, oldest first: "user" alone after the first
  // open, and "user", "device" after the second.
  const auto tabs = [this] {
    QStringList found;
    for (const QJsonObject& report : reports(u"params"_s, u"blacklist"_s)) {
      found << report.value(u"data"_s).toObject().value(u"values"_s).toObject().value(u"tab"_s).toString();
    }
    return found;
  };
  BlacklistDialogManager::showWebviewDialog(base, u"user"_s);
  ASSERT_TRUE(vn::test::waitUntil([this] { return signedIn(u"blacklist"_s); }, kPageWaitMs));
  // The rows are reported apart from the sign-in and may come later, so they have a wait of their
  // own before they are counted.
  ASSERT_TRUE(vn::test::waitUntil([this] { return !reports(u"rows"_s, u"blacklist"_s).isEmpty(); }, kPageWaitMs));
  // The page lists what the back end keeps: the two seeded entries.
  EXPECT_EQ(reports(u"rows"_s, u"blacklist"_s).last().value(u"data"_s).toObject().value(u"count"_s).toInt(), 2);
  EXPECT_EQ(tabs(), QStringList{u"user"_s});
  // Kept so that the second open can be compared with it: the same pointer means that the dialog
  // was used again and not replaced by a new one.
  auto* frame = window->findChild<BlacklistWebviewWidget*>();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->body()->size(), QSize(560, 400));

  BlacklistDialogManager::showWebviewDialog(base, u"device"_s);
  // The second tab arrives as a further load of the page, so two reports are expected although
  // there is still one dialog.
  ASSERT_TRUE(vn::test::waitUntil([&] { return tabs().size() == 2; }, kPageWaitMs)) << tabs().join(u',').toStdString();
  EXPECT_EQ(tabs().last(), u"device"_s);
  EXPECT_EQ(window->findChildren<BlacklistWebviewWidget*>().size(), 1) << "a second dialog opened";
  EXPECT_EQ(window->findChild<BlacklistWebviewWidget*>(), frame);
  expectNoSecretsLogged();
  Global::setHomeRouterDelegate(nullptr);
  window.reset();
}

TEST_F(WebPagesE2eTest, TheGrantPagesSaveReachesTheBackEndBeforeTheAppAsksTheSinglePointStatusAgain) {
  // Has to be set before the widget is built: SetUp leaves it out, and without an account kind the
  // grant page has no address to load.
  WebTabPageServices::instance().isPersonal = []() -> std::optional<bool> { return true; };
  WebTabPageServices::instance().refreshSinglePointStatus = [this](const QString& id) { calls << u"singlePoint:"_s + id; };
  auto* grant = new DeviceGrantWidget(false, 1, {}, window.get());
  window->layout()->addWidget(grant);
  window->show();
  ASSERT_TRUE(vn::test::waitUntil([this] { return signedIn(u"remote"_s); }, kPageWaitMs));
  // The click is made by a script inside the page, so the save and the event to the app take the
  // same path as a user's click.
  act({{u"kind"_s, u"eval"_s}, {u"script"_s, u"document.getElementById('saveRemoteAccessSuccess').click()"_s}}, u"remote"_s);
  ASSERT_TRUE(vn::test::waitUntil([this] { return calls.contains(u"singlePoint:cid-7"_s); }, kPageWaitMs))
      << calls.join(u',').toStdString();
  bool saved = false;
  // The log is read as soon as the app has asked for the status of cid-7, with no further wait, so
  // the save has to be there by then.
  for (const QJsonObject& call : _standin->calls()) {
    saved = saved || call.value(u"path"_s).toString() == u"/remote-access/save"_s;
  }
  EXPECT_TRUE(saved) << "the save never reached the back end";
  expectNoSecretsLogged();
}

// The handset settings' blacklist and grant pages open signed in for the handset layout: the
// blacklist always on its user tab, the grant page on the client pages' remote-access route; both
// stay covered until their page has loaded.
TEST_F(WebPagesE2eTest, TheCompactBlacklistAndGrantPagesOpenSignedInForTheHandset) {
  WebTabPageServices::instance().isPersonal = []() -> std::optional<bool> { return true; };
  auto* blacklist = new AppRemoteBacklistWidget(window.get());
  window->layout()->addWidget(blacklist);
  window->show();
  EXPECT_FALSE(blacklist->page()->isLoaded());
  ASSERT_TRUE(vn::test::waitUntil([this] { return signedIn(u"blacklist"_s); }, kPageWaitMs));
  ASSERT_TRUE(vn::test::waitUntil([blacklist] { return blacklist->page()->isLoaded(); }, kPageWaitMs));
  // The latest report is read here, as arrivedReport() does by default. The user tab is sent
  // although the widget was given no tab.
  const QJsonObject params = arrivedReport(u"params"_s, u"blacklist"_s).value(u"data"_s).toObject();
  const QJsonObject values = params.value(u"values"_s).toObject();
  EXPECT_EQ(values.value(u"tab"_s).toString(), u"user"_s);
  EXPECT_EQ(values.value(u"platform"_s).toString(), u"mobile"_s);
  EXPECT_EQ(params.value(u"names"_s).toArray().last().toString(), u"platform"_s);
  // The widget is removed and the log cleared before the grant page opens, so that the checks
  // below see only the second page's requests.
  delete blacklist;

  _standin->clearLog();
  auto* grant = new AappDeviceGrantWidget(std::nullopt, window.get());
  window->layout()->addWidget(grant);
  // The handset widget wraps the ordinary grant widget, so the covered page is reached through
  // grant().
  EXPECT_FALSE(grant->grant()->page()->isLoaded());
  ASSERT_TRUE(vn::test::waitUntil([this] { return signedIn(u"appclient"_s); }, kPageWaitMs));
  ASSERT_TRUE(vn::test::waitUntil([grant] { return grant->grant()->page()->isLoaded(); }, kPageWaitMs));
  const QUrl loaded(arrivedReport(u"location"_s, u"appclient"_s).value(u"data"_s).toString());
  EXPECT_EQ(loaded.path(), u"/appclient.html"_s);
  // The route and its parameters are in the fragment, so path() gives only the file. The fragment
  // is taken fully encoded, which compares it as it stands in the address.
  EXPECT_TRUE(loaded.fragment(QUrl::FullyEncoded).startsWith(u"/remote-access?platform=mobile&"_s))
      << loaded.toString().toStdString();
  expectNoSecretsLogged();
}

// The handset records route's body is the kit's token web view of the records address: it
// opens the stand-in's record page signed in through the token in its address. A page the
// stand-in refuses turns the view into the notice that the page cannot be loaded.
TEST_F(WebPagesE2eTest, TheHandsetRecordsRouteShowsTheSignedInRecordPageAndARefusedPageTheNotice) {
  // The host is process-wide and has to be there before the token web view is created; the last
  // line of the test takes it out again.
  RireDedOdirHost::install();
  auto* records = new AccountRcRulesH5Widget(window.get());
  window->layout()->addWidget(records);
  window->show();
  RireDedOdir* view = nullptr;
  // The view is not there right after construction, so it is looked for until it appears, and the
  // predicate keeps the pointer it found.
  ASSERT_TRUE(vn::test::waitUntil([&] { return (view = records->findChild<RireDedOdir*>()) != nullptr; }, kPageWaitMs));
  EXPECT_TRUE(view->url().startsWith(AccountRcRules::pageUrl() + u"?theme=light&lang="_s)) << view->url().toStdString();
  ASSERT_TRUE(vn::test::waitUntil([this] { return signedIn(u"record"_s); }, kPageWaitMs))
      << "the record page was not signed in";
  EXPECT_EQ(view->state(), RireDedOdir::State::shown);
  const QUrl loaded(arrivedReport(u"location"_s, u"record"_s).value(u"data"_s).toString());
  EXPECT_EQ(loaded.path(), u"/subs/vncc-mobile-web/record.html"_s);
  // The record page has its parameters in the ordinary query and not in the fragment, so QUrlQuery
  // can read them from the URL.
  EXPECT_EQ(QUrlQuery(loaded).queryItemValue(u"userid"_s), u"u-demo"_s);
  expectNoSecretsLogged();

  // A page the stand-in refuses with 403.
  auto* refused = new RireDedOdir(WebPageHosts::webConsoleOrigin() + u"/webtest/json?status=403&message=no"_s, {},
                                  window.get());
  window->layout()->addWidget(refused);
  refused->show();
  // The 403 is asked for in the address itself. The view has to take it as a failure, even though
  // the server did answer and sent a body.
  ASSERT_TRUE(vn::test::waitUntil([&] { return refused->state() == RireDedOdir::State::failed; }, kPageWaitMs))
      << "a refused page still shows as loading or loaded";
  // A failed load also gives up its web view, so only the notice is left and the refused page's
  // body cannot show behind it.
  EXPECT_EQ(refused->view(), nullptr);
  RireDedOdir::installHost(nullptr);
}

}  // namespace
