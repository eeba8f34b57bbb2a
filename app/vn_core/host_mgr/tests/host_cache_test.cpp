// The cache fed with answers directly: how hosts, recents, partner IDs and groups land in its
// maps, what its lookups give, and whom it tells.

#include "host_test_support.h"
#include "insertion_ordered_map.h"
#include "vn_host_mgr.h"
#include "vnrc_login_info.h"

using namespace Qt::Literals::StringLiterals;
using host_test::cbor;

namespace {

QStringList idsOf(const QList<std::shared_ptr<VNHost>>& hosts) {
  QStringList ids;
  for (const auto& host : hosts) ids.append(host->remoteId());
  return ids;
}

QStringList tagIdsOf(const std::optional<QList<std::shared_ptr<VNHostGroup>>>& groups) {
  QStringList ids;
  if (groups) {
    for (const auto& group : *groups) ids.append(group->tagId);
  }
  return ids;
}

TEST(HostCacheTest, HostsKeepTheirFirstPlaceAndTheirObjectWhenAnswersRepeatThem) {
  VNHostMgr mgr;
  EXPECT_EQ(mgr.remoteTotal(), 0) << "a fresh cache pages against 0 until a refresh clears it";
  mgr.clearData();
  mgr._handleRemotes(cbor(R"({"remotes":[{"remote_id":"1"},{"remote_id":2},{"remote_id":""},
                                          "junk",{"info":{}}],"total":7})"));
  const auto first = mgr.hostGroupGetHost(u"1"_s);
  mgr._handleRemotes(
      cbor(R"({"remotes":[{"remote_id":"2","state":{"state":1}},{"remote_id":"1"}],"total":99})"));
  EXPECT_EQ(idsOf(mgr.remoteHosts()), (QStringList{u"1"_s, u"2"_s}));
  EXPECT_EQ(mgr.hostGroupGetHost(u"1"_s), first) << "updated in place, not replaced";
  EXPECT_TRUE(mgr.hostGroupGetHost(u"2"_s)->isOnline());
  EXPECT_EQ(mgr.remoteTotal(), 7) << "the total of the first page after a clear counts";
  mgr._handleRemotes(QCborValue(u"not an object"_s));
  EXPECT_EQ(mgr.remoteHosts().size(), 2);
}

TEST(HostCacheTest, RecentsAndPartnerIdsAreKeyedAsEveryWindowKeysThem) {
  VNHostMgr mgr;
  mgr._handleRecent(cbor(R"({"recents":[
      {"target":"123","object_type":"fastcode","fastcode_state":{"state":true},
       "last_active_time":1700000000},
      {"target":"555","object_type":"remote","remote":{"remote_id":"555","info":{"name":"x"}}},
      {"target":"556","object_type":"remote"},
      {"target":"","object_type":"remote","remote":{"remote_id":"9"}},
      {"target":"557","object_type":"remote","remote":{"info":{}}}]})"));
  EXPECT_EQ(idsOf(mgr.recentHosts()), (QStringList{u"k123"_s, u"555"_s}));
  EXPECT_EQ(mgr.recentHosts().first()->lastActiveTime->toSecsSinceEpoch(), 1700000000);
  EXPECT_EQ(idsOf(mgr.remoteHosts()), QStringList{u"555"_s})
      << "a recent host outside the account's hosts joins the host map";
  // The host pages that arrive later update that same object.
  const auto recent = mgr.recentEntry(u"555"_s);
  mgr._handleRemotes(cbor(R"({"remotes":[{"remote_id":"555","info":{"name":"y"}}],"total":1})"));
  EXPECT_EQ(mgr.recentHosts().at(1), recent);
  EXPECT_EQ(recent->name(), u"y"_s);

  mgr._handleFastCodeGroup(cbor(R"({"records":[{"fastcode":"900","memo":"m","record_id":"1"},
                                               {"memo":"no partner ID"},{"fastcode":"K9"}, 5]})"));
  EXPECT_EQ(idsOf(mgr.fastcodeHosts()), (QStringList{u"k900"_s, u"K9"_s}));
  EXPECT_EQ(mgr.fastcodeGroupGetHost(u"k900"_s)->description(), u"m"_s);
  EXPECT_NE(mgr.fastcodeGroupGetHost(u"k900"_s), mgr.recentEntry(u"k123"_s));
}

