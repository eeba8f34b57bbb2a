// The port-forward feature's start on the stand-in core: the main window's rules become channels
// and go back with the ports they listen on, or marked failed.
#include "model/portforward/vn_plugin_port_forward_control.h"
#include "plugin_mgr_fixture.h"
#include "port_forward_manager.h"
#include "port_forward_rule.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

class PortForwardStartTest : public PluginMgrTest {
 protected:
  void SetUp() override {
    PluginMgrTest::SetUp();
    PortForwardManager::share().clear();
  }
  void TearDown() override {
    PortForwardManager::share().clear();
    PluginMgrTest::TearDown();
  }
};

QCborMap rule(const QString& local, const QString& host, const QString& port) {
  return QCborMap{{u"localPort"_s, local}, {u"host"_s, host}, {u"remotePort"_s, port}, {u"enabled"_s, true}};
}

TEST_F(PortForwardStartTest, TheChannelsOfTheRulesOpenOnTheCoreAndTheirPortsGoBack) {
  services->answers.insert(u"getPortForwardInfo"_s,
                           QCborArray{rule(u""_s, u"10.0.0.5"_s, u"3389"_s), rule(u""_s, u"10.0.0.5"_s, u"3389"_s),
                                      rule(u"8080"_s, u"web"_s, u"80"_s), rule(u"9000"_s, u"db"_s, u"5432"_s)});
  ASSERT_TRUE(harness().script(u"control_portforward_newchannel"_s, {0, 41, 42, 43}));
  ASSERT_TRUE(harness().script(u"control_portforward_getchanneladdress"_s,
                               {u"127.0.0.1:51234"_s, u"10.1.1.1:80"_s, QJsonValue::Null}));
  ASSERT_EQ(connect(makeHost(u"PF-start"_s), PluginType::portforward), 0);

  const QList<QJsonArray> opened = coreArgs(u"control_portforward_newchannel"_s);
  ASSERT_EQ(opened.size(), 4);
  const qint64 pluginId = opened[0][0].toInteger();
  EXPECT_EQ(opened[0], (QJsonArray{pluginId, u"port"_s, u""_s, u"10.0.0.5:3389"_s, 0}));
  EXPECT_EQ(opened[2], (QJsonArray{pluginId, u"port"_s, u""_s, u"web:80"_s, 8080}));
  EXPECT_EQ(coreArgs(u"control_portforward_getchanneladdress"_s).size(), 3) << "a refused channel has no address";

  const QCborMap written = services->messages.last().second;
  ASSERT_EQ(services->methods().last(), u"setPortForwardInfo"_s);
  const QList<PortForwardRule> rules = PortForwardRule::parsePortForwardList(written.value(u"rules"_s));
  ASSERT_EQ(rules.size(), 4);
  EXPECT_EQ(rules[0], (PortForwardRule{u""_s, u"10.0.0.5"_s, u"3389"_s, true, -1}));
  EXPECT_EQ(rules[1], (PortForwardRule{u"51234"_s, u"10.0.0.5"_s, u"3389"_s, true, 0}));
  EXPECT_EQ(rules[2].localPort, u"10.1.1.1:80"_s);
  EXPECT_EQ(rules[3], (PortForwardRule{u"9000"_s, u"db"_s, u"5432"_s, true, -1}));
  EXPECT_TRUE(log.contains(u"[portforward_utils][filterRules] PortForward newChannelPortForward failed"_s));
  EXPECT_TRUE(log.contains(
      u"[portforward_utils][filterRules] PortForward src port: 127.0.0.1:51234, dst port 10.0.0.5:3389"_s));
  EXPECT_TRUE(log.contains(u"[portforward_utils][filterRules] PortForward localAddress is null"_s));
  // The session window's own model holds the opened rules, and its connection answers the totals.
  const auto model = PortForwardManager::share().find(u"PF-start"_s);
  ASSERT_TRUE(model);
  EXPECT_EQ(model->rules, rules);
  EXPECT_TRUE(PortForwardManager::control(u"PF-start"_s));
  EXPECT_FALSE(PortForwardManager::control(u"other"_s));
}

TEST_F(PortForwardStartTest, ABrokenAnswerOfTheMainWindowOpensNothing) {
  services->answers.insert(u"getPortForwardInfo"_s, QCborArray{QCborMap{{u"localPort"_s, 5}}});
  ASSERT_EQ(connect(makeHost(u"PF-start2"_s), PluginType::portforward), 0);
  EXPECT_TRUE(coreArgs(u"control_portforward_newchannel"_s).isEmpty());
  EXPECT_EQ(services->methods().last(), u"setPortForwardInfo"_s);
  EXPECT_TRUE(services->messages.last().second.value(u"rules"_s).toArray().isEmpty());
}

}  // namespace
