#include <QtCore/QCoreApplication>

#include <gtest/gtest.h>

#include <stdexcept>

#include "shell_events.h"
#include "vn_event_bus.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

void drain() {
  vn::test::waitUntil([] { return VNEventBus::pendingCount() == 0; }, 2000);
  QCoreApplication::processEvents();
}

class VNEventBusTest : public ::testing::Test {
 protected:
  void SetUp() override { VNEventBus::resetForTest(); }
  void TearDown() override { VNEventBus::resetForTest(); }
};

TEST_F(VNEventBusTest, PublishingNeverRunsAHandlerInTheCallersTurn) {
  QStringList seen;
  VNEventBus::registerSubscription<SearchEvent>(u"a"_s, [&](const SearchEvent&) { seen << u"a"_s; });
  VNEventBus::registerSubscription<SearchEvent>(u"b"_s, [&](const SearchEvent&) { seen << u"b"_s; });
  VNEventBus::publish(SearchEvent(true));
  seen << u"caller"_s;
  drain();
  EXPECT_EQ(seen, (QStringList{u"caller"_s, u"a"_s, u"b"_s})) << "subscribers in subscription order, after the caller";
}

TEST_F(VNEventBusTest, TheClassIsTheTopic) {
  int searches = 0;
  int exceptions = 0;
  std::optional<ExceptionDesc> desc;
  VNEventBus::registerSubscription<SearchEvent>(u"k"_s, [&](const SearchEvent&) { ++searches; });
  VNEventBus::registerSubscription<ExceptionEvent>(u"k"_s, [&](const ExceptionEvent& event) {
    ++exceptions;
    desc = event.desc;
  });
  VNEventBus::publish(ExceptionEvent(ExceptionEventType::none, ExceptionDesc::networkNormal));
  VNEventBus::publish(TeamChangeEvent());
  drain();
  EXPECT_EQ(searches, 0);
  EXPECT_EQ(exceptions, 1);
  EXPECT_EQ(desc, ExceptionDesc::networkNormal);
}

TEST_F(VNEventBusTest, UnregisteringAKeyCancelsAllItsSubscriptionsEvenQueuedDeliveries) {
  int underKey = 0;
  int other = 0;
  VNEventBus::registerSubscription<SearchEvent>(u"twice"_s, [&](const SearchEvent&) { ++underKey; });
  VNEventBus::registerSubscription<SearchEvent>(u"twice"_s, [&](const SearchEvent&) { ++underKey; });
  VNEventBus::registerSubscription<SearchEvent>(u"other"_s, [&](const SearchEvent&) { ++other; });
  EXPECT_EQ(VNEventBus::subscriptionCount(u"twice"_s), 2);
  VNEventBus::publish(SearchEvent(false));
  VNEventBus::unregisterSubscription(u"twice"_s);
  VNEventBus::unregisterSubscription(u"never-registered"_s);
  drain();
  EXPECT_EQ(underKey, 0);
  EXPECT_EQ(other, 1);
  EXPECT_FALSE(VNEventBus::hasKey(u"twice"_s));
}

TEST_F(VNEventBusTest, AFailingHandlerReachesNeitherThePublisherNorTheOtherHandlers) {
  int after = 0;
  VNEventBus::registerSubscription<SearchEvent>(u"bad"_s,
                                                [](const SearchEvent&) { throw std::runtime_error("boom"); });
  VNEventBus::registerSubscription<SearchEvent>(u"good"_s, [&](const SearchEvent&) { ++after; });
  EXPECT_NO_THROW(VNEventBus::publish(SearchEvent(true)));
  drain();
  EXPECT_EQ(after, 1);
}

TEST_F(VNEventBusTest, AHandlerThatPublishesQueuesTheNewEventAfterTheCurrentOne) {
  QStringList seen;
  VNEventBus::registerSubscription<SearchEvent>(u"k"_s, [&](const SearchEvent& event) {
    seen << (event.jumpNext ? u"jump"_s : u"stay"_s);
    if (event.jumpNext) VNEventBus::publish(SearchEvent(false));
  });
  VNEventBus::registerSubscription<SearchEvent>(u"k2"_s, [&](const SearchEvent&) { seen << u"second"_s; });
  VNEventBus::publish(SearchEvent(true));
  drain();
  EXPECT_EQ(seen, (QStringList{u"jump"_s, u"second"_s, u"stay"_s, u"second"_s}));
}

TEST(ShellEventsTest, EnumTextForms) {
  EXPECT_EQ(toString(ExceptionEventType::networkFailure), u"ExceptionEventType.networkFailure"_s);
  EXPECT_EQ(toString(ExceptionEventType::none), u"ExceptionEventType.none"_s);
  EXPECT_EQ(toString(ExceptionDesc::ignoreCertificate), u"ExceptionDesc.ignoreCertificate"_s);
  EXPECT_EQ(toString(WebLoginPageEventType::disposeState), u"WebLoginPageEventType.disposeState"_s);
}

}  // namespace
