// The main window's web destinations on the demo stack as a user meets them: signed in with the
// demo account under a virtual display, the rail's toolkit entry opens the stand-in's toolkit page
// signed in through its client data, and the top bar's message centre opens the web console's
// notices, whose unread-count change and blacklist link reach the app. No log holds the token or
// the client data in the clear (the fixture's leak check and the call log's masking).

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>
#include <QtCore/QRect>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include "demo_app_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class DemoWebPagesE2eTest : public vn::test::DemoAppTest {
 protected:
  // The stand-in's web test reports of `page` under `event`, oldest first.
  QList<QJsonObject> pageReports(const QString& page, const QString& event) const {
    QList<QJsonObject> found;
    QFile calls(runtimeDir() + u"/backend/calls.jsonl"_s);
    if (!calls.open(QIODevice::ReadOnly)) return found;
    for (const QByteArray& line : calls.readAll().split('\n')) {
      const QJsonObject call = QJsonDocument::fromJson(line).object();
      const QJsonObject entry = call.contains(u"route"_s) ? call : call.value(u"entry"_s).toObject();
      if (entry.value(u"route"_s).toString() == u"webtest"_s && entry.value(u"page"_s).toString() == page &&
          entry.value(u"event"_s).toString() == event) {
        found << entry;
      }
    }
    return found;
  }
  bool signedIn(const QString& page) const {
    for (const QJsonObject& report : pageReports(page, u"auth"_s)) {
      if (report.value(u"data"_s).toObject().value(u"ok"_s).toBool()) return true;
    }
    return false;
  }
  void postToPage(const QString& page, const QJsonObject& message) const {
    const QJsonObject action{{u"cmd"_s, u"webtest.action"_s},
                             {u"page"_s, page},
                             {u"action"_s, QJsonObject{{u"kind"_s, u"post"_s},
                                                       {u"text"_s, QString::fromUtf8(QJsonDocument(message).toJson(
                                                                      QJsonDocument::Compact))}}}};
    QProcess ctl;
    ctl.start(QString::fromUtf8(VN_PROGRAM_DIR) + u"/vn-backend-ctl"_s,
              {u"--socket"_s, stackState().value(u"backend"_s).toObject().value(u"control"_s).toString(),
               QString::fromUtf8(QJsonDocument(action).toJson(QJsonDocument::Compact))});
    ASSERT_TRUE(ctl.waitForFinished(20000));
    ASSERT_EQ(ctl.exitCode(), 0) << ctl.readAllStandardError().toStdString();
  }
  void backendCommand(const QJsonObject& command) const {
    QProcess ctl;
    ctl.start(QString::fromUtf8(VN_PROGRAM_DIR) + u"/vn-backend-ctl"_s,
              {u"--socket"_s, stackState().value(u"backend"_s).toObject().value(u"control"_s).toString(),
               QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact))});
    ASSERT_TRUE(ctl.waitForFinished(20000));
    ASSERT_EQ(ctl.exitCode(), 0) << ctl.readAllStandardError().toStdString();
  }
  void clickText(const QStringList& names) {
    std::optional<ShownText> entry;
    ASSERT_TRUE(vn::test::waitUntil(
        [&] {
          const QList<ShownText> texts = shownTexts();
          for (const QString& name : names) {
            if (!entry) entry = find(texts, name);
          }
          return entry.has_value();
        },
        30000))
        << joined(shownTexts()).toStdString();
    click(entry->area.center());
  }
  // Clicks the shown text that is exactly `name` (the rail's "Pexa" is also the start of another item).
  void clickExactText(const QString& name) {
    std::optional<ShownText> entry;
    ASSERT_TRUE(vn::test::waitUntil(
        [&] {
          for (const ShownText& shown : shownTexts()) {
            if (shown.text == name) entry = shown;
          }
          return entry.has_value();
        },
        30000))
        << joined(shownTexts()).toStdString();
    click(entry->area.center());
  }
  // What the stand-in service's configuration holds under `section`/`key`.
  QString serviceConfig(const QString& section, const QString& key) const {
    QProcess serviceCtl;
    serviceCtl.setProcessEnvironment(environment);
    serviceCtl.start(QString::fromUtf8(VN_PROGRAM_DIR) + u"/vn-service-ctl"_s,
                     {QString::fromUtf8(QJsonDocument(QJsonObject{{u"cmd"_s, u"config"_s},
                                                                  {u"section"_s, section},
                                                                  {u"key"_s, key}})
                                            .toJson(QJsonDocument::Compact))});
    if (!serviceCtl.waitForFinished(20000) || serviceCtl.exitCode() != 0) return u"<no answer>"_s;
    return QJsonDocument::fromJson(serviceCtl.readAllStandardOutput()).object().value(u"value"_s).toString();
  }
  // The theme chosen as a user chooses it: the rail's settings, the general page, the mode's
  // label (the main window raised over the app's other windows first).
  void chooseTheme(const QString& zh, const QString& en) {
    xdotool({u"windowraise"_s, QString::number(mainWindow().first)});
    std::optional<ShownText> settings;
    ASSERT_TRUE(vn::test::waitUntil(
        [&] {
          settings.reset();
          for (const ShownText& shown : shownTexts()) {
            if ((shown.text == u"设置"_s || shown.text == u"Settings"_s) &&
                (!settings || shown.area.x() < settings->area.x())) {
              settings = shown;
            }
          }
          return settings.has_value();
        },
        30000));
    click(settings->area.center());
    ASSERT_NO_FATAL_FAILURE(clickExactText(u"常规"_s));
    // The theme is the general page's last section: the page scrolls down to it.
    std::optional<ShownText> mode;
    ASSERT_TRUE(vn::test::waitUntil(
        [&] {
          mode.reset();
          for (const ShownText& shown : shownTexts()) {
            if (shown.text == zh || shown.text == en) mode = shown;
          }
          const std::pair<quint32, QImage> window = mainWindow();
          if (mode && mode->area.bottom() > window.second.height() - 10) {
            xdotool({u"mousemove"_s, u"--window"_s, QString::number(window.first),
                     QString::number(window.second.width() * 2 / 3), QString::number(window.second.height() / 2),
                     u"click"_s, u"5"_s});
            return false;
          }
          return mode.has_value();
        },
        30000))
        << joined(shownTexts()).toStdString();
    xdotool({u"windowraise"_s, QString::number(mainWindow().first)});
    click(mode->area.center());
  }
  // The user's theme choice of the settings ("light", "dark", "system"); the demo starts dark.
  void themeMode(const QString& mode) const {
    const ScriptRun saved = ctl({u"invoke"_s, u"0"_s, u"testSeamThemeMode"_s,
                                 QString::fromUtf8(QJsonDocument(QJsonObject{{u"themeMode"_s, mode}}).toJson(QJsonDocument::Compact))});
    ASSERT_EQ(saved.out.trimmed(), u"true"_s) << saved.err.toStdString();
  }
  // Chooses the tray menu's item `key` as a click on it does (the virtual display has no tray).
  void trayItem(const QString& key) const {
    const ScriptRun chosen = ctl({u"invoke"_s, u"0"_s, u"testSeamTrayItem"_s,
                                  QString::fromUtf8(QJsonDocument(QJsonObject{{u"key"_s, key}}).toJson(QJsonDocument::Compact))});
    ASSERT_EQ(chosen.out.trimmed(), u"true"_s) << "the tray menu has no item " << key.toStdString() << ": "
                                               << chosen.err.toStdString();
  }
  // The main button of a question in the middle of the main window, by its solid blue; photographed.
  bool clickConfirm(const QString& photo) const {
    QPoint confirm;
    QImage asked;
    const bool found = vn::test::waitUntil(
        [&] {
          asked = mainWindow().second;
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
    vn::test::saveScreen(asked, photo);
    if (found) click(confirm);
    return found;
  }
  qsizetype consoleCount(const char* text) const {
    QFile console(runtimeDir() + u"/app-console.log"_s);
    return console.open(QIODevice::ReadOnly) ? console.readAll().count(text) : 0;
  }
  // No line of the back end's call log holds a client data value in the clear.
  void expectClientDataMasked() const {
    QFile calls(runtimeDir() + u"/backend/calls.jsonl"_s);
    ASSERT_TRUE(calls.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(calls.readAll());
    EXPECT_FALSE(QRegularExpression(u"clientData=(?!sha256)[A-Za-z0-9%]"_s).match(text).hasMatch());
  }
  // Signs the demo account in and opens the benefits tab from the account panel's "我的权益" cell
  // (its place given back), waiting until the page is signed in.
  void openBenefitsFromThePanel(QRect* cell) {
    ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
    const QString password = startStack();
    ASSERT_FALSE(password.isEmpty());
    openApp();
    ASSERT_NO_FATAL_FAILURE(signIn(password));
    // The closed panel waits off the window's left edge; open, its cells lie right of the rail.
    const auto shownExactly = [&](const QString& name) -> std::optional<ShownText> {
      std::optional<ShownText> found;
      for (const ShownText& shown : shownTexts()) {
        if (shown.text == name && !found) found = shown;
      }
      return found;
    };
    std::optional<ShownText> account;
    ASSERT_TRUE(vn::test::waitUntil([&] { return (account = shownExactly(u"Demo 演示"_s)).has_value(); }, 30000));
    const auto panelShown = [&] {
      const std::optional<ShownText> benefits = shownExactly(u"我的权益"_s);
      return benefits && benefits->area.left() > account->area.right();
    };
    for (int attempt = 0; attempt < 4 && !panelShown(); ++attempt) {
      click(account->area.center());
      vn::test::waitUntil(panelShown, 10000);
    }
    ASSERT_TRUE(panelShown()) << joined(shownTexts()).toStdString();
    vn::test::waitUntil([] { return false; }, 600);
    *cell = shownExactly(u"我的权益"_s)->area;
    click(cell->center());
    ASSERT_TRUE(vn::test::waitUntil([&] { return signedIn(u"appclient"_s); }, 60000))
        << "the benefits page was not signed in; " << consoleTail().toStdString();
  }
};

TEST_F(DemoWebPagesE2eTest, TheRailsToolkitOpensSignedInWithThisPcsClientData) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  ASSERT_NO_FATAL_FAILURE(signIn(password));
  ASSERT_NO_FATAL_FAILURE(clickText({u"工具包"_s, u"Toolkit"_s}));
  ASSERT_TRUE(vn::test::waitUntil([&] { return signedIn(u"toolkit"_s); }, 60000))
      << "the toolkit page was not signed in; " << consoleTail().toStdString();
  const QJsonObject params = pageReports(u"toolkit"_s, u"params"_s).first().value(u"data"_s).toObject();
  EXPECT_EQ(params.value(u"path"_s).toString(), u"/app.html"_s);
  EXPECT_EQ(params.value(u"names"_s).toArray(),
            (QJsonArray{u"theme"_s, u"lang"_s, u"userid"_s, u"clientData"_s, u"showMarketAdv"_s}));
  EXPECT_EQ(params.value(u"values"_s).toObject().value(u"userid"_s).toString(), u"300001"_s);
  const QJsonObject clientData = params.value(u"decoded"_s).toObject();
  EXPECT_EQ(clientData.value(u"order"_s).toArray(), (QJsonArray{u"lang"_s, u"remoteInfo"_s, u"theme"_s, u"userInfo"_s}));
  EXPECT_EQ(clientData.value(u"remoteOrder"_s).toArray(),
            (QJsonArray{u"clientid"_s, u"cloudStorageIsOpen"_s, u"remoteName"_s, u"remoteid"_s}));
  EXPECT_FALSE(clientData.value(u"remoteInfo"_s).toObject().value(u"clientid"_s).toString().isEmpty());
  EXPECT_TRUE(clientData.value(u"signed"_s).toBool());
  EXPECT_TRUE(consoleHas("[toolkit_page] [webToolkitInterceptor] loading toolkit page - url: https://"));
  EXPECT_FALSE(consoleHas("clientData="));
  expectClientDataMasked();
}

TEST_F(DemoWebPagesE2eTest, TheMessageCentreOpensSignedInAndItsUnreadCountAndBlacklistLinkReachTheApp) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  ASSERT_NO_FATAL_FAILURE(signIn(password));
  ASSERT_NO_FATAL_FAILURE(clickText({u"消息中心"_s, u"Message Center"_s}));
  ASSERT_TRUE(vn::test::waitUntil([&] { return signedIn(u"messages"_s); }, 60000))
      << "the message centre was not signed in; " << consoleTail().toStdString();
  const QJsonObject params = pageReports(u"messages"_s, u"params"_s).first().value(u"data"_s).toObject();
  EXPECT_EQ(params.value(u"names"_s).toArray(), (QJsonArray{u"theme"_s, u"lang"_s, u"userid"_s, QString(), u"type"_s,
                                                            u"alarmMesRemiStatus"_s, u"token"_s}));
  EXPECT_EQ(params.value(u"values"_s).toObject().value(u"type"_s).toString(), u"0"_s);
  EXPECT_EQ(params.value(u"values"_s).toObject().value(u"alarmMesRemiStatus"_s).toString(), u"1"_s);
  // The page's blacklist link opens the settings' blacklist dialog over the stand-in's page.
  postToPage(u"messages"_s, {{u"event"_s, u"inClientJump"_s},
                             {u"data"_s, QJsonObject()},
                             {u"url"_s, u"vncc://blacklist?tab=device"_s}});
  ASSERT_TRUE(vn::test::waitUntil([&] { return signedIn(u"blacklist"_s); }, 60000))
      << "the blacklist page was not opened; " << consoleTail().toStdString();
  const QJsonObject blacklist = pageReports(u"blacklist"_s, u"params"_s).first().value(u"data"_s).toObject();
  EXPECT_EQ(blacklist.value(u"values"_s).toObject().value(u"tab"_s).toString(), u"device"_s);
  EXPECT_EQ(blacklist.value(u"names"_s).toArray(),
            (QJsonArray{u"tab"_s, u"theme"_s, u"lang"_s, u"userid"_s, u"token"_s}));
  expectClientDataMasked();
}

