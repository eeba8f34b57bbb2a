// Group and grant operations and the host requests as the stand-in back end receives them.

#include <QtCore/QCryptographicHash>

#include "host_change_requests.h"
#include "host_group_requests.h"
#include "host_list_requests.h"
#include "host_standin_fixture.h"
#include "p_http_error.h"
#include "remote_addr_request.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using host_test::HostStandinTest;

class HostOperationsTest : public HostStandinTest {
 protected:
  PHttpResponse send(std::shared_ptr<BaseRequest> request) {
    return awaitTask(VNHttp::share().fire(std::move(request)));
  }
  QJsonObject lastCall() const { return standin().calls().last(); }
  static QJsonObject bodyOf(const QJsonObject& call) {
    return QJsonDocument::fromJson(call.value(u"body"_s).toString().toUtf8()).object();
  }
};

TEST_F(HostOperationsTest, GroupOperationsSucceedOnlyOnTheirOwnStatus) {
  generate(6, 3);
  VNHostMgr mgr;
  auto listener = std::make_shared<host_test::CountingHostListener>();
  mgr.addGroupWeakListener(listener);

  answer(u"DELETE"_s, u"/tags/30001"_s, 200, QJsonObject(), 1);
  EXPECT_FALSE(awaitTask(mgr.deleteGroup(u"30001"_s)));
  EXPECT_TRUE(listener->deleted.isEmpty());
  EXPECT_TRUE(awaitTask(mgr.deleteGroup(u"30001"_s))) << "the stand-in answers 204";
  EXPECT_EQ(listener->deleted, QStringList{u"30001"_s});

  const QList<TagOrderItem> order{{30002, 2}, {30003, 1}};
  EXPECT_TRUE(awaitTask(mgr.orderGroupsGroup(order)));
  EXPECT_EQ(listener->ordered, 1);
  EXPECT_EQ(bodyOf(lastCall()).value(u"tag_order_ids"_s).toArray().first().toObject(),
            (QJsonObject{{u"tag_id"_s, 30002}, {u"order_id"_s, 2}}));
  awaitTask(mgr.loadGroups());
  EXPECT_EQ(mgr.firstLvGroups()->first()->tagId, u"30003"_s) << "the back end kept the order";

  answer(u"POST"_s, u"/tags/orders"_s, 500, QJsonObject(), 1);
  EXPECT_THROW(awaitTask(mgr.orderGroupsGroup(order)), PHttpError);
  answer(u"POST"_s, u"/tags/orders"_s, 201, QJsonObject(), 1);
  EXPECT_FALSE(awaitTask(mgr.orderGroupsGroup(order)));
  EXPECT_EQ(listener->ordered, 1);
  EXPECT_THROW(awaitTask(mgr.deleteGroup(u"no-such"_s)), PHttpError);
}

TEST_F(HostOperationsTest, AGrantReloadsTheGrantListEvenForAHostNotCached) {
  generate(4);
  VNHostMgr mgr;
  EXPECT_TRUE(awaitTask(mgr.addMobRemoteGrant(u"abc"_s)));
  EXPECT_EQ(bodyOf(callsTo(u"/remote-grant/grant"_s).first()),
            (QJsonObject{{u"remote_id"_s, 0}}));
  ASSERT_TRUE(vn::test::waitUntil([&] { return !callsTo(u"/remote-grant"_s).isEmpty(); }));

  awaitTask(mgr.refresh());
  ASSERT_TRUE(vn::test::waitUntil([&] { return mgr.grantTotalRemote() == 4; }));
  EXPECT_TRUE(awaitTask(mgr.addMobRemoteGrant(u"2000000002"_s)));
  EXPECT_TRUE(mgr.hostGroupGetHost(u"2000000002"_s)->isMobGranted.value_or(false));
  ASSERT_TRUE(vn::test::waitUntil([&] { return mgr.grantCount() == 1; }));
  EXPECT_EQ(mgr.grantedRemoteIds(), QStringList{u"2000000002"_s});

  answer(u"POST"_s, u"/remote-grant/grant"_s, 500, QJsonObject(), 1);
  EXPECT_FALSE(awaitTask(mgr.addMobRemoteGrant(u"2000000003"_s)));
  EXPECT_TRUE(consoleHas(u"hostMgr addMobRemoteGrant error "_s));
  answer(u"GET"_s, u"/remote-grant"_s, 500, QJsonObject(), 1);
  awaitTask(mgr.getMobRemotesGrantList());
  EXPECT_TRUE(consoleHas(u"hostMgr getMobRemotesGrantList error "_s));
  EXPECT_EQ(mgr.grantCount(), 1) << "a failed load keeps the counts";
}

