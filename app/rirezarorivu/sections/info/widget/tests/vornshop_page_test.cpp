// The shop page on the back-end stand-in: its header, the account site's token sign-in that sends
// the view on to the experience page, the cover until the page has loaded, and a bridge that
// handles nothing.
#include <QtCore/QFile>
#include <QtCore/QJsonObject>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <memory>

#include "../../../webview/tests/web_engine_test_setup.h"
#include "app_localizations.h"
#include "backend_standin_process.h"
#include "install_settings.h"
#include "kit/kit_text.h"
#include "l10n.h"
#include "pexa_ssl_cert.h"
#include "pexa_theme.h"
#include "pexa_web_page_container.h"
#include "rire_dedodir_webview.h"
#include "stack_page/pexa_page_header.h"
#include "theme_utils.h"
#include "vornshop_page.h"
#include "wait_until.h"
#include "web_page_services.h"
#include "web_view_utils.h"
#include "webview_page_loading.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using web_engine_test::kPageWaitMs;
using web_engine_test::kPrepared;

class VornShopPageTest : public ::testing::Test {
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
    QFile ca(_standin->caPem());
    ASSERT_TRUE(ca.open(QIODevice::ReadOnly));
    PexaSslCert::setDeploymentRoots(ca.readAll());
    _standin->reset();
    _standin->clearLog();
    const QString web = _standin->authority(u"web"_s);
    QFile settings(_dir->filePath(u"install-settings.ini"_s));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const QString text = u"[client_web]\nhost="_s + web + u"\n[account_web]\nhost="_s + web + u"\n[web_console]\nhost="_s +
                         web + u"\n[web_pages]\nbridge_hosts="_s + web +
                         u"\n[account_centre]\nshop_experience_path=/client/experience\n"_s;
    settings.write(text.toUtf8());
    settings.close();
    qputenv("VN_INSTALL_SETTINGS", settings.fileName().toUtf8());
    WebPageServices::reset();
    WebPageServices::instance().refreshedToken = []() -> QCoro::Task<QString> { co_return u"tok"_s; };
    window = std::make_unique<QWidget>();
    window->resize(800, 600);
    new PexaTheme(window.get(), ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true);
  }
  void TearDown() override {
    window.reset();
    WebPageServices::reset();
    qunsetenv("VN_INSTALL_SETTINGS");
    PexaSslCert::reset();
  }
  static QList<QJsonObject> reports(const QString& event, const QString& pageName) {
    QList<QJsonObject> found;
    for (const QJsonObject& call : _standin->calls()) {
      if (call.value(u"route"_s) == u"webtest"_s && call.value(u"event"_s) == event &&
          call.value(u"page"_s).toString() == pageName) {
        found << call;
      }
    }
    return found;
  }

  std::unique_ptr<QWidget> window;
  static inline std::unique_ptr<QTemporaryDir> _dir;
  static inline std::unique_ptr<vn::backend::BackendStandinProcess> _standin;
};

TEST_F(VornShopPageTest, TheTokenSignInSendsTheViewToTheExperiencePageUnderItsCover) {
  const QString origin = u"https://"_s + _standin->authority(u"web"_s);
  EXPECT_EQ(VornShopPage::experienceAddress(), origin + u"/client/experience"_s);
  EXPECT_EQ(VornShopPage::address(),
            origin + u"/login/token-login?url="_s + WebViewUtils::encodeUriComponent(origin + u"/client/experience"_s));

  auto* shop = new VornShopPage(window.get());
  VornShopPage& page = *shop;
  page.resize(800, 600);
  ASSERT_NE(page.container()->header(), nullptr);
  EXPECT_EQ(page.container()->header()->titleText()->options().text, l10n().vornshop());
  EXPECT_TRUE(page.stack()->isLoading());
  EXPECT_TRUE(page.stack()->cover()->isVisibleTo(window.get()));
  window->show();

  // The page's reports arrive in any order.
  ASSERT_TRUE(vn::test::waitUntil(
      [] { return !reports(u"session"_s, u"experience"_s).isEmpty() && !reports(u"location"_s, u"experience"_s).isEmpty(); },
      kPageWaitMs));
  const QList<QJsonObject> locations = reports(u"location"_s, u"experience"_s);
  ASSERT_FALSE(locations.isEmpty());
  EXPECT_EQ(locations.first().value(u"data"_s).toString(), origin + u"/client/experience"_s);
  // The experience page is not the client pages' shop page: it is handed no token of ours.
  const QJsonObject session = reports(u"session"_s, u"experience"_s).first().value(u"data"_s).toObject();
  EXPECT_TRUE(session.contains(u"_token_"_s));
  EXPECT_FALSE(session.value(u"_token_"_s).toBool());
  ASSERT_TRUE(vn::test::waitUntil([&page] { return !page.stack()->isLoading(); }, kPageWaitMs));
  EXPECT_FALSE(page.stack()->cover()->isVisibleTo(window.get()));
  ASSERT_NE(page.controller(), nullptr);

  // The picture: the header's title above the page, which shows its own text.
  const QImage shot = window->grab().toImage();
  if (const QByteArray folder = qgetenv("VN_SHOT_DIR"); !folder.isEmpty()) {
    shot.save(QString::fromUtf8(folder) + u"/vornshop_page.png"_s);
  }
  const int headerBottom = page.container()->header()->geometry().bottom();
  const auto distinctColours = [&shot](int top, int bottom) {
    QSet<QRgb> seen;
    for (int y = top; y < bottom; y += 2) {
      for (int x = 0; x < shot.width(); x += 2) seen.insert(shot.pixel(x, y));
    }
    return seen.size();
  };
  EXPECT_GT(distinctColours(0, headerBottom), 4) << "a blank header";
  EXPECT_GT(distinctColours(headerBottom + 1, shot.height()), 4) << "a blank page";
}

TEST_F(VornShopPageTest, TheSignInSendsNobodyToAnotherSite) {
  // Through a page of the stand-in: the sign-in answers a foreign address with 400 and no redirect.
  auto* shop = new VornShopPage(window.get());
  VornShopPage& page = *shop;
  page.resize(800, 600);
  window->show();
  ASSERT_TRUE(vn::test::waitUntil([] { return !reports(u"session"_s, u"experience"_s).isEmpty(); }, kPageWaitMs));
  ASSERT_NE(page.controller(), nullptr);
  _standin->command({{u"cmd"_s, u"webtest.action"_s},
                     {u"action"_s, QJsonObject{{u"kind"_s, u"eval"_s},
                                               {u"script"_s, u"fetch('/login/token-login?url=' + encodeURIComponent("
                                                             u"'https://elsewhere.example/x'), {redirect: 'manual'})"
                                                             u".then(function (r) { navigator.sendBeacon('/webtest/report',"
                                                             u" JSON.stringify({page: 'experience', event: 'foreign',"
                                                             u" data: {status: r.status}})); })"_s}}},
                     {u"page"_s, u"experience"_s}});
  ASSERT_TRUE(vn::test::waitUntil([] { return !reports(u"foreign"_s, u"experience"_s).isEmpty(); }, kPageWaitMs));
  EXPECT_EQ(reports(u"foreign"_s, u"experience"_s).first().value(u"data"_s).toObject().value(u"status"_s).toInt(), 400);
}

}  // namespace
