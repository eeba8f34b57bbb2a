// The connector wrapper and the plug-in manager against the stand-in core: the calls the core
// receives, the events it posts back reaching the listeners, and the 10-second screen check on
// the test clock.

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

#include "connector_wrapper.h"
#include "console_print.h"
#include "manual_time_source.h"
#include "plugin_entity_map.h"
#include "plugin_manager.h"
#include "printing_listeners.h"
#include "standin_harness.h"
#include "time_source.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::StandinHarness;

namespace {

QString digest(const QString& secret) {
  return u"sha256:"_s + QString::fromLatin1(
                            QCryptographicHash::hash(secret.toUtf8(), QCryptographicHash::Sha256).toHex());
}

class ConnectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    harness().startCore();
    _mark = harness().mark();
    vn::c_adapter::setConsolePrinter([this](const QString& line) { _console.append(line); });
  }
  void TearDown() override { vn::c_adapter::setConsolePrinter({}); }

  static StandinHarness& harness() { return StandinHarness::instance(); }
  QList<QJsonArray> args(const QString& fn) const { return harness().argsOf(_mark, fn); }
  QList<QJsonObject> calls(const QString& fn) const { return harness().callsOf(_mark, fn); }

  qint64 _mark = 0;
  QStringList _console;
};

TEST_F(ConnectorTest, WrapperCreatesItsConnectorOnceUntilDestroyed) {
  ConnectorWrapper wrapper(harness().library());
  const QList<QJsonObject> created = calls(u"create_connector"_s);
  ASSERT_EQ(created.size(), 1);
  const qint64 id = created.first().value("ret"_L1).toInteger();
  EXPECT_EQ(wrapper.getID(), id);
  EXPECT_EQ(wrapper.getID(), id);
  EXPECT_EQ(calls(u"create_connector"_s).size(), 1);

  wrapper.destroy();
  EXPECT_EQ(args(u"destroy_connector"_s), (QList<QJsonArray>{{id}}));
  const qint64 second = wrapper.getID();
  EXPECT_GT(second, id);
  EXPECT_EQ(calls(u"create_connector"_s).size(), 2);
}

TEST_F(ConnectorTest, StartRestartAndStopReachTheCoreAndItsEventsReachTheListeners) {
  auto wrapper = std::make_shared<ConnectorWrapper>(harness().library());
  const qint64 connector = wrapper->getID();
  PluginManager manager;
  ASSERT_EQ(manager.newPlugin(), 1);
  QStringList events;
  vn::core_link::registerPrintingListeners(1, [&events](const QString& call) { events.append(call); });
  manager.setConnector(wrapper);

  const QString key = u"aes-session-key-123"_s;
  const QString password = u"proxy-pw"_s;
  const P2PServerInfo p2p{u"a"_s, u"b"_s, u"ignored3"_s, u"d"_s, u"ignored5"_s, u"ignored6"_s};
  manager.startPlugin(1, u"a;b"_s, u"s"_s, 1, 5, key, p2p, std::nullopt, 2, u"h"_s, 8080, u"u"_s, password,
                      u"d"_s);

  EXPECT_EQ(args(u"get_next_plugin_idx"_s), (QList<QJsonArray>{{connector, 1, 5}}));
  EXPECT_EQ(args(u"create_p2pserver_info"_s),
            (QList<QJsonArray>{{u"a"_s, u"b"_s, u""_s, u"d"_s, u""_s, u""_s}}));
  const qint64 nativeIndex = calls(u"get_next_plugin_idx"_s).value(0).value("ret"_L1).toInteger();
  const QJsonObject record{{u"p2pserver"_s, QJsonArray{u"a"_s, u"b"_s, u""_s, u"d"_s, u""_s, u""_s}}};
  EXPECT_EQ(args(u"connect_plugin"_s),
            (QList<QJsonArray>{{connector, nativeIndex, u"a;b"_s, u"s"_s, record, QJsonValue::Null,
                                QJsonValue::Null, 1, digest(key), 2, u"h"_s, 8080, u"u"_s, digest(password),
                                u"d"_s}}));
  ASSERT_NE(PluginEntityMap::instance().find(1), nullptr);
  EXPECT_EQ(PluginEntityMap::instance().find(1)->pluginId, nativeIndex);
  EXPECT_EQ(PluginEntityMap::instance().find(1)->connectorId, connector);

  // The core's connection and first-frame events arrive under app index 1.
  ASSERT_TRUE(StandinHarness::waitFor([&] { return events.size() >= 3; })) << events.join(u"\n"_s).toStdString();
  EXPECT_EQ(events.value(0), u"ConnectorListener.onEvent(3, 0)"_s);
  EXPECT_EQ(events.value(1), u"ControlDesktopListener.onFirstFrameEvent(0)"_s);
  EXPECT_EQ(events.value(2), u"ControlDesktopListener.onNewFrameEvent()"_s);

  // The console names the address list once and never shows the key or the password.
  EXPECT_EQ(_console.filter(QRegularExpression(u"^\\*\\*\\* address: "_s)).size(), 1);
  for (const QString& line : std::as_const(_console)) {
    EXPECT_FALSE(line.contains(key) || line.contains(password)) << line.toStdString();
  }

  // A restart reuses the native index and never sends the proxy.
  const qint64 beforeRestart = harness().mark();
  manager.reStartPlugin(1, u"c"_s, u"s2"_s, 9, key, std::nullopt, std::nullopt);
  EXPECT_TRUE(harness().argsOf(beforeRestart, u"get_next_plugin_idx"_s).isEmpty());
  EXPECT_EQ(harness().argsOf(beforeRestart, u"connect_plugin"_s),
            (QList<QJsonArray>{{connector, nativeIndex, u"c"_s, u"s2"_s, QJsonValue::Null, QJsonValue::Null,
                                QJsonValue::Null, 1, digest(key), 0, u""_s, 0, u""_s, digest(QString()), u""_s}}));

  events.clear();
  manager.stopPlugin(1);
  manager.stopPlugin(1);
  EXPECT_EQ(args(u"disconnect_plugin"_s),
            (QList<QJsonArray>{{connector, nativeIndex, 0}, {connector, nativeIndex, 0}}));
  EXPECT_TRUE(StandinHarness::waitFor([&] { return events.contains(u"ControlDesktopListener.onPluginDisconnect()"_s); }));
  // Later events of index 1 must not reach this test's list.
  vn::core_link::registerPrintingListeners(1, [](const QString&) {});
}

