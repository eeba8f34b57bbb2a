// The international sign-in page against the regional front on the stand-in back end: what a tap
// stores and opens, the busy state while a browser answer is processed, and "copy link".

#include <QtCore/QDate>
#include <QtCore/QTemporaryDir>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include "box_store.h"
#include "checkbox/pexa_checkbox.h"
#include "config_rpc/service_config_port.h"
#include "fake_service_config_port.h"
#include "guide_helper.h"
#include "launch_page.h"
#include "localization_scope.h"
#include "opened_addresses.h"
#include "overseas_login_page.h"
#include "pexa_theme.h"
#include "provider_scope.h"
#include "region_e2e_fixture.h"
#include "text/multi_l10n_widget.h"
#include "shared_preferences_utils.h"
#include "show_guide_notifier.h"
#include "store_folder_provider.h"
#include "theme_utils.h"
#include "toast/base_toast.h"
#include "toast/toast_widget.h"
#include "vn_config.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Each test gets its own store folder, configuration port and window. The port stays reachable
// through the fixture, so a test can look at what the page wrote without going through the code
// that wrote it.
class OverseasLoginPageTest : public region_test::ApiManagerE2eTest {
 protected:
  void SetUp() override {
    ApiManagerE2eTest::SetUp();
    const QString dir = storeDir.path();
    // The path is captured by value, so the provider does not depend on the fixture still being
    // there. The folder is set before a page is opened, because the page reads stored choices.
    StoreFolderProvider::set([dir] { return dir; });
    BoxStore::share().setBaseFolder(dir);
    SharedPreferencesUtils::setStoreEnabled(true);
    port = std::make_shared<FakeServiceConfigPort>();
    installServiceConfigPort(port);
    window = std::make_unique<QWidget>();
    window->resize(1000, 700);
    new PexaTheme(window.get(), ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true);
  }
  void TearDown() override {
    // The window goes first, taking the page with it, so no page is left to react while the
    // notifier, the configuration and the stores under it are reset.
    window.reset();
    ApiManager::isLoggingInNotifier().setValue(false);
    // Closed while the fake port is still installed; the port is removed only afterwards.
    vn::test::awaitTask(VNConfig::share().close());
    installServiceConfigPort(nullptr);
    // The boxes are closed before the base folder is cleared. The directory itself still exists
    // here, as storeDir is destroyed with the fixture after TearDown.
    vn::test::awaitTask(BoxStore::share().closeAll());
    BoxStore::share().setBaseFolder({});
    StoreFolderProvider::set({});
    ApiManagerE2eTest::TearDown();
  }
  // The page is a child of the window, which deletes it unless a test does so earlier. Showing the
  // window and running the events once lets the page be laid out before it is measured or tapped.
  OverseasLoginPage* open() {
    auto* page = new OverseasLoginPage(window.get());
    page->setGeometry(window->rect());
    window->show();
    QCoreApplication::processEvents();
    return page;
  }
  static void tap(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

  // Built with the fixture, before SetUp, so the English texts are in force when a page is
  // created.
  const LocalizationScope english{vn::l10n::Locale(u"en")};
  QTemporaryDir storeDir;
  std::shared_ptr<FakeServiceConfigPort> port;
  std::unique_ptr<QWidget> window;
};

TEST_F(OverseasLoginPageTest, ATapStoresTheChoiceAndOpensTheInternationalAddress) {
  OpenedAddresses browser;
  OverseasLoginPage* page = open();
  EXPECT_EQ(page->titleLabel()->text(), u"Login and register an account"_s);
  EXPECT_EQ(page->buttonLabel()->text(), u"Login Now"_s);
  EXPECT_EQ(page->loginButton()->height(), OverseasLoginPage::kButtonHeight);
  EXPECT_LE(page->loginButton()->width(), OverseasLoginPage::kColumnWidth);
  // The box has to be ticked before the next tap, which is meant to untick it; tapping too early
  // could do the opposite.
  ASSERT_TRUE(vn::test::waitUntil([&] { return page->autoLogin(); }, 3000));

  // Unticking alone stores nothing.
  tap(page->autoLoginBox());
  EXPECT_FALSE(page->autoLogin());
  EXPECT_FALSE(port->has(u"base"_s, u"autologin"_s));

  // Puts a text into the error line first, so that finding it empty at the end proves that the tap
  // cleared it.
  ApiManager::showLoginError();
  EXPECT_EQ(page->errorLabel()->text(), u"Connection failed, retry later"_s);
  tap(page->loginButton());
  ASSERT_TRUE(vn::test::waitUntil([&] { return !browser.opened.isEmpty(); }, 10'000));
  const QString url = vn::test::awaitTask(ApiManager::getCurrentWebLoginUrl());
  ASSERT_FALSE(url.isEmpty());
  // Comparing the whole list also proves that one tap opens one address, not two.
  EXPECT_EQ(browser.opened, QStringList{url});
  EXPECT_EQ(port->get(u"base"_s, u"autologin"_s), u"0"_s);
  // A null and an empty QString compare equal, so this accepts either form of "no account".
  EXPECT_EQ(port->get(u"base"_s, u"auto_account"_s), QString());
  // The same choice read back through the configuration class, to show that the stored "0" is
  // understood as off.
  EXPECT_FALSE(vn::test::awaitTask(VNConfig::share().getAutoLogin()));
  EXPECT_EQ(page->errorLabel()->text(), QString()) << "the tap clears the error line";
}

TEST_F(OverseasLoginPageTest, WhileLoggingInTheButtonReadsLoggingInAndIgnoresTaps) {
  OpenedAddresses browser;
  OverseasLoginPage* page = open();
  ApiManager::isLoggingInNotifier().setValue(true);
  // Read straight after the notifier changes, with no event loop in between, so the button has to
  // follow it synchronously.
  EXPECT_EQ(page->buttonLabel()->text(), u"Logging in..."_s);
  EXPECT_EQ(page->loginButton()->cursor().shape(), Qt::ArrowCursor);
  tap(page->loginButton());
  // Nothing is expected to happen, so there is no condition to wait for; the fixed pause gives a
  // wrongly accepted tap time to show itself.
  QTest::qWait(300);
  EXPECT_TRUE(browser.opened.isEmpty());
  EXPECT_FALSE(port->has(u"base"_s, u"autologin"_s));
  ApiManager::isLoggingInNotifier().setValue(false);
  EXPECT_EQ(page->buttonLabel()->text(), u"Login Now"_s);
  EXPECT_EQ(page->loginButton()->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(OverseasLoginPageTest, CopyLinkCopiesTheAddressTheButtonOpens) {
  OverseasLoginPage* page = open();
  // The address is built once and kept; the copy must give that one.
  const QString url = vn::test::awaitTask(ApiManager::getCurrentWebLoginUrl());
  const auto recognizer = page->copyLine()->recognizerOf(u"copyLink"_s);
  ASSERT_TRUE(recognizer && recognizer->onTap);
  // The link is a span inside a line of text, so its recognizer is called directly instead of
  // working out where to click.
  recognizer->onTap();
  const bool copied = vn::test::waitUntil([&] { return QGuiApplication::clipboard()->text() == url; }, 5000);
  ASSERT_TRUE(copied) << QGuiApplication::clipboard()->text().toStdString() << " vs " << url.toStdString();
  // Without this an empty address would match an empty clipboard and the test would pass with
  // nothing copied.
  EXPECT_FALSE(url.isEmpty());
  ASSERT_TRUE(vn::test::waitUntil(
      [] { return BaseToast::toastWidget() != nullptr && BaseToast::toastWidget()->options().message == u"Copied"_s; },
      3000));
}

// On a fresh installation the sign-in page comes before the install guide and records that it
// has; once the guide has been shown it records nothing.
TEST_F(OverseasLoginPageTest, TheFirstStartRecordsTheSignInPageWhileTheGuideIsDue) {
  for (const bool guideShown : {false, true}) {
    SCOPED_TRACE(guideShown ? "guide shown" : "fresh install");
    ASSERT_TRUE(vn::test::awaitTask(SharedPreferencesUtils::setData(GuideHelper::installGuideKey(), guideShown)));
    // The stores live through both rounds, so the record made in the first has to be removed or
    // the second would find it.
    vn::test::awaitTask(SharedPreferencesUtils::deleteData(GuideHelper::switchLoginPageKey()));
    // Created before the page, so that the notifier can already be found while the page starts.
    ProviderScope scope({ProviderEntry::of<ShowGuideNotifier>(u"ShowGuideNotifier"_s)});
    OverseasLoginPage* page = open();
    auto* notifier = ProviderScope::maybeRead<ShowGuideNotifier>();
    ASSERT_NE(notifier, nullptr);
    // The check of the guide runs asynchronously; what the page records can be judged only after
    // it has finished.
    ASSERT_TRUE(vn::test::waitUntil([&] { return notifier->isChecked(); }, 3000));
    const auto recorded = [] {
      return vn::test::awaitTask(SharedPreferencesUtils::getData(GuideHelper::switchLoginPageKey()));
    };
    if (guideShown) {
      // The page's step after its first frame has run by now.
      QCoreApplication::processEvents();
      QCoreApplication::processEvents();
      EXPECT_FALSE(recorded().isValid()) << recorded().toString().toStdString();
    } else {
      ASSERT_TRUE(vn::test::waitUntil([&] { return recorded() == QVariant(true); }, 3000));
      EXPECT_FALSE(vn::test::awaitTask(GuideHelper::checkNeedSwitchLoginPage())) << "the next start skips the sign-in";
      EXPECT_TRUE(vn::test::awaitTask(GuideHelper::checkNeedFirstInstallGuide())) << "and the guide is still due";
    }
    // The page has to go before the provider scope, which ends with this round, and before the
    // next round puts another page into the same window.
    delete page;
  }
}

TEST(LaunchPageTest, ShowsTheLogoTheFilingNumberAndThisYear) {
  const LocalizationScope english{vn::l10n::Locale(u"en")};
  LaunchPage page;
  page.resize(800, 600);
  page.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(page.copyrightLine()->text(), u"Copyright © "_s + QString::number(QDate::currentDate().year()) + u" Tarvel"_s);
  EXPECT_TRUE(page.filingLine()->text().startsWith(u"ICP Filing"_s));
  EXPECT_GT(page.logo()->y() + page.logo()->height(), 0);
  // QRect's bottom is the last row inside, y + height - 1: a logo at y 10 with height 20 ends at
  // 29, so a footer at 30 passes.
  EXPECT_LT(page.logo()->geometry().bottom(), page.filingLine()->y()) << "the logo sits above the footer";
  EXPECT_GE(page.copyrightLine()->y(), page.filingLine()->geometry().bottom());
}

}  // namespace
