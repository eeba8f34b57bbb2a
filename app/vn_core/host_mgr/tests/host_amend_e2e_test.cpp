// Host, partner-ID, recent-list, grant and group changes against the stand-in back end: what is
// sent, what the cache holds afterwards and who hears of it.

#include "host_standin_fixture.h"
#include "p_http_error.h"

using namespace Qt::Literals::StringLiterals;
using host_test::cbor;

namespace {

class RecordingListener final : public IHostMgrListener, public IGroupMgrListener {
 public:
  explicit RecordingListener(QString name = {}, QStringList* shared = nullptr)
      : name(std::move(name)), shared(shared) {}
  void hostMgrRemotesDidChanged() override { note(u"remotes"_s); }
  void hostMgrHostDetailDidChanged(const std::shared_ptr<VNHost>& host) override {
    note(u"detail "_s + host->remoteId());
  }
  void hostMgrAddGroup(const VNGroup& group) override { note(u"add "_s + group.toString()); }
  void hostMgrUpdateGroup(const VNGroup& group) override { note(u"update "_s + *group.name); }
  void hostMgrRemoteGroup(qint64 remoteId, const QList<qint64>& tagIds) override {
    QStringList ids;
    for (const qint64 id : tagIds) ids << QString::number(id);
    note(u"moved "_s + QString::number(remoteId) + u" "_s + ids.join(u','));
  }
  void hostMgrDeleteGroup(const QString& tagId) override { note(u"deleted "_s + tagId); }
  void hostMgrOrderGroup() override { note(u"ordered"_s); }

  QStringList heard;

 private:
  void note(const QString& line) {
    heard << line;
    if (shared) *shared << name + u": "_s + line;
  }
  QString name;
  QStringList* shared;
};

class HostAmendTest : public host_test::HostStandinTest {
 protected:
  void SetUp() override {
    HostStandinTest::SetUp();
    mgr.addWeakListener(listener);
    mgr.addGroupWeakListener(listener);
  }
  QJsonObject bodyOf(const QString& path) const {
    const QList<QJsonObject> sent = callsTo(path);
    if (sent.isEmpty()) return {};
    return QJsonDocument::fromJson(sent.last().value(u"body"_s).toString().toUtf8()).object();
  }
  // A cache holding `hosts` and `groups` as a refresh would have left it.
  void seed(const char* hosts, const char* groups = R"({"tags":[]})") {
    mgr._handleRemotes(cbor(hosts));
    mgr._handleGroups(cbor(groups));
  }
  qint64 countOf(const QString& tagId) const { return mgr.getGroup(tagId)->remoteNum; }

  VNHostMgr mgr;
  std::shared_ptr<RecordingListener> listener = std::make_shared<RecordingListener>();
};

TEST_F(HostAmendTest, DeletingAHostLowersEachGroupAndAncestorOnce) {
  seed(R"({"remotes":[{"remote_id":"77"},{"remote_id":"78"}]})",
       R"({"tags":[{"tag_id":"P","remote_num":5},
                   {"tag_id":"A","parent_id":"P","remote_num":2,"remote_ids":["77","78"]},
                   {"tag_id":"B","parent_id":"P","remote_num":3,"remote_ids":["77"]},
                   {"tag_id":"Z","remote_num":0,"remote_ids":["77"]},
                   {"tag_id":"O","remote_num":4,"remote_ids":["78"]}]})");
  answer(u"DELETE"_s, u"/remotes/77"_s, 200, QJsonObject(), 1);
  standin().clearLog();
  EXPECT_TRUE(awaitTask(mgr.removeHost(u"77"_s)));
  EXPECT_EQ(calls(), QStringList{u"DELETE /remotes/77"_s});
  EXPECT_EQ((QList<qint64>{countOf(u"A"_s), countOf(u"B"_s), countOf(u"P"_s), countOf(u"Z"_s),
                           countOf(u"O"_s)}),
            (QList<qint64>{1, 2, 4, 0, 4}))
      << "P lowered once for both children, a count of 0 stays 0, other groups untouched";
  EXPECT_FALSE(mgr.hostGroupGetHost(u"77"_s));
  EXPECT_EQ(listener->heard, QStringList{u"remotes"_s}) << "no group listener is told";

  standin().clearLog();
  EXPECT_FALSE(awaitTask(mgr.removeHost(u""_s)));
  EXPECT_TRUE(calls().isEmpty());
  answer(u"DELETE"_s, u"/remotes/78"_s, 500, QJsonObject(), 1);
  EXPECT_FALSE(awaitTask(mgr.removeHost(u"78"_s)));
  EXPECT_TRUE(mgr.hostGroupGetHost(u"78"_s));
  EXPECT_EQ(countOf(u"O"_s), 4);
  EXPECT_EQ(listener->heard.size(), 1);
}

