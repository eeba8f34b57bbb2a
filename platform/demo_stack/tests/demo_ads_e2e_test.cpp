// The ads on the app on the demo stack under a virtual display, signed in to the demo account: the
// main window asks the stand-in back end for the home position's campaigns with the account's
// user id, loads the picture the chosen ad names and shows it in the home page's ad slot, and a
// click opens the ad's track link in the browser (with no browser to be found, a toast says the link
// could not be opened and gives its address), while a plain http link opens nothing; the end of a
// session opens its ad pop-up, whose ticked close holds it back for seven days.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QProcess>
#include <QtCore/QThread>
#include <QtCore/QDateTime>
#include <QtCore/QRegularExpression>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include "demo_app_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class DemoAdsE2eTest : public vn::test::DemoAppTest {
 protected:
  // The colour the stand-in gives the home position's picture.
  static constexpr QRgb kHomePictureColour = 0xFF8D3B9E;

  // A command to the stand-in back end's control socket.
  bool backendCtl(const QJsonObject& command) const {
    QProcess process;
    process.start(QString::fromUtf8(VN_PROGRAM_DIR) + u"/vn-backend-ctl"_s,
                  {u"--socket"_s, stackState().value(u"backend"_s).toObject().value(u"control"_s).toString(),
                   QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact))});
    process.waitForFinished(20000);
    return process.exitCode() == 0 && process.readAllStandardOutput().contains("\"ok\":true");
  }
  // The browser the app finds: BROWSER names `program`, which records what it opened in the
  // test's browser folder.
  void useBrowser(const QString& program) {
    QDir().mkpath(filePath(u"browser"_s));
    environment.insert(u"BROWSER"_s, program);
    environment.insert(u"VN_BROWSER_STANDIN_DIR"_s, filePath(u"browser"_s));
  }
  // A click on the home page's ad of the signed-in demo user.
  // Once the ad is in its place: its picture on the window and its area the same at two looks in a
  // row. The ad is named as soon as it is made, and a click taken at its first area while the home
  // page still lays out (the picture coming in, the notice bar above) can land beside it.
  void clickTheHomeAd(const QString& title = u"Home ad for the demo user"_s) {
    std::optional<ShownText> ad;
    QRect before;
    ASSERT_TRUE(vn::test::waitUntil(
        [&] {
          const QImage shown = mainWindow().second;
          const bool pictured =
              !shown.isNull() &&
              vn::test::countPixels(shown, [](QRgb p) { return vn::test::nearColor(p, kHomePictureColour, 6); }) > 2000;
          ad = find(shownTexts(), title);
          const QRect now = ad ? ad->area : QRect();
          const bool settled = pictured && ad.has_value() && now == before;
          before = now;
          return settled;
        },
        60000))
        << joined(shownTexts()).toStdString();
    click(ad->area.center());
  }
  // The toast saying a link could not be opened, in either language.
  std::optional<ShownText> notOpenedToast() const {
    const QList<ShownText> texts = shownTexts();
    for (const QString& text : {u"无法打开链接"_s, u"Could not open the link"_s}) {
      if (std::optional<ShownText> found = find(texts, text)) return found;
    }
    return std::nullopt;
  }
  // What the app's console says of an ad's click and of the browser it looked for: whether the
  // click reached the ad, and where the link went.
  QString adClickLines() const {
    QFile console(runtimeDir() + u"/app-console.log"_s);
    if (!console.open(QIODevice::ReadOnly)) return u"(no console)"_s;
    QStringList kept;
    for (const QByteArray& line : console.readAll().split('\n')) {
      if (line.contains("[advertisement]") || line.contains("[ad_widget]") || line.contains("web browser") ||
          line.contains("VN_UIKIT_HOME")) {
        kept << QString::fromUtf8(line);
      }
    }
    return kept.isEmpty() ? u"(nothing)"_s : kept.join(u'\n');
  }
  // How many of the back end's calls hold `needle`.
  int backendCount(const QByteArray& needle) const {
    QFile calls(runtimeDir() + QStringLiteral("/backend/calls.jsonl"));
    if (!calls.open(QIODevice::ReadOnly)) return 0;
    return int(calls.readAll().count(needle));
  }
  // Clicks the first of `wanted` the main window shows.
  bool clickText(const QStringList& wanted) const {
    std::optional<ShownText> found;
    const bool shown = vn::test::waitUntil(
        [&] {
          for (const QString& text : wanted) {
            if ((found = find(shownTexts(), text)).has_value()) return true;
          }
          return false;
        },
        30000);
    if (shown) click(found->area.center());
    return shown;
  }
  // A question's confirm button (painted) is the filled primary-blue one right of the middle.
  bool clickConfirm() const {
    QPoint confirm;
    const bool found = vn::test::waitUntil(
        [&] {
          const QImage asked = mainWindow().second;
          if (asked.isNull()) return false;
          const auto blue = [&](int x, int y) {
            const QRgb p = asked.pixel(x, y);
            return qBlue(p) > 200 && qRed(p) < 110 && qGreen(p) > 80 && qGreen(p) < 160;
          };
          for (int y = asked.height() * 2 / 5; y < asked.height() * 4 / 5 && confirm.isNull(); y += 2) {
            int first = -1, last = -1;
            for (int x = asked.width() / 2; x < asked.width() * 4 / 5; ++x) {
              if (!blue(x, y)) continue;
              if (first < 0) first = x;
              last = x;
            }
            if (first >= 0 && last - first > 40 && blue((first + last) / 2, y + 8)) confirm = QPoint((first + last) / 2, y + 8);
          }
          return !confirm.isNull();
        },
        20000);
    if (found) click(confirm);
    return found;
  }
};