TEST_F(HostOperationsTest, AGrantMovesBetweenHostsAndIsWithdrawn) {
  generate(3);
  VNHostMgr mgr;
  EXPECT_TRUE(awaitTask(mgr.addMobRemoteGrant(u"2000000001"_s)));
  // The grant's own reload of the list lands first, so it cannot overwrite a later read.
  ASSERT_TRUE(vn::test::waitUntil([&] { return mgr.grantCount() == 1; }));
  send(std::make_shared<SwitchMobRemotesGrantRequest>(u"2000000001"_s, u"2000000003"_s));
  awaitTask(mgr.getMobRemotesGrantList());
  EXPECT_EQ(mgr.grantedRemoteIds(), QStringList{u"2000000003"_s});
  EXPECT_THROW(send(std::make_shared<SwitchMobRemotesGrantRequest>(u"2000000001"_s, u"2000000002"_s)),
               PHttpError)
      << "a host without a grant has none to move";
  send(std::make_shared<DelMobRemotesGrantRequest>(u"2000000003"_s));
  awaitTask(mgr.getMobRemotesGrantList());
  EXPECT_TRUE(mgr.grantedRemoteIds().isEmpty());
  EXPECT_EQ(mgr.grantCount(), 0);
  EXPECT_EQ(mgr.grantTotalRemote(), 3);
}