TEST_F(HostAmendTest, TheWalkUpAChainStopsElevenAncestorsAboveTheParent) {
  // G1 is the top, G14 the deepest; the host sits in G14.
  QJsonArray tags;
  for (int level = 1; level <= 14; ++level) {
    QJsonObject tag{{u"tag_id"_s, u"G%1"_s.arg(level)}, {u"remote_num"_s, 1}};
    if (level > 1) tag.insert(u"parent_id"_s, u"G%1"_s.arg(level - 1));
    if (level == 14) tag.insert(u"remote_ids"_s, QJsonArray{u"77"_s});
    tags.append(tag);
  }
  mgr._handleRemotes(cbor(R"({"remotes":[{"remote_id":"77"}]})"));
  mgr._handleGroups(QCborValue::fromJsonValue(QJsonObject{{u"tags"_s, tags}}));
  answer(u"DELETE"_s, u"/remotes/77"_s, 200, QJsonObject(), 1);
  ASSERT_TRUE(awaitTask(mgr.removeHost(u"77"_s)));
  EXPECT_EQ(countOf(u"G1"_s), 1);
  for (int level = 2; level <= 14; ++level) EXPECT_EQ(countOf(u"G%1"_s.arg(level)), 0) << level;
}

TEST_F(HostAmendTest, AddingAHostCachesItOnlyWithARemoteId) {
  struct Row {
    int status;
    QJsonObject body;
    bool cached;
  };
  const Row rows[] = {
      {200, QJsonObject{{u"license"_s, QJsonObject{{u"remote_id"_s, u"77"_s}}}}, true},
      {200, QJsonObject{{u"license"_s, QJsonObject()}}, false},
      {200, QJsonObject{{u"remote_id"_s, u"77"_s}}, false},
      {500, QJsonObject{{u"license"_s, QJsonObject{{u"remote_id"_s, u"77"_s}}}}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.status);
    VNHostMgr fresh;
    auto heard = std::make_shared<RecordingListener>();
    fresh.addWeakListener(heard);
    answer(u"POST"_s, u"/remotes"_s, row.status, row.body, 1);
    const auto host = awaitTask(fresh.addHost(u"d"_s, u"n"_s));
    EXPECT_EQ(bodyOf(u"/remotes"_s), (QJsonObject{{u"name"_s, u"n"_s}, {u"description"_s, u"d"_s}}));
    EXPECT_EQ(host != nullptr, row.cached);
    EXPECT_EQ(fresh.remoteHosts().size(), row.cached ? 1 : 0);
    EXPECT_EQ(heard->heard, row.cached ? QStringList{u"remotes"_s} : QStringList());
    if (host) {
      EXPECT_EQ(fresh.hostGroupGetHost(u"77"_s), host);
    }
  }
  // The stand-in's own answer: a new host with a fresh id.
  const auto added = awaitTask(mgr.addHost(u""_s, u"New PC"_s));
  ASSERT_TRUE(added);
  EXPECT_EQ(added->name(), u"New PC"_s);
}

