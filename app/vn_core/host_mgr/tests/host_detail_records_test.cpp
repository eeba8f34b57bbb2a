// How a detail answer, a quick-app answer and a channel list are read into a host, and the
// shapes of the take-over and KVM requests.

#include <QtCore/QCborArray>
#include <QtCore/QJsonDocument>

#include "extension_detail_on_vn_host.h"
#include "host_kvm_requests.h"
#include "host_test_support.h"
#include "recording_logger.h"
#include "takeover_remoteduser_parse.h"
#include "takeover_requests.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;
using host_test::cbor;

namespace {

// Feeds JSON texts straight into the parsers and request classes, with no back end. cbor and
// cborValue turn the text into CBOR; cborValue wraps it in an array and takes element 0, because a
// JSON document in Qt has an object or array at its top, and so a bare null or text can be tested
// as well. The host tests turn on the difference between a key that is missing, one that is empty
// and one of the wrong type. The updateDetail test also writes the engine-wide host cache and has
// to take its host out again.
QCborValue cborValue(const char* json) {
  return QCborValue::fromJsonValue(QJsonDocument::fromJson(QByteArray("[") + json + "]")
                                       .array()
                                       .at(0));
}

TEST(HostDetailMergeTest, ItemMapsFollowTheListRules) {
  struct Row {
    const char* list;
    std::optional<const char*> expected;  // none: the map is absent
  };
  // An empty list, null or a text gives no map, while a list with entries gives one even if each
  // entry is skipped for want of an id. A repeated id replaces the earlier entry whole: the second
  // "a" has no version, so the map holds "" and not "1". Numbers become texts, so id 5 is stored
  // under "5".
  const Row rows[] = {
      {"[]", std::nullopt},
      {"null", std::nullopt},
      {R"("text")", std::nullopt},
      {R"([{"name":"no id"}])", "{}"},
      {R"([{"id":null,"name":"null id"},7])", "{}"},
      {R"([{"id":"a","name":"first","version":"1"},{"id":"a","name":"later"}])",
       R"({"a":{"id":"a","name":"later","version":""}})"},
      {R"([{"id":5,"name":"five","version":2},{"id":"b"}])",
       R"({"5":{"id":"5","name":"five","version":"2"},"b":{"id":"b","name":"","version":""}})"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.list);
    const auto map = VNHost::getItemMap(cborValue(row.list));
    // A mismatch ends the test here, so *map below is not read from an absent map.
    ASSERT_EQ(map.has_value(), row.expected.has_value());
    if (row.expected) {
      EXPECT_EQ(*map, cbor(*row.expected).toMap());
    }
  }
}

TEST(HostDetailMergeTest, AnAnswerKeepsWhatItLacks) {
  const auto host = VNHost::fromRemotesJson(cbor(R"({"remote_id":"7","info":{"name":"old"},
      "state":{"state":true,"ip":"198.51.100.4","fastcode":"123456789"}})"));
  // These three fields are set by hand to see which survive: the next answer lacks the first two
  // and brings an empty list for the third.
  host->wakeupRemoteStatus = cbor(R"({"enabled":true})").toMap();
  host->extend = cbor(R"({"card":"a.png"})").toMap();
  host->plugins = cbor(R"({"x":{}})").toMap();

  // The name and the online state are replaced. The IP comes as "" and the partner ID not at all,
  // and both keep their old values.
  host->_updateDetailsFromJson(cbor(R"({"remote":{"remote_id":"7","info":{"name":"new"},
      "state":{"state":false,"ip":""}},"host_info":{"envs":[{"id":"hw_model","name":"W2-A"}],
      "plugins":[]}})"));
  EXPECT_EQ(host->name(), u"new"_s);
  EXPECT_FALSE(host->isOnline());
  EXPECT_EQ(host->ip(), u"198.51.100.4"_s) << "an empty IP keeps the one shown";
  EXPECT_EQ(host->fastcode(), u"123456789"_s);
  EXPECT_EQ(host->wakeupRemoteStatus, cbor(R"({"enabled":true})").toMap());
  EXPECT_EQ(host->extend, cbor(R"({"card":"a.png"})").toMap());
  EXPECT_FALSE(host->plugins) << "an empty plug-in list makes the map absent";
  ASSERT_TRUE(host->envs);
  EXPECT_TRUE(host->envs->contains(u"hw_model"_s));

