// The two listener registries: order, duplicates, weak holding and changes during a walk.

#include <gtest/gtest.h>

#include "rpcclient_events.h"
#include "rpcclient_test_support.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::rpcclient_test;

namespace {

class RpcClientListenersTest : public ::testing::Test {
 protected:
  void SetUp() override { VnLogger::setImpl(&logger); }
  void TearDown() override { VnLogger::setImpl(nullptr); }

  std::shared_ptr<RecordingMsgListener> msg(const QString& name) {
    return std::make_shared<RecordingMsgListener>(name, &calls);
  }
  std::shared_ptr<RecordingStatusListener> status(const QString& name) {
    return std::make_shared<RecordingStatusListener>(name, &calls);
  }
  void postMessage() { events.dispatchEvents(factory.service(9999, {u"a"_s})); }
  void postStatus() { events.dispatchEvents(factory.status(u"1"_s)); }

  CapturingLogger logger;
  MessageFactory factory;
  VNRpcClientEvents events;
  QStringList calls;
};

TEST_F(RpcClientListenersTest, NewestRegistrationIsToldFirst) {
  auto a = msg(u"a"_s), b = msg(u"b"_s), c = msg(u"c"_s);
  events.addListener(a);
  events.addListener(b);
  events.addListener(c);
  postMessage();
  EXPECT_EQ(calls, (QStringList{u"c"_s, u"b"_s, u"a"_s}));
}

TEST_F(RpcClientListenersTest, BackRegistrationsComeAfterAllOthersEarliestFirst) {
  auto back1 = status(u"back1"_s), first = status(u"first"_s), back2 = status(u"back2"_s),
       later = status(u"later"_s);
  events.addRpcStateListenerBack(back1);
  events.addRpcStateListener(first);
  events.addRpcStateListenerBack(back2);
  events.addRpcStateListener(later);
  postStatus();
  EXPECT_EQ(calls, (QStringList{u"later"_s, u"first"_s, u"back1"_s, u"back2"_s}));
}

TEST_F(RpcClientListenersTest, ASecondRegistrationKeepsOneEntry) {
  auto a = msg(u"a"_s);
  auto s = status(u"s"_s);
  events.addListener(a);
  events.addListener(a);
  events.addRpcStateListener(s);
  events.addRpcStateListenerBack(s);
  events.addRpcStateListener(s);
  EXPECT_EQ(events.listenerCount(), 1u);
  EXPECT_EQ(events.statusListenerCount(), 1u);
  postMessage();
  postStatus();
  EXPECT_EQ(calls, (QStringList{u"a"_s, u"s"_s}));
}

TEST_F(RpcClientListenersTest, RemovingStopsNoticesAndAnUnknownListenerChangesNothing) {
  auto a = msg(u"a"_s), b = msg(u"b"_s), stranger = msg(u"x"_s);
  auto s = status(u"s"_s);
  events.addListener(a);
  events.addListener(b);
  events.addRpcStateListener(s);
  events.removelistener(stranger.get());
  events.removelistener(a.get());
  events.removeRpcStateListener(s.get());
  postMessage();
  postStatus();
  EXPECT_EQ(calls, (QStringList{u"b"_s}));
  EXPECT_EQ(events.listenerCount(), 1u);
}

TEST_F(RpcClientListenersTest, TheRegistryNeverKeepsAListenerAliveAndDropsItAtTheNextNotice) {
  auto a = msg(u"a"_s);
  auto gone = msg(u"gone"_s);
  auto goneStatus = status(u"goneStatus"_s);
  std::weak_ptr<RecordingMsgListener> watch = gone;
  events.addListener(a);
  events.addListener(gone);
  events.addRpcStateListener(goneStatus);
  gone.reset();
  goneStatus.reset();
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(events.listenerCount(), 2u);
  postMessage();
  postStatus();
  EXPECT_EQ(calls, (QStringList{u"a"_s}));
  EXPECT_EQ(events.listenerCount(), 1u);
  EXPECT_EQ(events.statusListenerCount(), 0u);
}

TEST_F(RpcClientListenersTest, AListenerRemovingItselfDoesNotStopTheWalk) {
  auto a = status(u"a"_s), self = status(u"self"_s), c = status(u"c"_s);
  events.addRpcStateListener(a);
  events.addRpcStateListener(self);
  events.addRpcStateListener(c);
  self->onCall = [this, raw = self.get()] { events.removeRpcStateListener(raw); };
  postStatus();
  EXPECT_EQ(calls, (QStringList{u"c"_s, u"self"_s, u"a"_s}));
  calls.clear();
  postStatus();
  EXPECT_EQ(calls, (QStringList{u"c"_s, u"a"_s}));
}

TEST_F(RpcClientListenersTest, OneRemovedDuringTheWalkIsNotToldAndOneAddedWaitsForTheNext) {
  auto a = msg(u"a"_s), b = msg(u"b"_s), added = msg(u"added"_s);
  events.addListener(a);
  events.addListener(b);
  b->onCall = [this, &a, &added] {
    events.removelistener(a.get());
    events.addListener(added);
  };
  postMessage();
  EXPECT_EQ(calls, (QStringList{u"b"_s}));
  calls.clear();
  b->onCall = nullptr;
  postMessage();
  EXPECT_EQ(calls, (QStringList{u"added"_s, u"b"_s}));
}

}  // namespace