TEST_F(HostAmendTest, AddingAPartnerIdLetsTheBackEndsRefusalsReachTheCaller) {
  standin().clearLog();
  EXPECT_FALSE(awaitTask(mgr.addFastCode(u""_s, u"m"_s)));
  EXPECT_TRUE(calls().isEmpty());

  answer(u"POST"_s, u"/fastcode-records"_s, 200, QJsonObject{{u"record_id"_s, 0}}, 1);
  EXPECT_FALSE(awaitTask(mgr.addFastCode(u"123456789"_s, u"m"_s)));
  answer(u"POST"_s, u"/fastcode-records"_s, 200, QJsonObject{{u"memo"_s, u"m"_s}}, 1);
  EXPECT_THROW(awaitTask(mgr.addFastCode(u"123456789"_s, u"m"_s)), std::runtime_error);
  answer(u"POST"_s, u"/fastcode-records"_s, 400, QJsonObject{{u"code"_s, u"150822914"_s}}, 1);
  try {
    awaitTask(mgr.addFastCode(u"123456789"_s, u"m"_s));
    ADD_FAILURE() << "a refusal must reach the caller";
  } catch (const PHttpError& error) {
    ASSERT_TRUE(error.response());
    EXPECT_EQ(error.response()->data.toMap().value(u"code"_s).toString(), u"150822914"_s);
  }
  EXPECT_TRUE(mgr.fastcodeHosts().isEmpty());
  EXPECT_TRUE(listener->heard.isEmpty());

  answer(u"POST"_s, u"/fastcode-records"_s, 200,
         QJsonObject{{u"record_id"_s, 5}, {u"memo"_s, u"m"_s}}, 1);
  const auto host = awaitTask(mgr.addFastCode(u"123456789"_s, u"m"_s));
  ASSERT_TRUE(host);
  EXPECT_EQ(bodyOf(u"/fastcode-records"_s),
            (QJsonObject{{u"fastcode"_s, u"123456789"_s}, {u"memo"_s, u"m"_s}}));
  EXPECT_EQ(mgr.fastcodeGroupGetHost(u"k123456789"_s), host);
  EXPECT_EQ(host->description(), u"m"_s);
  EXPECT_EQ(listener->heard, (QStringList{u"remotes"_s, u"detail k123456789"_s}));
}

TEST_F(HostAmendTest, DeletingAPartnerIdOrARecentEntryChangesTheCacheOnlyOnSuccess) {
  const auto added = awaitTask(mgr.addFastCode(u"321654987"_s, u"memo"_s));
  ASSERT_TRUE(added) << "the stand-in's record id is text and still counts";
  listener->heard.clear();
  EXPECT_TRUE(awaitTask(mgr.removeFastCode(u"321654987"_s, u"k321654987"_s)));
  EXPECT_EQ(calls().last(), u"DELETE /fastcode-records/321654987"_s);
  EXPECT_TRUE(mgr.fastcodeHosts().isEmpty());
  EXPECT_EQ(added->description(), u""_s) << "a screen still holding it shows no memo";
  EXPECT_EQ(listener->heard, (QStringList{u"detail k321654987"_s, u"remotes"_s}));

  listener->heard.clear();
  answer(u"DELETE"_s, u"/fastcode-records/111"_s, 200, QJsonObject(), 1);
  EXPECT_TRUE(awaitTask(mgr.removeFastCode(u"111"_s, u"k111"_s))) << "not cached still succeeds";
  EXPECT_EQ(listener->heard, QStringList{u"remotes"_s});
  EXPECT_FALSE(awaitTask(mgr.removeFastCode(u"321654987"_s, u"k321654987"_s)))
      << "the stand-in no longer holds it: 404";
  EXPECT_FALSE(awaitTask(mgr.removeFastCode(u""_s, u"k"_s)));

  mgr._handleRecent(cbor(R"({"recents":[{"target":"123456789","object_type":"fastcode"}]})"));
  ASSERT_EQ(mgr.recentHosts().size(), 1);
  listener->heard.clear();
  answer(u"PATCH"_s, u"/recents"_s, 500, QJsonObject(), 1);
  EXPECT_FALSE(awaitTask(mgr.removeHistoryDevice(u"k123456789"_s, u"fastcode"_s)));
  EXPECT_EQ(mgr.recentHosts().size(), 1);
  EXPECT_TRUE(listener->heard.isEmpty());
  answer(u"PATCH"_s, u"/recents"_s, 200, QJsonObject(), 1);
  EXPECT_TRUE(awaitTask(mgr.removeHistoryDevice(u"k123456789"_s, u"fastcode"_s)));
  EXPECT_EQ(bodyOf(u"/recents"_s).value(u"target"_s).toString(), u"123456789"_s);
  EXPECT_TRUE(mgr.recentHosts().isEmpty());
  EXPECT_EQ(listener->heard, QStringList{u"remotes"_s});
}