// The first switch-on of the cloud disk shows the guide once, at its first-time size, and keeps
// that it was shown in the service's settings; a later switch-on shows no guide.
TEST_F(DemoWebPagesE2eTest, TheFirstCloudDiskSwitchOnShowsTheGuideOnceAndRemembersIt) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  ASSERT_NO_FATAL_FAILURE(signIn(password));
  ASSERT_NO_FATAL_FAILURE(clickText({u"工具包"_s, u"Toolkit"_s}));
  ASSERT_TRUE(vn::test::waitUntil([&] { return signedIn(u"toolkit"_s); }, 60000))
      << "the toolkit page was not signed in; " << consoleTail().toStdString();
  const QJsonObject switchOn{{u"event"_s, u"openFeature"_s},
                             {u"data"_s, QJsonObject{{u"isOpen"_s, true}, {u"key"_s, u"k1"_s}}}};
  postToPage(u"toolkit"_s, switchOn);
  // The guide's own view refuses the stand-in's self-signed certificate even with checking off,
  // so the app's record of the showing stands for the page.
  const char* shown = "[cloud_storage_guide_dialog] [show] showing the guide 400x456";
  ASSERT_TRUE(vn::test::waitUntil([&] { return consoleCount(shown) == 1; }, 60000))
      << "the cloud disk guide was not shown; " << consoleTail().toStdString();
  ASSERT_TRUE(vn::test::waitUntil([&] { return serviceConfig(u"base"_s, u"cloud_disk_guide"_s) == u"1"_s; }, 20000))
      << "the guide's first showing was not kept: " << serviceConfig(u"base"_s, u"cloud_disk_guide"_s).toStdString();
  postToPage(u"toolkit"_s, switchOn);
  ASSERT_TRUE(vn::test::waitUntil(
      [&] { return consoleCount("\"event\":\"openFeature\"") >= 2; }, 20000));
  EXPECT_FALSE(vn::test::waitUntil([&] { return consoleCount("showing the guide") > 1; }, 8000))
      << "the guide was shown a second time";
  expectClientDataMasked();
}