TEST_F(ConnectorTest, ConnectionPropertyIsTheCoresTextRecord) {
  auto wrapper = std::make_shared<ConnectorWrapper>(harness().library());
  PluginManager manager;
  const int index = manager.newPluginWithId(31);
  manager.setConnector(wrapper);
  manager.startPlugin(index, u"x"_s, u"s"_s, 3, 0, u"k"_s, std::nullopt, std::nullopt, 0, QString(), 0,
                      QString(), QString(), QString());
  const qint64 nativeIndex = manager.getPlugin(index)->pluginEntityIdx().value();

  VN_PropertyParam_* property = manager.getProperty(index, nativeIndex);
  ASSERT_NE(property, nullptr);
  EXPECT_EQ(property->type, 6);
  const QJsonObject json = QJsonDocument::fromJson(QByteArray(property->data.asText)).object();
  for (const char* key : {"mode", "protocol", "protocolType", "isUdx", "upload", "download"}) {
    EXPECT_TRUE(json.contains(QLatin1StringView(key))) << key;
  }
  EXPECT_EQ(args(u"get_connector_property"_s).value(0), (QJsonArray{wrapper->getID(), 3, nativeIndex}));

  ASSERT_TRUE(harness().script(u"get_connector_property"_s, {QJsonValue::Null}));
  EXPECT_EQ(manager.getProperty(index, nativeIndex), nullptr);

  wrapper->setProerty("pexa.vn-net-p2p.network.down", nullptr);
  EXPECT_EQ(args(u"set_connector_property"_s).value(0),
            (QJsonArray{wrapper->getID(), u"pexa.vn-net-p2p.network.down"_s, QJsonValue::Null}));
}

TEST_F(ConnectorTest, ScreenIsHeldOnceAfterADesktopPluginStarted) {
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource useClock(clock);
  auto wrapper = std::make_shared<ConnectorWrapper>(harness().library());
  PluginManager manager;
  manager.newPlugin();  // created, never started
  const int file = manager.newPlugin();
  const int desktop = manager.newPlugin();
  manager.setConnector(wrapper);

  clock->advance(10'000);
  EXPECT_TRUE(calls(u"keep_screen_on"_s).isEmpty());

  manager.startPlugin(file, u"x"_s, u"s"_s, 3, 0, u"k"_s, std::nullopt, std::nullopt, 0, QString(), 0,
                      QString(), QString(), QString());
  clock->advance(10'000);
  EXPECT_TRUE(calls(u"keep_screen_on"_s).isEmpty());

  manager.startPlugin(desktop, u"x"_s, u"s"_s, 1, 0, u"k"_s, std::nullopt, std::nullopt, 0, QString(), 0,
                      QString(), QString(), QString());
  clock->advance(9'999);
  EXPECT_TRUE(calls(u"keep_screen_on"_s).isEmpty());
  clock->advance(1);
  EXPECT_EQ(calls(u"keep_screen_on"_s).size(), 1);
  EXPECT_TRUE(manager.screenHeld());
  clock->advance(30'000);
  EXPECT_EQ(calls(u"keep_screen_on"_s).size(), 1);
  EXPECT_TRUE(calls(u"allow_screen_sleep"_s).isEmpty());

  // Once the only desktop plug-in is replaced by an unstarted one, the screen may sleep again.
  manager.newPluginWithId(desktop);
  clock->advance(10'000);
  EXPECT_EQ(calls(u"allow_screen_sleep"_s).size(), 1);
  EXPECT_FALSE(manager.screenHeld());
}

TEST_F(ConnectorTest, SplitScreenPluginHoldsTheScreenWithoutACoreCall) {
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource useClock(clock);
  auto wrapper = std::make_shared<ConnectorWrapper>(harness().library());
  PluginManager manager;
  const int split = manager.newPluginWithId(257);
  manager.setConnector(wrapper);
  const qint64 beforeSplit = harness().mark();
  manager.startPluginSplit(split);
  EXPECT_TRUE(harness().callsSince(beforeSplit).isEmpty());
  ASSERT_NE(PluginEntityMap::instance().find(split), nullptr);
  EXPECT_EQ(PluginEntityMap::instance().find(split)->pluginId, 257);

  clock->advance(10'000);
  EXPECT_EQ(calls(u"keep_screen_on"_s).size(), 1);
}

}  // namespace
