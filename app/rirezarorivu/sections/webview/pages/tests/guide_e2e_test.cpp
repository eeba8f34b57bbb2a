// The first-install guide in a real web view on the back-end stand-in's "/introduction.html": it
// loads unseen and shows only on the page's "success", is dropped after 10 s without it, closes
// once, carries the token only when there is one, and the install-guide step opens it once per
// installation, after the sign-in page had the first start.
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

#include "../../tests/bridge_settings.h"
#include "await_task.h"
#include "backend_standin_process.h"
#include "box_store.h"
#include "credit_app_auth_manager.h"
#include "guide_helper.h"
#include "guide_widget.h"
#include "manual_time_source.h"
#include "pexa_ssl_cert.h"
#include "pexa_theme.h"
#include "recording_logger.h"
#include "rire_dedodir_webview.h"
#include "shared_preferences_utils.h"
#include "theme_utils.h"
#include "time_source.h"
#include "vn_logger.h"
#include "wait_until.h"
#include "web_page_services.h"

using namespace Qt::Literals::StringLiterals;

namespace guide_e2e {

const bool kGuideViewsPrepared = [] {
  RireDedodir::prepareProcess();
  return true;
}();

constexpr int kWaitMs = 30000;

class GuideE2eTest : public ::testing::Test {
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
    _standin->reset();
    _standin->clearLog();
    const QString web = _standin->authority(u"web"_s);
    ASSERT_TRUE(writeBridgeSettings(_dir->filePath(u"install-settings.ini"_s),
                                    {{u"web_pages/bridge_hosts"_s, web}, {u"client_web/host"_s, web}}));
    WebPageServices::reset();
    WebPageServices& services = WebPageServices::instance();
    services.language = [] { return u"en_US"_s; };
    services.accessToken = [this]() -> QCoro::Task<QString> {
      QString current = token;
      co_return current;
    };
    SharedPreferencesUtils::setStoreEnabled(true);
    BoxStore::share().setBaseFolder(boxes.path());
    VnLogger::setImpl(&log);
    CreditAppAuthManager::_instance().isInstallGuideRun = false;
    window = std::make_unique<QWidget>();
    window->resize(900, 700);
    new PexaTheme(window.get(), ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true);
    page = new QWidget(window.get());
    page->setObjectName(u"homePage"_s);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    window->show();
  }
  void TearDown() override {
    window.reset();
    QCoreApplication::processEvents();
    vn::test::awaitTask(BoxStore::share().closeAll());
    BoxStore::share().setBaseFolder({});
    GuideHelper::setInstallGuideSteps({}, {});
    VnLogger::setImpl(nullptr);
    WebPageServices::reset();
    qunsetenv("VN_INSTALL_SETTINGS");
  }
  QList<QJsonObject> loads() const {
    QList<QJsonObject> found;
    for (const QJsonObject& call : _standin->calls()) {
      if (call.value(u"route"_s) == u"webtest"_s && call.value(u"event"_s) == u"params"_s &&
          call.value(u"page"_s).toString() == u"guide"_s) {
        found << call.value(u"data"_s).toObject();
      }
    }
    return found;
  }
  void successAfter(qint64 ms) { _standin->command({{u"cmd"_s, u"guide.success"_s}, {u"afterMs"_s, ms}}); }
  void post(const QString& event) {
    const QJsonObject message{{u"event"_s, event}, {u"data"_s, QJsonObject()}};
    const QJsonObject action{{u"kind"_s, u"post"_s},
                             {u"text"_s, QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact))}};
    _standin->command({{u"cmd"_s, u"webtest.action"_s}, {u"action"_s, action}, {u"page"_s, u"guide"_s}});
  }
  static QStringList names(const QJsonObject& load) {
    QStringList list;
    for (const QJsonValue& name : load.value(u"names"_s).toArray()) list << name.toString();
    return list;
  }

  static inline std::unique_ptr<QTemporaryDir> _dir;
  static inline std::unique_ptr<vn::backend::BackendStandinProcess> _standin;
  QTemporaryDir boxes;
  vn::test::RecordingLogger log;
  std::unique_ptr<QWidget> window;
  QWidget* page = nullptr;
  QString token = u"guide-token"_s;
};