TEST_F(HostOperationsTest, EachRequestUsesItsMethodPathAndParameters) {
  generate(3, 2);
  struct Row {
    std::shared_ptr<BaseRequest> request;
    QString method;
    QString path;
    QString query;
    QString body;  // compact JSON, "" for none
  };
  const Row rows[] = {
      {std::make_shared<AddFastCodeRequest>(u""_s, u""_s), u"POST"_s, u"/fastcode-records"_s, {}, {}},
      {std::make_shared<AddFastCodeRequest>(u"123"_s, u""_s), u"POST"_s, u"/fastcode-records"_s, {},
       uR"({"fastcode":"123"})"_s},
      {std::make_shared<UpdateFastCodeDeviceDetailRequest>(u"123"_s, u"new memo"_s), u"PUT"_s,
       u"/fastcode-records/123"_s, {}, uR"({"memo":"new memo"})"_s},
      {std::make_shared<AddHostRequest>(u""_s, u""_s), u"POST"_s, u"/remotes"_s, {}, {}},
      {std::make_shared<UpdateDetailRequest>(u"2000000001"_s, u"N"_s, std::nullopt), u"PATCH"_s,
       u"/remotes/2000000001/info"_s, {}, uR"({"name":"N"})"_s},
      {std::make_shared<DeleteHistoryHostRequest>(u"fastcode"_s, u"k123"_s), u"PATCH"_s,
       u"/recents"_s, {}, uR"({"object_type":"fastcode","target":"123","option":"remove"})"_s},
      {std::make_shared<DeleteHistoryHostRequest>(u"remote"_s, u"k123"_s), u"PATCH"_s,
       u"/recents"_s, {}, uR"({"object_type":"remote","target":"k123","option":"remove"})"_s},
      {std::make_shared<RemoteGroupRequest>(77, QList<qint64>{9, 10}), u"POST"_s,
       u"/tags/batch/77"_s, {}, uR"({"remote_id":77,"tag_ids":[9,10]})"_s},
      {std::make_shared<UpdateGroupRequest>(u"9"_s, u"N"_s), u"PUT"_s, u"/tags/9"_s, {},
       uR"({"name":"N"})"_s},
      {std::make_shared<DeleteFastCodeRequest>(u"123456789"_s), u"DELETE"_s,
       u"/fastcode-records/123456789"_s, {}, {}},
      {std::make_shared<RemotesRequest>(2000), u"GET"_s, u"/remotes"_s,
       u"with_license=0&version=v2&new_server=1&offset=2000&limit=1000"_s, {}},
      {std::make_shared<SearchRemotesRequest>(u"ab"_s, 50), u"GET"_s, u"/remotes"_s,
       // The call log keeps a "key..." parameter as a digest.
       u"with_license=0&version=v2&new_server=1&offset=0&limit=50&keyword=sha256:"_s +
           QString::fromLatin1(QCryptographicHash::hash("ab", QCryptographicHash::Sha256).toHex()),
       {}},
      {std::make_shared<SearchRemotesRequest>(u""_s, 50), u"GET"_s, u"/remotes"_s,
       u"with_license=0&version=v2&new_server=1&offset=0&limit=50"_s, {}},
      {std::make_shared<FastcodeRequest>(), u"GET"_s, u"/fastcode-records"_s,
       u"offset=0&limit=1000"_s, {}},
      {std::make_shared<GroupTraverseRequest>(1000, 5000), u"GET"_s, u"/tags/traverse"_s,
       u"withremote=1&withnottag=1&offset=1000&limit=5000"_s, {}},
      {std::make_shared<AddGroupRequest>(u"G"_s, 0), u"POST"_s, u"/tags"_s, {},
       uR"({"name":"G","parent_id":0})"_s},
      {std::make_shared<SwitchMobRemotesGrantRequest>(u"1"_s, u"x"_s), u"POST"_s,
       u"/remote-grant/switch-grant"_s, {}, uR"({"ex_remote":1,"target_remote":0})"_s},
      {std::make_shared<DelMobRemotesGrantRequest>(u"2000000001"_s), u"DELETE"_s,
       u"/remote-grant/2000000001"_s, {}, {}},
      {std::make_shared<DeleteHostRequest>(u"../tags"_s), u"DELETE"_s, u"/remotes/_invalid_"_s, {}, {}},
      {std::make_shared<DeleteHostRequest>(u".."_s), u"DELETE"_s, u"/remotes/_invalid_"_s, {}, {}},
      {std::make_shared<DeleteGroupRequest>(u"1?x=2#y"_s), u"DELETE"_s, u"/tags/1%3Fx=2%23y"_s, {}, {}},
      {std::make_shared<HostDetailRequest>(u"5"_s), u"GET"_s, u"/console/remotes/5"_s,
       u"with_extend=true&new_server=1"_s, {}},
      {std::make_shared<HostQuickAppsRequest>(u"5"_s), u"GET"_s, u"/ram/apps/5"_s, {}, {}},
      {std::make_shared<RecentRemotesRequest>(), u"GET"_s, u"/recents"_s, {}, {}},
      {std::make_shared<CreditDeleteDeviceRequest>(u"c1"_s, true), u"DELETE"_s,
       u"/app-credit/credit-clients"_s, {}, uR"({"client_id":"c1"})"_s},
      {std::make_shared<CreditDeleteDeviceRequest>(u"c1"_s, false), u"DELETE"_s,
       u"/app-credit/credit-client/c1"_s, {}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path.toStdString());
    standin().clearLog();
    try {
      send(row.request);
    } catch (const PHttpError&) {
      // Only what went out matters here; the stand-in may refuse unknown ids.
    }
    ASSERT_EQ(standin().calls().size(), 1);
    const QJsonObject call = lastCall();
    EXPECT_EQ(call.value(u"method"_s).toString(), row.method);
    EXPECT_EQ(call.value(u"path"_s).toString(), row.path);
    EXPECT_EQ(call.value(u"query"_s).toString(), row.query);
    // The log writes JSON bodies with their keys sorted; the order is checked on the request.
    const QString body = call.value(u"body"_s).toString();
    if (row.body.isEmpty()) {
      EXPECT_EQ(body, u""_s);
    } else {
      EXPECT_EQ(QJsonDocument::fromJson(body.toUtf8()), QJsonDocument::fromJson(row.body.toUtf8()));
      EXPECT_EQ(row.request->getBody().value.toString(), row.body) << "parameters in table order";
    }
  }
}

