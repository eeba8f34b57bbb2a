// The partner products' notifications on the real app: the app on the demo stack under a virtual
// display, signed in, and the service stand-in posting message 1263 as this PC's product plug-ins
// do (scripts: vn-service-ctl post). What the app made of each is read from its console.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QThread>
#include <QtGui/QImage>

#include "demo_app_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class DemoPartnerProductsE2eTest : public vn::test::DemoAppTest {
 protected:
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

}  // namespace
