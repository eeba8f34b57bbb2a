// The registration guide in a real web view on the back-end stand-in's "/activity.html": one
// dialog at a time through its manager, its address and theme, a theme change loading it again,
// the sign-in button publishing a sign-in request, and every way of closing it freeing the
// manager for the next invitation.
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

#include "../../tests/bridge_settings.h"
#include "backend_standin_process.h"
#include "global.h"
#include "pexa_material_page.h"
#include "pexa_router_delegate.h"
#include "pexa_router_view.h"
#include "pexa_ssl_cert.h"
#include "pexa_theme.h"
#include "register_guide_dialog_manager.h"
#include "register_guide_webview_widget.h"
#include "rire_dedodir_webview.h"
#include "router_kit_bridge.h"
#include "shell_events.h"
#include "theme_mode_value.h"
#include "theme_utils.h"
#include "vn_event_bus.h"
#include "wait_until.h"
#include "web_page_services.h"

using namespace Qt::Literals::StringLiterals;

namespace register_guide_e2e {

// A namespace-scope initialiser, so prepareProcess runs before main and before any application
// object main creates. SetUp asserts the flag.
const bool kGuideViewsPrepared = [] {
  RireDedodir::prepareProcess();
  return true;
}();

// The upper limit for each single wait, not a fixed delay: a wait returns as soon as its condition
// holds.
constexpr int kWaitMs = 30000;

class RegisterGuideE2eTest : public ::testing::Test {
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
    ASSERT_TRUE(kGuideViewsPrepared);
    QFile ca(_standin->caPem());
    ASSERT_TRUE(ca.open(QIODevice::ReadOnly));
    PexaSslCert::setDeploymentRoots(ca.readAll());
    // The process is shared by the tests, so its log would otherwise still hold the loads of an
    // earlier one.
    _standin->clearLog();
    const QString web = _standin->authority(u"web"_s);
    ASSERT_TRUE(writeBridgeSettings(_dir->filePath(u"install-settings.ini"_s),
                                    {{u"web_pages/bridge_hosts"_s, web}, {u"client_web/host"_s, web}}));
    WebPageServices::reset();
    WebPageServices::instance().language = [] { return u"en_US"_s; };
    window = std::make_unique<QWidget>();
    window->resize(900, 700);
    // Starts in explicit light, which makes the later switch to dark a real change.
    theme = new PexaTheme(window.get(), ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    RouterKitBridge::install();
    root = new PexaRouterDelegate(
        {std::make_shared<PexaMaterialPage>([](QWidget* parent) { return new QWidget(parent); }, u"/root"_s, QVariant())},
        u"rootDelegate"_s, window.get());
    rootPage = root->build(window.get());
    layout->addWidget(rootPage);
    Global::setHomeRouterDelegate(root);
    window->show();
    RegisterGuideDialogManager::share().resetForTest();
    RegisterGuideDialogManager::Host host;
    // Only counts the call; nothing is raised here. The callbacks capture this fixture, so the
    // manager is reset in TearDown before the window goes.
    host.bringToFront = [this] { ++fronts; };
    host.rootContext = [this]() -> QWidget* { return rootPage; };
    host.openGuide = &RegisterGuideWebviewWidget::openGuide;
    RegisterGuideDialogManager::share().setHost(std::move(host));
    subscription = VNEventBus::registerSubscription<LoginRequestEvent>(
        u"registerGuideTest"_s, [this](const LoginRequestEvent& event) {
          // Requests with another login mode are not counted.
          if (event.loginMode == LoginMode::login) ++signIns;
        });
  }
  void TearDown() override {
    VNEventBus::unregisterSubscription(u"registerGuideTest"_s);
    RegisterGuideDialogManager::share().resetForTest();
    // The delegate is a child of the window, so the global pointer is cleared before the window's
    // destruction deletes it.
    Global::setHomeRouterDelegate(nullptr);
    window.reset();
    WebPageServices::reset();
    qunsetenv("VN_INSTALL_SETTINGS");
  }
  QList<QJsonObject> loads() const {
    QList<QJsonObject> found;
    for (const QJsonObject& call : _standin->calls()) {
      if (call.value(u"route"_s) == u"webtest"_s && call.value(u"event"_s) == u"params"_s &&
          call.value(u"page"_s).toString() == u"register-guide"_s) {
        found << call.value(u"data"_s).toObject();
      }
    }
    return found;
  }
  void post(const QString& event) {
    const QJsonObject message{{u"event"_s, event}, {u"data"_s, QJsonObject()}};
    const QJsonObject action{{u"kind"_s, u"post"_s},
                             {u"text"_s, QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact))}};
    _standin->command({{u"cmd"_s, u"webtest.action"_s}, {u"action"_s, action}, {u"page"_s, u"register-guide"_s}});
  }
  // Opens the guide through its manager and waits for its page.
  void openAndLoad() {
    // Counted before opening, since a second call in the same test already finds the first guide's
    // load in the log.
    const qsizetype before = loads().size();
    RegisterGuideDialogManager::share().showWebviewDialog();
    ASSERT_TRUE(vn::test::waitUntil([] { return RegisterGuideWebviewWidget::openDialog() != nullptr; }, kWaitMs));
    ASSERT_TRUE(vn::test::waitUntil([&] { return loads().size() > before; }, kWaitMs));
  }
  // Both halves are needed: the widget must be gone and the manager must have dropped its showing
  // state, or the next invitation would not open.
  bool closedAndFree() const {
    return RegisterGuideWebviewWidget::openDialog() == nullptr && !RegisterGuideDialogManager::share().isShowing();
  }

  static inline std::unique_ptr<QTemporaryDir> _dir;
  static inline std::unique_ptr<vn::backend::BackendStandinProcess> _standin;
  // Owns, through Qt parentage, the objects behind the three raw pointers below; they are valid
  // only until it is reset.
  std::unique_ptr<QWidget> window;
  QWidget* rootPage = nullptr;
  PexaTheme* theme = nullptr;
  PexaRouterDelegate* root = nullptr;
  std::shared_ptr<VNEventSubscription> subscription;
  int fronts = 0;
  int signIns = 0;
};