// A guide whose page the server refuses (401) or cannot serve has nothing of the page to close it:
// the dialog itself then offers a close control, painted over the page, and the user is back on
// the toolkit once it is clicked.
TEST_F(DemoWebPagesE2eTest, AGuideWhosePageDidNotLoadCanBeClosed) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  ASSERT_NO_FATAL_FAILURE(signIn(password));
  ASSERT_NO_FATAL_FAILURE(clickText({u"工具包"_s, u"Toolkit"_s}));
  ASSERT_TRUE(vn::test::waitUntil([&] { return signedIn(u"toolkit"_s); }, 60000))
      << "the toolkit page was not signed in; " << consoleTail().toStdString();
  const auto closeControls = [&] {
    QList<QRect> found;
    for (const ShownText& shown : shownTexts()) {
      if ((shown.text == u"关闭"_s || shown.text == u"Close"_s) && shown.area.size() == QSize(32, 32)) found << shown.area;
    }
    return found;
  };
  const QList<QRect> before = closeControls();
  // The next load of the client pages, the guide's, is refused.
  ASSERT_NO_FATAL_FAILURE(backendCommand({{u"cmd"_s, u"script"_s},
                                          {u"rule"_s, QJsonObject{{u"path"_s, u"/app.html"_s},
                                                                  {u"status"_s, 401},
                                                                  {u"body"_s, u"Unauthorized"_s},
                                                                  {u"times"_s, 1}}}}));
  postToPage(u"toolkit"_s, QJsonObject{{u"event"_s, u"openFeature"_s},
                                       {u"data"_s, QJsonObject{{u"isOpen"_s, true}, {u"key"_s, u"k1"_s}}}});
  ASSERT_TRUE(vn::test::waitUntil([&] { return consoleHas("[cloud_storage_guide_dialog] [show] showing the guide"); }, 60000))
      << consoleTail().toStdString();
  QRect control;
  const bool offered = vn::test::waitUntil(
      [&] {
        for (const QRect& area : closeControls()) {
          if (!before.contains(area)) control = area;
        }
        return !control.isNull();
      },
      60000);
  vn::test::saveScreen(mainWindow().second, u"DemoWebPagesE2eTest_guideShown"_s);
  ASSERT_TRUE(offered) << "the guide whose page did not load offers no way out; " << joined(shownTexts()).toStdString() << "\n"
      << consoleTail().toStdString();
  // The cross is drawn where the window says: light strokes on the dark dialog.
  QImage trapped;
  const bool drawn = vn::test::waitUntil(
      [&] {
        trapped = mainWindow().second;
        return !trapped.isNull() && vn::test::countPixels(trapped, [](QRgb p) { return qGray(p) > 160; }, control) > 12;
      },
      10000);
  vn::test::saveScreen(trapped, u"DemoWebPagesE2eTest_guideNotLoaded"_s);
  ASSERT_TRUE(drawn) << "the close control is not painted";
  click(control.center());
  ASSERT_TRUE(vn::test::waitUntil([&] { return closeControls() == before; }, 20000))
      << "the guide did not close; " << joined(shownTexts()).toStdString();
  const QImage back = mainWindow().second;
  vn::test::saveScreen(back, u"DemoWebPagesE2eTest_guideClosed"_s);
  // The toolkit page shows again where the dialog's cross was.
  int changed = 0;
  for (int y = control.top(); y <= control.bottom(); ++y) {
    for (int x = control.left(); x <= control.right(); ++x) changed += back.pixel(x, y) != trapped.pixel(x, y) ? 1 : 0;
  }
  EXPECT_GT(changed, control.width() * control.height() / 2) << "the guide still shows after its close";
}