TEST_F(DemoAdsE2eTest, TheHomePageShowsTheDemoUsersHomeAdFromTheBackEndAndOpensItInTheBrowser) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  // The system browser as the app finds it with no desktop's opener: BROWSER names the stand-in.
  useBrowser(QString::fromUtf8(VN_BROWSER_STANDIN_PATH));
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  signIn(password);
  if (HasFatalFailure()) return;

  ASSERT_TRUE(vn::test::waitUntil(
      [&] { return backendLogged(R"("position":"VN_UIKIT_HOME","query":"displayed=1&userid=300001")"); }, 60000))
      << "the home position's campaigns were not asked for with the user id";
  ASSERT_TRUE(vn::test::waitUntil([&] { return backendLogged(R"("file":"VN_UIKIT_HOME-190x88.png")"); }, 30000))
      << "the chosen ad's picture was not loaded";

  // The picture shows on the main window: the stand-in draws the home key in white on its colour.
  QImage picture;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        picture = mainWindow().second;
        return !picture.isNull() &&
               vn::test::countPixels(picture, [](QRgb p) { return vn::test::nearColor(p, kHomePictureColour, 6); }) > 2000;
      },
      30000))
      << "no home ad on the main window";
  vn::test::saveScreen(picture, u"DemoAdsE2eTest_home"_s);

  // A click on it opens its track link, with the click parameters and no token, in the browser
  // (the stand-in, named by BROWSER), and counts the click.
  clickTheHomeAd();
  if (HasFatalFailure()) return;
  QString opened;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        QFile calls(filePath(u"browser/browser-calls.jsonl"_s));
        if (!calls.open(QIODevice::ReadOnly)) return false;
        opened = QJsonDocument::fromJson(calls.readLine()).object().value(u"url"_s).toString();
        return !opened.isEmpty();
      },
      30000))
      << "the browser was not asked to open the ad; " << consoleTail().toStdString();
  const QString backend = stackState().value(u"backend"_s).toObject().value(u"authority"_s).toString();
  EXPECT_EQ(opened, u"https://"_s + backend +
                        u"/ad-track/90012?media_id=900120&position_id=0&banner_id=90012&userid=300001"_s);
  EXPECT_FALSE(opened.contains(u"token"_s, Qt::CaseInsensitive));
  // The browser took it: nothing says otherwise.
  QThread::msleep(1000);
  EXPECT_FALSE(notOpenedToast().has_value()) << joined(shownTexts()).toStdString();
}