  // A key that is present replaces its field whole, so "extend":{} drops the card that the earlier
  // answer, lacking the key, had kept.
  host->_updateDetailsFromJson(cbor(R"({"wakeup_remote_status":{"enabled":false},"extend":{}})"));
  EXPECT_EQ(host->wakeupRemoteStatus, cbor(R"({"enabled":false})").toMap());
  EXPECT_EQ(host->extend, QCborMap());
  EXPECT_TRUE(host->envs) << "no host_info keeps the environments";

  // Answers of the wrong shape change nothing.
  for (const char* wrong : {R"([1,2])", R"("detail")", R"({"host_info":[1]})"}) {
    host->_updateDetailsFromJson(cborValue(wrong));
    EXPECT_EQ(host->name(), u"new"_s) << wrong;
    EXPECT_TRUE(host->envs) << wrong;
  }
}

TEST(HostDetailMergeTest, UpdateDetailWritesTheHostAndItsCachedCopy) {
  auto& cache = VNHostMgr::share();
  const auto cached = VNHost::fromRemotesJson(cbor(R"({"remote_id":"71","info":{"name":"n0",
      "description":"d0"},"statuscode":1})"));
  // updateDetail finds the second object by its remote id in this shared cache, so the host must
  // be added before the edit.
  cache.addRemoteHost(cached);
  // Another object of the same id, as a session window's copy.
  const auto copy = VNHost::fromRemotesJson(cbor(R"({"remote_id":"71","info":{"name":"x"}})"));
  ExtensionDetailOnVNHost::updateDetail(copy, u"d"_s, u"n"_s);
  EXPECT_EQ(copy->name(), u"n"_s);
  EXPECT_EQ(copy->description(), u"d"_s);
  EXPECT_EQ(cached->name(), u"n"_s);
  EXPECT_EQ(cached->description(), u"d"_s);
  // The call gave no status code, so the 1 from the answer stays.
  EXPECT_EQ(cached->statusCode, 1);

  // Only a name: the cached description stays, the status code follows.
  ExtensionDetailOnVNHost::updateDetail(copy, std::nullopt, u"n2"_s, 9);
  EXPECT_EQ(cached->name(), u"n2"_s);
  EXPECT_EQ(cached->description(), u"d"_s);
  EXPECT_EQ(cached->statusCode, 9);
  EXPECT_EQ(copy->statusCode, 9);

  // A host without an info map changes only the cached copy.
  const auto bare = VNHost::fromRemotesJson(cbor(R"({"remote_id":"71"})"));
  // The name would go into the info map, and this host has none. The edit does not create one, yet
  // still reaches the cached host through id 71.
  ExtensionDetailOnVNHost::updateDetail(bare, std::nullopt, u"n3"_s);
  EXPECT_FALSE(bare->info);
  EXPECT_EQ(cached->name(), u"n3"_s);
  // The cache outlives the test, so id 71 would otherwise be there for later tests in the same
  // process.
  cache.deleteRemoteHost(cached);
}

TEST(HostQuickAppsTest, AppsAreReadLenientlyAndKeepTheirKeysInOrder) {
  const auto host = VNHost::fromRemotesJson(cbor(R"({"remote_id":"8"})"));
  // Of the three entries the text is skipped, which leaves two. Texts are accepted for other
  // types: "1" reads as true for is_top and "3" as 3 for sort.
  host->_updateHostQuickApps(cborValue(R"([{"app_key":"k1","app_name":"Editor",
      "columns":["a","b"],"is_top":"1","sort":"3","last_use_time":1717000000},
      "skipped",{"app_key":"k2","columns":["a",2]}])"));
  const QList<VNHostQuickApp> apps = host->quickAppList();
  ASSERT_EQ(apps.size(), 2);
  EXPECT_EQ(apps[0].appName, u"Editor"_s);
  EXPECT_EQ(apps[0].columns, (QStringList{u"a"_s, u"b"_s}));
  EXPECT_EQ(apps[0].isTop, true);
  EXPECT_EQ(apps[0].sort, 3);
  EXPECT_FALSE(apps[1].columns) << "a list that is not all texts is not taken";
  // The second app was given two keys, yet nine are written, in this order. A QCborMap keeps the
  // order of insertion, so comparing keys() checks the order too; the zeros are just fillers.
  EXPECT_EQ(apps[1].toJsonMap().keys(),
            (QCborMap{{u"app_key"_s, 0}, {u"app_name"_s, 0}, {u"columns"_s, 0},
                      {u"execute_path"_s, 0}, {u"icon"_s, 0}, {u"icon_hash"_s, 0},
                      {u"is_top"_s, 0}, {u"last_use_time"_s, 0}, {u"sort"_s, 0}}
                 .keys()));
  VNHostQuickApp kept = apps[0];
  kept._updateFromRemotesJson(cbor(R"({"app_name":"Renamed"})").toMap());
  EXPECT_EQ(kept.appKey, u"k1"_s) << "a missing key keeps the field";
  EXPECT_EQ(kept.appName, u"Renamed"_s);
  // An object in place of the list is ignored, and the two apps stay.
  host->_updateHostQuickApps(cbor(R"({"not":"a list"})"));
  EXPECT_EQ(host->quickAppList().size(), 2);
}

