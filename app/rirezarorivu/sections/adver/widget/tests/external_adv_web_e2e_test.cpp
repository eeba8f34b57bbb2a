// An outside network's ad in a real web view on the back-end stand-in's "/baidu-adv.html": its
// address carries the placement and the common page parameters, its close bar comes after a
// second and closes it once, and of what the page sends only "openUrl" (checked as an ad's own
// link) and "writeLog" are heard: everything else is dropped and the page gets no token.
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

#include "../../../webview/tests/bridge_settings.h"
#include "advert_op_utils.h"
#include "backend_standin_process.h"
#include "external_adv_web.h"
#include "manual_time_source.h"
#include "pexa_ssl_cert.h"
#include "pexa_theme.h"
#include "recording_logger.h"
#include "rire_dedodir_webview.h"
#include "theme_utils.h"
#include "time_source.h"
#include "vn_logger.h"
#include "wait_until.h"
#include "web_channel_handle.h"
#include "web_page_services.h"

using namespace Qt::Literals::StringLiterals;

namespace external_adv_web_e2e {

const bool kViewsPrepared = [] {
  RireDedodir::prepareProcess();
  return true;
}();

// An upper bound for real page loads, not a delay: each wait ends as soon as its condition holds.
constexpr int kWaitMs = 30000;

// The tests share one back-end process and one folder, while the window, the controller and the
// recorded lists are new for each test.
class ExternalAdvWebE2e : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    _dir = std::make_unique<QTemporaryDir>();
    _standin = std::make_unique<vn::backend::BackendStandinProcess>(QString::fromUtf8(VN_BACKEND_STANDIN_PATH),
                                                                    _dir->path(), QStringList{u"web=https"_s});
  }
  static void TearDownTestSuite() {
    // The process ends before the folder it was given is removed.
    _standin.reset();
    _dir.reset();
  }
  void SetUp() override {
    ASSERT_TRUE(kViewsPrepared);
    QFile ca(_standin->caPem());
    ASSERT_TRUE(ca.open(QIODevice::ReadOnly));
    PexaSslCert::setDeploymentRoots(ca.readAll());
    _standin->reset();
    // reports() reads the back end's call log, so the calls of an earlier test must not be left in
    // it.
    _standin->clearLog();
    web = _standin->authority(u"web"_s);
    // One host fills all three roles. As the page's host is itself a bridge host, the events
    // dropped in the last test cannot be put down to an unknown host, and its https links pass the
    // check for ad links.
    ASSERT_TRUE(writeBridgeSettings(_dir->filePath(u"install-settings.ini"_s),
                                    {{u"web_pages/bridge_hosts"_s, web},
                                     {u"client_web/host"_s, web},
                                     {u"ads/link_hosts"_s, web}}));
    WebPageServices::reset();
    WebPageServices& services = WebPageServices::instance();
    services.language = [] { return u"en_US"_s; };
    // A token the app's own pages would be given: the outside page must never see it.
    services.accessToken = []() -> QCoro::Task<QString> { co_return u"outside-must-not-see"_s; };
    WebChannelEvent::resetForTest();
    AdvertOpUtils::services().openBrowser = [this](QUrl url) -> QCoro::Task<> {
      opened << url.toString();
      co_return;
    };
    VnLogger::setImpl(&log);
    window = std::make_unique<QWidget>();
    window->resize(400, 300);
    // The window owns the theme and the layout through Qt's parent relation. The light mode is the
    // value that the page later reports as its theme.
    new PexaTheme(window.get(), ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true);
    new QVBoxLayout(window.get());
    // Without margins the ad starts at the window's corner, so positions in the ad can be used
    // directly on the photograph of the window.
    window->layout()->setContentsMargins(0, 0, 0, 0);
    window->show();
  }
  void TearDown() override {
    // The window takes the ad and its web view with it while the services and the logger are still
    // installed. The events this leaves behind are then handled before those are removed.
    window.reset();
    QCoreApplication::processEvents();
    AdvertOpUtils::resetServices();
    VnLogger::setImpl(nullptr);
    WebPageServices::reset();
    vn::toolkit::installTimeSource(nullptr);
    qunsetenv("VN_INSTALL_SETTINGS");
  }
  ExternalAdvWeb* place(const QString& placement) {
    // The window becomes the ad's parent and deletes it, so a test must not. The callback counts
    // the closes that reach the owner.
    auto* ad = new ExternalAdvWeb(placement, controller, [this] { ++closes; }, window.get());
    window->layout()->addWidget(ad);
    return ad;
  }
  QList<QJsonObject> reports(const QString& event) const {
    QList<QJsonObject> found;
    for (const QJsonObject& call : _standin->calls()) {
      // Keeps only what the outside page itself reported under that event name, not the other
      // requests of the back end's log.
      if (call.value(u"route"_s) == u"webtest"_s && call.value(u"page"_s) == u"baidu-adv"_s &&
          call.value(u"event"_s) == event) {
        found << call.value(u"data"_s).toObject();
      }
    }
    return found;
  }
  void act(const QJsonObject& action) {
    _standin->command({{u"cmd"_s, u"webtest.action"_s}, {u"action"_s, action}, {u"page"_s, u"baidu-adv"_s}});
  }
  void post(const QString& event, const QJsonObject& data = {}) {
    // The page sends its messages as one JSON text with the event and its data; for "pay" without
    // data that is {"data":{},"event":"pay"}.
    const QJsonObject message{{u"event"_s, event}, {u"data"_s, data}};
    act({{u"kind"_s, u"post"_s}, {u"text"_s, QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact))}});
  }

  static inline std::unique_ptr<QTemporaryDir> _dir;
  static inline std::unique_ptr<vn::backend::BackendStandinProcess> _standin;
  QString web;
  vn::test::RecordingLogger log;
  std::unique_ptr<QWidget> window;
  std::shared_ptr<ExternalAdvWebController> controller = std::make_shared<ExternalAdvWebController>();
  QStringList opened;
  int closes = 0;
};