// With no browser to be found (BROWSER names a program that is not there, and the desktop has no
// opener), the click tells the user, in the app's language, that the link could not be opened,
// and gives its address.
TEST_F(DemoAdsE2eTest, AnAdNoBrowserCouldOpenIsToldToTheUserWithItsAddress) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  useBrowser(filePath(u"no-browser-here"_s));
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  signIn(password);
  if (HasFatalFailure()) return;
  clickTheHomeAd();
  if (HasFatalFailure()) return;
  std::optional<ShownText> told;
  ASSERT_TRUE(vn::test::waitUntil([&] { return (told = notOpenedToast()).has_value(); }, 20000))
      << "nothing told the user (the window as it was: "
      << vn::test::saveScreen(mainWindow().second, u"DemoAdsE2eTest_linkNotOpenedMissing"_s).toStdString()
      << "); what the app logged of the click: " << adClickLines().toStdString()
      << "; shown: " << joined(shownTexts()).toStdString();
  vn::test::saveScreen(mainWindow().second, u"DemoAdsE2eTest_linkNotOpened"_s);
  const QString backend = stackState().value(u"backend"_s).toObject().value(u"authority"_s).toString();
  // The whole address, so the user can open it by hand.
  EXPECT_TRUE(told->text.endsWith(u"https://"_s + backend +
                                  u"/ad-track/90012?media_id=900120&position_id=0&banner_id=90012&userid=300001"_s))
      << told->text.toStdString();
  // Written in the language the home page shows.
  const bool chinese = find(shownTexts(), u"远程协助"_s).has_value();
  EXPECT_TRUE(told->text.startsWith(chinese ? u"无法打开链接"_s : u"Could not open the link"_s)) << told->text.toStdString();
  EXPECT_FALSE(QFile::exists(filePath(u"browser/browser-calls.jsonl"_s)));
}

// A sign-out tells the ad slots that nobody is signed in: the home page's and the top bar's ads
// are asked for again without the user id, and the home page shows the signed-out ad.
TEST_F(DemoAdsE2eTest, SigningOutReloadsTheHomeAndTopBarAdsAsSignedOut) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  signIn(password);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(vn::test::waitUntil([&] { return find(shownTexts(), u"Home ad for the demo user"_s).has_value(); }, 60000))
      << joined(shownTexts()).toStdString();
  ASSERT_TRUE(vn::test::waitUntil(
      [&] { return backendLogged(R"("position":"VN_MAC_SEARCH","query":"displayed=1&userid=300001")"); }, 60000))
      << "the top bar's ad was not asked for signed in";
  const QByteArray homeSignedOut = R"("position":"VN_UIKIT_HOME","query":"displayed=1")";
  const QByteArray searchSignedOut = R"("position":"VN_MAC_SEARCH","query":"displayed=1")";
  const int homeBefore = backendCount(homeSignedOut);
  const int searchBefore = backendCount(searchSignedOut);

  ASSERT_TRUE(clickText({u"设置"_s, u"Settings"_s})) << joined(shownTexts()).toStdString();
  ASSERT_TRUE(clickText({u"账号管理"_s, u"Account"_s})) << joined(shownTexts()).toStdString();
  ASSERT_TRUE(clickText({u"退出登录"_s, u"Logout"_s})) << joined(shownTexts()).toStdString();
  ASSERT_TRUE(clickConfirm()) << "no sign-out question";

  EXPECT_TRUE(vn::test::waitUntil([&] { return backendCount(homeSignedOut) > homeBefore; }, 60000))
      << "the home ad was not asked for again signed out; " << consoleTail().toStdString();
  EXPECT_TRUE(vn::test::waitUntil([&] { return backendCount(searchSignedOut) > searchBefore; }, 60000))
      << "the top bar's ad was not asked for again signed out; " << consoleTail().toStdString();
  // Back on the home page (the sign-out leaves the settings open).
  ASSERT_TRUE(clickText({u"远程协助"_s, u"Remote assistance"_s})) << joined(shownTexts()).toStdString();
  EXPECT_TRUE(vn::test::waitUntil([&] { return find(shownTexts(), u"Home ad (signed out)"_s).has_value(); }, 60000))
      << joined(shownTexts()).toStdString();
  EXPECT_FALSE(find(shownTexts(), u"Home ad for the demo user"_s).has_value());
  vn::test::saveScreen(mainWindow().second, u"DemoAdsE2eTest_signedOut"_s);
}