TEST_F(HostAmendTest, TheMobileGrantMovesAndIsWithdrawnOnTheCachedHosts) {
  seed(R"({"remotes":[{"remote_id":"abc","is_mob_granted":true},{"remote_id":"42"},
                      {"remote_id":"43","is_mob_granted":true}]})");
  answer(u"POST"_s, u"/remote-grant/switch-grant"_s, 200, QJsonObject(), 1);
  answer(u"GET"_s, u"/remote-grant"_s, 200,
         QJsonObject{{u"remotes"_s, QJsonArray{u"43"_s, u"42"_s, u"99"_s}}, {u"grant_count"_s, 2}});
  EXPECT_TRUE(awaitTask(mgr.switchMobRemoteGrant(u"abc"_s, u"42"_s)));
  EXPECT_EQ(bodyOf(u"/remote-grant/switch-grant"_s),
            (QJsonObject{{u"ex_remote"_s, 0}, {u"target_remote"_s, 42}}));
  EXPECT_FALSE(*mgr.hostGroupGetHost(u"abc"_s)->isMobGranted);
  EXPECT_TRUE(*mgr.hostGroupGetHost(u"42"_s)->isMobGranted);
  ASSERT_TRUE(vn::test::waitUntil([&] { return mgr.grantCount() == 2; }))
      << "the grant list reloads without being awaited";
  EXPECT_EQ(mgr.grantedRemoteMap().keys(), (QStringList{u"42"_s, u"43"_s}))
      << "in host-map order, only hosts the cache holds";

  answer(u"DELETE"_s, u"/remote-grant/43"_s, 200, QJsonObject(), 1);
  EXPECT_TRUE(awaitTask(mgr.delMobRemoteGrant(u"43"_s)));
  EXPECT_FALSE(*mgr.hostGroupGetHost(u"43"_s)->isMobGranted);

  answer(u"POST"_s, u"/remote-grant/switch-grant"_s, 500, QJsonObject(), 1);
  EXPECT_FALSE(awaitTask(mgr.switchMobRemoteGrant(u"42"_s, u"abc"_s)));
  EXPECT_TRUE(consoleHas(u"hostMgr switchMobRemoteGrant error "_s));
  EXPECT_TRUE(*mgr.hostGroupGetHost(u"42"_s)->isMobGranted) << "the cache stays as it was";
  answer(u"DELETE"_s, u"/remote-grant/42"_s, 500, QJsonObject(), 1);
  EXPECT_FALSE(awaitTask(mgr.delMobRemoteGrant(u"42"_s)));
  EXPECT_TRUE(consoleHas(u"hostMgr delMobRemoteGrant error "_s));
  EXPECT_TRUE(*mgr.hostGroupGetHost(u"42"_s)->isMobGranted);
}