TEST_F(HostOperationsTest, WriteRoutesChangeWhatTheNextRefreshReads) {
  generate(3, 2);
  const PHttpResponse added = send(std::make_shared<AddHostRequest>(u"New PC"_s, u""_s));
  const auto host = VNHost::fromRemotesJson(added.data.toMap().value(u"license"_s));
  EXPECT_FALSE(host->remoteId().isEmpty());
  EXPECT_EQ(host->name(), u"New PC"_s);
  send(std::make_shared<RemoteGroupRequest>(host->remoteId().toLongLong(), QList<qint64>{30002}));
  const PHttpResponse record = send(std::make_shared<AddFastCodeRequest>(u"321"_s, u"memo"_s));
  EXPECT_EQ(VNHost::fromFastCodeRecodeJson(u"321"_s, record.data)->description(), u"memo"_s);

  VNHostMgr mgr;
  awaitTask(mgr.refresh());
  EXPECT_EQ(mgr.remoteHosts().size(), 4);
  EXPECT_EQ(mgr.getGroup(u"30002"_s)->remoteIds->last(), host->remoteId());
  EXPECT_TRUE(mgr.fastcodeGroupGetHost(u"k321"_s));
  send(std::make_shared<DeleteHostRequest>(host->remoteId()));
  awaitTask(mgr.refresh());
  EXPECT_EQ(mgr.remoteHosts().size(), 3);
}

TEST_F(HostOperationsTest, MalformedWritesAreRefusedAndChangeNothing) {
  generate(3, 2);
  const std::pair<QString, QByteArray> writes[] = {
      {u"/tags/orders"_s, "not json"},
      {u"/tags/orders"_s, R"({"tag_order_ids":[{"tag_id":"x","order_id":1}]})"},
      {u"/tags/batch/2000000001"_s, R"({"tag_ids":"30001"})"},
      {u"/remote-grant/grant"_s, R"({"remote_id":"2000000001"})"},
      {u"/tags"_s, R"([1,2])"},
  };
  for (const auto& [path, body] : writes) {
    auto request = std::make_shared<vn::test::ScriptedRequest>();
    request->method = HttpMethod::post;
    request->authority = standin().authority(u"api"_s);
    request->path = path;
    request->body = HttpBody(QCborValue(QString::fromUtf8(body)));
    try {
      send(request);
      ADD_FAILURE() << path.toStdString() << " accepted " << body.toStdString();
    } catch (const PHttpError& error) {
      EXPECT_EQ(error.code, 400) << path.toStdString();
    }
  }
  VNHostMgr mgr;
  awaitTask(mgr.refresh());
  EXPECT_EQ(mgr.firstLvGroups()->size(), 3);
  EXPECT_EQ(mgr.firstLvGroups()->first()->tagId, u"30001"_s);
  EXPECT_EQ(mgr.hostGroupGetHost(u"2000000001"_s)->tagIds(), QStringList{u"30001"_s});
  ASSERT_TRUE(vn::test::waitUntil([&] { return mgr.grantTotalRemote() == 3; }));
  EXPECT_TRUE(mgr.grantedRemoteIds().isEmpty());
}