// A fresh installation: the first start goes to the sign-in page; once signed in the guide's page
// loads unseen, shows when it reports "success" 3 s later, and closes on its close event.
TEST_F(DemoWebPagesE2eTest, AFreshInstallShowsTheGuideOnceItsPageHasLoadedAfterTheFirstSignIn) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  ASSERT_NO_FATAL_FAILURE(backendCommand({{u"cmd"_s, u"guide.success"_s}, {u"afterMs"_s, 3000}}));
  openApp();
  ASSERT_NO_FATAL_FAILURE(signIn(password));
  ASSERT_TRUE(vn::test::waitUntil([&] { return !pageReports(u"guide"_s, u"params"_s).isEmpty(); }, 60000))
      << "the guide page was never loaded; " << consoleTail().toStdString();
  EXPECT_TRUE(consoleHas("[guide_vm] [installGuide] checking if login guide needs to be shown - needShow: true"));
  const QJsonObject params = pageReports(u"guide"_s, u"params"_s).first().value(u"data"_s).toObject();
  EXPECT_EQ(params.value(u"hash"_s).toString(), u"#/guide"_s);
  EXPECT_EQ(params.value(u"names"_s).toArray(), (QJsonArray{u"theme"_s, u"lang"_s, u"token"_s}));
  EXPECT_TRUE(params.value(u"values"_s).toObject().value(u"token"_s).toBool());
  EXPECT_FALSE(consoleHas("[guide_widget] [success]"));
  ASSERT_TRUE(vn::test::waitUntil([&] { return consoleHas("[guide_widget] [success]"); }, 20000))
      << consoleTail().toStdString();
  ASSERT_NO_FATAL_FAILURE(postToPage(u"guide"_s, QJsonObject{{u"event"_s, u"closeGuide"_s}, {u"data"_s, QJsonObject()}}));
  EXPECT_TRUE(vn::test::waitUntil([&] { return consoleHas("[guide_widget] [close]"); }, 20000)) << consoleTail().toStdString();
  EXPECT_EQ(consoleCount("[guide_widget] [success]"), 1);
}

