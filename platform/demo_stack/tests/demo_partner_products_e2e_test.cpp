// The partner products' notifications on the real app: the app on the demo stack under a virtual
// display, signed in, and the service stand-in posting message 1263 as this PC's product plug-ins
// do (scripts: vn-service-ctl post). What the app made of each is read from its console.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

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

}  // namespace
