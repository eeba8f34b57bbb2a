// Host details, quick apps, the KVM MAC address and the users controlling a host, against the
// stand-in back end's host family.

#include <QtCore/QCborArray>
#include <QtCore/QJsonArray>

#include "extension_detail_on_vn_host.h"
#include "extension_kv_mac_address_on_vn_host.h"
#include "extension_quick_apps_on_vn_host.h"
#include "host_standin_fixture.h"
#include "takeover_requests.h"
#include "vn_host_takeover.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class HostDetailTest : public host_test::HostStandinTest {
 protected:
  void SetUp() override {
    HostStandinTest::SetUp();
    // The ids used below, id(1) to id(11), need a host in the generated account; an id outside it,
    // such as 1999999999, makes loadDetail fail.
    generate(30);
    // A known address suppresses later reads and posts, so one left from an earlier test would
    // change the call counts.
    ExtensionKvMacAddressOnVNHost::_clearRememberedAddresses();
  }
  void TearDown() override {
    ExtensionKvMacAddressOnVNHost::_clearRememberedAddresses();
    HostStandinTest::TearDown();
  }

  void script(const QString& remoteId, QJsonObject fields) {
    // These three keys are inserted after the caller's fields and so win over fields of the same
    // name. A failed ASSERT leaves just this helper; the calling test goes on, marked as failed.
    fields.insert(u"cmd"_s, u"hosts.detail"_s);
    fields.insert(u"userid"_s, host_test::kUserId);
    fields.insert(u"remote_id"_s, remoteId);
    ASSERT_TRUE(standin().command(fields).value(u"ok"_s).toBool());
  }
  // A host of the generated account, as a screen holds it.
  static std::shared_ptr<VNHost> hostOf(const QString& remoteId, const QString& platform = u"windows"_s) {
    // The platform decides whether loadDetail also reads a MAC address: "pexakvm" makes it do so,
    // the default "windows" does not. The partner ID in the state is what the channel request
    // sends as fastcode.
    return VNHost::fromRemotesJson(QCborMap{
        {u"remote_id"_s, remoteId},
        {u"info"_s, QCborMap{{u"name"_s, u"host"_s}}},
        {u"state"_s, QCborMap{{u"state"_s, true},
                              {u"ip"_s, u"198.51.100.9"_s},
                              {u"fastcode"_s, u"123456789"_s},
                              {u"osname"_s, QCborMap{{u"platform"_s, platform}}}}}});
  }
  qsizetype callCount(const QString& path) const { return callsTo(path).size(); }
  // id(7) is "2000000007". The sum is an int, which has room for n up to 147,483,647.
  static QString id(int n) { return QString::number(2'000'000'000 + n); }
};

TEST_F(HostDetailTest, CallersOfOneRemoteIdShareOneQuickAppLoad) {
  const QString remoteId = id(1);
  const QString path = u"/ram/apps/"_s + remoteId;
  // The delay of 500 ms keeps the first request open while the second caller arrives, so the test
  // covers joining a running load and not just reusing a finished one.
  script(remoteId, {{u"apps"_s, QJsonArray{QJsonObject{{u"app_key"_s, u"k1"_s}, {u"app_name"_s, u"Editor"_s}}}},
                    {u"apps_delay_ms"_s, 500}});
  const auto host = hostOf(remoteId);
  // A QCoro task starts running when it is called, so both loads are under way before either is
  // awaited.
  QCoro::Task<bool> first = ExtensionQuickAppsOnVNHost::loadQuickAppsIfNeeded(host, false);
  QCoro::Task<bool> second = ExtensionQuickAppsOnVNHost::loadQuickAppsIfNeeded(host, false);
  EXPECT_TRUE(awaitTask(std::move(first)));
  EXPECT_TRUE(awaitTask(std::move(second)));
  EXPECT_EQ(callCount(path), 1);
  ASSERT_EQ(host->quickAppList().size(), 1);

  EXPECT_TRUE(awaitTask(ExtensionQuickAppsOnVNHost::loadQuickAppsIfNeeded(host, false)));
  EXPECT_EQ(callCount(path), 1) << "a loaded id is not asked again";
  // Another object of the id counts as loaded too: the maps are engine-wide.
  EXPECT_TRUE(awaitTask(ExtensionQuickAppsOnVNHost::loadQuickAppsIfNeeded(hostOf(remoteId), false)));
  EXPECT_EQ(callCount(path), 1);

  script(remoteId, {{u"apps"_s, QJsonArray()}, {u"apps_delay_ms"_s, 0}});
  // The true forces a load although the id counts as loaded, hence the second call.
  EXPECT_TRUE(awaitTask(ExtensionQuickAppsOnVNHost::loadQuickAppsIfNeeded(host, true)));
  EXPECT_EQ(callCount(path), 2);
  EXPECT_EQ(host->quickAppList().size(), 1) << "an empty answer keeps the earlier apps";
}

TEST_F(HostDetailTest, AFailedQuickAppLoadIsAskedAgain) {
  const QString remoteId = id(2);
  const QString path = u"/ram/apps/"_s + remoteId;
  // The 500 is given once, so the second load gets the normal answer. A failure must not mark the
  // id as loaded, or that second load would return without a request.
  answer(u"GET"_s, path, 500, QJsonObject{{u"error"_s, u"busy"_s}}, 1);
  const auto host = hostOf(remoteId);
  EXPECT_FALSE(awaitTask(ExtensionQuickAppsOnVNHost::loadQuickAppsIfNeeded(host, false)));
  EXPECT_TRUE(awaitTask(ExtensionQuickAppsOnVNHost::loadQuickAppsIfNeeded(host, false)));
  EXPECT_EQ(callCount(path), 2);
  // A list that is not a list is no failure, and changes nothing.
  answer(u"GET"_s, path, 200, QJsonObject{{u"apps"_s, 1}}, 1);
  // loadQuickApps asks without looking at what is loaded; loadQuickAppsIfNeeded with false would
  // send nothing here, as the id was loaded just above.
  EXPECT_TRUE(awaitTask(ExtensionQuickAppsOnVNHost::loadQuickApps(host)));
  EXPECT_FALSE(host->quickApps && !host->quickApps->isEmpty());
}

TEST_F(HostDetailTest, TheDetailMergesPluginsAndKeepsWhatTheAnswerLacks) {
  const QString remoteId = id(3);
  const auto host = hostOf(remoteId);
  // The answer below carries a null for this field, which has to count as missing and not as an
  // empty value.
  host->wakeupRemoteStatus = QCborMap{{u"kept"_s, true}};
  // Both plug-ins have the id "p", so the map ends with one entry and the later name, "b", wins.
  script(remoteId, {{u"host_info"_s, QJsonObject{{u"envs"_s, QJsonArray{QJsonObject{{u"id"_s, u"hw_model"_s},
                                                                                     {u"name"_s, u"W2-A"_s}}}},
                                                 {u"plugins"_s, QJsonArray{QJsonObject{{u"id"_s, u"p"_s}, {u"name"_s, u"a"_s}},
                                                                           QJsonObject{{u"id"_s, u"p"_s}, {u"name"_s, u"b"_s}}}}}},
                    {u"wakeup_remote_status"_s, QJsonValue::Null}});
  const QList<bool> results = awaitTask(ExtensionDetailOnVNHost::loadDetail(host));
  // The list holds one result per request made: here the detail alone, with a second one for a KVM
  // host of unknown address.
  EXPECT_EQ(results, QList<bool>{true});
  // The '?' ties the match to the detail path itself; a longer path below the same id would not
  // match.
  EXPECT_EQ(calls().filter(u"/console/remotes/"_s + remoteId + u'?').size(), 1);
  EXPECT_EQ(calls().filter(u"with_extend=true"_s).size(), 1);
  ASSERT_TRUE(host->plugins);
  EXPECT_EQ(host->plugins->size(), 1);
  EXPECT_EQ(host->plugins->value(u"p"_s).toMap().value(u"name"_s).toString(), u"b"_s);
  EXPECT_EQ(host->wakeupRemoteStatus, (QCborMap{{u"kept"_s, true}}));
  EXPECT_EQ(callCount(u"/wakeup/remote-mac/"_s + remoteId), 0) << "not a KVM host";

  // This answer has a plug-in without an id and no envs at all. The first gives a map that is
  // present but empty, the second removes the envs held since the first load.
  script(remoteId, {{u"host_info"_s, QJsonObject{{u"plugins"_s, QJsonArray{QJsonObject{{u"name"_s, u"no id"_s}}}}}}});
  awaitTask(ExtensionDetailOnVNHost::loadDetail(host));
  ASSERT_TRUE(host->plugins);
  EXPECT_TRUE(host->plugins->isEmpty());
  EXPECT_FALSE(host->envs) << "a missing list makes the map absent";

  const auto unknown = hostOf(u"1999999999"_s);
  // The back end does not know this id: the result is false, and the host keeps the name it was
  // built with.
  EXPECT_EQ(awaitTask(ExtensionDetailOnVNHost::loadDetail(unknown)), QList<bool>{false});
  EXPECT_EQ(unknown->name(), u"host"_s);
}

TEST_F(HostDetailTest, AKvmHostWhoseMacIsUnknownReadsItWithTheDetail) {
  const QString remoteId = id(4);
  script(remoteId, {{u"mac"_s, u"aa:bb:cc:00:00:04"_s}});
  const auto host = hostOf(remoteId, u"pexakvm"_s);
  // The first result is the detail, the second the MAC read that the unknown address caused.
  EXPECT_EQ(awaitTask(ExtensionDetailOnVNHost::loadDetail(host)), (QList<bool>{true, true}));
  EXPECT_EQ(callCount(u"/wakeup/remote-mac/"_s + remoteId), 1);
  EXPECT_EQ(ExtensionKvMacAddressOnVNHost::getKvmMacAddress(*host), u"aa:bb:cc:00:00:04"_s);
  // The address is known from the first load, so the MAC request is left out and the list is one
  // shorter.
  EXPECT_EQ(awaitTask(ExtensionDetailOnVNHost::loadDetail(host)), QList<bool>{true});
  EXPECT_EQ(callCount(u"/wakeup/remote-mac/"_s + remoteId), 1) << "a known address is not read again";
}

TEST_F(HostDetailTest, MacCallsThatWouldChangeNothingAreNotSent) {
  const QString remoteId = id(5);
  const QString path = u"/wakeup/remote-mac/"_s + remoteId;
  const auto host = hostOf(remoteId, u"pexakvm"_s);
  using ExtensionKvMacAddressOnVNHost::handleMacAddressApi;
  // Skipping counts as success: the caller gets true although no request went out.
  EXPECT_TRUE(awaitTask(handleMacAddressApi(host, QString(), OperateMethod::kvmDelete)));
  EXPECT_EQ(callCount(path), 0) << "nothing known, nothing to delete";

  // The address goes out in capitals and is remembered; the same address in small letters is then
  // recognised, so the comparison ignores case.
  EXPECT_TRUE(awaitTask(handleMacAddressApi(host, u"AA:BB:CC:00:00:05"_s, OperateMethod::kvmPost)));
  EXPECT_EQ(callCount(path), 1);
  EXPECT_TRUE(awaitTask(handleMacAddressApi(host, u"aa:bb:cc:00:00:05"_s, OperateMethod::kvmPost)));
  EXPECT_EQ(callCount(path), 1) << "the known address in other letters";

  const auto noId = VNHost::fromRemotesJson(QCborMap{{u"info"_s, QCborMap()}});
  EXPECT_TRUE(awaitTask(handleMacAddressApi(noId, u"aa"_s, OperateMethod::kvmGet)));
  EXPECT_TRUE(log.contains(u"debug:[kvmSkip] remoteId is empty"_s));
  // The count runs over the MAC paths of every id and is still the one post from above, so the
  // host without an id sent nothing.
  EXPECT_EQ(calls().filter(u"/wakeup/remote-mac/"_s).size(), 1);

  // The same delete that was skipped at the start is sent now, because the post left an address to
  // remove. Its success also forgets the address.
  EXPECT_TRUE(awaitTask(handleMacAddressApi(host, QString(), OperateMethod::kvmDelete)));
  EXPECT_EQ(callCount(path), 2);
  EXPECT_EQ(ExtensionKvMacAddressOnVNHost::getKvmMacAddress(*host), QString());
}

TEST_F(HostDetailTest, AnEchoOfAnotherAddressOrNoDataFails) {
  const QString remoteId = id(6);
  const auto host = hostOf(remoteId, u"pexakvm"_s);
  using ExtensionKvMacAddressOnVNHost::handleMacAddressApi;
  // mac_answer makes the back end reply with a different address from the one posted. The post
  // succeeds only when the reply repeats the address, so neither the remembered address nor the
  // info map may change.
  script(remoteId, {{u"mac_answer"_s, u"11:11:11:11:11:11"_s}});
  EXPECT_FALSE(awaitTask(handleMacAddressApi(host, u"aa:bb:cc:00:00:06"_s, OperateMethod::kvmPost)));
  EXPECT_TRUE(log.contains(u"debug:error: expected: aa:bb:cc:00:00:06, got: 11:11:11:11:11:11"_s));
  EXPECT_EQ(ExtensionKvMacAddressOnVNHost::getKvmMacAddress(*host), QString()) << "nothing stored";
  EXPECT_FALSE(host->info->contains(u"kvm_mac_address"_s));

  // Here the reply carries no address at all, which fails with its own log text, apart from the
  // mismatch above and the HTTP error below.
  script(remoteId, {{u"mac_answer"_s, u"none"_s}});
  EXPECT_FALSE(awaitTask(handleMacAddressApi(host, QString(), OperateMethod::kvmGet)));
  EXPECT_TRUE(log.contains(u"debug:[kvmAddress] Response data is null"_s));

  answer(u"GET"_s, u"/wakeup/remote-mac/"_s + remoteId, 500, QJsonObject(), 1);
  EXPECT_FALSE(awaitTask(handleMacAddressApi(host, QString(), OperateMethod::kvmGet)));
  EXPECT_TRUE(log.contains(u"debug:[kvmAddress] error: "_s));
}

TEST_F(HostDetailTest, ARereadAddressIsStoredAndTheCacheIsTold) {
  VNHostMgr cache;
  awaitTask(cache.refresh());
  // The host comes out of the refreshed cache and not from hostOf, so that a change to it can
  // reach the cache's listener.
  const auto host = cache.hostGroupGetHost(id(7));
  ASSERT_TRUE(host);
  auto listener = std::make_shared<host_test::CountingHostListener>();
  cache.addWeakListener(listener);
  script(id(7), {{u"mac"_s, u"aa:bb:cc:00:00:07"_s}});
  EXPECT_TRUE(awaitTask(ExtensionKvMacAddressOnVNHost::handleMacAddressApi(host, QString(), OperateMethod::kvmGet)));
  // The read address is written into the info map of the host, and the listener hears of it once,
  // with the same object.
  EXPECT_EQ(host->info->value(u"kvm_mac_address"_s).toString(), u"aa:bb:cc:00:00:07"_s);
  EXPECT_EQ(listener->detailChanged, 1);
  EXPECT_EQ(listener->lastHost, host);

  // The wake-up is given no address; it sends the one stored by the read above, so the order of
  // the two calls matters.
  EXPECT_TRUE(awaitTask(ExtensionKvMacAddressOnVNHost::handleKvmOperateWakeUpByMacAddressApi(host)));
  EXPECT_EQ(calls().filter(u"GET /remotes/"_s + id(7) + u"/kvm-proxy?"_s),
            QStringList{u"GET /remotes/"_s + id(7) +
                        u"/kvm-proxy?action=trigger_wol&mac=aa:bb:cc:00:00:07&remote_id="_s + id(7)});
}

TEST_F(HostDetailTest, EachKvmHostKeepsItsOwnAddress) {
  const auto a = hostOf(id(8), u"pexakvm"_s);
  const auto b = hostOf(id(9), u"pexakvm"_s);
  // Two different addresses would show up a single slot shared by all hosts: the second read would
  // be skipped, or the first address overwritten.
  script(id(8), {{u"mac"_s, u"aa:aa:aa:aa:aa:08"_s}});
  script(id(9), {{u"mac"_s, u"bb:bb:bb:bb:bb:09"_s}});
  awaitTask(ExtensionDetailOnVNHost::loadDetail(a));
  // A's address is known now; B's read still goes out.
  awaitTask(ExtensionDetailOnVNHost::loadDetail(b));
  EXPECT_EQ(callCount(u"/wakeup/remote-mac/"_s + id(9)), 1);
  using ExtensionKvMacAddressOnVNHost::getKvmMacAddress;
  EXPECT_EQ(getKvmMacAddress(*a), u"aa:aa:aa:aa:aa:08"_s);
  EXPECT_EQ(getKvmMacAddress(*b), u"bb:bb:bb:bb:bb:09"_s);

  // Each skips against its own address only.
  using ExtensionKvMacAddressOnVNHost::handleMacAddressApi;
  // This is b's own address in capitals, so nothing is sent. The next post carries a's address,
  // which is new to b and goes out, while a's entry stays as it was.
  EXPECT_TRUE(awaitTask(handleMacAddressApi(b, u"BB:BB:BB:BB:BB:09"_s, OperateMethod::kvmPost)));
  EXPECT_EQ(callCount(u"/wakeup/remote-mac/"_s + id(9)), 1);
  EXPECT_TRUE(awaitTask(handleMacAddressApi(b, u"aa:aa:aa:aa:aa:08"_s, OperateMethod::kvmPost)));
  EXPECT_EQ(callCount(u"/wakeup/remote-mac/"_s + id(9)), 2);
  EXPECT_EQ(getKvmMacAddress(*a), u"aa:aa:aa:aa:aa:08"_s);

  using ExtensionKvMacAddressOnVNHost::handleKvmOperateWakeUpByMacAddressApi;
  EXPECT_TRUE(awaitTask(handleKvmOperateWakeUpByMacAddressApi(a)));
  EXPECT_EQ(calls().filter(u"/remotes/"_s + id(8) + u"/kvm-proxy?action=trigger_wol&mac=aa:aa:aa:aa:aa:08"_s).size(), 1);
  // No address known: nothing is sent.
  EXPECT_FALSE(awaitTask(handleKvmOperateWakeUpByMacAddressApi(hostOf(id(10), u"pexakvm"_s))));
  EXPECT_TRUE(calls().filter(u"/remotes/"_s + id(10)).isEmpty());
}

TEST_F(HostDetailTest, TheControllingUsersAreListedFromBothChannelKinds) {
  const QString remoteId = id(11);
  const auto host = hostOf(remoteId);
  using ExtensionTakeoverOnVNHost::handleGetRemotedUserInfoApi;
  // No channels are scripted yet: the request succeeds, so the first value is true, but there is
  // no user list, which differs from an empty one.
  auto [answered, none] = awaitTask(handleGetRemotedUserInfoApi(host));
  EXPECT_TRUE(answered);
  EXPECT_FALSE(none);
  EXPECT_EQ(calls().filter(u"/remote-channel/channels"_s),
            QStringList{u"GET /remote-channel/channels?remote_id="_s + remoteId + u"&fastcode=123456789"_s});

  const QJsonObject terminal{{u"pc_name"_s, u"PC"_s}, {u"cc_userid"_s, u"12a"_s}};
  // Each entry of remote_controls gives one user: two for r1 and one for f1 make three. The remote
  // channels come first in the result, although the partner ID channels stand first in the answer.
  script(remoteId, {{u"channels"_s, QJsonObject{
      {u"fastcode_channels"_s, QJsonArray{QJsonObject{{u"client_id"_s, u"f1"_s}, {u"terminal_info"_s, terminal},
                                                      {u"remote_controls"_s, QJsonArray{QJsonObject{{u"fastcode"_s, u"123456789"_s}}}}}}},
      {u"remote_channels"_s, QJsonArray{QJsonObject{{u"client_id"_s, u"r1"_s}, {u"terminal_info"_s, terminal},
                                                    {u"remote_controls"_s, QJsonArray{QJsonObject{{u"remote_id"_s, remoteId}},
                                                                                      QJsonObject{{u"remote_id"_s, remoteId}}}}}}}}}});
  auto [ok, users] = awaitTask(handleGetRemotedUserInfoApi(host));
  EXPECT_TRUE(ok);
  ASSERT_TRUE(users);
  ASSERT_EQ(users->size(), 3);
  EXPECT_EQ(users->at(0).clientId, u"r1"_s);
  EXPECT_EQ(users->at(1).clientId, u"r1"_s);
  EXPECT_EQ(users->at(2).clientId, u"f1"_s);
  // The text "12a" is no whole number, so the user id reads as 0 and the user is still listed.
  EXPECT_EQ(users->at(2).ccUserid, 0);

  // A failed request gives false and no list, and the error is logged instead of thrown to the
  // caller.
  answer(u"GET"_s, u"/remote-channel/channels"_s, 500, QJsonObject(), 1);
  auto [failed, nobody] = awaitTask(handleGetRemotedUserInfoApi(host));
  EXPECT_FALSE(failed);
  EXPECT_FALSE(nobody);
  EXPECT_TRUE(log.contains(u"[vn_host_takeover] [handleGetRemotedUserInfoApi] catch error: "_s));

  // terminal_info is a text where an object is expected. The parser logs that and gives no list,
  // but the first value stays true because it speaks for the request and not for the parsing.
  answer(u"GET"_s, u"/remote-channel/channels"_s, 200,
         QJsonObject{{u"remote_channels"_s, QJsonArray{QJsonObject{{u"terminal_info"_s, u"text"_s},
                                                                   {u"remote_controls"_s, QJsonArray{QJsonObject()}}}}}},
         1);
  auto [readable, unread] = awaitTask(handleGetRemotedUserInfoApi(host));
  EXPECT_TRUE(readable) << "the back end answered";
  EXPECT_FALSE(unread);
  EXPECT_TRUE(log.contains(u"[takeover_remoteduser_parse] [parseJson] catch error: "_s));
}

TEST_F(HostDetailTest, AnInterruptSendsTheRemoteIdAsANumber) {
  auto request = std::make_shared<InterruptUserRemoteRequest>(u"abc"_s, u"123456789"_s, u"r1"_s);
  awaitTask(VNHttp::share().fire(request));
  const auto sent = callsTo(u"/remote-channel/channel"_s);
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent.first().value(u"method"_s).toString(), u"DELETE"_s);
  // The body is compared as text, so the order of the keys counts too. "abc" is no number and goes
  // out as 0, without quotes.
  EXPECT_EQ(sent.first().value(u"body"_s).toString(),
            uR"({"client_id":"r1","fastcode":"123456789","remote_id":0})"_s);
}

}  // namespace