// A device-ID connection's connecting screen (the core scripted to leave it connecting) shows the
// waiting ad of the demo user: the session engine asks the back end for it (its ad preferences
// kept by the main window) and shows its picture, loaded from the back end, in the screen's slot.
TEST_F(DemoAdsE2eTest, ADeviceIdConnectionShowsTheWaitingAdOnItsConnectingScreen) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  // The core answers the connection with nothing yet, so the screen stays connecting.
  const QString scenarios = filePath(u"connecting.jsonl"_s);
  {
    QFile rules(scenarios);
    ASSERT_TRUE(rules.open(QIODevice::WriteOnly));
    rules.write(R"({"fn":"connect_plugin","name":"hang"})" "\n");
  }
  environment.insert(u"VN_CORE_STANDIN_SCENARIOS"_s, scenarios);
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  signIn(password);
  if (HasFatalFailure()) return;

  // The partner's device ID typed into the home page's field (the first one below "远程协助他人",
  // its hint drawn, not a label), then Return.
  std::optional<ShownText> heading;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        heading = find(shownTexts(), u"远程协助他人"_s);
        return heading.has_value();
      },
      30000))
      << joined(shownTexts()).toStdString();
  click(QPoint(heading->area.left() + 100, heading->area.bottom() + 40));
  ASSERT_EQ(xdotool({u"type"_s, u"--delay"_s, u"40"_s, u"639104725"_s}), 0);
  ASSERT_EQ(xdotool({u"key"_s, u"Return"_s}), 0);

  qint64 session = 0;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] { return (session = sessionWindow(u"remoteScreen?remoteId=k639104725&pluginType=0"_s)) != 0; }, 30000))
      << "no session window; " << consoleTail().toStdString();
  ASSERT_TRUE(vn::test::waitUntil(
      [&] { return backendLogged(R"("position":"VN_UIKIT_REMOTE_WAITINGAD","query":"displayed=1&userid=300001")"); },
      60000))
      << "the waiting ad was not asked for; " << consoleTail().toStdString();
  std::optional<ShownText> ad;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] { return (ad = find(shownTexts(session), u"VN_UIKIT_REMOTE_WAITINGAD for the demo user"_s)).has_value(); },
      30000))
      << "no waiting ad on the connecting screen: " << joined(shownTexts(session)).toStdString();
  EXPECT_EQ(ad->area.size(), QSize(280, 152));
  EXPECT_TRUE(vn::test::waitUntil([&] { return backendLogged(R"("file":"VN_UIKIT_REMOTE_WAITINGAD-280x152.png")"); }, 30000))
      << "the waiting ad's picture was not loaded; " << consoleTail(200).toStdString();

  // The session engine's ad preferences are the main window's: the frequency configuration it
  // fetched before the load is kept there.
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        const ScriptRun kept = ctl({u"invoke"_s, u"--from"_s, QString::number(session), u"0"_s,
                                    u"shared_preferences_get_data"_s,
                                    uR"({"shared_preferences_key":"config_adver_schedule_limit_300001"})"_s});
        return kept.out.contains(u"expire_time"_s);
      },
      20000))
      << "the frequency configuration is not in the main window's preferences";

  // The screen as the user sees it, with the picture the stand-in drew for the position.
  const ScriptRun grabbed = ctl({u"invoke"_s, QString::number(session), u"testSeamGrab"_s, u"{}"_s});
  QImage screen;
  for (const QJsonValue& png : QJsonDocument::fromJson(grabbed.out.toUtf8()).array()) {
    const QImage picture =
        QImage::fromData(QByteArray::fromBase64(png.toObject().value(u"$bytes"_s).toString().toLatin1()), "PNG");
    if (picture.width() > screen.width()) screen = picture;
  }
  ASSERT_FALSE(screen.isNull()) << grabbed.err.toStdString();
  vn::test::saveScreen(screen, u"DemoAdsE2eTest_waitingAd"_s);
  const QRect slot = ad->area.intersected(screen.rect());
  ASSERT_FALSE(slot.isEmpty());
  // The stand-in's picture writes the position's key in white; a picture that did not load shows
  // the grey placeholder instead.
  EXPECT_GT(vn::test::countPixels(
                screen, [](QRgb p) { return qRed(p) > 235 && qGreen(p) > 235 && qBlue(p) > 235; },
                slot.adjusted(4, 24, -4, -4)),
            200)
      << "the ad's picture is drawn in its slot";
}

