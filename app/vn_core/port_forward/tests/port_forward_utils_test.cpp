#include <QtCore/QCborArray>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "port_forward_channel_control.h"
#include "port_forward_manager.h"
#include "port_forward_utils.h"
#include "recording_logger.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(PortForwardUtilsTest, FieldChecks) {
  struct Row {
    const char16_t* text;
    bool port, local, ip;
  };
  const Row rows[] = {
      // A text of digits is a valid name as well.
      {u"", false, true, false},          {u"0", false, true, true},
      {u"1", true, true, true},           {u"65535", true, true, true},
      {u"65536", false, false, true},     {u"70000", false, false, true},
      {u"abc", false, false, true},       {u"-1", false, false, false},
      {u"192.168.1.100", false, false, true}, {u"nas.local", false, false, true},
      {u"nas.local.", false, false, true},    {u"256.1.1.1", false, false, true},
      {u"-a.local", false, false, false},     {u"a-.local", false, false, false},
      {u"a b", false, false, false},          {u"a..b", false, false, false},
      {u"bad_host", false, false, false},     {u"NAS.Local", false, false, true},
  };
  for (const Row& row : rows) {
    const QString text = QString::fromUtf16(row.text);
    SCOPED_TRACE(text.toStdString());
    EXPECT_EQ(PortForwardUtils::isValidPort(text), row.port);
    EXPECT_EQ(PortForwardUtils::isValidLocalPort(text), row.local);
    EXPECT_EQ(PortForwardUtils::isValidIp(text), row.ip);
  }
  // Names are 253 characters at most, labels 63.
  const QString label63(63, u'a');
  const QString name253 = label63 + u'.' + label63 + u'.' + label63 + u'.' + QString(61, u'b');
  ASSERT_EQ(name253.size(), 253);
  EXPECT_TRUE(PortForwardUtils::isValidIp(name253));
  EXPECT_FALSE(PortForwardUtils::isValidIp(name253 + u'b'));
  EXPECT_FALSE(PortForwardUtils::isValidIp(QString(64, u'a')));
  // Digits of other scripts are no digits of an address.
  EXPECT_FALSE(PortForwardUtils::isValidIp(u"١.١.١.١"_s));
}

// A connection that answers as scripted and records what it was asked.
class ScriptedControl final : public PortForwardChannelControl {
 public:
  qint64 newChannelPortForward(const QString& localPort, const QString& target) override {
    asked << localPort + u" -> "_s + target;
    return channels.isEmpty() ? 0 : channels.takeFirst();
  }
  QString getChannelAddress(qint64 channelId) override { return addresses.value(channelId); }
  void delChannelPortForward(qint64) override {}
  double getTotalSendData() override { return 12.5; }
  double getTotalRecvData() override { return 3; }

  QList<qint64> channels;
  QHash<qint64, QString> addresses;
  QStringList asked;
};

class FilterRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PortForwardManager::share().clear();
    PortForwardManager::setControlLookup([this](const QString& remoteId) -> std::shared_ptr<PortForwardChannelControl> {
      return remoteId == u"R"_s && connected ? control : nullptr;
    });
    VnLogger::setImpl(&log);
  }
  void TearDown() override {
    PortForwardManager::setControlLookup({});
    PortForwardManager::share().clear();
    VnLogger::setImpl(nullptr);
  }

  std::shared_ptr<ScriptedControl> control = std::make_shared<ScriptedControl>();
  bool connected = true;
  vn::test::RecordingLogger log;
};

TEST_F(FilterRulesTest, EachEnabledRuleGetsItsListeningPortOrFails) {
  control->channels = {0, 7, 8, 9};
  control->addresses = {{7, u"127.0.0.1:51234"_s}, {8, u"10.1.1.1:80"_s}};
  QList<PortForwardRule> rules{{u""_s, u"10.0.0.5"_s, u"3389"_s, true, 0},
                               {u""_s, u"10.0.0.5"_s, u"3389"_s, true, 0},
                               {u"22"_s, u"h"_s, u"22"_s, false, 0},
                               {u"8080"_s, u"web"_s, u"80"_s, true, 0},
                               {u"9000"_s, u"db"_s, u"5432"_s, true, 0}};
  QList<PortForwardRule>& same = PortForwardUtils::filterRules(rules, u"R"_s);
  EXPECT_EQ(&same, &rules);
  EXPECT_EQ(control->asked, (QStringList{u" -> 10.0.0.5:3389"_s, u" -> 10.0.0.5:3389"_s, u"8080 -> web:80"_s,
                                         u"9000 -> db:5432"_s}));
  EXPECT_EQ(rules[0], (PortForwardRule{u""_s, u"10.0.0.5"_s, u"3389"_s, true, -1}));
  EXPECT_EQ(rules[1], (PortForwardRule{u"51234"_s, u"10.0.0.5"_s, u"3389"_s, true, 0}));
  EXPECT_EQ(rules[2], (PortForwardRule{u"22"_s, u"h"_s, u"22"_s, false, 0})) << "a disabled rule is left alone";
  EXPECT_EQ(rules[3].localPort, u"10.1.1.1:80"_s) << "an address without the loopback prefix is kept whole";
  EXPECT_EQ(rules[4], (PortForwardRule{u"9000"_s, u"db"_s, u"5432"_s, true, -1}));
  EXPECT_TRUE(log.contains(u"[portforward_utils][filterRules] PortForward newChannelPortForward failed"_s));
  EXPECT_TRUE(log.contains(u"[portforward_utils][filterRules] PortForward src port: 127.0.0.1:51234, dst port "
                           "10.0.0.5:3389"_s));
  EXPECT_TRUE(log.contains(u"[portforward_utils][filterRules] PortForward localAddress is null"_s));
  // The model made from these rules holds what the channels made of them.
  const auto model = PortForwardManager::share().find(u"R"_s);
  ASSERT_TRUE(model);
  EXPECT_EQ(model->rules, rules);
  EXPECT_DOUBLE_EQ(model->getTotalSendDataPortForward(), 12.5);
  EXPECT_DOUBLE_EQ(model->getTotalRecvDataPortForward(), 3);
}

TEST_F(FilterRulesTest, WithoutAConnectionEveryEnabledRuleFailsAndAnOlderModelKeepsItsRules) {
  connected = false;
  const QList<PortForwardRule> old{{u"1"_s, u"old"_s, u"1"_s, true, 0}};
  PortForwardManager::share().getModel(u"R"_s, old);
  QList<PortForwardRule> rules{{u""_s, u"a"_s, u"1"_s, true, 0}, {u""_s, u"b"_s, u"2"_s, false, 0}};
  PortForwardUtils::filterRules(rules, u"R"_s);
  EXPECT_EQ(rules[0].errNo, -1);
  EXPECT_EQ(rules[1].errNo, 0);
  EXPECT_EQ(PortForwardManager::share().find(u"R"_s)->rules, old);
  EXPECT_DOUBLE_EQ(PortForwardManager::share().find(u"R"_s)->getTotalSendDataPortForward(), 0);
}

TEST(PortForwardManagerDeathTest, TheFirstUseLogsTheNewInstance) {
  // A process of its own: the registry is made at its first use only.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        vn::test::RecordingLogger log;
        VnLogger::setImpl(&log);
        PortForwardManager::share();
        PortForwardManager::share();
        VnLogger::setImpl(nullptr);
        std::exit(log.matching(u"[PortForwardManager] creating new instance: "_s).size() == 1 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