TEST_F(HostOperationsTest, QuickAppsGoAsAFormWithOnlyTheFieldsGiven) {
  // Only the request's form counts here; the stand-in would refuse these unknown hosts.
  answer(u"POST"_s, u"/ram/apps"_s, 200, QJsonObject());
  send(std::make_shared<UpdateHostQuickAppsRequest>(u"42"_s, QList<UpdateHostQuickAppsRequest::App>{}));
  const QJsonObject bare = lastCall();
  EXPECT_EQ(bare.value(u"method"_s).toString(), u"POST"_s);
  EXPECT_EQ(bare.value(u"path"_s).toString(), u"/ram/apps"_s);
  EXPECT_TRUE(bare.value(u"headers"_s).toObject().value(u"content-type"_s).toString()
                  .startsWith(u"multipart/form-data"_s))
      << bare.value(u"headers"_s).toObject().value(u"content-type"_s).toString().toStdString();
  const QString form = bare.value(u"body"_s).toString();
  EXPECT_TRUE(form.contains(u"name=\"remote_id\""_s)) << form.toStdString();
  EXPECT_FALSE(form.contains(u"update_apps"_s));

  send(std::make_shared<UpdateHostQuickAppsRequest>(
      u"abc"_s, QList<UpdateHostQuickAppsRequest::App>{{u"k1"_s, true}, {std::nullopt, std::nullopt}}));
  const QString pinned = lastCall().value(u"body"_s).toString();
  EXPECT_TRUE(pinned.contains(uR"([{"app_key":"k1","is_top":true},{"app_key":"","is_top":false}])"_s))
      << pinned.toStdString();
}

TEST_F(HostOperationsTest, TheRemoteAddressRequestIsSignedWithTheSharedKey) {
  generate(2);
  account.source->userId.reset();
  const auto request = std::make_shared<RemoteAddrRequest>(
      RemoteAddrRequest::forHost(u"2000000001"_s, u""_s, u"0"_s));
  const PHttpResponse answer = send(request);
  EXPECT_EQ(answer.statusCode, 200) << "the stand-in checked the authcode";
  const RemoteAddrInfo record = RemoteAddrInfo::fromJson(answer.data);
  EXPECT_TRUE(record.remote && record.server) << "the answer has the record's shape";
  const QUrlQuery query(lastCall().value(u"query"_s).toString());
  EXPECT_FALSE(query.hasQueryItem(u"userid"_s));
  EXPECT_TRUE(query.hasQueryItem(u"sid"_s));
  EXPECT_EQ(query.queryItemValue(u"sid"_s), u""_s);
  EXPECT_FALSE(query.hasQueryItem(u"fastcode_local"_s));
  const QString t = query.queryItemValue(u"t"_s);
  // The call log keeps a secret only as its hash.
  const QByteArray expected = QCryptographicHash::hash(
      (t + u"2000000001"_s + RemoteAddrRequest::authcodeKey()).toUtf8(), QCryptographicHash::Md5)
                                  .toHex();
  EXPECT_EQ(query.queryItemValue(u"authcode"_s),
            u"sha256:"_s + QString::fromLatin1(
                               QCryptographicHash::hash(expected, QCryptographicHash::Sha256).toHex()));
  EXPECT_EQ(request->getParams()->value(u"authcode"_s).toString(), QString::fromLatin1(expected));
  EXPECT_FALSE(RemoteAddrRequest::authcodeKey().isEmpty());

  account.source->userId = host_test::kUserId;
  send(std::make_shared<RemoteAddrRequest>(
      RemoteAddrRequest::forFastcode(u"639104725"_s, u"528371946"_s, u"1"_s)));
  const QUrlQuery signedIn(lastCall().value(u"query"_s).toString());
  EXPECT_EQ(signedIn.queryItemValue(u"userid"_s), host_test::kUserId);
  EXPECT_EQ(signedIn.queryItemValue(u"fastcode"_s), u"639104725"_s);
  EXPECT_EQ(signedIn.queryItemValue(u"fastcode_local"_s), u"528371946"_s);

  // A forged code is refused by the back end.
  standin().clearLog();
  struct Forged final : HostRequest {
    Forged() : HostRequest(HttpMethod::get, u"/remote-addr"_s,
                           QCborMap{{u"remote_id"_s, u"2000000001"_s}, {u"t"_s, u"1"_s},
                                    {u"authcode"_s, u"0000"_s}}) {}
  };
  EXPECT_THROW(send(std::make_shared<Forged>()), PHttpError);
}

}  // namespace