TEST_F(HostAmendTest, GroupOperationsReportTheBackEndsGroupAndTellListenersNewestFirst) {
  QStringList order;
  auto older = std::make_shared<RecordingListener>(u"older"_s, &order);
  auto newer = std::make_shared<RecordingListener>(u"newer"_s, &order);
  mgr.addGroupWeakListener(older);
  mgr.addGroupWeakListener(newer);

  answer(u"POST"_s, u"/tags"_s, 200, QJsonObject{{u"tag_id"_s, 9}, {u"name"_s, u"Ops"_s}}, 1);
  const auto group = awaitTask(mgr.addGroup(u"Ops"_s, 0));
  EXPECT_EQ(bodyOf(u"/tags"_s), (QJsonObject{{u"name"_s, u"Ops"_s}, {u"parent_id"_s, 0}}));
  ASSERT_TRUE(group);
  EXPECT_TRUE(group->toString().startsWith(u"VNGroup{_tagId: 9, _userId: "_s));
  ASSERT_EQ(order.size(), 2);
  EXPECT_TRUE(order.at(0).startsWith(u"newer: add VNGroup{_tagId: 9"_s));
  EXPECT_TRUE(order.at(1).startsWith(u"older: add "_s));

  order.clear();
  answer(u"POST"_s, u"/tags"_s, 200, QJsonObject(), 1);
  EXPECT_FALSE(awaitTask(mgr.addGroup(u"Ops"_s, 0)));
  answer(u"PUT"_s, u"/tags/9"_s, 200, QJsonObject{{u"name"_s, u"N"_s}}, 1);
  EXPECT_FALSE(awaitTask(mgr.updateGroup(u"9"_s, u"N"_s))) << "no tag id, no group";
  EXPECT_TRUE(order.isEmpty());

  answer(u"POST"_s, u"/tags/batch/77"_s, 200, QJsonObject(), 1);
  EXPECT_TRUE(awaitTask(mgr.remoteGroup(77, {9, 10})));
  EXPECT_EQ(bodyOf(u"/tags/batch/77"_s),
            (QJsonObject{{u"remote_id"_s, 77}, {u"tag_ids"_s, QJsonArray{9, 10}}}));
  EXPECT_EQ(order, (QStringList{u"newer: moved 77 9,10"_s, u"older: moved 77 9,10"_s}));
  order.clear();
  answer(u"POST"_s, u"/tags/batch/77"_s, 201, QJsonObject(), 1);
  EXPECT_FALSE(awaitTask(mgr.remoteGroup(77, {9})));
  EXPECT_TRUE(order.isEmpty());
  answer(u"POST"_s, u"/tags/batch/77"_s, 400,
         QJsonObject{{u"error"_s, u"tag/count_exceeds_limit"_s},
                     {u"metadata"_s, QJsonObject{{u"limit"_s, 10}}}},
         1);
  try {
    awaitTask(mgr.remoteGroup(77, {9}));
    ADD_FAILURE() << "the limit must reach the caller";
  } catch (const PHttpError& error) {
    ASSERT_TRUE(error.response());
    const QCborMap body = error.response()->data.toMap();
    EXPECT_EQ(body.value(u"error"_s).toString(), u"tag/count_exceeds_limit"_s);
    EXPECT_EQ(body.value(u"metadata"_s).toMap().value(u"limit"_s).toInteger(), 10);
  }
  EXPECT_TRUE(order.isEmpty());
}

TEST_F(HostAmendTest, GroupsCreatedAndRenamedOnTheStandInShowInTheNextTree) {
  generate(3, 2);
  const auto created = awaitTask(mgr.addGroup(u"Ops"_s, 0));
  ASSERT_TRUE(created && created->tagId);
  const QString tagId = QString::number(*created->tagId);
  const auto renamed = awaitTask(mgr.updateGroup(tagId, u"Ops 2"_s));
  ASSERT_TRUE(renamed);
  EXPECT_EQ(renamed->name, u"Ops 2"_s);
  EXPECT_EQ(listener->heard.last(), u"update Ops 2"_s);
  EXPECT_TRUE(awaitTask(mgr.remoteGroup(2000000001, {*created->tagId})));
  awaitTask(mgr.loadGroups());
  EXPECT_TRUE(mgr.isGroupNameExist(u"Ops 2"_s));
  EXPECT_EQ(mgr.getGroup(tagId)->remoteIds, QStringList{u"2000000001"_s});
  EXPECT_THROW(awaitTask(mgr.updateGroup(u"404404"_s, u"x"_s)), PHttpError);
  EXPECT_THROW(awaitTask(mgr.updateGroup(tagId, u""_s)), PHttpError) << "an empty name: 400";
  const QList<QJsonObject> traverse = callsTo(u"/tags/traverse"_s);
  ASSERT_FALSE(traverse.isEmpty());
  const QJsonObject headers = traverse.last().value(u"headers"_s).toObject();
  EXPECT_EQ(headers.value(u"content-range"_s).toString(headers.value(u"Content-Range"_s).toString()),
            u"row offset-limit/total"_s)
      << "the literal marker, not the page's numbers";
}

}  // namespace
