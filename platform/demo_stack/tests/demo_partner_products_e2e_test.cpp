// The partner products' notifications on the real app: the app on the demo stack under a virtual
// display, signed in, and the service stand-in posting message 1263 as this PC's product plug-ins
// do (scripts: vn-service-ctl post). What the app made of each is read from its console.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QThread>
#include <QtCore/QUrl>
#include <QtGui/QImage>

#include "demo_app_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class DemoPartnerProductsE2eTest : public vn::test::DemoAppTest {
 protected:
  void SetUp() override {
    DemoAppTest::SetUp();
    // The desktop's browser launcher, as the app finds it: it records each address and visits it,
    // as a browser would, so the page's own log shows the visit.
    QDir().mkpath(filePath(u"browser"_s));
    QFile script(filePath(u"browser/xdg-open"_s));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$VN_BROWSER_CALLS\"\n"
                 "curl -sk --max-time 20 -o /dev/null \"$1\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert(u"VN_BROWSER_CALLS"_s, filePath(u"browser-calls.txt"_s));
    environment.insert(u"PATH"_s, filePath(u"browser"_s) + u":"_s + environment.value(u"PATH"_s));
  }
  QStringList browserCalls() const {
    QFile calls(filePath(u"browser-calls.txt"_s));
    if (!calls.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(calls.readAll()).split(u'\n', Qt::SkipEmptyParts);
  }
  bool backendCommand(const QJsonObject& command) const {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QString::fromUtf8(VN_PROGRAM_DIR) + u"/vn-backend-ctl"_s,
                  {u"--socket"_s, stackState().value(u"backend"_s).toObject().value(u"control"_s).toString(),
                   QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact))});
    return process.waitForFinished(20000) && process.exitCode() == 0;
  }
  // Signed in, the device page and the host's row tapped: its feature panel with the product tiles.
  void openFeaturePanel(const QString& hostName) {
    std::optional<ShownText> deviceEntry = waitFor({u"Device"_s, u"设备"_s});
    ASSERT_TRUE(deviceEntry.has_value()) << joined(shownTexts()).toStdString();
    click(deviceEntry->area.center());
    std::optional<ShownText> row = waitFor({hostName}, 60000);
    ASSERT_TRUE(row.has_value()) << joined(shownTexts()).toStdString();
    click(row->area.center());
  }
  void post(const QJsonValue& notification) {
    const QJsonObject command{{u"cmd"_s, u"post"_s},
                              {u"scope"_s, 10},
                              {u"type"_s, 0},
                              {u"id"_s, 1263},
                              {u"items"_s, QJsonArray{notification, QString()}}};
    QProcess serviceCtl;
    serviceCtl.setProcessEnvironment(environment);
    serviceCtl.start(QString::fromUtf8(VN_PROGRAM_DIR) + u"/vn-service-ctl"_s,
                     {QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact))});
    ASSERT_TRUE(serviceCtl.waitForFinished(20000));
    ASSERT_EQ(serviceCtl.exitCode(), 0) << serviceCtl.readAllStandardError().toStdString();
  }
  std::optional<ShownText> exactly(const QStringList& wanted) const {
    const QImage page = mainWindow().second;
    for (const ShownText& shown : shownTexts()) {
      if (wanted.contains(shown.text) && page.rect().contains(shown.area.center())) return shown;
    }
    return std::nullopt;
  }
  std::optional<ShownText> waitFor(const QStringList& wanted, int ms = 30000) const {
    std::optional<ShownText> shown;
    vn::test::waitUntil([&] { return (shown = exactly(wanted)).has_value(); }, ms);
    return shown;
  }
};

TEST_F(DemoPartnerProductsE2eTest, ThisPcsPlugInNotificationsReachTheHandler) {
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  signIn(password);

  post(u"{\"method\":\"on_fnc_state_change\",\"switch\":false,\"state\":false}"_s);
  EXPECT_TRUE(vn::test::waitUntil(
      [&] {
        return consoleHas("[pexa_plugin_notify_handler] [_handleFncStateChange] 已更新杏仓状态: switch=false, working=false");
      },
      20000))
      << consoleTail().toStdString();
  post(u"{\"method\":\"on_qfl_state_change\",\"switch\":\"true\"}"_s);
  EXPECT_TRUE(vn::test::waitUntil(
      [&] { return consoleHas("[pexa_plugin_notify_handler] [_handleQflStateChange] invalid payload, switch: "); }, 20000))
      << consoleTail().toStdString();
  post(u"[1,2]"_s);
  EXPECT_TRUE(vn::test::waitUntil(
      [&] { return consoleHas("[pexa_plugin_notify_handler] [onPexaPluginNotifyMethod] jsonDecode error: "); }, 20000))
      << consoleTail().toStdString();
  post(7);
  EXPECT_TRUE(vn::test::waitUntil(
      [&] { return consoleHas("[pexa_plugin_notify_handler] [onPexaPluginNotifyMethod] invalid jsonMsg type: "); },
      20000))
      << consoleTail().toStdString();
  EXPECT_FALSE(consoleHas("[home_services] [PexaPluginNotifyHandler.onPexaPluginNotifyMethod] not available"))
      << "the product handles the message";
}