TEST_F(ExternalAdvWebE2e, ThePageGetsThePlacementAndTheCloseBarComesAfterASecondAndClosesOnce) {
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  // Installed before the ad is placed, so the second until the close bar appears runs on this
  // clock and a slow page load uses up none of it.
  vn::toolkit::installTimeSource(clock);
  ExternalAdvWeb* ad = place(u"demo-third-1"_s);
  EXPECT_EQ(controller->view(), ad);
  ASSERT_TRUE(vn::test::waitUntil([this] { return !reports(u"params"_s).isEmpty(); }, kWaitMs));
  const QJsonObject params = reports(u"params"_s).last();
  QStringList names;
  for (const QJsonValue& name : params.value(u"names"_s).toArray()) names << name.toString();
  // The whole list is compared, so a further parameter, such as a token, would fail the test.
  EXPECT_EQ(names, (QStringList{u"ylhPlacementId"_s, u"theme"_s, u"lang"_s}));
  EXPECT_EQ(params.value(u"values"_s).toObject().value(u"ylhPlacementId"_s).toString(), u"demo-third-1"_s);
  EXPECT_EQ(params.value(u"values"_s).toObject().value(u"theme"_s).toString(), u"light"_s);
  EXPECT_TRUE(ad->address().startsWith(u"https://"_s + web + u"/baidu-adv.html?ylhPlacementId=demo-third-1&theme=light&lang="_s))
      << ad->address().toStdString();
  ASSERT_NE(ad->webview(), nullptr);
  EXPECT_EQ(ad->webview()->objectName(), u"ExternalAdvWebWebview"_s);
  EXPECT_TRUE(ad->webview()->isVisible());

  clock->advance(999);
  EXPECT_FALSE(ad->isCloseShown());
  EXPECT_FALSE(ad->closeBar()->isVisible());
  clock->advance(1);
  EXPECT_TRUE(ad->isCloseShown());
  ASSERT_TRUE(ad->closeBar()->isVisible());
  // 4 from the top and the right, 30 high.
  EXPECT_EQ(ad->closeBar()->geometry().top(), 4);
  // QRect::right() is the last column inside, left + width - 1. In an ad 400 wide the last column
  // is 399, and a gap of 4 puts the bar's edge at 395.
  EXPECT_EQ(ad->closeBar()->geometry().right(), ad->width() - 1 - 4);
  EXPECT_EQ(ad->closeBar()->height(), 30);
  // Photographed: the page's own dark text below the bar, the half-black veil of the bar over
  // the white page.
  QImage shot;
  // The bar covers rows 4 to 33, so from row 40 on only the page is searched.
  const QRect below(0, 40, ad->width(), ad->height() - 40);
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        // The page paints at a time of its own, so every try takes a new picture. One dark point
        // is enough, and every second row and column is looked at.
        shot = window->grab().toImage();
        for (int y = below.top(); y < below.bottom(); y += 2) {
          for (int x = below.left(); x < below.right(); x += 2) {
            if (shot.pixelColor(x, y).lightness() < 80) return true;
          }
        }
        return false;
      },
      kWaitMs))
      << "the page never painted";
  if (!qEnvironmentVariableIsEmpty("VN_AD_SHOT")) shot.save(qEnvironmentVariable("VN_AD_SHOT"));
  // Taken at half the bar's height, three pixels in from its left edge. Half black over white has
  // a lightness of about 127, so the bounds of 90 and 170 rule out both a bare page and a solid
  // bar.
  const QColor veil = shot.pixelColor(ad->closeBar()->geometry().topLeft() + QPoint(3, 15));
  EXPECT_GT(veil.lightness(), 90) << veil.name().toStdString();
  EXPECT_LT(veil.lightness(), 170) << veil.name().toStdString();

  auto* link = ad->closeBar()->findChild<QLabel*>(u"externalAdCloseLink"_s);
  ASSERT_NE(link, nullptr);
  QTest::mouseClick(link, Qt::LeftButton);
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(ad->isPageShown());
  EXPECT_FALSE(ad->webview()->isVisible());
  EXPECT_FALSE(ad->closeBar()->isVisible());
  // The ad is already closed, so a second close through the controller must not reach the owner
  // again.
  controller->handleClose();
  EXPECT_EQ(closes, 1);
  // The owner's end disposes the page and forgets it.
  controller->dispose();
  EXPECT_EQ(ad->webview(), nullptr);
  EXPECT_EQ(controller->view(), nullptr);
  // With no view left, a close has nothing to act on and the count stays at 1.
  controller->handleClose();
  EXPECT_EQ(closes, 1);
}