TEST(HostCacheTest, TheGroupTreeFollowsParentsOrderIdsAndTheNotGroupedRule) {
  VNHostMgr mgr;
  mgr._handleRemotes(cbor(R"({"remotes":[{"remote_id":"1","info":{"tag_ids":"10"}},
      {"remote_id":"2","info":{"tag_ids":""}},{"remote_id":"3"},
      {"remote_id":"4","info":{"tag_ids":",11,"}}],"total":4})"));
  mgr._handleGroups(cbor(R"({"tags":[
      {"tag_id":"10","parent_id":"","order_id":2,"name":"first","remote_ids":[1,"404"]},
      {"tag_id":"12","parent_id":"","name":"no order A"},
      {"tag_id":"11","parent_id":"","order_id":1,"remote_ids":["4"]},
      {"tag_id":"13","parent_id":"","name":"no order B"},
      {"tag_id":"20","parent_id":"10","remote_ids":["3"]},
      {"tag_id":"30","parent_id":"999"},
      {"tag_id":"10","parent_id":"","order_id":2,"name":"second"},
      {"tag_id":"-1","parent_id":"","remote_ids":["1"]}],"total":8})"));
  EXPECT_EQ(tagIdsOf(mgr.firstLvGroups()),
            (QStringList{u"11"_s, u"10"_s, u"12"_s, u"13"_s, u"-1"_s}))
      << "groups without an order id keep their arrival order after the others";
  EXPECT_EQ(mgr.getGroup(u"10"_s)->name, u"second"_s);
  EXPECT_EQ(mgr.firstLvGroups()->at(1)->name, u"first"_s) << "the child list keeps the first";
  EXPECT_FALSE(mgr.getGroup(u"999"_s));
  VNHostGroup unknownParent;
  unknownParent.tagId = u"999"_s;
  EXPECT_EQ(tagIdsOf(mgr.hostGroupGetChildGroups(unknownParent)), QStringList{u"30"_s});

  const auto first = mgr.firstLvGroups()->at(1);
  EXPECT_EQ(idsOf(first->remoteHosts().value()), QStringList{u"1"_s}) << "unknown ids are skipped";
  EXPECT_EQ(idsOf(first->totalRemoteHosts().value()), (QStringList{u"1"_s, u"3"_s}));
  EXPECT_EQ(idsOf(mgr.notGroupedGroup()->remoteHosts().value()), (QStringList{u"2"_s, u"3"_s}))
      << "the not-grouped group lists the hosts without tag ids, whatever its remote ids say";
  // The group map holds the later "10", which lists no hosts.
  EXPECT_EQ(tagIdsOf(mgr.hostGetGroupList(mgr.hostGroupGetHost(u"1"_s))), QStringList{u"-1"_s});
  EXPECT_EQ(mgr.hostGroupGetHost(u"1"_s)->groupTagIds, QStringList{u"-1"_s});
  EXPECT_FALSE(mgr.getGroup(u"12"_s)->remoteHosts());
}

TEST(HostCacheTest, RecordsOutliveTheirCacheWithoutReachingIt) {
  std::shared_ptr<VNHostGroup> group;
  {
    VNHostMgr mgr;
    mgr._handleGroups(cbor(R"({"tags":[{"tag_id":"-1"}]})"));
    group = mgr.notGroupedGroup();
  }
  EXPECT_FALSE(group->remoteHosts());
  EXPECT_FALSE(group->childGroups());
}