// A personal Windows host with both plug-ins: its feature panel carries the two product tiles, and
// the networking tile opens the networking dialog, which asks the host's plug-in through the back end.
TEST_F(DemoPartnerProductsE2eTest, TheNetworkingTileOfAHostOpensItsDialogWhichAsksTheBackEnd) {
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  signIn(password);
  std::optional<ShownText> deviceEntry = waitFor({u"Device"_s, u"设备"_s});
  ASSERT_TRUE(deviceEntry.has_value()) << joined(shownTexts()).toStdString();
  click(deviceEntry->area.center());
  std::optional<ShownText> row = waitFor({u"400800"_s}, 60000);
  ASSERT_TRUE(row.has_value()) << joined(shownTexts()).toStdString();
  click(row->area.center());
  std::optional<ShownText> tile = waitFor({u"Thornlet"_s, u"蓟羽组网"_s}, 30000);
  ASSERT_TRUE(tile.has_value()) << joined(shownTexts()).toStdString() << "\n" << consoleTail().toStdString();
  EXPECT_TRUE(exactly({u"Glimmerbox Mapping"_s, u"杏仓映射"_s}).has_value()) << joined(shownTexts()).toStdString();
  vn::test::saveScreen(mainWindow().second, u"DemoPartnerProductsE2eTest_tiles"_s);
  const qsizetype before = backendCount("remote_plugins_tasks");
  click(tile->area.center());
  EXPECT_TRUE(vn::test::waitUntil([&] { return backendCount("remote_plugins_tasks") > before; }, 30000))
      << "the dialog did not ask the plug-in\n" << consoleTail().toStdString();
  const std::optional<ShownText> sw = waitFor({u"Enable Network"_s, u"开启组网"_s}, 20000);
  EXPECT_TRUE(sw.has_value()) << joined(shownTexts()).toStdString();
  QThread::msleep(400);
  vn::test::saveScreen(mainWindow().second, u"DemoPartnerProductsE2eTest_dialog"_s);
}

// The port-mapping tile opens the settings dialog, which lists the host's rules through the back
// end; the emulated product starts off, so the table shows its header only.
TEST_F(DemoPartnerProductsE2eTest, ThePortMappingTileOpensTheSettingsDialogWhichListsTheRules) {
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  signIn(password);
  std::optional<ShownText> deviceEntry = waitFor({u"Device"_s, u"设备"_s});
  ASSERT_TRUE(deviceEntry.has_value()) << joined(shownTexts()).toStdString();
  click(deviceEntry->area.center());
  std::optional<ShownText> row = waitFor({u"400800"_s}, 60000);
  ASSERT_TRUE(row.has_value()) << joined(shownTexts()).toStdString();
  click(row->area.center());
  std::optional<ShownText> tile = waitFor({u"Glimmerbox Mapping"_s, u"杏仓映射"_s}, 30000);
  ASSERT_TRUE(tile.has_value()) << joined(shownTexts()).toStdString();
  // The entry asks its plug-in as soon as it shows, the dialog once more when it opens.
  ASSERT_TRUE(vn::test::waitUntil([&] { return backendCount("remote_plugins_tasks") >= 1; }, 30000));
  const qsizetype before = backendCount("remote_plugins_tasks");
  click(tile->area.center());
  EXPECT_TRUE(vn::test::waitUntil([&] { return backendCount("remote_plugins_tasks") > before; }, 30000))
      << "the dialog did not list the rules\n" << consoleTail().toStdString();
  const std::optional<ShownText> product = waitFor({u"Open Glimmerbox mapping"_s, u"开启杏仓映射"_s}, 20000);
  EXPECT_TRUE(product.has_value()) << joined(shownTexts()).toStdString();
  EXPECT_FALSE(exactly({u"Add Map"_s, u"添加映射"_s}).has_value()) << "the product is off: header only";
  QThread::msleep(400);
  vn::test::saveScreen(mainWindow().second, u"DemoPartnerProductsE2eTest_mapping"_s);
}