TEST_F(RegisterGuideE2eTest, OneGuideOpensAtItsAddressAndFollowsTheTheme) {
  openAndLoad();
  RegisterGuideWebviewWidget* guide = RegisterGuideWebviewWidget::openDialog();
  EXPECT_EQ(guide->size(), QSize(600, 360));
  EXPECT_EQ(guide->webview()->size(), QSize(600, 360));
  const QJsonObject first = loads().last();
  EXPECT_EQ(first.value(u"hash"_s).toString(), u"#/register-guide"_s);
  EXPECT_EQ(first.value(u"values"_s).toObject().value(u"theme"_s).toString(), u"light"_s);
  EXPECT_EQ(first.value(u"values"_s).toObject().value(u"lang"_s).toString(), u"en_US"_s);

  // A second end of a remote session while it shows: the window comes forward, no second guide.
  RegisterGuideDialogManager::share().showWebviewDialog();
  // A fixed wait, because the absence of a second guide gives no condition to wait for.
  QTest::qWait(300);
  EXPECT_EQ(window->findChildren<RegisterGuideWebviewWidget*>().size(), 1);
  // Each showWebviewDialog call brings the window forward: one from openAndLoad, one from the call
  // above.
  EXPECT_EQ(fronts, 2);

  const qsizetype before = loads().size();
  // Becomes null when the view is deleted, so the wait below can watch for that without touching a
  // dead object.
  const QPointer<QWidget> firstView(guide->webview());
  theme->setExplicitMode(PexaThemeMode::dark);
  ASSERT_TRUE(vn::test::waitUntil([&] { return loads().size() > before; }, kWaitMs)) << "no reload on the theme change";
  EXPECT_EQ(loads().last().value(u"values"_s).toObject().value(u"theme"_s).toString(), u"dark"_s);
  // One build for opening and one for the theme change, inside the same guide widget.
  EXPECT_EQ(guide->builds(), 2);
  // The replaced view goes with deleteLater, which a wait outside an event loop never delivers;
  // left alive, its page goes on polling the stand-in under the same name and can take the post
  // meant for the new one. The app's own event loop deletes it at once.
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return firstView.isNull();
      },
      kWaitMs))
      << "the replaced web view was not deleted";

  post(u"closeWindow"_s);
  EXPECT_TRUE(vn::test::waitUntil([this] { return closedAndFree(); }, kWaitMs));
}

TEST_F(RegisterGuideE2eTest, TheSignInButtonAsksForTheSignInPageAndEscapeClosesToo) {
  openAndLoad();
  post(u"clickLoginTipsDialogBtn"_s);
  // Checked together, so the test does not depend on whether the guide closes or the request is
  // published first.
  ASSERT_TRUE(vn::test::waitUntil([this] { return closedAndFree() && signIns == 1; }, kWaitMs));

  // Closed, the next invitation may come; Escape closes it.
  openAndLoad();
  RegisterGuideWebviewWidget* guide = RegisterGuideWebviewWidget::openDialog();
  guide->window()->activateWindow();
  guide->setFocus();
  QTest::keyClick(guide, Qt::Key_Escape);
  EXPECT_TRUE(vn::test::waitUntil([this] { return closedAndFree(); }, kWaitMs)) << "Escape left the guide open";
  // Still the one from the button: closing with Escape publishes no sign-in request.
  EXPECT_EQ(signIns, 1);
}

}  // namespace register_guide_e2e
