// A page whose certificate no one trusts: the prompt over the app's router, what each answer
// does to the page and the setting, and no prompt while certificates are not checked.
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWebEngineCore/QWebEnginePage>

#include <memory>

#include "app_localizations.h"
#include "backend_standin_process.h"
#include "button/pexa_button.h"
#include "dialog/pexa_alert_dialog_footer.h"
#include "dialog/pexa_alert_dialog_header.h"
#include "l10n.h"
#include "pexa_router.h"
#include "rire_dedodir_theme_cover.h"
#include "rire_dedodir_webview.h"
#include "web_engine_test_setup.h"
#include "router_kit_bridge.h"
#include "router_test_support.h"
#include "webview_certificate_prompt.h"
#include "webview_option_utils.h"

using namespace Qt::Literals::StringLiterals;
using namespace router_test;

namespace {

using web_engine_test::kPageWaitMs;
using web_engine_test::kPrepared;

class WebviewCertificateTest : public RouterTest {
 protected:
  static void SetUpTestSuite() {
    _dir = std::make_unique<QTemporaryDir>();
    _standin = std::make_unique<vn::backend::BackendStandinProcess>(QString::fromUtf8(VN_BACKEND_STANDIN_PATH),
                                                                    _dir->path(), QStringList{u"bad=untrusted"_s});
  }
  static void TearDownTestSuite() {
    _standin.reset();
    _dir.reset();
  }
  void SetUp() override {
    ASSERT_TRUE(kPrepared);
    RouterTest::SetUp();
    RouterKitBridge::install();
    delegate = makeDelegate({u"/root"_s});
    base = shown(delegate, *delegate->getPages().first());
    WebviewCertificatePrompt::services().context = [this] { return base; };
    WebviewCertificatePrompt::services().setCertiVerification = [this](bool on) {
      writes.append(on);
      return true;
    };
    _standin->clearLog();
  }
  void TearDown() override {
    if (view) view->webview_dispose();
    view.reset();
    settle();
    WebviewCertificatePrompt::resetServicesForTest();
    RouterTest::TearDown();
  }

  static QString page(const QString& name) { return u"https://"_s + _standin->authority(u"bad"_s) + u"/webtest/"_s + name; }

  void open(const QString& name, bool ignoreCertificateErrors = false) {
    WebViewOption option = WebviewOptionUtils::buildWebViewOption(base, page(name + u".html"_s));
    option.ignoreCertificateErrors = ignoreCertificateErrors;
    view.reset(RireDedodir::createWebview(std::move(option), base));
    view->setGeometry(0, 0, 800, 600);
    view->show();
  }
  PexaAlertDialogFooter* footer() const { return window->findChild<PexaAlertDialogFooter*>(); }
  bool prompted() const {
    const AppLocalizations& texts = getLocalizations(nullptr);
    for (PexaAlertDialogHeader* header : window->findChildren<PexaAlertDialogHeader*>()) {
      if (header->options().title.value_or(QString()) == texts.webviewCertLoadFailedTitle()) return true;
    }
    return false;
  }
  bool reported(const QString& name) const {
    for (const QJsonObject& call : _standin->calls()) {
      if (call.value(u"route"_s) == u"webtest"_s && call.value(u"page"_s) == name) return true;
    }
    return false;
  }
  RireDedodirWebView* inner() const {
    if (auto* cover = qobject_cast<ThemeCoverWebview*>(view.get())) return cover->inner();
    return qobject_cast<RireDedodirWebView*>(view.get());
  }
  static void press(QWidget* button) {
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    settle();
  }

  static inline std::unique_ptr<QTemporaryDir> _dir;
  static inline std::unique_ptr<vn::backend::BackendStandinProcess> _standin;
  PexaRouterDelegate* delegate = nullptr;
  QWidget* base = nullptr;
  std::unique_ptr<IWebviewPlatform> view;
  QList<bool> writes;
};

TEST_F(WebviewCertificateTest, CancelKeepsTheFailedPageAndTheSetting) {
  open(u"cancelled"_s);
  ASSERT_TRUE(vn::test::waitUntil([this] { return prompted(); }, kPageWaitMs));
  const AppLocalizations& texts = getLocalizations(nullptr);
  ASSERT_NE(footer(), nullptr);
  EXPECT_EQ(footer()->cancelButton()->options().text, texts.cancel());
  EXPECT_EQ(footer()->sureButton()->options().text, texts.skipAdd());
  press(footer()->cancelButton());
  EXPECT_FALSE(vn::test::waitUntil([this] { return reported(u"cancelled"_s); }, 1500));
  EXPECT_TRUE(writes.isEmpty());
  EXPECT_EQ(inner()->recreations(), 0);
}

TEST_F(WebviewCertificateTest, IgnoreTurnsCheckingOffAndTheSameWidgetLoadsThePage50msLater) {
  open(u"ignored"_s);
  ASSERT_TRUE(vn::test::waitUntil([this] { return prompted(); }, kPageWaitMs));
  QWidget* before = inner();
  press(footer()->sureButton());
  EXPECT_EQ(writes, QList<bool>{false});
  EXPECT_TRUE(inner()->option()->ignoreCertificateErrors);
  clock->advance(49);
  EXPECT_EQ(inner()->recreations(), 0);
  clock->advance(1);
  EXPECT_EQ(inner()->recreations(), 1);
  EXPECT_EQ(inner(), before);
  ASSERT_TRUE(vn::test::waitUntil([this] { return reported(u"ignored"_s); }, kPageWaitMs));
}

TEST_F(WebviewCertificateTest, UnansweredFor30sThePageIsRefusedAndALaterIgnoreStillTurnsCheckingOff) {
  open(u"unanswered"_s);
  ASSERT_TRUE(vn::test::waitUntil([this] { return prompted(); }, kPageWaitMs));
  clock->advance(30000);
  settle();
  EXPECT_FALSE(vn::test::waitUntil([this] { return reported(u"unanswered"_s); }, 1500));
  EXPECT_TRUE(prompted()) << "the dialog stays";
  press(footer()->sureButton());
  EXPECT_EQ(writes, QList<bool>{false});
  clock->advance(100);
  EXPECT_EQ(inner()->recreations(), 0) << "the page was already told no";
}

TEST_F(WebviewCertificateTest, WithCheckingOffBeforehandThePageLoadsWithoutAPrompt) {
  open(u"unchecked"_s, true);
  ASSERT_TRUE(vn::test::waitUntil([this] { return reported(u"unchecked"_s); }, kPageWaitMs));
  EXPECT_FALSE(prompted());
  EXPECT_TRUE(writes.isEmpty());
}

}  // namespace