TEST(HostCacheTest, ThisPcIsFoundByItsLocalRemoteIdAndKeptFromTheService) {
  host_test::AccountScope account;
  VNHostMgr mgr;
  mgr._handleRemotes(cbor(R"({"remotes":[{"remote_id":"-1","info":{"name":"unbound"}}]})"));
  VnrcLoginInfo login;
  login.remoteid = u"77"_s;
  login.fastcode = u"528371946"_s;
  login.hostname = u"Demo-PC"_s;
  login.hostdesc = u"This PC"_s;
  account.source->login = login;
  EXPECT_EQ(mgr.hostGroupGetHost(u"77"_s)->name(), u"unbound"_s);
  EXPECT_FALSE(mgr.hostGroupGetHost(u"78"_s));
  EXPECT_FALSE(mgr.selfClientHost()) << "the account does not hold this PC";

  mgr.updateLocalHostByVnrcLoginInfo(login);
  const auto self = mgr.selfHost();
  EXPECT_EQ(self->remoteId(), u"77"_s);
  EXPECT_EQ(self->name(), u"Demo-PC"_s);
  EXPECT_EQ(self->description(), u"This PC"_s);
  EXPECT_EQ(self->fastcode(), u"528371946"_s);
  EXPECT_TRUE(mgr.isLocalHost(u"77"_s));
  EXPECT_FALSE(mgr.isLocalHost(u""_s));
  // A second report keeps the state's login time through the millisecond stamp.
  self->state->loginTime = QDateTime::fromSecsSinceEpoch(1700000000);
  login.hostname = u"Renamed"_s;
  mgr.updateLocalHostByVnrcLoginInfo(login);
  EXPECT_EQ(self->name(), u"Renamed"_s);
  EXPECT_EQ(self->loginTime()->toSecsSinceEpoch(), 1700000000);
}

TEST(HostCacheTest, ListenersAreWeakCalledNewestFirstAndOnlyOnChange) {
  VNHostMgr mgr;
  QStringList calls;
  struct Named final : IHostMgrListener {
    Named(QString n, QStringList* c) : name(std::move(n)), calls(c) {}
    void hostMgrRemotesDidChanged() override { calls->append(name); }
    QString name;
    QStringList* calls;
  };
  auto older = std::make_shared<Named>(u"older"_s, &calls);
  auto newer = std::make_shared<Named>(u"newer"_s, &calls);
  auto gone = std::make_shared<Named>(u"gone"_s, &calls);
  mgr.addWeakListener(older);
  mgr.addWeakListener(gone);
  mgr.addWeakListener(newer);
  mgr.addWeakListener(older);
  gone.reset();
  const auto host = VNHost::fromRemotesJson(cbor(R"({"remote_id":"5"})"));
  mgr.addRemoteHost(host);
  EXPECT_EQ(calls, (QStringList{u"newer"_s, u"older"_s}));
  mgr.deleteRemoteHost(std::make_shared<VNHost>());
  mgr.addRemoteHost(std::make_shared<VNHost>());
  EXPECT_EQ(calls.size(), 2) << "a host without a remote id changes nothing and tells nobody";
  mgr.removeListener(newer);
  mgr.deleteRemoteHost(host);
  EXPECT_EQ(calls.last(), u"older"_s);
  EXPECT_TRUE(mgr.remoteHosts().isEmpty());
}