// A personal Windows host without the plug-ins: its port-mapping tile is a promotion,
// whose tap explains that the peer's version is too low; "Remote Now" there starts a desktop session
// of the host, as the host's own desktop entry does.
TEST_F(DemoPartnerProductsE2eTest, RemoteNowOnTheVersionTooLowGuideStartsADesktopSession) {
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  signIn(password);
  ASSERT_NO_FATAL_FAILURE(openFeaturePanel(u"3306-66"_s));
  std::optional<ShownText> tile = waitFor({u"Glimmerbox Mapping"_s, u"杏仓映射"_s}, 30000);
  ASSERT_TRUE(tile.has_value()) << joined(shownTexts()).toStdString() << "\n" << consoleTail().toStdString();
  const QString keyCode = u"remoteScreen?remoteId=100000038&pluginType=0"_s;
  ASSERT_EQ(sessionWindow(keyCode), 0);
  click(tile->area.center());
  std::optional<ShownText> remoteNow = waitFor({u"Remote Now"_s, u"立即远程"_s}, 20000);
  ASSERT_TRUE(remoteNow.has_value()) << joined(shownTexts()).toStdString();
  vn::test::saveScreen(mainWindow().second, u"DemoPartnerProductsE2eTest_versionTooLow"_s);
  click(remoteNow->area.center());
  qint64 session = 0;
  EXPECT_TRUE(vn::test::waitUntil([&] { return (session = sessionWindow(keyCode)) != 0; }, 30000))
      << "no desktop session started\n" << consoleTail().toStdString();
  EXPECT_FALSE(exactly({u"Remote Now"_s, u"立即远程"_s}).has_value()) << "the guide closed";
}

// The host's plug-in answers the product's start with the real-name demand: the settings dialog
// asks "Verify Identity" once, and "Verify Now" opens the configured page in the browser, which the
// back end serves and logs.
TEST_F(DemoPartnerProductsE2eTest, VerifyNowOpensTheRealNamePageInTheBrowser) {
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  signIn(password);
  ASSERT_NO_FATAL_FAILURE(openFeaturePanel(u"400800"_s));
  std::optional<ShownText> tile = waitFor({u"Glimmerbox Mapping"_s, u"杏仓映射"_s}, 30000);
  ASSERT_TRUE(tile.has_value()) << joined(shownTexts()).toStdString();
  const QJsonObject demand{{u"error"_s, 5},
                           {u"msg"_s, u"real name required"_s},
                           {u"payload"_s, QJsonObject{{u"code"_s, 67182596}, {u"message"_s, u"real name required"_s}}}};
  ASSERT_TRUE(backendCommand(
      {{u"cmd"_s, u"partner.host"_s}, {u"remote_id"_s, u"100000003"_s}, {u"access_password"_s, u"demo-access"_s}}));
  ASSERT_TRUE(backendCommand({{u"cmd"_s, u"partner.next"_s},
                              {u"remote_id"_s, u"100000003"_s},
                              {u"method"_s, u"fnc.start"_s},
                              {u"reply"_s, demand}}));
  click(tile->area.center());
  // The product is off; its switch sits right of its label.
  const std::optional<ShownText> product = waitFor({u"Open Glimmerbox mapping"_s, u"开启杏仓映射"_s}, 20000);
  ASSERT_TRUE(product.has_value()) << joined(shownTexts()).toStdString();
  QThread::msleep(400);
  vn::test::saveScreen(mainWindow().second, u"DemoPartnerProductsE2eTest_mappingOff"_s);
  // The 28 by 16 switch sits 12 right of the label, level with the label's first line.
  click(QPoint(product->area.right() + 1 + 12 + 14, product->area.top() + 8));
  // Starting the product is guarded: the host's access password first, typed as a user types it.
  const std::optional<ShownText> remember = waitFor({u"记住密码"_s, u"Remember"_s}, 30000);
  ASSERT_TRUE(remember.has_value()) << joined(shownTexts()).toStdString() << "\n" << consoleTail().toStdString();
  vn::test::saveScreen(mainWindow().second, u"DemoPartnerProductsE2eTest_guard"_s);
  click(QPoint(remember->area.left() + 150, remember->area.top() - 38));
  ASSERT_EQ(xdotool({u"type"_s, u"--delay"_s, u"30"_s, u"demo-access"_s}), 0);
  ASSERT_EQ(xdotool({u"key"_s, u"Return"_s}), 0);
  std::optional<ShownText> verify = waitFor({u"Verify Now"_s, u"立即认证"_s}, 30000);
  ASSERT_TRUE(verify.has_value()) << joined(shownTexts()).toStdString() << "\n" << consoleTail(60).toStdString();
  vn::test::saveScreen(mainWindow().second, u"DemoPartnerProductsE2eTest_realName"_s);
  EXPECT_TRUE(browserCalls().isEmpty());
  click(verify->area.center());
  ASSERT_TRUE(vn::test::waitUntil([&] { return !browserCalls().isEmpty(); }, 20000))
      << "no browser call\n" << consoleTail().toStdString();
  EXPECT_EQ(QUrl(browserCalls().constLast()).path(), u"/s/fnc-real-name"_s) << browserCalls().join(u", "_s).toStdString();
  EXPECT_TRUE(vn::test::waitUntil([&] { return backendLogged("\"path\":\"/s/fnc-real-name\""); }, 20000))
      << "the page was not visited";
  EXPECT_FALSE(exactly({u"Verify Now"_s, u"立即认证"_s}).has_value()) << "the prompt closed";
  EXPECT_EQ(browserCalls().size(), 1);
}

}  // namespace
