#include <gtest/gtest.h>

#include <QtCore/QCborMap>

#include "host_status_coordinator.h"
#include "manual_time_source.h"
#include "recording_home_services.h"
#include "recording_logger.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;
using State = WebSocketConnectionState;

namespace {

std::shared_ptr<VNHost> hostWithId(const QString& remoteId) {
  return VNHost::fromRemotesJson(QCborMap{{u"remote_id"_s, remoteId}});
}

class HostStatusCoordinatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VnLogger::setImpl(&log);
    services->account = u"alice"_s;
    HomeServices::install(services);
    coordinator = std::make_shared<HostStatusCoordinator>([this] { ++notified; });
  }
  void TearDown() override {
    coordinator->detach();
    HomeServices::install(nullptr);
    VnLogger::setImpl(nullptr);
  }
  // One drop and return of the push channel.
  void flap() {
    coordinator->onConnectionStateChanged(State::disconnected);
    coordinator->onConnectionStateChanged(State::connected);
  }
  int reloads() const { return services->count(u"reloadRemotes"_s); }

  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scopedClock{clock};
  vn::test::RecordingLogger log;
  std::shared_ptr<RecordingHomeServices> services = std::make_shared<RecordingHomeServices>();
  std::shared_ptr<HostStatusCoordinator> coordinator;
  int notified = 0;
};

TEST_F(HostStatusCoordinatorTest, FlappingWithinTenSecondsReloadsAtOnceAndOnceAtTheEndOfTheWindow) {
  coordinator->onConnectionStateChanged(State::connected);
  flap();
  EXPECT_EQ(reloads(), 1);
  EXPECT_TRUE(log.contains(u"info:[host_status_coordinator] reload hosts, count: 1, next cooldown: 60000 ms"_s));
  clock->advance(4000);
  flap();
  clock->advance(4000);
  flap();
  EXPECT_EQ(reloads(), 1);
  EXPECT_TRUE(log.contains(u"in cooldown time window schedule trailing refresh"_s));
  clock->advance(60000 - 8000 - 1);
  EXPECT_EQ(reloads(), 1);
  clock->advance(1);
  EXPECT_EQ(reloads(), 2);
  EXPECT_TRUE(log.contains(u"info:[host_status_coordinator] reload hosts, count: 2, next cooldown: 120000 ms"_s));
  clock->advance(200000);
  EXPECT_EQ(reloads(), 2);
}

TEST_F(HostStatusCoordinatorTest, DropClearsSetMarksAndNotifiesOnceOnlyWhenSomethingWasSet) {
  auto a = hostWithId(u"1"_s);
  auto b = hostWithId(u"2"_s);
  auto c = hostWithId(u"3"_s);
  services->hosts = {a, b, c};
  coordinator->onConnectionStateChanged(State::disconnected);
  EXPECT_EQ(notified, 0);
  a->isBeingControlled = true;
  c->isBeingControlled = true;
  coordinator->onConnectionStateChanged(State::reconnecting);
  EXPECT_EQ(notified, 1);
  EXPECT_FALSE(a->isBeingControlled);
  EXPECT_FALSE(c->isBeingControlled);
  EXPECT_TRUE(log.contains(u"info:[host_status_coordinator] websocket disconnected, clear hosts status"_s));
}

TEST_F(HostStatusCoordinatorTest, StatesBeforeTheListLoadedCountForNothing) {
  services->loaded = false;
  flap();
  EXPECT_TRUE(log.contains(u"info:[host_status_coordinator] device list not loaded, ignore websocket state: WebSocketConnectionState.disconnected"_s));
  EXPECT_FALSE(coordinator->lastState().has_value());
  services->loaded = true;
  // The first state after loading is a first state: no reload.
  coordinator->onConnectionStateChanged(State::connected);
  EXPECT_EQ(reloads(), 0);
  // Neither a connected after failed or after connected.
  coordinator->onConnectionStateChanged(State::failed);
  coordinator->onConnectionStateChanged(State::connected);
  coordinator->onConnectionStateChanged(State::connected);
  EXPECT_EQ(reloads(), 0);
}

TEST_F(HostStatusCoordinatorTest, FiveReloadsThenNoneUntilFifteenMinutesConnected) {
  const qint64 cooldowns[] = {60000, 120000, 240000, 480000, 600000};
  for (int i = 0; i < 5; ++i) {
    flap();
    EXPECT_EQ(reloads(), i + 1);
    EXPECT_EQ(coordinator->cooldownMs(), cooldowns[i]);
    clock->advance(cooldowns[i]);
  }
  flap();
  EXPECT_EQ(reloads(), 5);
  EXPECT_TRUE(log.contains(u"info:[host_status_coordinator] reload count reached max(5), skip refresh"_s));
  // A drop inside the stable period starts it again.
  clock->advance(899000);
  flap();
  clock->advance(899000);
  EXPECT_FALSE(log.contains(u"connection stable"_s));
  clock->advance(1000);
  EXPECT_TRUE(log.contains(u"info:[host_status_coordinator] connection stable, reset cooldown to base, count: 0, next cooldown: 30000 ms"_s));
  EXPECT_EQ(coordinator->reloadCount(), 0);
  flap();
  EXPECT_EQ(reloads(), 6);
}

TEST_F(HostStatusCoordinatorTest, SignedOutNeitherReloadsNorRunsATrailingReload) {
  flap();
  EXPECT_EQ(reloads(), 1);
  clock->advance(1000);
  flap();
  EXPECT_TRUE(coordinator->hasTrailingTimer());
  services->account.reset();
  clock->advance(60000);
  EXPECT_EQ(reloads(), 1);
  flap();
  EXPECT_EQ(reloads(), 1);
}

TEST_F(HostStatusCoordinatorTest, DetachCancelsBothTimers) {
  flap();
  clock->advance(1000);
  flap();
  EXPECT_TRUE(coordinator->hasTrailingTimer());
  EXPECT_TRUE(coordinator->hasStableTimer());
  coordinator->detach();
  EXPECT_FALSE(coordinator->hasTrailingTimer());
  EXPECT_FALSE(coordinator->hasStableTimer());
  clock->advance(1000000);
  EXPECT_EQ(reloads(), 1);
}

}  // namespace