// An ad whose link is plain http, even to this host, opens nothing when clicked: the browser is
// never asked and the refusal names only the scheme and the host.
TEST_F(DemoAdsE2eTest, AHomeAdWithAnHttpLinkOpensNothingWhenClicked) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  QDir().mkpath(filePath(u"browser"_s));
  environment.insert(u"BROWSER"_s, QString::fromUtf8(VN_BROWSER_STANDIN_PATH));
  environment.insert(u"VN_BROWSER_STANDIN_DIR"_s, filePath(u"browser"_s));
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  const QString backend = stackState().value(u"backend"_s).toObject().value(u"authority"_s).toString();
  const QJsonObject campaign = QJsonDocument::fromJson(QStringLiteral(R"({"campaign_id":9601,"is_valid":true,
      "effective_time":"1700000000","expire_time_ts":"0","position":{"position_id":0,"position_key":"VN_UIKIT_HOME"},
      "is_loop":true,"advertisements":[{"advertisement_id":96011,"campaign_id":9601,"title":"Home ad with a plain link",
        "level":1,"is_valid":true,"is_external":false,"target":"_blank","track_url":"http://%1/ad-track/96011?a=1",
        "landing_url":"","effective_time_ts":"0","expire_time_ts":"0","rules":[],
        "medias":[{"media_id":960110,"position_id":0,"banner_id":96011,"content_type":"image","width":190,"height":88,
                   "media_url":"https://%1/ad-media/VN_UIKIT_HOME-190x88.png"}]}]})").arg(backend).toUtf8()).object();
  ASSERT_FALSE(campaign.isEmpty());
  ASSERT_TRUE(backendCtl({{u"cmd"_s, u"ads.set"_s}, {u"position"_s, u"VN_UIKIT_HOME"_s},
                          {u"campaigns"_s, QJsonArray{campaign}}}));
  openApp();
  signIn(password);
  if (HasFatalFailure()) return;

  clickTheHomeAd(u"Home ad with a plain link"_s);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(vn::test::waitUntil([&] { return consoleHas("[advertisement] [handleLocalJump] refused http 127.0.0.1"); }, 30000))
      << "the plain link was not refused; " << consoleTail().toStdString();
  EXPECT_FALSE(consoleHas("/ad-track/96011")) << "the refused link is not logged whole";
  // Give a wrongly opened link its time to reach the browser.
  QThread::msleep(1500);
  EXPECT_FALSE(QFile::exists(filePath(u"browser/browser-calls.jsonl"_s))) << "the browser was asked to open something";
}

