// The dispatcher of the service's posted messages: status, service messages, log lines, other
// scopes and malformed posts.

#include <gtest/gtest.h>

#include "console_print.h"
#include "rpcclient_events.h"
#include "rpcclient_test_support.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::rpcclient_test;

namespace {

class RpcClientEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VnLogger::setImpl(&logger);
    vn::c_adapter::setConsolePrinter([this](const QString& line) { console.append(line); });
    events.addListener(messages);
    events.addRpcStateListener(statuses);
  }
  void TearDown() override {
    VnLogger::setImpl(nullptr);
    vn::c_adapter::setConsolePrinter({});
  }

  CapturingLogger logger;
  QStringList console;
  MessageFactory factory;
  VNRpcClientEvents events;
  std::shared_ptr<RecordingMsgListener> messages = std::make_shared<RecordingMsgListener>(u"m"_s);
  std::shared_ptr<RecordingStatusListener> statuses =
      std::make_shared<RecordingStatusListener>(u"s"_s);
};

TEST_F(RpcClientEventsTest, StatusItemSetsTheConnectedFlagAndTellsOnlyStatusListeners) {
  struct Case {
    QVariant item;
    int status;
    bool connected;
  };
  const Case cases[] = {
      {u"1"_s, 1, true}, {u"2"_s, 2, false}, {u"1"_s, 1, true},  {u"0"_s, 0, false},
      {u"1"_s, 1, true}, {u"x"_s, 0, false}, {qint64(1), 1, true}, {QVariant(), 0, false},
  };
  QList<int> expected;
  for (const Case& c : cases) {
    logger.lines.clear();
    events.dispatchEvents(factory.status(c.item));
    expected.append(c.status);
    EXPECT_EQ(events.isConnected(), c.connected) << c.item.toString().toStdString();
    ASSERT_EQ(logger.lines.size(), 1);
    EXPECT_EQ(logger.lines.at(0),
              u"info [rpcclient_events][disptchRpcClientMsg] native-rpcclient clientstatus "_s +
                  QString::number(c.status));
  }
  EXPECT_EQ(statuses->statuses, expected);
  EXPECT_TRUE(messages->ids.isEmpty());
}

TEST_F(RpcClientEventsTest, AStatusMessageWithoutItemCountsAsNotConnected) {
  events.dispatchEvents(factory.status(u"1"_s));
  events.dispatchEvents(factory.service(1027, {}));
  EXPECT_FALSE(events.isConnected());
  EXPECT_EQ(statuses->statuses, (QList<int>{1, 0}));
}

TEST_F(RpcClientEventsTest, ServiceMessagesReachListenersWithTheSignedH32Id) {
  const QVariantList message = factory.service(9999, {u"a"_s});
  events.dispatchEvents(message);
  // l32 is not part of the id; h32 is read signed.
  events.dispatchEvents(factory.message(10, 0, (int64_t{77} << 32) | 0xFFFFFFFBu, {u"b"_s}));
  // An id that the service does not name is delivered all the same.
  events.dispatchEvents(factory.service(1026, {}));
  EXPECT_EQ(messages->ids, (QList<int>{9999, -5, 1026}));
  EXPECT_EQ(messages->messages.at(0).toList(), message);
  EXPECT_TRUE(statuses->statuses.isEmpty());
  EXPECT_TRUE(logger.lines.isEmpty());
}

TEST_F(RpcClientEventsTest, AnEngineThatOnlyCallsTellsNoListenerYetFollowsItsLinkState) {
  events.setRelaysServiceMessages(false);
  events.dispatchEvents(factory.status(u"1"_s));
  events.dispatchEvents(factory.service(1039, {}));
  events.dispatchEvents(factory.service(1066, {u"hi"_s}));
  EXPECT_TRUE(events.isConnected());
  EXPECT_TRUE(messages->ids.isEmpty()) << "the main window relays what the service posts, once";
  EXPECT_TRUE(statuses->statuses.isEmpty());
  ASSERT_EQ(logger.lines.size(), 1);
  EXPECT_EQ(logger.lines.at(0), u"info [rpcclient_events][disptchRpcClientMsg] native-rpcclient clientstatus 1"_s);
  events.dispatchEvents(factory.status(u"0"_s));
  EXPECT_FALSE(events.isConnected());

  // Back on, the next message is told as before.
  events.setRelaysServiceMessages(true);
  events.dispatchEvents(factory.service(1039, {}));
  EXPECT_EQ(messages->ids, (QList<int>{1039}));
}