TEST_F(GuideE2eTest, TheGuideLoadsUnseenAndShowsOnlyOnTheSuccessOfItsPage) {
  successAfter(3000);
  GuideWidget::openDialogWhenLoaded(GuideWidget::guideUrl(page), page, true);
  ASSERT_NE(GuideWidget::openGuide(), nullptr);
  GuideWidget* guide = GuideWidget::openGuide();
  EXPECT_TRUE(CreditAppAuthManager::_instance().isInstallGuideRun);
  EXPECT_EQ(guide->parentWidget(), window.get());
  ASSERT_TRUE(vn::test::waitUntil([this] { return !loads().isEmpty(); }, kWaitMs));
  const QJsonObject load = loads().last();
  EXPECT_EQ(load.value(u"hash"_s).toString(), u"#/guide"_s);
  EXPECT_EQ(names(load), (QStringList{u"theme"_s, u"lang"_s, u"token"_s}));
  EXPECT_EQ(load.value(u"values"_s).toObject().value(u"theme"_s).toString(), u"light"_s);
  EXPECT_TRUE(load.value(u"values"_s).toObject().value(u"token"_s).toBool());
  // Loaded but unseen: under the page, letting taps through.
  EXPECT_FALSE(guide->isGuideVisible());
  EXPECT_TRUE(guide->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_EQ(window->childAt(window->rect().center()), page);

  ASSERT_TRUE(vn::test::waitUntil([&] { return guide->isGuideVisible(); }, kWaitMs)) << "success never showed it";
  EXPECT_FALSE(guide->isLoading());
  EXPECT_EQ(guide->card()->size(), QSize(600, 525));
  EXPECT_EQ(guide->geometry(), window->rect());
  EXPECT_FALSE(guide->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_TRUE(guide->geometry().contains(guide->card()->geometry()));

  // Two close events close it once and remove it.
  post(u"closeGuide"_s);
  post(u"closeWindow"_s);
  ASSERT_TRUE(vn::test::waitUntil([] { return GuideWidget::openGuide() == nullptr; }, kWaitMs));
}

TEST_F(GuideE2eTest, APageSilentForTenSecondsIsDroppedUnseenAndTwoClosesCloseOnce) {
  {
    auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
    vn::toolkit::installTimeSource(clock);
    int closes = 0;
    auto* guide = new GuideWidget(GuideWidget::guideUrl(page), QString(), 525, 600, true, true, [&closes] { ++closes; },
                                  window.get());
    guide->show();
    ASSERT_TRUE(vn::test::waitUntil([this] { return !loads().isEmpty(); }, kWaitMs));
    clock->advance(9999);
    EXPECT_EQ(closes, 0);
    clock->advance(1);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(guide->isClosed());
    EXPECT_FALSE(guide->isGuideVisible());
    EXPECT_TRUE(log.contains(u"[guide_widget] [timeout]"_s));
    // A late success no longer shows it, and the timer fired once.
    guide->handleMessage({{u"event"_s, u"success"_s}});
    guide->handleMessage({{u"event"_s, u"closeGuide"_s}});
    clock->advance(20000);
    EXPECT_EQ(closes, 1);
    delete guide;
    vn::toolkit::installTimeSource(nullptr);
  }
  {
    int closes = 0;
    auto* guide = new GuideWidget(GuideWidget::guideUrl(page), QString(), 525, 600, true, false, [&closes] { ++closes; },
                                  window.get());
    guide->handleMessage({{u"event"_s, u"closeGuide"_s}});
    guide->handleMessage({{u"event"_s, u"closeWindow"_s}});
    EXPECT_EQ(closes, 1);
    delete guide;
  }
}

TEST_F(GuideE2eTest, WithoutATokenTheAddressCarriesNone) {
  token.clear();
  const RequestContext signedOut =
      vn::test::awaitTask(GuideWidget::guideServiceStateInterceptor(GuideWidget::guideUrl(page), {}));
  EXPECT_FALSE(signedOut.url.contains(u"token"_s)) << signedOut.url.toStdString();
  token = u"t-1"_s;
  const RequestContext signedIn = vn::test::awaitTask(GuideWidget::guideServiceStateInterceptor(signedOut.url, {}));
  EXPECT_TRUE(signedIn.url.contains(u"#/guide?"_s)) << signedIn.url.toStdString();
  EXPECT_TRUE(signedIn.url.endsWith(u"&token=t-1"_s)) << signedIn.url.toStdString();
  // Another site's page is never handed the token.
  const RequestContext elsewhere =
      vn::test::awaitTask(GuideWidget::guideServiceStateInterceptor(u"https://elsewhere.example/#/guide"_s, {}));
  EXPECT_FALSE(elsewhere.url.contains(u"token"_s)) << elsewhere.url.toStdString();
}

TEST_F(GuideE2eTest, TheFirstStartGoesToSignInThenTheGuideOpensOnceEvenForTwoCallers) {
  int betaChecks = 0;
  GuideWidget::installSteps([&] { ++betaChecks; });
  // Fresh preferences: the sign-in page comes first, and with no guide due the beta invitation
  // is watched for.
  vn::test::awaitTask(GuideHelper::installGuide(page));
  EXPECT_EQ(GuideWidget::openGuide(), nullptr);
  EXPECT_EQ(betaChecks, 1);
  EXPECT_TRUE(log.contains(u"[guide_vm] [installGuide] checking if login guide needs to be shown - needShow: false"_s));

  vn::test::awaitTask(GuideHelper::setNeedSwitchLoginPage());
  auto first = std::make_shared<QCoro::Task<>>(GuideHelper::installGuide(page));
  auto second = std::make_shared<QCoro::Task<>>(GuideHelper::installGuide(page));
  ASSERT_TRUE(vn::test::waitUntil([&] { return first->isReady() && second->isReady(); }, kWaitMs));
  EXPECT_EQ(window->findChildren<GuideWidget*>().size(), 1);
  EXPECT_TRUE(log.contains(u"[guide_vm] [installGuide] checking if login guide needs to be shown - needShow: true"_s));
  EXPECT_EQ(vn::test::awaitTask(SharedPreferencesUtils::getData(GuideHelper::installGuideKey())), QVariant(true));
  EXPECT_FALSE(vn::test::awaitTask(GuideHelper::checkNeedFirstInstallGuide()));
  // The caller that opened the guide holds the invitation back until the guide closes; the other
  // found no guide due and watched for it.
  EXPECT_EQ(betaChecks, 2);
  GuideWidget* guide = window->findChild<GuideWidget*>();
  ASSERT_NE(guide, nullptr);
  guide->handleMessage({{u"event"_s, u"closeGuide"_s}});
  EXPECT_TRUE(vn::test::waitUntil([&] { return betaChecks == 3; }, kWaitMs));
  GuideWidget::installSteps();
}

}  // namespace guide_e2e