class TakeoverParseTest : public ::testing::Test {
 protected:
  // The logger is handed over as a bare pointer to a member, so TearDown has to unset it before
  // the fixture is destroyed.
  void SetUp() override { VnLogger::setImpl(&log); }
  void TearDown() override { VnLogger::setImpl(nullptr); }
  vn::test::RecordingLogger log;
};

TEST_F(TakeoverParseTest, RemoteChannelUsersComeFirstOnePerChannel) {
  const auto users = TakeOverRemotedUserParse::parseJson(cbor(R"({
    "fastcode_channels":[{"client_id":"c3","terminal_info":{"pc_name":"PC3"},
                          "remote_controls":[{"fastcode":"987654321"}]}],
    "remote_channels":[
      {"client_id":"c1","terminal_info":{"pc_name":"PC1","cc_account":"ann","cc_userid":"42",
       "ip_locale":{"cn":"Shanghai"}},"remote_controls":[{"remote_id":"71"},{"remote_id":72}]},
      "not an object",
      {"client_id":5,"terminal_info":{"cc_userid":"12a"},"remote_controls":"none"},
      {"client_id":"c2","remote_controls":[{},{"remote_id":"73"}]}]})"));
  ASSERT_TRUE(users);
  // Channel c1 gives two users, c2 two and c3 one. The text element is skipped, and so is the
  // channel whose remote_controls is not a list: its "12a" does no harm.
  ASSERT_EQ(users->size(), 5);
  const TakeOverRemotedUserData first{u"71"_s, u"c1"_s, u""_s, u"PC1"_s, u"ann"_s, 42, u"Shanghai"_s};
  EXPECT_EQ(users->at(0), first);
  // The second user differs from the first in the remote id alone, which came as the number 72 and
  // is read as text.
  EXPECT_EQ(users->at(1), first.copyWith(std::nullopt, u"72"_s));
  EXPECT_EQ(users->at(2).clientId, u"c2"_s);
  // An empty entry in remote_controls still counts as a user, with an empty remote id.
  EXPECT_EQ(users->at(2).remoteId, u""_s);
  EXPECT_EQ(users->at(3).remoteId, u"73"_s);
  EXPECT_EQ(users->at(4).fastCode, u"987654321"_s);
  EXPECT_EQ(users->at(4).remoteId, u""_s);
  EXPECT_EQ(users->at(4).pcName, u"PC3"_s);
}

TEST_F(TakeoverParseTest, NumbersAndEmptyAnswersReadAsTheBackEndMeantThem) {
  const auto user = TakeOverRemotedUserParse::parseJson(cbor(R"({"remote_channels":[
      {"client_id":5,"terminal_info":{"cc_userid":"12a"},"remote_controls":[{"remote_id":1}]}]})"));
  ASSERT_TRUE(user);
  ASSERT_EQ(user->size(), 1);
  // "12a" gives 0 rather than an error, and the numeric client id 5 becomes the text "5".
  EXPECT_EQ(user->at(0).ccUserid, 0);
  EXPECT_EQ(user->at(0).clientId, u"5"_s);
  const auto empty = TakeOverRemotedUserParse::parseJson(
      cbor(R"({"remote_channels":[],"fastcode_channels":[]})"));
  // Empty channel lists mean that nobody is connected, so the list is present and empty. An
  // undefined or null answer below gives no list at all.
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->isEmpty());
  EXPECT_FALSE(TakeOverRemotedUserParse::parseJson(QCborValue()));
  EXPECT_FALSE(TakeOverRemotedUserParse::parseJson(QCborValue(QCborValue::Null)));
}