// Somebody controlled this PC while nobody was signed in: when they leave, the registration
// invitation opens; "do not remind me" writes its silence into the service's configuration.
TEST_F(DemoWebPagesE2eTest, AControllerLeavingWhileSignedOutOpensTheInvitationWhoseNotNowIsStored) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  ASSERT_TRUE(vn::test::waitUntil([&] { return consoleHas("native-rpcclient clientstatus 1"); }, 60000));
  qint64 index = 0;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        const ScriptRun connected = script(u"demo-stack"_s, {u"visitor"_s, u"connect"_s, u"--peer"_s, u"Ann"_s,
                                                             u"--plugin"_s, u"desktop"_s});
        const QJsonObject answer = QJsonDocument::fromJson(connected.out.toUtf8()).object();
        index = answer.value(u"index"_s).toInteger();
        if (connected.code == 0 && answer.value(u"delivered"_s).toInt() > 0) return true;
        if (index > 0) script(u"demo-stack"_s, {u"visitor"_s, u"leave"_s, QString::number(index)});
        return vn::test::waitUntil([] { return false; }, 1000);
      },
      30000));
  ASSERT_GT(index, 0);
  vn::test::waitUntil([] { return false; }, 2000);
  ASSERT_EQ(script(u"demo-stack"_s, {u"visitor"_s, u"leave"_s, QString::number(index)}).code, 0);
  ASSERT_TRUE(vn::test::waitUntil([&] { return !pageReports(u"register-guide"_s, u"params"_s).isEmpty(); }, 60000))
      << "no invitation; " << consoleTail().toStdString();
  const QJsonObject params = pageReports(u"register-guide"_s, u"params"_s).first().value(u"data"_s).toObject();
  EXPECT_EQ(params.value(u"hash"_s).toString(), u"#/register-guide"_s);
  const qint64 before = QDateTime::currentSecsSinceEpoch();
  ASSERT_NO_FATAL_FAILURE(
      postToPage(u"register-guide"_s, QJsonObject{{u"event"_s, u"noPromptLoginTipsDialog"_s}, {u"data"_s, QJsonObject()}}));
  ASSERT_TRUE(vn::test::waitUntil([&] { return serviceConfig(u"base"_s, u"noprompt_guide_login"_s) == u"1"_s; }, 30000))
      << consoleTail().toStdString();
  const qint64 stored = serviceConfig(u"base"_s, u"noprompt_guide_login_Date"_s).toLongLong();
  EXPECT_GE(stored, before - 5);
  EXPECT_LE(stored, QDateTime::currentSecsSinceEpoch() + 5);
}

// The rail's activity item opens the activity short link, which the stand-in sends on to its
// activity page; the page is loaded again each time the item is chosen, and the tab shows it.
TEST_F(DemoWebPagesE2eTest, TheRailsActivityItemOpensTheActivityPageAgainOnEachSelection) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  ASSERT_NO_FATAL_FAILURE(signIn(password));
  const auto activityLoads = [&] {
    qsizetype loads = 0;
    for (const QJsonObject& report : pageReports(u"activity"_s, u"location"_s)) {
      if (report.value(u"data"_s).toString().contains(u"/webtest/activity.html?"_s)) ++loads;
    }
    return loads;
  };
  ASSERT_NO_FATAL_FAILURE(clickExactText(u"Pexa"_s));
  ASSERT_TRUE(vn::test::waitUntil([&] { return activityLoads() >= 1; }, 60000))
      << "the activity page was not loaded; " << consoleTail().toStdString();
  const QUrl loaded(pageReports(u"activity"_s, u"location"_s).last().value(u"data"_s).toString());
  const QUrlQuery query(loaded);
  EXPECT_EQ(query.queryItemValue(u"userid"_s), u"300001"_s);
  EXPECT_FALSE(query.queryItemValue(u"theme"_s).isEmpty());
  EXPECT_FALSE(query.queryItemValue(u"lang"_s).isEmpty());
  // The stand-in's page is white with a dark heading; on the tab it fills most of the window.
  QImage picture;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        picture = mainWindow().second;
        const qsizetype white = vn::test::countPixels(
            picture, [](QRgb pixel) { return vn::test::nearColor(pixel, qRgb(255, 255, 255), 4); });
        const qsizetype ink = vn::test::countPixels(
            picture, [](QRgb pixel) { return vn::test::nearColor(pixel, qRgb(0x1d, 0x21, 0x29), 24); });
        return white > qsizetype(picture.width()) * picture.height() / 2 && ink > 200;
      },
      30000));
  // The demo starts in the dark theme.
  EXPECT_EQ(query.queryItemValue(u"theme"_s), u"dark"_s);
  vn::test::saveScreen(picture, u"DemoWebPages_activity_dark"_s);
  ASSERT_NO_FATAL_FAILURE(clickText({u"工具包"_s, u"Toolkit"_s}));
  vn::test::waitUntil([] { return false; }, 1500);
  EXPECT_EQ(activityLoads(), 1);
  ASSERT_NO_FATAL_FAILURE(clickExactText(u"Pexa"_s));
  EXPECT_TRUE(vn::test::waitUntil([&] { return activityLoads() == 2; }, 30000))
      << "choosing the item again did not reload the page; " << consoleTail().toStdString();
  EXPECT_FALSE(vn::test::waitUntil([&] { return activityLoads() > 2; }, 4000)) << "the page loaded more than once";
  // The light theme loads the page again in it.
  ASSERT_NO_FATAL_FAILURE(themeMode(u"light"_s));
  ASSERT_TRUE(vn::test::waitUntil([&] { return activityLoads() == 3; }, 30000))
      << "the theme change did not reload the page; " << consoleTail().toStdString();
  EXPECT_EQ(QUrlQuery(QUrl(pageReports(u"activity"_s, u"location"_s).last().value(u"data"_s).toString()))
                .queryItemValue(u"theme"_s),
            u"light"_s);
  vn::test::waitUntil([] { return false; }, 1500);
  vn::test::saveScreen(mainWindow().second, u"DemoWebPages_activity_light"_s);
}

