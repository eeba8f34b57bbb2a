/*
 * Plays both ends of an event channel: a fake stream stores the sink it is handed on listen, the
 * tests push events through that sink, and a recorder collects the signals of the subscription.
 * Delivery is asynchronous, so a test first pushes, then waits, then compares. The fake guards its
 * state with a mutex and its sink is used from several threads, whereas the recorder has no lock
 * and relies on the signals arriving on the test thread.
 */
#include "event_channel.h"

#include "wait_until.h"

#include <QtCore/QUrl>

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace vn::toolkit {
namespace {

using vn::test::waitUntil;

// What a listener saw, in order.
struct Recorder {
  QVariantList events;
  QStringList errors;
  int finished = 0;

  // The lambdas hold a bare this and no context object, so the recorder has to exist for as long
  // as the subscription may emit.
  void attach(EventSubscription& s) {
    QObject::connect(&s, &EventSubscription::eventReceived, [this](const QVariant& v) { events << v; });
    QObject::connect(&s, &EventSubscription::errorReceived,
                     [this](const QString& code, const QString& message, const QVariant&) {
                       errors << code + u":"_s + message;
                     });
    QObject::connect(&s, &EventSubscription::finished, [this] { ++finished; });
  }
};

// The native side of a stream: remembers the sink and what it was told.
struct FakeStream {
  std::mutex mutex;
  EventSink sink;
  QVariantList listenArguments;
  QVariantList cancelArguments;
  // When set, the listen callback returns it and leaves sink as it was, though the arguments are
  // still recorded.
  std::optional<PlatformException> refuse;

  StreamHandler handler() {
    return StreamHandler{
        [this](const QVariant& args, EventSink s) -> std::optional<PlatformException> {
          std::lock_guard lock(mutex);
          listenArguments << args;
          if (refuse) {
            return refuse;
          }
          sink = s;
          return std::nullopt;
        },
        [this](const QVariant& args) -> std::optional<PlatformException> {
          std::lock_guard lock(mutex);
          cancelArguments << args;
          return std::nullopt;
        }};
  }
  // Hands out a copy under the lock. A later listen overwrites the stored sink, so a test that
  // needs the old one fetches it first.
  EventSink currentSink() {
    std::lock_guard lock(mutex);
    return sink;
  }
};

class EventChannelTest : public ::testing::Test {
 protected:
  // Runs before the members are destroyed, so the channel drops the callbacks that point into
  // stream while stream still exists.
  void TearDown() override { channel.setStreamHandler({}); }

  EventChannel channel{QString::fromUtf8(
      ::testing::UnitTest::GetInstance()->current_test_info()->name())};
  FakeStream stream;
  Recorder seen;
};

TEST_F(EventChannelTest, EventsFromSeveralThreadsArriveInEachThreadsOrderThenEnd) {
  channel.setStreamHandler(stream.handler());
  auto subscription = channel.listen(u"args"_s);
  seen.attach(*subscription);
  EXPECT_EQ(stream.listenArguments, QVariantList{u"args"_s});
  const EventSink sink = stream.currentSink();

  constexpr int kPerThread = 300;
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t) {
    threads.emplace_back([sink, t] {
      for (int i = 0; i < kPerThread; ++i) {
        ASSERT_TRUE(sink.success(QVariantList{t, i}));
      }
    });
  }
  for (auto& thread : threads) {
    thread.join();
  }
  // An error is an item of the stream and not its end: endOfStream still succeeds after it.
  ASSERT_TRUE(sink.error(u"E_TEMP"_s, u"hiccup"_s));
  ASSERT_TRUE(sink.endOfStream());
  EXPECT_FALSE(sink.success(1)) << "after the end";

  ASSERT_TRUE(waitUntil([&] { return seen.finished == 1; }));
  ASSERT_EQ(seen.events.size(), 2 * kPerThread);
  // next[t] is the sequence number due from thread t. Interleaving is free: (0,0), (1,0), (0,1)
  // passes, while (0,1) ahead of (0,0) fails.
  int next[2] = {0, 0};
  for (const QVariant& event : seen.events) {
    const QVariantList pair = event.toList();
    const int t = int(pair.at(0).toLongLong());
    EXPECT_EQ(pair.at(1).toLongLong(), next[t]++);
  }
  EXPECT_EQ(seen.errors, QStringList{u"E_TEMP:hiccup"_s});
  EXPECT_FALSE(subscription->isActive());
  // Destroyed by hand here so that a cancel sent by the destructor would show up in the next
  // check.
  subscription.reset();
  EXPECT_TRUE(stream.cancelArguments.isEmpty()) << "an ended stream is not cancelled";
}

TEST_F(EventChannelTest, CancelTellsTheNativeSideAndStopsTheSink) {
  channel.setStreamHandler(stream.handler());
  auto subscription = channel.listen(7);
  seen.attach(*subscription);
  const EventSink sink = stream.currentSink();
  ASSERT_TRUE(sink.success(u"one"_s));
  ASSERT_TRUE(waitUntil([&] { return seen.events.size() == 1; }));

  subscription->cancel();
  EXPECT_FALSE(subscription->isActive());
  EXPECT_EQ(stream.cancelArguments, QVariantList{qint64(7)});
  EXPECT_FALSE(sink.success(u"two"_s));
  QCoreApplication::processEvents();
  EXPECT_EQ(seen.events.size(), 1);
}

TEST_F(EventChannelTest, ListenWithoutHandlerOrRefusedGivesAnError) {
  auto orphan = EventChannel(u"no_stream_here"_s).listen();
  Recorder orphanSeen;
  orphanSeen.attach(*orphan);
  // The error arrives after listen has returned, which is what lets attach connect in time to see
  // it.
  ASSERT_TRUE(waitUntil([&] { return !orphanSeen.errors.isEmpty(); }));
  EXPECT_TRUE(orphanSeen.errors.first().startsWith(u"not_implemented:"_s)) << orphanSeen.errors.first().toStdString();

  stream.refuse = PlatformException(u"E_PERM"_s, u"no camera"_s);
  channel.setStreamHandler(stream.handler());
  auto refused = channel.listen();
  seen.attach(*refused);
  ASSERT_TRUE(waitUntil([&] { return !seen.errors.isEmpty(); }));
  EXPECT_EQ(seen.errors, QStringList{u"E_PERM:no camera"_s});
}

TEST_F(EventChannelTest, ANewListenerReplacesTheOldOne) {
  channel.setStreamHandler(stream.handler());
  auto first = channel.listen(1);
  const EventSink firstSink = stream.currentSink();
  auto second = channel.listen(2);
  seen.attach(*second);
  // Replacement cancels with an invalid QVariant, not with the old listener's argument 1.
  EXPECT_EQ(stream.cancelArguments, QVariantList{QVariant()}) << "the old stream was cancelled";
  EXPECT_FALSE(firstSink.success(u"stale"_s));
  ASSERT_TRUE(stream.currentSink().success(u"fresh"_s));
  ASSERT_TRUE(waitUntil([&] { return seen.events.size() == 1; }));
  EXPECT_EQ(seen.events.first(), u"fresh"_s);

  // The first listener's own cancel must not end the second one's stream.
  first->cancel();
  EXPECT_TRUE(stream.currentSink().success(u"still"_s));
}

TEST_F(EventChannelTest, UnencodableEventIsRefusedAtTheSink) {
  channel.setStreamHandler(stream.handler());
  auto subscription = channel.listen();
  // QUrl cannot be encoded, so success returns false; the stream stays open, as the next event
  // shows.
  EXPECT_FALSE(stream.currentSink().success(QUrl()));
  EXPECT_TRUE(stream.currentSink().success(1));
}

}  // namespace
}  // namespace vn::toolkit
