// Rotation over addresses, the blacklists and their store, the service mirror with its pending
// queue, and the sub-window hand-over.

#include <gtest/gtest.h>

#include "await_task.h"
#include "fallback_controller.h"
#include "fallback_mgr.h"
#include "fallback_test_support.h"
#include "vn_http_config.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::fallback_test;

namespace {

const QString kDomain = u"api.vornic.invalid"_s;

class FallbackStateTest : public FallbackTest {
 protected:
  void SetUp() override {
    FallbackTest::SetUp();
    VNHttpConfig::setBaseUrl(HostType::stdApi, kDomain + u":18443"_s);
    writeSettings({u"std_api_ips=10.0.0.1 10.0.0.2 10.0.0.3"_s});
  }
  FallbackController& controller() { return FallbackController::share(); }
  std::optional<QString> next() { return FallbackMgr::share().resolveFallbackIp(kDomain); }
};

TEST_F(FallbackStateTest, AddressesComeInTurnAndAFullBlacklistIsClearedOnce) {
  controller().initMemoryDefaults();
  EXPECT_EQ(next(), u"10.0.0.1"_s);
  EXPECT_EQ(next(), u"10.0.0.2"_s);
  EXPECT_EQ(next(), u"10.0.0.3"_s);
  EXPECT_EQ(next(), u"10.0.0.1"_s);

  FallbackMgr::share().setNetworkHealthy(NetworkHealth::online);
  for (const QString& address : {u"10.0.0.1"_s, u"10.0.0.2"_s, u"10.0.0.3"_s}) {
    FallbackMgr::share().onRequestFailed(kDomain, address);
  }
  EXPECT_EQ(next(), std::nullopt);
  EXPECT_EQ(logLines(u"info:[ip_rotator][nextCandidate] all black cleared for "_s + kDomain +
                     u", retry from start"_s)
                .size(),
            1);
  EXPECT_EQ(next(), u"10.0.0.1"_s);
  drainSaves();
  EXPECT_EQ(stored(FallbackCache::blacklistKey(kDomain, true)), u""_s);
}

TEST_F(FallbackStateTest, FailuresCountOnlyWhileTheNetworkIsOnline) {
  controller().initMemoryDefaults();
  for (const NetworkHealth health : {NetworkHealth::unknown, NetworkHealth::offline}) {
    FallbackMgr::share().setNetworkHealthy(health);
    FallbackMgr::share().onRequestFailed(kDomain, u"10.0.0.1"_s);
    EXPECT_TRUE(controller().rotator().blacklist(kDomain, true).isEmpty());
  }
  FallbackMgr::share().setNetworkHealthy(NetworkHealth::online);
  FallbackMgr::share().onRequestFailed(kDomain, u"10.0.0.2"_s);
  FallbackMgr::share().onRequestFailed(kDomain, u"2001:db8::1"_s);
  EXPECT_EQ(controller().rotator().blacklist(kDomain, true), QSet<QString>{u"10.0.0.2"_s});
  EXPECT_EQ(controller().rotator().blacklist(kDomain, false), QSet<QString>{u"2001:db8::1"_s});
  EXPECT_EQ(next(), u"10.0.0.1"_s);
  EXPECT_EQ(next(), u"10.0.0.3"_s);
  drainSaves();
  EXPECT_EQ(stored(u"fb_blk_v4_api.vornic.invalid"_s), u"10.0.0.2"_s);
  EXPECT_EQ(stored(u"fb_blk_v6_api.vornic.invalid"_s), u"2001:db8::1"_s);
  EXPECT_TRUE(link->writes.contains(QStringList{u"black_domain_v4"_s, kDomain, u"10.0.0.2"_s}));

  FallbackMgr::share().onRequestSuccess(kDomain, u"10.0.0.2"_s);
  EXPECT_TRUE(controller().rotator().blacklist(kDomain, true).isEmpty());
  drainSaves();
  EXPECT_EQ(stored(u"fb_blk_v4_api.vornic.invalid"_s), u""_s);
}

TEST_F(FallbackStateTest, DomainsWithoutIpv4AddressesOfferNothing) {
  controller().initMemoryDefaults();
  controller().applySnapshotFromMainWindow(
      true, encryptList(R"({"g":{"ipv6":["2001:db8::1"],"domain":["v6.example"]}})"));
  EXPECT_FALSE(FallbackMgr::share().hasFallbackIp(u"v6.example"_s));
  EXPECT_EQ(FallbackMgr::share().resolveFallbackIp(u"v6.example"_s), std::nullopt);
  EXPECT_EQ(FallbackMgr::share().resolveFallbackIp(u"nowhere.example"_s), std::nullopt);
  EXPECT_EQ(logLines(u"nextCandidate domain=nowhere.example -> null (no data)"_s).size(), 1);
  EXPECT_EQ(logLines(u"nextCandidate domain=v6.example -> null (empty list)"_s).size(), 1);
}

TEST_F(FallbackStateTest, ARestoredBlacklistKeepsOnlyListedAddressesAndIsStoredAgain) {
  storeValue(u"fb_blk_v4_api.vornic.invalid"_s, u"10.0.0.2&10.9.9.9"_s);
  storeValue(u"fb_enabled"_s, u"1"_s);
  vn::test::awaitTask(controller().init());
  waitUntil([this] { return stored(u"fb_blk_v4_api.vornic.invalid"_s) == u"10.0.0.2"_s; });
  drainSaves();
  EXPECT_EQ(controller().rotator().blacklist(kDomain, true), QSet<QString>{u"10.0.0.2"_s});
  EXPECT_EQ(stored(u"fb_blk_v4_api.vornic.invalid"_s), u"10.0.0.2"_s);
}

TEST_F(FallbackStateTest, ConcurrentInitsShareOneRun) {
  auto first = FallbackMgr::share().init();
  auto second = FallbackMgr::share().init();
  EXPECT_EQ(controller().initState(), FallbackController::_FallbackInitState::initializing);
  vn::test::awaitTask(std::move(first));
  vn::test::awaitTask(std::move(second));
  EXPECT_EQ(controller().initState(), FallbackController::_FallbackInitState::ready);
  // The refresh of the run fails (the domain never resolves) and is logged once.
  EXPECT_TRUE(waitUntil([this] {
    return !logLines(u"[fallback_controller][getFallbackInfo] fallback info error (will keep cache): "_s).isEmpty();
  }));
  EXPECT_EQ(logLines(u"[fallback_controller][getFallbackInfo] fallback info error"_s).size(), 1);
  vn::test::awaitTask(FallbackMgr::share().init());
  EXPECT_EQ(logLines(u"[fallback_controller][getFallbackInfo]"_s).size(), 1);
}

TEST_F(FallbackStateTest, TheStoredSwitchTurnsFailoverOff) {
  storeValue(u"fb_enabled"_s, u"0"_s);
  vn::test::awaitTask(controller().init());
  EXPECT_FALSE(FallbackMgr::share().enabled());
  EXPECT_EQ(next(), std::nullopt);
  EXPECT_TRUE(FallbackMgr::share().hasFallbackIp(kDomain));
  EXPECT_EQ(FallbackMgr::share().resolveFallbackDomains(kDomain), QStringList{kDomain});
}

class FallbackCacheTest : public FallbackTest {
 protected:
  FallbackCache& cache() { return FallbackController::share().cache(); }
  void saveList() {
    vn::test::awaitTask(cache().saveEncryptedDomains(u"ENC"_s));
    vn::test::awaitTask(cache().saveTimestamp(u"42"_s));
  }
};

TEST_F(FallbackCacheTest, ListAndTimestampAreStoredThenMirroredInThatOrder) {
  saveList();
  EXPECT_EQ(stored(u"fb_domains"_s), u"ENC"_s);
  EXPECT_EQ(stored(u"fb_ts"_s), u"42"_s);
  EXPECT_EQ(link->writes, (QList<QStringList>{{u"domain_data"_s, u"data"_s, u"ENC"_s},
                                              {u"domain_time"_s, u"time"_s, u"42"_s}}));
  EXPECT_EQ(stored(u"fb_pending_sync"_s), std::nullopt);
}

TEST_F(FallbackCacheTest, WritesWaitForTheServiceAndArriveInOrderAtTheNextConnection) {
  link->connected = false;
  saveList();
  EXPECT_TRUE(link->writes.isEmpty());
  const std::optional<QString> pending = stored(u"fb_pending_sync"_s);
  ASSERT_TRUE(pending);
  EXPECT_TRUE(pending->contains(u"ENC"_s));

  // A restart: the queue comes from the store.
  FallbackController::share().reset();
  link->connected = true;
  FallbackController::share().callbackVNRPCStateNotify(1, {});
  waitUntil([this] { return link->writes.size() == 2 && !stored(u"fb_pending_sync"_s); });
  EXPECT_EQ(link->writes, (QList<QStringList>{{u"domain_data"_s, u"data"_s, u"ENC"_s},
                                              {u"domain_time"_s, u"time"_s, u"42"_s}}));
  EXPECT_EQ(stored(u"fb_pending_sync"_s), std::nullopt);
}

TEST_F(FallbackCacheTest, AServiceAnsweringFalseKeepsTheWriteQueued) {
  link->answers = {false};
  vn::test::awaitTask(cache().saveTimestamp(u"7"_s));
  EXPECT_EQ(link->writes.size(), 1);
  ASSERT_EQ(cache().pendingInMemory().size(), 1u);
  EXPECT_TRUE(stored(u"fb_pending_sync"_s));
  vn::test::awaitTask(cache().flushPendingSync());
  EXPECT_EQ(link->writes.size(), 2);
  EXPECT_EQ(link->writes.last(), (QStringList{u"domain_time"_s, u"time"_s, u"7"_s}));
  EXPECT_EQ(stored(u"fb_pending_sync"_s), std::nullopt);

  // A library that throws keeps it too.
  link->throwOnWrite = true;
  vn::test::awaitTask(cache().saveTimestamp(u"8"_s));
  EXPECT_EQ(cache().pendingInMemory().size(), 1u);
}

TEST_F(FallbackCacheTest, ALaterWriteOfTheSameRecordReplacesTheQueuedOne) {
  link->connected = false;
  vn::test::awaitTask(cache().saveTimestamp(u"1"_s));
  vn::test::awaitTask(cache().saveTimestamp(u"2"_s));
  ASSERT_EQ(cache().pendingInMemory().size(), 1u);
  EXPECT_EQ(cache().pendingInMemory().front().second, u"2"_s);
}

TEST_F(FallbackCacheTest, WithTheLinkSwitchedOffNothingIsQueued) {
  link->isSupported = false;
  saveList();
  EXPECT_TRUE(link->writes.isEmpty());
  EXPECT_TRUE(cache().pendingInMemory().empty());
  EXPECT_EQ(stored(u"fb_pending_sync"_s), std::nullopt);
  EXPECT_EQ(stored(u"fb_domains"_s), u"ENC"_s);
}

TEST_F(FallbackCacheTest, BrokenStoredQueuesAreDiscarded) {
  storeValue(u"fb_pending_sync"_s, u"{not json"_s);
  vn::test::awaitTask(cache().flushPendingSync());
  EXPECT_EQ(stored(u"fb_pending_sync"_s), std::nullopt);
  EXPECT_TRUE(link->writes.isEmpty());

  // Entries whose separator is missing or at an end are dropped; the good one is delivered.
  storeValue(u"fb_pending_sync"_s,
             QString(u"{\"nosep\":\"a\",\"\\u0000front\":\"b\",\"back\\u0000\":\"c\","
                     "\"g\\u0000k\":\"v\"}"_s));
  vn::test::awaitTask(cache().flushPendingSync());
  EXPECT_EQ(link->writes, (QList<QStringList>{{u"g"_s, u"k"_s, u"v"_s}}));
  EXPECT_EQ(stored(u"fb_pending_sync"_s), std::nullopt);
}

class SubWindowHandOverTest : public FallbackTest {};

TEST_F(SubWindowHandOverTest, TheMainWindowsListIsMergedAndNothingIsFetched) {
  FallbackMgr::share().initMemoryDefaults();
  EXPECT_EQ(logLines(u"debug:[fallback_controller][initMemoryDefaults] memory only, domains="_s)
                .size(),
            1);
  FallbackMgr::share().applySnapshotFromMainWindow(
      true, encryptList(R"({"g":{"ip":["10.1.1.1"],"domain":["a.example","b.example"]}})"));
  EXPECT_EQ(logLines(u"debug:[fallback_controller][applySnapshotFromMainWindow] applied, "
                     "domains=a.example,b.example"_s)
                .size(),
            1);
  EXPECT_EQ(FallbackMgr::share().resolveFallbackDomains(u"a.example"_s),
            (QStringList{u"a.example"_s, u"b.example"_s}));
  EXPECT_EQ(FallbackMgr::share().resolveFallbackIp(u"b.example"_s), u"10.1.1.1"_s);
  // No fetch, no store, no service write.
  EXPECT_FALSE(FallbackController::share().isRefreshing());
  EXPECT_EQ(stored(u"fb_domains"_s), std::nullopt);
  EXPECT_TRUE(link->writes.isEmpty());

  FallbackMgr::share().applySnapshotFromMainWindow(true, u"garbage"_s);
  EXPECT_EQ(logLines(u"decrypt domains failed, keep current data"_s).size(), 1);
  EXPECT_TRUE(FallbackMgr::share().hasFallbackIp(u"a.example"_s));
}

TEST_F(SubWindowHandOverTest, UseFallbackFalseResolvesNoAddress) {
  FallbackMgr::share().initMemoryDefaults();
  FallbackMgr::share().applySnapshotFromMainWindow(
      false, encryptList(R"({"g":{"ip":["10.1.1.1"],"domain":["a.example"]}})"));
  EXPECT_FALSE(FallbackMgr::share().enabled());
  EXPECT_EQ(FallbackMgr::share().resolveFallbackIp(u"a.example"_s), std::nullopt);
  FallbackMgr::share().setNetworkHealthy(NetworkHealth::online);
  FallbackMgr::share().onRequestFailed(u"a.example"_s, u"10.1.1.1"_s);
  EXPECT_TRUE(FallbackController::share().rotator().blacklist(u"a.example"_s, true).isEmpty());
  const QCborMap entries = FallbackMgr::share().mainInfoEntries();
  EXPECT_EQ(entries.value(u"useFallback"_s), QCborValue(false));
  EXPECT_EQ(entries.value(u"fallbackDomains"_s), QCborValue(u""_s));
}

}  // namespace