// The account panel's benefits cell opens the benefits tab, signed in, with the page's own query.
TEST_F(DemoWebPagesE2eTest, TheAccountPanelsBenefitsOpenTheBenefitsTabSignedIn) {
  QRect cell;
  ASSERT_NO_FATAL_FAILURE(openBenefitsFromThePanel(&cell));
  // The page's own query follows its route inside the fragment.
  ASSERT_FALSE(pageReports(u"appclient"_s, u"location"_s).isEmpty());
  const QUrl loaded(pageReports(u"appclient"_s, u"location"_s).first().value(u"data"_s).toString());
  EXPECT_EQ(loaded.path(), u"/appclient.html"_s);
  const QString fragment = loaded.fragment(QUrl::FullyEncoded);
  ASSERT_TRUE(fragment.startsWith(u"/my-benefits/tool?"_s)) << fragment.toStdString();
  const QUrlQuery query(fragment.section(u'?', 1));
  QStringList names;
  for (const auto& [name, value] : query.queryItems()) names << name;
  ASSERT_GE(names.size(), 4) << fragment.toStdString();
  EXPECT_EQ(names.mid(names.size() - 4), (QStringList{u"platform"_s, u"userid"_s, u"token"_s, u"lang"_s}))
      << fragment.toStdString();
  EXPECT_EQ(query.queryItemValue(u"platform"_s), u"pc"_s);
  EXPECT_EQ(query.queryItemValue(u"userid"_s), u"300001"_s);
  EXPECT_EQ(query.queryItemValue(u"lang"_s), u"zh_CN"_s);
  QImage picture;
  const bool painted = vn::test::waitUntil(
      [&] {
        // The panel stays over the rail's side; the page fills the tab right of it.
        picture = mainWindow().second;
        const QRect page(cell.right() + 40, 80, picture.width() - cell.right() - 40, picture.height() - 80);
        const qsizetype white = vn::test::countPixels(
            picture, [](QRgb pixel) { return vn::test::nearColor(pixel, qRgb(255, 255, 255), 4); }, page);
        const qsizetype ink = vn::test::countPixels(
            picture, [](QRgb pixel) { return vn::test::nearColor(pixel, qRgb(0x1d, 0x21, 0x29), 24); }, page);
        return page.width() > 200 && white > qsizetype(page.width()) * page.height() / 2 && ink > 200;
      },
      30000);
  vn::test::saveScreen(picture, u"DemoWebPages_benefits_dark"_s);
  EXPECT_TRUE(painted) << "the benefits page did not fill the tab";
  EXPECT_EQ(query.queryItemValue(u"theme"_s), u"dark"_s);
  // The light theme loads the page again in it.
  const qsizetype loads = pageReports(u"appclient"_s, u"location"_s).size();
  ASSERT_NO_FATAL_FAILURE(themeMode(u"light"_s));
  ASSERT_TRUE(vn::test::waitUntil([&] { return pageReports(u"appclient"_s, u"location"_s).size() > loads; }, 30000))
      << "the theme change did not reload the page; " << consoleTail().toStdString();
  const QUrl again(pageReports(u"appclient"_s, u"location"_s).last().value(u"data"_s).toString());
  EXPECT_EQ(QUrlQuery(again.fragment(QUrl::FullyEncoded).section(u'?', 1)).queryItemValue(u"theme"_s), u"light"_s);
  vn::test::waitUntil([] { return false; }, 1500);
  vn::test::saveScreen(mainWindow().second, u"DemoWebPages_benefits_light"_s);
}

