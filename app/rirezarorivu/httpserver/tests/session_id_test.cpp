#include <QtCore/QCborMap>
#include <QtCore/QCoreApplication>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "bridge_exception.h"
#include "bridge_session_id.h"
#include "http_errors.h"
#include "manual_time_source.h"
#include "qstring_print.h"
#include "task_registry.h"
#include "wait_until.h"
#include "time_source.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString formatErrorOf(const QString& text) {
  try {
    BridgeSessionId::parse(text);
  } catch (const vn::httpserver::FormatError& error) {
    return QString::fromUtf8(error.what());
  }
  return u"(parsed)"_s;
}

}  // namespace

TEST(BridgeSessionIdTest, ParsesTheKeysItNeedsAndNothingElse) {
  const struct {
    QString text;
    QString id;
    HostIdType hostIdType;
    QString pluginName;
    PluginType pluginType;
  } cases[] = {
      {u"r=1;p=file;t=3"_s, u"1"_s, HostIdType::remoteId, u"file"_s, PluginType::file},
      {u"r=1;p=x;t=unknown"_s, u"1"_s, HostIdType::remoteId, u"x"_s, PluginType::unknown},
      {u"r=1;p=d;t=desktop;h=fastcode"_s, u"1"_s, HostIdType::remoteId, u"d"_s, PluginType::desktop},
      {u"r=k9;p=d;t=desktop;h=fastCode;"_s, u"k9"_s, HostIdType::fastCode, u"d"_s, PluginType::desktop},
      {u"x;=1;r=a%3Bb;p=cmd2;t=cmd;"_s, u"a;b"_s, HostIdType::remoteId, u"cmd2"_s, PluginType::cmd},
      {u"r=1;r=2;p=;t=19"_s, u"2"_s, HostIdType::remoteId, u""_s, PluginType::unknown},
      {u"r=a+b%C3%A9;p=p;t=ssh"_s, u"a+bé"_s, HostIdType::remoteId, u"p"_s, PluginType::ssh},
  };
  for (const auto& c : cases) {
    const BridgeSessionId session = BridgeSessionId::parse(c.text);
    EXPECT_EQ(session.id, c.id) << c.text.toStdString();
    EXPECT_EQ(session.hostIdType, c.hostIdType) << c.text.toStdString();
    EXPECT_EQ(session.pluginName, c.pluginName) << c.text.toStdString();
    EXPECT_EQ(session.pluginType, c.pluginType) << c.text.toStdString();
    EXPECT_TRUE(BridgeSessionId::isValid(c.text)) << c.text.toStdString();
  }
}

TEST(BridgeSessionIdTest, RefusesTextsWithoutTheirKeysOrWithAnUnknownFeature) {
  EXPECT_EQ(formatErrorOf(u"r=1;p=x;t=Desktop"_s), u"Invalid pluginType in sessionId: Desktop"_s);
  EXPECT_EQ(formatErrorOf(u"r=1;p=x;t=20"_s), u"Invalid pluginType in sessionId: 20"_s);
  EXPECT_EQ(formatErrorOf(u"r=1;p=x;t=-1"_s), u"Invalid pluginType in sessionId: -1"_s);
  EXPECT_EQ(formatErrorOf(u"p=desktop;t=desktop"_s), u"Invalid sessionId: p=desktop;t=desktop"_s);
  EXPECT_EQ(formatErrorOf(u"R=1;p=x;t=1"_s), u"Invalid sessionId: R=1;p=x;t=1"_s);
  EXPECT_THROW(BridgeSessionId::parse(u"r=%zz;p=x;t=1"_s), std::invalid_argument);
  EXPECT_THROW(BridgeSessionId::parse(u"r=%C3;p=x;t=1"_s), std::invalid_argument);
  for (const QString& text : {u""_s, u"r=%zz;p=x;t=1"_s, u"p=desktop;t=desktop"_s, u"garbage"_s}) {
    EXPECT_FALSE(BridgeSessionId::isValid(text)) << text.toStdString();
  }
}