TEST_F(ExternalAdvWebE2e, AnEmptyPlacementIsSentEmptyNeverAsNull) {
  EXPECT_EQ(ExternalAdvWeb::pageAddress(QString()), u"https://"_s + web + u"/baidu-adv.html?ylhPlacementId="_s);
  // Encoded, the "&" and "=" stay part of the value; left as they are, they would start a second
  // parameter.
  EXPECT_EQ(ExternalAdvWeb::pageAddress(u"a&b=c"_s), u"https://"_s + web + u"/baidu-adv.html?ylhPlacementId=a%26b%3Dc"_s);
  place(QString());
  ASSERT_TRUE(vn::test::waitUntil([this] { return !reports(u"params"_s).isEmpty(); }, kWaitMs));
  // Comparing JSON values is strict: a null, a missing member and the text "null" would all fail
  // here.
  EXPECT_EQ(reports(u"params"_s).last().value(u"values"_s).toObject().value(u"ylhPlacementId"_s), QJsonValue(u""_s));
}

TEST_F(ExternalAdvWebE2e, OnlyOpenUrlAndWriteLogOfTheOutsidePageAreHeard) {
  ExternalAdvWeb* ad = place(u"demo-third-1"_s);
  ASSERT_TRUE(vn::test::waitUntil([this] { return !reports(u"params"_s).isEmpty(); }, kWaitMs));
  const QString origin = u"https://"_s + web;
  const QString allowed = origin + u"/ad-track/5?a=1"_s;
  // Each event carries a link that openUrl would accept, so it is the event's name that gets it
  // dropped and not its address.
  for (const QString& event : {u"getClientToken"_s, u"pay"_s, u"closeWindow"_s, u"jumpLocalPage"_s, u"inAppJump"_s}) {
    post(event, {{u"url"_s, allowed}});
  }
  post(u"openUrl"_s, {{u"url"_s, allowed}});
  // The next three links each fail on another point: the right host without https, a local file,
  // and https to a host that is not listed.
  post(u"openUrl"_s, {{u"url"_s, QString(u"http://"_s + web + u"/ad-track/6"_s)}});
  post(u"openUrl"_s, {{u"url"_s, u"file:///etc/passwd"_s}});
  post(u"openUrl"_s, {{u"url"_s, u"https://elsewhere.example/x"_s}});
  // Clicks the page's own button, so one link comes from the page's script and not from a message
  // made up here.
  act(QJsonObject{{u"kind"_s, u"eval"_s}, {u"script"_s, u"document.getElementById('openAd').click()"_s}});
  post(u"writeLog"_s, {{u"level"_s, u"info"_s}, {u"message"_s, u"outside ad says hello"_s}});

  // Waits for both kinds of permitted message before anything is counted, because the page's
  // messages arrive one by one in real time.
  ASSERT_TRUE(vn::test::waitUntil(
      [&] { return opened.size() >= 2 && log.contains(u"[web_channel_event][writeLog]outside ad says hello"_s); },
      kWaitMs))
      << log.lines().join(u"\n"_s).toStdString();
  // Two links and no more: the posted one and the button's. The other three are the refused lines
  // counted below.
  EXPECT_EQ(opened, (QStringList{allowed, origin + u"/ad-track/0?from=outside-ad"_s}));
  for (const QString& event : {u"getClientToken"_s, u"pay"_s, u"closeWindow"_s, u"jumpLocalPage"_s, u"inAppJump"_s}) {
    EXPECT_EQ(log.matching(u"[webview_bridge] dropped "_s + event + u" from "_s + origin).size(), 1) << event.toStdString();
  }
  EXPECT_EQ(log.matching(u"[advertisement] [handleLocalJump] refused "_s).size(), 3);
  EXPECT_TRUE(log.contains(u"[advertisement] [handleLocalJump] refused file "_s));
  EXPECT_TRUE(log.contains(u"[advertisement] [handleLocalJump] refused https elsewhere.example"_s));
  // "closeWindow" closed nothing, and nothing answered the page.
  EXPECT_EQ(closes, 0);
  EXPECT_TRUE(ad->isPageShown());
  EXPECT_TRUE(reports(u"getClientToken"_s).isEmpty());

  // The page asking for the token itself: dropped, and it reports that no token came.
  act(QJsonObject{{u"kind"_s, u"navigate"_s}, {u"url"_s, QString(ad->address() + u"&probe=token"_s)}});
  ASSERT_TRUE(vn::test::waitUntil([this] { return !reports(u"token"_s).isEmpty(); }, kWaitMs));
  // The page has to report false outright; a report without the member would not be equal.
  EXPECT_EQ(reports(u"token"_s).last().value(u"received"_s), QJsonValue(false));
  // One line is from the message posted earlier and one from the page's own request.
  EXPECT_EQ(log.matching(u"[webview_bridge] dropped getClientToken from "_s + origin).size(), 2);
  EXPECT_TRUE(reports(u"getClientToken"_s).isEmpty());
  // The token must not leak through the log either, whichever line it might be in.
  for (const QString& line : log.lines()) EXPECT_FALSE(line.contains(u"outside-must-not-see"_s)) << line.toStdString();
}

}  // namespace external_adv_web_e2e
