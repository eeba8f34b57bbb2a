// The tray's "Sign out" as a user takes it, on the real tray, router, sign-out question and account
// subscriptions, against the stand-in service with its main client loaded here: the question opens,
// its confirm signs out, and the service's guard is told user id "0" for the account's client id.

#include <QtCore/QJsonArray>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include "account_feature_services.h"
#include "account_helper.h"
#include "account_request.h"
#include "account_services.h"
#include "app_main_window_manager.h"
#include "app_window_manager.h"
#include "button/pexa_button.h"
#include "dialog/pexa_alert_dialog.h"
#include "dialog/pexa_alert_dialog_footer.h"
#include "eventbus.h"
#include "fake_multi_window.h"
#include "global.h"
#include "kit_test_support.h"
#include "login_app_account.h"
#include "login_fixture.h"
#include "main_client_e2e.h"
#include "pexa_navigator.h"
#include "pexa_root_router.h"
#include "pexa_router_delegate.h"
#include "router_kit_bridge.h"
#include "router_test_support.h"
#include "tray/system_tray_recorder.h"
#include "tray_manager_service.h"
#include "tray_services.h"
#include "vn_account.h"
#include "wait_until.h"
#include "window_management.h"

using namespace Qt::Literals::StringLiterals;
using vn::service_e2e::ServiceRun;

namespace {

// Builds a signed-in main window with a tray around process-wide slots. The window host, account
// manager and tray are test doubles; the service, router and dialog are not.
class TraySignOutE2eTest : public vn::kit::test::KitTest {
 protected:
  // The service is started once and shared by the suite, so its list of requests is never emptied
  // between tests and a test has to compare against a count taken beforehand.
  static void SetUpTestSuite() {
    service = vn::service_e2e::startServiceWithMainClient();
    initAppEventBus();
  }
  static void TearDownTestSuite() { vn::service_e2e::stopServiceWithMainClient(service); }
  void SetUp() override {
    KitTest::SetUp();
    // A fatal failure here ends SetUp and skips the test body, but TearDown still runs, so the
    // cleanup must cope with a fixture that is only partly built.
    ASSERT_NE(service, nullptr);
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
    settle();
    vn::toolkit::WindowManagement::instance().ensureInitialized(root());
    AppWindowManager::share().resetForTest();
    AppMainWindowManager::share().clear();
    vn::toolkit::MultiWindow::setInstance(&host);
    AppWindowManager::share().init({});
    AccountHelper::isShowExitAccoutDialog = false;

    AccountServices::reset();
    resetAccountRequestForTest();
    vn::app::installAccountFeatureServices();
    ILoginAccountMgr::install(&mgr);
    AppAccount::install(&account);
    // Signing in comes first because the client id is put on the account that it makes current.
    // That id is what the guard report must carry later.
    mgr.signIn(u"a"_s);
    mgr.currentAccount()->setClientId(u"cid-42"_s);

    TrayServices::install(nullptr);
    // The tray slot takes ownership of the recorder, and the raw pointer is kept only to click
    // items and read the menu. It is valid until TearDown installs null in the slot.
    auto ownTray = std::make_unique<vn::platform::SystemTrayRecorder>();
    tray = ownTray.get();
    vn::platform::SystemTray::install(std::move(ownTray));
    TrayWindowManager::resetForTest();
    vn::test::awaitTask(TrayWindowManager::instance().init());
    vn::test::awaitTask(TrayWindowManager::instance().updateState(true));
  }
  // The slots are emptied here because host, mgr and account are members, destroyed after
  // TearDown; a slot still pointing at one of them would dangle.
  void TearDown() override {
    TrayWindowManager::resetForTest();
    vn::platform::SystemTray::install(nullptr);
    TrayServices::install(nullptr);
    AppAccount::install(nullptr);
    ILoginAccountMgr::install(nullptr);
    AccountServices::reset();
    resetAccountRequestForTest();
    vn::toolkit::MultiWindow::setInstance(nullptr);
    AppMainWindowManager::share().clear();
    AppWindowManager::share().resetForTest();
    Global::setHomeRouterDelegate(nullptr);
    PexaRouterDelegate::clearEngineCallbacks();
    KitTest::TearDown();
  }
  // Moves time one millisecond past kOpenLockMs before letting the router finish, so that the lock
  // does not hold back the next step.
  void settle() {
    advance(PexaRouterDelegate::kOpenLockMs + 1);
    router_test::settle();
  }
  // Looks for the dialog in the widget the navigator built for each page and returns the first one
  // found. It gives null when there is no navigator, when a page has no widget yet, or when no
  // page holds a dialog, so it can be polled.
  PexaAlertDialog* question() const {
    auto* navigator = qobject_cast<PexaNavigator*>(delegate->context());
    for (const PexaPagePtr& page : delegate->getPages()) {
      QWidget* route = navigator != nullptr ? navigator->widgetFor(*page) : nullptr;
      if (auto* dialog = route != nullptr ? route->findChild<PexaAlertDialog*>() : nullptr) return dialog;
    }
    return nullptr;
  }
  // Keeps the sendto_wrong_process calls in the order the service lists them and joins their first
  // two arguments, so "cid-42" and "0" become cid-42|0. The arguments must be JSON strings:
  // toString turns a numeric 0 into empty text, giving cid-42| instead.
  static QStringList guardReports() {
    QStringList found;
    for (const QJsonObject& line : service->requests()) {
      if (line.value("fn"_L1).toString() != u"sendto_wrong_process"_s) continue;
      const QJsonArray args = line.value("args"_L1).toArray();
      found << args.at(0).toString() + u'|' + args.at(1).toString();
    }
    return found;
  }

  static inline ServiceRun* service = nullptr;
  PexaRouterDelegate* delegate = nullptr;
  FakeMultiWindow host;
  FakeAccountMgr mgr;
  LoginAppAccount account;
  vn::platform::SystemTrayRecorder* tray = nullptr;
};

TEST_F(TraySignOutE2eTest, TheTraysSignOutAsksTheQuestionAndItsConfirmSignsOut) {
  // Taken before the click, so that only reports made by this sign-out are counted.
  const qsizetype before = guardReports().size();
  tray->clickItem(u"logout"_s);
  ASSERT_TRUE(vn::test::waitUntil([&] {
    settle();
    return question() != nullptr;
  })) << "the sign-out question did not open";
  // Opening the question must not report anything; the report belongs to the confirm button.
  EXPECT_EQ(guardReports().size(), before) << "the question alone signed out";

  auto* footer = qobject_cast<PexaAlertDialogFooter*>(question()->footer());
  ASSERT_NE(footer, nullptr);
  click(footer->sureButton());
  settle();

  ASSERT_TRUE(vn::test::waitUntil([&] { return guardReports().size() > before; })) << "the guard was not told";
  // The list past the old count must be exactly this one entry, so a second report already made by
  // then fails the test as well.
  EXPECT_EQ(guardReports().mid(before), QStringList{u"cid-42|0"_s});
  // The menu is checked only after the tray has seen the sign-out, since its logout item depends
  // on that state.
  EXPECT_TRUE(vn::test::waitUntil([&] { return !TrayWindowManager::instance().isLoggedIn(); }));
  EXPECT_FALSE(tray->menuKeys().contains(u"logout"_s));
}

}  // namespace