TEST(BridgeSessionIdTest, PrintsItsFieldsInTheirOrderAndParsesBack) {
  EXPECT_EQ((BridgeSessionId{u"123456789"_s, HostIdType::remoteId, u"desktop"_s, PluginType::desktop}.toString()),
            u"r=123456789;p=desktop;t=desktop;h=remoteId;"_s);
  EXPECT_EQ((BridgeSessionId{u"123456789"_s, HostIdType::fastCode, u"desktop"_s, PluginType::desktop}.toString()),
            u"r=k123456789;p=desktop;t=desktop;h=fastCode;"_s);
  EXPECT_EQ((BridgeSessionId{u"K123456789"_s, HostIdType::fastCode, u"desktop"_s, PluginType::desktop}.toString()),
            u"r=K123456789;p=desktop;t=desktop;h=fastCode;"_s);
  const BridgeSessionId odd{u"a;b=c é"_s, HostIdType::remoteId, u"port_forward!"_s, PluginType::portforward};
  EXPECT_EQ(odd.toString(), u"r=a%3Bb%3Dc%20%C3%A9;p=port_forward!;t=portforward;h=remoteId;"_s);
  const BridgeSessionId back = BridgeSessionId::parse(odd.toString());
  EXPECT_EQ(back.id, odd.id);
  EXPECT_EQ(back.pluginName, odd.pluginName);
  EXPECT_EQ(back.pluginType, odd.pluginType);
  const BridgeSessionId fast = BridgeSessionId::parse(
      BridgeSessionId{u"77"_s, HostIdType::fastCode, u"file"_s, PluginType::file}.toString());
  EXPECT_EQ(fast.id, u"k77"_s);
  EXPECT_EQ(fast.remoteId(), u"k77"_s);
  EXPECT_TRUE(fast.isFastCode());
}

TEST(BridgeSessionIdTest, PartnerIdPrefixHelpers) {
  const struct {
    QString in;
    QString origin;
    QString removed;
  } cases[] = {
      {u""_s, u""_s, u""_s},       {u"k123"_s, u"k123"_s, u"123"_s}, {u"K123"_s, u"K123"_s, u"123"_s},
      {u"123"_s, u"k123"_s, u"123"_s},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(getOriginFastCode(c.in), c.origin) << c.in.toStdString();
    EXPECT_EQ(removeFastCodePrefix(c.in), c.removed) << c.in.toStdString();
  }
}

TEST(WindowModelKeyTest, ReadsSessionKeyCodesOnly) {
  const std::optional<WindowModelKey> key = WindowModelKey::tryParse(u"remoteScreen?remoteId=5&pluginType=0"_s);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->route, u"remoteScreen"_s);
  EXPECT_EQ(key->remoteId, u"5"_s);
  EXPECT_EQ(key->pluginType, 0);
  EXPECT_EQ(key->toString(), u"WindowModelKey(route: remoteScreen, remoteId: 5, pluginType: 0)"_s);
  const std::optional<WindowModelKey> split = WindowModelKey::tryParse(
      u"remoteScreen?remoteId=k7&pluginType=3&screenIndex=1&splitScreenMainWindowId=4"_s);
  ASSERT_TRUE(split);
  EXPECT_EQ(split->remoteId, u"k7"_s);
  EXPECT_EQ(split->pluginType, 3);
  EXPECT_EQ(*split, (WindowModelKey{u"remoteScreen"_s, u"k7"_s, 3}));
  EXPECT_NE(*split, (WindowModelKey{u"remoteScreen"_s, u"k7"_s, 4}));
  EXPECT_EQ(qHash(*split), qHash(WindowModelKey{u"remoteScreen"_s, u"k7"_s, 3}));
  for (const QString& text : {u""_s, u"remoteScreen?remoteId=5&pluginType=x"_s, u"remoteScreen?remoteId=5"_s,
                              u"remoteScreen?pluginType=1"_s, u"home"_s, u"remoteScreen?remoteId=5&pluginType=1.5"_s}) {
    EXPECT_FALSE(WindowModelKey::tryParse(text)) << text.toStdString();
  }
}

TEST(BridgeExceptionTest, TextNamesMessageAndCode) {
  const BridgeException error(118, u"No window"_s);
  EXPECT_STREQ(error.what(), "BridgeException: No window (code: 118)");
  EXPECT_EQ(error.code, 118);
}

class TaskRegistryTest : public ::testing::Test {
 protected:
  void TearDown() override { TaskRegistry::_instance().resetForTest(); }