TEST_F(TakeoverParseTest, AnUnreadableAnswerGivesNoneAndIsLogged) {
  // One field of the wrong type loses the whole answer, not just its channel. The second case has
  // no remote_controls entries and fails all the same, so the terminal info is read even when no
  // user would come of it.
  for (const char* json : {R"({"remote_channels":[{"client_id":"c","terminal_info":"PC",
                                 "remote_controls":[{"remote_id":"1"}]}]})",
                           R"({"fastcode_channels":[{"terminal_info":{"ip_locale":[1]},
                                 "remote_controls":[]}]})",
                           R"([1])"}) {
    // Emptied for each case, so that the line found below belongs to this answer and not to the
    // one before.
    log.clear();
    EXPECT_FALSE(TakeOverRemotedUserParse::parseJson(cborValue(json))) << json;
    EXPECT_TRUE(log.contains(u"[takeover_remoteduser_parse] [parseJson] catch error: "_s)) << json;
  }
}

TEST(HostRequestShapesTest, TakeoverAndKvmRequestsCarryTheirFields) {
  const InterruptUserRemoteRequest interrupt(u"abc"_s, u"123456789"_s, u"c1"_s);
  EXPECT_EQ(interrupt.getHttpMethod(), HttpMethod::delete_);
  EXPECT_EQ(interrupt.getPath(), u"/remote-channel/channel"_s);
  EXPECT_EQ(interrupt.getParams(),
            (QCborMap{{u"remote_id"_s, 0}, {u"fastcode"_s, u"123456789"_s}, {u"client_id"_s, u"c1"_s}}));
  // A numeric id goes out as a number, 71, while "abc" above became 0.
  EXPECT_EQ(InterruptUserRemoteRequest(u"71"_s, {}, {}).getParams()->value(u"remote_id"_s), 71);

  // All six fields are filled. Ending all sessions sends just three of them and leaves out client,
  // platform and version; ending one sends all six.
  TakeoverApiParams all{u"71"_s, u"123"_s, true, u"c"_s, u"windows"_s, u"16"_s};
  EXPECT_EQ(TakeoverHttpRequest(all).getParams(),
            (QCborMap{{u"remote_id"_s, u"71"_s}, {u"fastcode"_s, u"123"_s}, {u"remote_channel"_s, true}}));
  TakeoverApiParams one = all;
  one.isTerminateAll = false;
  EXPECT_EQ(TakeoverHttpRequest(one).getParams()->keys().size(), 6);
  EXPECT_EQ(TakeoverHttpRequest(one).getHttpMethod(), HttpMethod::put);

  EXPECT_EQ(KvmMacAdressRequest(u"9"_s, OperateMethod::kvmGet, u"m"_s).getHttpMethod(), HttpMethod::get);
  // The address "m" is given but not sent: among these methods just the post has parameters.
  EXPECT_FALSE(KvmMacAdressRequest(u"9"_s, OperateMethod::kvmGet, u"m"_s).getParams());
  EXPECT_EQ(KvmMacAdressRequest(u"9"_s, OperateMethod::kvmPost, u"m"_s).getParams(),
            (QCborMap{{u"mac"_s, u"m"_s}}));
  EXPECT_EQ(KvmMacAdressRequest(u"9"_s, OperateMethod::kvmDelete, u"m"_s).getHttpMethod(),
            HttpMethod::delete_);
  EXPECT_FALSE(KvmMacAdressRequest(u"9"_s, OperateMethod::kvmDelete, u"m"_s).getParams());
  // An id with path characters does not get into the path; _invalid_ takes its place, so the
  // request cannot point at another resource.
  EXPECT_EQ(KvmMacAdressRequest(u"../x"_s, OperateMethod::kvmGet, {}).getPath(),
            u"/wakeup/remote-mac/_invalid_"_s);
}

}  // namespace