TEST_F(RpcClientEventsTest, LibraryLogLinesAreWrittenAsTheyCameAtTheirLevel) {
  const std::pair<int64_t, QString> levels[] = {{2, u"warning"_s}, {4, u"error"_s},
                                                {8, u"debug"_s},   {0, u"info"_s},
                                                {3, u"info"_s},    {5, u"info"_s},
                                                {-1, u"info"_s}};
  QStringList expected;
  for (const auto& [level, name] : levels) {
    const QString text = u"line at "_s + QString::number(level);
    events.dispatchEvents(factory.message(0, 0, level, {text}));
    expected.append(name + u' ' + text);
  }
  // Only type 0 is a log line.
  events.dispatchEvents(factory.message(0, 1, 2, {u"not a log line"_s}));
  EXPECT_EQ(logger.lines, expected);
  EXPECT_TRUE(messages->ids.isEmpty());
  EXPECT_TRUE(statuses->statuses.isEmpty());
}

TEST_F(RpcClientEventsTest, OtherScopesArePrintedAndOtherTypesDropped) {
  events.dispatchEvents(factory.message(7, 0, 0, {u"x"_s}));
  ASSERT_EQ(console.size(), 1);
  EXPECT_TRUE(console.at(0).endsWith(u" [native-msg] scope 7 type 0 id 0"_s))
      << console.at(0).toStdString();
  events.dispatchEvents(factory.message(10, 1, 9999, {u"first"_s, u"second"_s}));
  events.dispatchEvents(factory.message(10, 2, 9999, {u"a"_s}));
  // A value that is not a list is no message.
  events.dispatchEvents(QVariant(u"not a list"_s));
  EXPECT_EQ(console.size(), 1);
  EXPECT_TRUE(logger.lines.isEmpty());
  EXPECT_TRUE(messages->ids.isEmpty());
  EXPECT_TRUE(statuses->statuses.isEmpty());
}

TEST_F(RpcClientEventsTest, MalformedPostsThrowWithoutLoggingOrTellingAnyone) {
  const QVariantList malformed[] = {
      QVariantList{u"not an address"_s, u"1"_s},
      QVariantList{},
      QVariantList{QVariant(), u"a"_s},
      QVariantList{QVariant::fromValue(qint64(0)), u"a"_s},
      factory.message(0, 0, 2, {qint64(5)}),
      factory.message(0, 0, 2, {}),
      factory.message(10, 1, 0, {u"one text"_s, qint64(2)}),
  };
  for (const QVariantList& message : malformed) {
    EXPECT_THROW(events.dispatchEvents(QVariant(message)), RpcClientMessageError);
  }
  EXPECT_TRUE(logger.lines.isEmpty());
  EXPECT_TRUE(messages->ids.isEmpty());
  // The next message is handled as usual.
  events.dispatchEvents(factory.service(9999, {u"a"_s}));
  EXPECT_EQ(messages->ids, (QList<int>{9999}));
}

TEST(RpcClientEventsGlobalTest, TopLevelFunctionsActOnTheEngineRegistry) {
  MessageFactory factory;
  auto listener = std::make_shared<RecordingMsgListener>(u"g"_s);
  auto status = std::make_shared<RecordingStatusListener>(u"g"_s);
  vNAddListener(listener);
  vnAddStatusListener(status);
  vNRpcClientEventDispatch(QVariant(factory.status(u"1"_s)));
  EXPECT_TRUE(getConnectStatus());
  vNRpcClientEventDispatch(QVariant(factory.service(4242, {})));
  vnRemoveListener(listener.get());
  vnRemoveStatusListener(status.get());
  vNRpcClientEventDispatch(QVariant(factory.service(4243, {})));
  vNRpcClientEventDispatch(QVariant(factory.status(u"0"_s)));
  EXPECT_FALSE(getConnectStatus());
  EXPECT_EQ(listener->ids, (QList<int>{4242}));
  EXPECT_EQ(status->statuses, (QList<int>{1}));
}

}  // namespace