// The end of a session as the user ends it (quit entry, Confirm) opens the session-end ad pop-up;
// ticked "do not remind" then closed, it asks the main window to hold the position for seven days.
TEST_F(DemoAdsE2eTest, ASessionsEndOpensItsAdPopUpAndATickedCloseHoldsItForSevenDays) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  const QString backend = stackState().value(u"backend"_s).toObject().value(u"authority"_s).toString();
  const QJsonObject campaign = QJsonDocument::fromJson(QStringLiteral(R"({"campaign_id":9701,"is_valid":true,
      "effective_time":"1700000000","expire_time_ts":"0","position":{"position_id":0,"position_key":"VN_UIKIT_REMOTE_END"},
      "is_loop":true,"advertisements":[{"advertisement_id":97011,"campaign_id":9701,"title":"Session end ad",
        "level":1,"is_valid":true,"is_external":false,"target":"_blank","track_url":"https://%1/ad-track/97011",
        "landing_url":"","effective_time_ts":"0","expire_time_ts":"0","rules":[],
        "medias":[{"media_id":970110,"position_id":0,"banner_id":97011,"content_type":"image","width":440,"height":240,
                   "media_url":"https://%1/ad-media/VN_UIKIT_HOME-190x88.png"}]}]})").arg(backend).toUtf8()).object();
  ASSERT_FALSE(campaign.isEmpty());
  ASSERT_TRUE(backendCtl({{u"cmd"_s, u"ads.set"_s}, {u"position"_s, u"VN_UIKIT_REMOTE_END"_s},
                          {u"campaigns"_s, QJsonArray{campaign}}}));
  openApp();
  signIn(password);
  if (HasFatalFailure()) return;
  // A session of the live host, ended as the user ends it: the quit entry, then the question's Confirm.
  const auto endASession = [&] {
    LiveHost live;
    openLiveHost(u"400800-18"_s, u"100000017"_s, live);
    if (HasFatalFailure()) return;
    ASSERT_EQ(ctl({u"invoke"_s, QString::number(live.session), u"InnerClosePlugin"_s,
                   uR"({"remoteId":"100000017","pluginType":0})"_s})
                  .code,
              0);
    std::optional<ShownText> neverAsk;
    ASSERT_TRUE(vn::test::waitUntil(
        [&] {
          const QList<ShownText> texts = shownTexts(live.session);
          neverAsk = find(texts, u"不再询问"_s);
          if (!neverAsk) neverAsk = find(texts, u"Never Ask Again"_s);
          return neverAsk.has_value();
        },
        30000));
    const auto blue = [](QRgb p) { return qBlue(p) > 200 && qRed(p) < 120 && qGreen(p) < 170; };
    QRect button;
    ASSERT_TRUE(vn::test::waitUntil(
        [&] {
          const QImage asked = display.grabWindow(live.xid);
          const QRect row(neverAsk->area.right(), neverAsk->area.top() - 20, 480, neverAsk->area.height() + 40);
          button = QRect();
          for (int y = row.top(); y <= row.bottom(); ++y) {
            for (int x = row.left(); x <= row.right(); ++x) {
              if (asked.rect().contains(x, y) && blue(asked.pixel(x, y))) button |= QRect(x, y, 1, 1);
            }
          }
          return button.width() > 40 && button.height() > 20;
        },
        10000));
    const QString sessionId = QString::number(live.xid);
    ASSERT_EQ(xdotool({u"windowfocus"_s, u"--sync"_s, sessionId}), 0);
    ASSERT_EQ(xdotool({u"mousemove"_s, u"--window"_s, sessionId, QString::number(button.center().x()),
                       QString::number(button.center().y()), u"click"_s, u"1"_s}),
              0);
    EXPECT_TRUE(vn::test::waitUntil([&] { return display.findWindows(u"400800-18"_s).isEmpty(); }, 30000))
        << "the session window is still on screen";
  };
  endASession();
  if (HasFatalFailure()) return;

  qint64 popup = 0;
  ASSERT_TRUE(vn::test::waitUntil([&] { return (popup = sessionWindow(u"Advertising"_s)) != 0; }, 30000))
      << "no ad pop-up after the session ended; " << consoleTail(60).toStdString();
  // The pop-up as the user sees it: the stand-in's picture with the bar of "7天不再提醒" and "关闭广告".
  std::optional<ShownText> remind;
  std::optional<ShownText> close;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        const QList<ShownText> texts = shownTexts(popup);
        remind = find(texts, u"7天不再提醒"_s);
        close = find(texts, u"关闭广告"_s);
        return remind && close;
      },
      30000))
      << joined(shownTexts(popup)).toStdString();
  QList<quint32> windows;
  ASSERT_TRUE(vn::test::waitUntil([&] { return !(windows = display.findWindows(u"Advertising"_s)).isEmpty(); }, 10000));
  const quint32 xid = windows.first();
  QImage shown;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        shown = display.grabWindow(xid);
        return !shown.isNull() && vn::test::countPixels(shown, [](QRgb p) { return vn::test::nearColor(p, kHomePictureColour, 6); }) > 20000;
      },
      30000))
      << "the pop-up's picture is not drawn";
  vn::test::saveScreen(shown, u"DemoAdsE2eTest_sessionEndPopUp"_s);
  EXPECT_EQ(shown.size(), QSize(440, 240));
  EXPECT_GT(vn::test::countPixels(shown, [](QRgb p) { return qRed(p) > 235 && qGreen(p) > 235 && qBlue(p) > 235; },
                                  close->area),
            20)
      << "the close link's white letters";

  const QString id = QString::number(xid);
  const auto clickPopUp = [&](QPoint at) {
    xdotool({u"windowfocus"_s, u"--sync"_s, id});
    return xdotool({u"mousemove"_s, u"--window"_s, id, QString::number(at.x()), QString::number(at.y()), u"click"_s, u"1"_s});
  };
  ASSERT_EQ(clickPopUp(remind->area.center()), 0);
  QThread::msleep(300);
  const qint64 before = QDateTime::currentMSecsSinceEpoch();
  ASSERT_EQ(clickPopUp(close->area.center()), 0);
  EXPECT_TRUE(vn::test::waitUntil([&] { return sessionWindow(u"Advertising"_s) == 0; }, 20000)) << "the pop-up stays open";
  // The main window holds the position for seven days from the close.
  qint64 deadline = 0;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        const ScriptRun kept = ctl({u"invoke"_s, u"0"_s, u"shared_preferences_get_data"_s,
                                    uR"({"shared_preferences_key":"VN_UIKIT_REMOTE_END_deadLine_300001"})"_s});
        const QRegularExpressionMatch number = QRegularExpression(u"(\\d{13})"_s).match(kept.out);
        deadline = number.hasMatch() ? number.captured(1).toLongLong() : 0;
        return deadline != 0;
      },
      20000))
      << "no re-show deadline was stored; " << consoleTail(40).toStdString();
  EXPECT_GE(deadline, before + 604800000LL - 5000);
  EXPECT_LE(deadline, QDateTime::currentMSecsSinceEpoch() + 604800000LL);

  // The next session's end opens no pop-up and does not even ask the back end for its ad.
  const int asked = backendCount(R"("position":"VN_UIKIT_REMOTE_END")");
  EXPECT_GE(asked, 1);
  endASession();
  if (HasFatalFailure()) return;
  QThread::msleep(3000);
  EXPECT_EQ(sessionWindow(u"Advertising"_s), 0) << "the pop-up opened again within its seven days";
  EXPECT_TRUE(display.findWindows(u"Advertising"_s).isEmpty());
  EXPECT_EQ(backendCount(R"("position":"VN_UIKIT_REMOTE_END")"), asked);
}

}  // namespace