TEST(HostCacheTest, PluginBitsAndTheExtendedScreenTellTheHostListenersOnce) {
  VNHostMgr mgr;
  auto listener = std::make_shared<host_test::CountingHostListener>();
  mgr.addWeakListener(listener);
  mgr._handleRemotes(cbor(R"({"remotes":[{"remote_id":"1","statuscode":512}]})"));
  const auto host = mgr.hostGroupGetHost(u"1"_s);
  host->updatePexaPluginEnabled(std::nullopt, std::nullopt, false, true);
  EXPECT_EQ(*host->statusCode, 512 | VNHost::kQflWorkingBit);
  EXPECT_EQ(listener->detailChanged, 1);
  EXPECT_EQ(listener->lastHost, host);
  host->updatePexaPluginEnabled(std::nullopt, std::nullopt, false, true);
  EXPECT_EQ(listener->detailChanged, 1) << "nothing changed, nobody told";
  host->updatePexaPluginEnabled(true, false, true, std::nullopt);
  EXPECT_EQ(*host->statusCode,
            512 | VNHost::kQflWorkingBit | VNHost::kQflEnabledBit | VNHost::kFncEnabledBit);
  host->updatePexaPluginEnabled(false, std::nullopt, false, std::nullopt);
  EXPECT_EQ(*host->statusCode, 512);
  EXPECT_EQ(listener->detailChanged, 3);

  mgr.setExtendScreenNow(host, true);
  EXPECT_TRUE(host->extendScreenNow);
  mgr.setExtendScreenNow(nullptr, true);
  EXPECT_EQ(listener->detailChanged, 4);
}

TEST(HostCacheTest, AGrantListOfTheWrongShapeEmptiesTheIdsAndKeepsTheCounts) {
  VNHostMgr mgr;
  mgr._handleMobRemotesGrantList(cbor(
      R"({"remotes":[1,"2"],"grant_count":2,"grant_remote":"2","total_count":9,"total_remote":9})"));
  EXPECT_EQ(mgr.grantedRemoteIds(), (QStringList{u"1"_s, u"2"_s}));
  mgr._handleMobRemotesGrantList(
      cbor(R"({"remotes":{"1":true},"grant_count":3,"grant_remote":1,"total_remote":"8"})"));
  EXPECT_TRUE(mgr.grantedRemoteIds().isEmpty());
  EXPECT_EQ(mgr.grantCount(), 3);
  EXPECT_EQ(mgr.grantRemote(), 1);
  EXPECT_EQ(mgr.grantTotalRemote(), 8);
  mgr._handleMobRemotesGrantList(QCborValue(5));
  EXPECT_EQ(mgr.grantCount(), 3);
  mgr.clearData();
  EXPECT_EQ(mgr.grantCount(), 0);
  EXPECT_FALSE(mgr.remoteTotal());
}

// The cache's ordered map after every kind of change: places, lookups and the listed values stay
// in step, and a listing taken earlier keeps what it listed.
TEST(HostCacheTest, TheOrderedMapKeepsPlacesAndLookupsInStepThroughRemovals) {
  InsertionOrderedMap<int> map;
  for (int i = 0; i < 6; ++i) map.insert(QString::number(i), i * 10);
  const QList<int> before = map.values();
  map.insert(u"2"_s, 21);  // set again: keeps its place
  map.remove(u"0"_s);
  map.remove(u"3"_s);
  map.remove(u"missing"_s);
  map.insert(u"6"_s, 60);
  *map.find(u"5"_s) = 51;
  EXPECT_EQ(map.keys(), (QStringList{u"1"_s, u"2"_s, u"4"_s, u"5"_s, u"6"_s}));
  EXPECT_EQ(map.values(), (QList<int>{10, 21, 40, 51, 60}));
  for (const QString& key : map.keys()) EXPECT_EQ(*map.find(key), map.value(key)) << key.toStdString();
  EXPECT_EQ(map.value(u"3"_s), 0);
  EXPECT_FALSE(map.contains(u"0"_s));
  EXPECT_EQ(map.find(u"0"_s), nullptr);
  EXPECT_EQ(map.size(), 5);
  EXPECT_EQ(before, (QList<int>{0, 10, 20, 30, 40, 50}));
  map.remove(u"6"_s);
  map.insert(u"0"_s, 1);  // back, at the end
  EXPECT_EQ(map.keys(), (QStringList{u"1"_s, u"2"_s, u"4"_s, u"5"_s, u"0"_s}));
  EXPECT_EQ(map.value(u"0"_s), 1);
  map.clear();
  EXPECT_TRUE(map.isEmpty());
  EXPECT_TRUE(map.values().isEmpty());
}

}  // namespace