// The tray's controlled-records item opens the records window signed in; a theme change loads
// its page again in the new theme, and signing out from the tray closes it.
TEST_F(DemoWebPagesE2eTest, TheTraysRecordsItemOpensTheRecordsWindowWhichTheSignOutCloses) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  ASSERT_NO_FATAL_FAILURE(signIn(password));
  ASSERT_NO_FATAL_FAILURE(trayItem(u"controlled_records"_s));
  ASSERT_TRUE(vn::test::waitUntil([&] { return signedIn(u"record"_s); }, 60000))
      << "the records page was not signed in; " << consoleTail().toStdString();
  const QJsonObject params = pageReports(u"record"_s, u"params"_s).first().value(u"data"_s).toObject();
  EXPECT_EQ(params.value(u"path"_s).toString(), u"/subs/vncc-mobile-web/record.html"_s);
  EXPECT_EQ(params.value(u"names"_s).toArray(), (QJsonArray{u"theme"_s, u"lang"_s, u"userid"_s, u"token"_s}));
  // The demo starts in the dark theme.
  EXPECT_EQ(params.value(u"values"_s).toObject().value(u"theme"_s).toString(), u"dark"_s);
  EXPECT_EQ(params.value(u"values"_s).toObject().value(u"userid"_s).toString(), u"300001"_s);
  EXPECT_GT(sessionWindow(u"account-rc-rules"_s), 0);
  // The window is titled with the records' name and is 760 by 680.
  quint32 records = 0;
  ASSERT_TRUE(vn::test::waitUntil([&] { return (records = display.findWindows(u"账号被控记录"_s).value(0)) != 0; }, 30000))
      << "no window titled with the records' name";
  QImage picture;
  const auto pagePainted = [&] {
    xdotool({u"windowraise"_s, QString::number(records)});
    picture = display.grabWindow(records);
    const qsizetype white = vn::test::countPixels(
        picture, [](QRgb pixel) { return vn::test::nearColor(pixel, qRgb(255, 255, 255), 4); });
    const qsizetype ink = vn::test::countPixels(picture, [](QRgb pixel) { return qGray(pixel) < 90; });
    return picture.size() == QSize(760, 680) && white > qsizetype(picture.width()) * picture.height() / 2 && ink > 300;
  };
  EXPECT_TRUE(vn::test::waitUntil(pagePainted, 30000)) << "the records window shows no page: " << picture.width() << "x"
                                                       << picture.height();
  vn::test::saveScreen(picture, u"DemoWebPages_records_dark"_s);

  // The light theme chosen in the settings loads the page again, asking for the light page.
  ASSERT_NO_FATAL_FAILURE(chooseTheme(u"浅色模式"_s, u"Light mode"_s));
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        const QList<QJsonObject> loads = pageReports(u"record"_s, u"params"_s);
        return loads.size() >= 2 &&
               loads.last().value(u"data"_s).toObject().value(u"values"_s).toObject().value(u"theme"_s).toString() == u"light"_s;
      },
      30000))
      << "the records page was not loaded again in the light theme (the main window as it was: "
      << vn::test::saveScreen(mainWindow().second, u"DemoWebPages_themeNotChosen"_s).toStdString() << "); "
      << joined(shownTexts()).toStdString();
  EXPECT_TRUE(vn::test::waitUntil(pagePainted, 30000));
  vn::test::saveScreen(picture, u"DemoWebPages_records_light"_s);

  // Signing out from the tray asks first; once confirmed, the records window goes.
  ASSERT_NO_FATAL_FAILURE(trayItem(u"logout"_s));
  xdotool({u"windowraise"_s, QString::number(mainWindow().first)});
  ASSERT_TRUE(clickConfirm(u"DemoWebPages_signOutAsked"_s)) << joined(shownTexts()).toStdString();
  EXPECT_TRUE(vn::test::waitUntil([&] { return display.findWindows(u"账号被控记录"_s).isEmpty(); }, 30000))
      << "the records window stayed open after the sign-out; " << consoleTail().toStdString();
  // Signed out, the tray offers the records no more.
  EXPECT_TRUE(vn::test::waitUntil(
      [&] {
        return ctl({u"invoke"_s, u"0"_s, u"testSeamTrayItem"_s, u"{\"key\":\"controlled_records\"}"_s}).out.trimmed() ==
               u"false"_s;
      },
      30000));
}

// The notification settings' security-notice link opens the messenger binding dialog over the
// main window, signed in on the product site's service-account page; "not now" closes it.
TEST_F(DemoWebPagesE2eTest, TheNotificationSettingsSubscribeLinkOpensTheMessengerBindingDialog) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  ASSERT_NO_FATAL_FAILURE(signIn(password));
  // The rail's settings entry (the leftmost text saying it), then the notifications entry.
  std::optional<ShownText> settings;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        settings.reset();
        for (const ShownText& shown : shownTexts()) {
          if ((shown.text == u"设置"_s || shown.text == u"Settings"_s) && (!settings || shown.area.x() < settings->area.x())) {
            settings = shown;
          }
        }
        return settings.has_value();
      },
      60000));
  click(settings->area.center());
  std::optional<ShownText> entry;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        for (const ShownText& shown : shownTexts()) {
          if ((shown.text == u"消息提醒"_s || shown.text == u"Notifications"_s) && shown.area.x() < 400) entry = shown;
        }
        return entry.has_value();
      },
      30000))
      << joined(shownTexts()).toStdString();
  click(entry->area.center());
  // The security-notice section's link, below its title; the page scrolls to it when needed.
  const QSize window = mainWindow().second.size();
  std::optional<ShownText> link;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        link.reset();
        for (const ShownText& shown : shownTexts()) {
          if (shown.text == u"去订阅"_s || shown.text == u"已订阅"_s || shown.text == u"Subscribe"_s ||
              shown.text == u"Subscribed"_s) {
            link = shown;
          }
        }
        if (link && link->area.bottom() > window.height() - 10) {
          const QString id = QString::number(mainWindow().first);
          xdotool({u"mousemove"_s, u"--window"_s, id, QString::number(window.width() * 2 / 3),
                   QString::number(window.height() / 2), u"click"_s, u"5"_s});
          return false;
        }
        return link.has_value();
      },
      30000))
      << joined(shownTexts()).toStdString();
  EXPECT_TRUE(find(shownTexts(), u"远控安全通知"_s) || find(shownTexts(), u"Remote security notifications"_s));
  // The dialog in the theme the app shows: the page's own theme name, its QR picture on the page's
  // colour in a 280-wide card in the middle of the window; the page's close event closes it, and
  // the binding is asked again for the settings' link.
  const auto openDialog = [&](const QString& pageTheme, QRgb pageColour, const QString& photo) {
    const qsizetype loadsBefore = pageReports(u"vorn-wechat"_s, u"auth"_s).size();
    click(link->area.center());
    ASSERT_TRUE(vn::test::waitUntil(
        [&] {
          const QList<QJsonObject> checks = pageReports(u"vorn-wechat"_s, u"auth"_s);
          return checks.size() > loadsBefore && checks.last().value(u"data"_s).toObject().value(u"ok"_s).toBool();
        },
        60000))
        << "the binding page was not signed in; " << consoleTail().toStdString();
    const QJsonObject params = pageReports(u"vorn-wechat"_s, u"params"_s).last().value(u"data"_s).toObject();
    EXPECT_EQ(params.value(u"names"_s).toArray(),
              (QJsonArray{u"theme"_s, u"lang"_s, u"showBind"_s, u"hideNolongerTips"_s, u"token"_s}));
    const QJsonObject values = params.value(u"values"_s).toObject();
    EXPECT_EQ(values.value(u"theme"_s).toString(), pageTheme);
    EXPECT_EQ(values.value(u"hideNolongerTips"_s).toString(), u"1"_s);
    EXPECT_TRUE(values.value(u"token"_s).toBool());
    QImage picture;
    EXPECT_TRUE(vn::test::waitUntil(
        [&] {
          picture = mainWindow().second;
          const QRect middle(picture.width() / 2 - 130, picture.height() / 2 - 150, 260, 300);
          const qsizetype page = vn::test::countPixels(
              picture, [pageColour](QRgb pixel) { return vn::test::nearColor(pixel, pageColour, 6); }, middle);
          const qsizetype black = vn::test::countPixels(picture, [](QRgb pixel) { return qGray(pixel) < 20; }, middle);
          const qsizetype white = vn::test::countPixels(picture, [](QRgb pixel) { return qGray(pixel) > 245; }, middle);
          return page > qsizetype(middle.width()) * middle.height() / 5 && black > 1000 && white > 1000;
        },
        30000))
        << "no dialog with its page in the middle of the window";
    vn::test::saveScreen(picture, photo);
    const qsizetype asked = backendCount("/weixin-mp/has-bind-by-apptype");
    ASSERT_NO_FATAL_FAILURE(
        postToPage(u"vorn-wechat"_s, QJsonObject{{u"event"_s, u"closeBindWechatDialog"_s}, {u"data"_s, QJsonObject()}}));
    EXPECT_TRUE(vn::test::waitUntil([&] { return backendCount("/weixin-mp/has-bind-by-apptype") > asked; }, 30000))
        << consoleTail().toStdString();
  };
  ASSERT_NO_FATAL_FAILURE(openDialog(u"dark"_s, qRgb(0x2a, 0x2a, 0x2b), u"DemoWebPages_wechatDialog_dark"_s));
  ASSERT_NO_FATAL_FAILURE(themeMode(u"light"_s));
  vn::test::waitUntil([] { return false; }, 1000);
  ASSERT_NO_FATAL_FAILURE(openDialog(u"white"_s, qRgb(255, 255, 255), u"DemoWebPages_wechatDialog_light"_s));
  expectClientDataMasked();
}