  // The outcome of one waiter: the result, or the error text.
  struct Outcome {
    bool done = false;
    QCborValue value;
    QString error;
    bool timedOut = false;
  };
  static QCoro::Task<> watch(std::shared_ptr<TaskFuture> future, std::shared_ptr<Outcome> outcome) {
    try {
      outcome->value = co_await TaskFuture::wait(future);
    } catch (const vn::httpserver::TimeoutError& error) {
      outcome->error = QString::fromUtf8(error.what());
      outcome->timedOut = true;
    } catch (const std::exception& error) {
      outcome->error = QString::fromUtf8(error.what());
    }
    outcome->done = true;
  }
  static std::shared_ptr<Outcome> start(std::shared_ptr<TaskFuture> future) {
    auto outcome = std::make_shared<Outcome>();
    watch(std::move(future), outcome);
    return outcome;
  }

  // Lets resumed waiters run; a waiter that is not due stays waiting.
  static void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }

  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scoped{clock};
  TaskRegistry& registry = TaskRegistry::_instance();
};

TEST_F(TaskRegistryTest, AnUnansweredTaskFailsWithItsTimeOutWrittenInSecondsOrMilliseconds) {
  const struct {
    qint64 ms;
    QString ending;
  } cases[] = {{60'000, u"60s"_s}, {500, u"500ms"_s}, {1'500, u"1s"_s}, {999, u"999ms"_s}, {1'000, u"1s"_s}};
  int n = 0;
  for (const auto& c : cases) {
    const QString id = u"t"_s + QString::number(++n);
    const auto outcome = start(registry.registerTask(id, c.ms));
    clock->advance(c.ms - 1);
    settle();
    EXPECT_FALSE(outcome->done) << c.ms;
    clock->advance(1);
    ASSERT_TRUE(vn::test::waitUntil([&] { return outcome->done; })) << c.ms;
    EXPECT_EQ(outcome->error, u"task "_s + id + u" timeout after "_s + c.ending);
    EXPECT_TRUE(outcome->timedOut);
    EXPECT_FALSE(registry.isPending(id));
  }
}

TEST_F(TaskRegistryTest, OneIdIsOneFutureAndOnlyTheFirstCompletionCounts) {
  const auto first = registry.registerTask(u"x"_s, 1'000);
  const auto second = registry.registerTask(u"x"_s, 50'000);
  EXPECT_EQ(first, second);
  const auto a = start(first);
  const auto b = start(second);
  QCborMap report;
  report.insert(u"success"_s, true);
  registry.complete(u"x"_s, report);
  ASSERT_TRUE(vn::test::waitUntil([&] { return a->done && b->done; }));
  EXPECT_EQ(a->value.toMap(), report);
  EXPECT_EQ(b->value.toMap(), report);
  registry.fail(u"x"_s, u"late"_s);
  clock->advance(60'000);
  settle();
  EXPECT_TRUE(a->error.isEmpty());
  // After its end the id starts afresh.
  EXPECT_NE(registry.registerTask(u"x"_s, 10), first);
}

TEST_F(TaskRegistryTest, ACompletionAfterTheTimeOutChangesNothing) {
  const auto outcome = start(registry.registerTask(u"y"_s, 1'000));
  clock->advance(1'000);
  registry.complete(u"y"_s, true);
  ASSERT_TRUE(vn::test::waitUntil([&] { return outcome->done; }));
  settle();
  EXPECT_TRUE(outcome->value.isUndefined());
  EXPECT_EQ(outcome->error, u"task y timeout after 1s"_s);
}

TEST_F(TaskRegistryTest, AFailedTextReachesTheWaiterAsTheErrorText) {
  const auto outcome = start(registry.registerTask(u"z"_s, 1'000));
  registry.fail(u"z"_s, u"Cannot remote local host with fastcode."_s);
  ASSERT_TRUE(vn::test::waitUntil([&] { return outcome->done; }));
  EXPECT_EQ(outcome->error, u"Cannot remote local host with fastcode."_s);
  EXPECT_FALSE(outcome->timedOut);
  // The timer was cancelled with the entry.
  clock->advance(5'000);
  settle();
  EXPECT_EQ(outcome->error, u"Cannot remote local host with fastcode."_s);
  registry.complete(u"unknown"_s, true);
}
