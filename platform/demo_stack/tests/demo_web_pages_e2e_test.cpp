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
  vn::test::saveScreen(picture, u"DemoWebPages_activity"_s);
  ASSERT_NO_FATAL_FAILURE(clickText({u"工具包"_s, u"Toolkit"_s}));
  vn::test::waitUntil([] { return false; }, 1500);
  EXPECT_EQ(activityLoads(), 1);
  ASSERT_NO_FATAL_FAILURE(clickExactText(u"Pexa"_s));
  EXPECT_TRUE(vn::test::waitUntil([&] { return activityLoads() == 2; }, 30000))
      << "choosing the item again did not reload the page; " << consoleTail().toStdString();
  EXPECT_FALSE(vn::test::waitUntil([&] { return activityLoads() > 2; }, 4000)) << "the page loaded more than once";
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
  vn::test::saveScreen(picture, u"DemoWebPages_benefits"_s);
  EXPECT_TRUE(painted) << "the benefits page did not fill the tab";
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