TEST_F(DemoWebPagesE2eTest, TheBenefitsTaskCentreLinkOpensTheTaskCentreSignedInThatAnswersItsReminder) {
  QRect cell;
  ASSERT_NO_FATAL_FAILURE(openBenefitsFromThePanel(&cell));
  const QString origin = pageReports(u"appclient"_s, u"auth"_s).first().value(u"origin"_s).toString();
  ASSERT_FALSE(origin.isEmpty());
  // The benefits page's task-centre link: the app opens its task centre, signed in.
  ASSERT_NO_FATAL_FAILURE(postToPage(
      u"appclient"_s,
      {{u"event"_s, u"inAppJump"_s}, {u"data"_s, QJsonObject{{u"url"_s, QString(origin + u"/vornshop.html#/task"_s)}}}}));
  const auto taskCentreSignedIn = [&] {
    bool atTask = false;
    for (const QJsonObject& report : pageReports(u"vornshop"_s, u"location"_s)) {
      if (report.value(u"data"_s).toString().contains(u"#/task"_s)) atTask = true;
    }
    return atTask && signedIn(u"vornshop"_s);
  };
  ASSERT_TRUE(vn::test::waitUntil(taskCentreSignedIn, 60000))
      << "the task centre did not open signed in; " << consoleTail().toStdString();
  // Its reminder switch is answered by the app: the page hears the state kept.
  backendCommand({{u"cmd"_s, u"webtest.action"_s},
                  {u"page"_s, u"vornshop"_s},
                  {u"action"_s, QJsonObject{{u"kind"_s, u"eval"_s},
                                            {u"script"_s, u"document.getElementById('getSignInReminder').click()"_s}}}});
  ASSERT_TRUE(vn::test::waitUntil([&] { return !pageReports(u"vornshop"_s, u"updateSignInReminder"_s).isEmpty(); },
                                  30000))
      << consoleTail().toStdString();
  EXPECT_EQ(pageReports(u"vornshop"_s, u"updateSignInReminder"_s).first().value(u"data"_s).toString(), u"0"_s);
  QImage picture;
  const bool painted = vn::test::waitUntil(
      [&] {
        picture = mainWindow().second;
        // The shop's white page with its dark text, right of the panel.
        const QRect page(cell.right() + 40, 80, picture.width() - cell.right() - 40, picture.height() - 80);
        const qsizetype white = vn::test::countPixels(
            picture, [](QRgb pixel) { return vn::test::nearColor(pixel, qRgb(255, 255, 255), 4); }, page);
        const qsizetype ink = vn::test::countPixels(
            picture, [](QRgb pixel) { return vn::test::nearColor(pixel, qRgb(0x1d, 0x21, 0x29), 24); }, page);
        return page.width() > 200 && white > qsizetype(page.width()) * page.height() / 2 && ink > 200;
      },
      30000);
  vn::test::saveScreen(picture, u"DemoWebPages_task_centre"_s);
  EXPECT_TRUE(painted) << "the task centre shows nothing";
}

}  // namespace
