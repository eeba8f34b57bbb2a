// Edits of one host, the paged and searched host loads and the take-over requests against the
// stand-in back end.

#include <QtCore/QCryptographicHash>

#include "extension_detail_on_vn_host.h"
#include "host_request.h"
#include "host_standin_fixture.h"
#include "recording_logger.h"
#include "vn_host_takeover.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;
using host_test::cbor;

namespace {

// Follows each edit from the request through to the host object, the engine-wide cache, the
// listener counts, the account's stored name and the log. The set-up installs an account source, a
// logger and two cached hosts, and the listener joins after those hosts are in place. The name
// test runs as one sequence: its counts and names carry over from step to step, so a step moved or
// removed shifts the numbers after it. The paging test uses its own cache objects instead, so the
// two hosts of the set-up do not enter its counts.
class DetailCounter final : public IHostMgrListener {
 public:
  void hostMgrRemotesDidChanged() override { ++remotes; }
  void hostMgrHostDetailDidChanged(const std::shared_ptr<VNHost>&) override { ++details; }
  int remotes = 0;
  int details = 0;
};

// Remembers the local host name the account would store.
class NamingAccount final : public host_test::FakeAccountSource {
 public:
  // The coroutine ends without suspending, so the name is in stored by the time the awaited edit
  // returns.
  QCoro::Task<> setLocalHostName(QString name) override {
    stored << name;
    co_return;
  }
  QStringList stored;
};

class HostEditTest : public host_test::HostStandinTest {
 protected:
  void SetUp() override {
    HostStandinTest::SetUp();
    naming->userId = host_test::kUserId;
    naming->mapEntry = u"77"_s;  // this PC is host 77
    host_sources::setAccountSource(naming);
    VnLogger::setImpl(&log);
    // The detail edits write the engine's own cache too.
    VNHostMgr::share().clearData();
    // The answer is fed straight into the cache, so these two hosts need no request.
    VNHostMgr::share()._handleRemotes(cbor(R"({"remotes":[
        {"remote_id":"77","info":{"name":"Old","description":"old desc"}},
        {"remote_id":"78","info":{"name":"Other"}}]})"));
    // Added after the feeding, so that it is not counted; the name test expects remotes to stay at
    // 0.
    VNHostMgr::share().addWeakListener(counter);
  }
  void TearDown() override {
    // The cache and the logger hook outlive the fixture. The listener is taken out before the
    // cache is emptied, and the logger is unset because it points to a member of this object.
    VNHostMgr::share().removeListener(counter);
    VNHostMgr::share().clearData();
    VnLogger::setImpl(nullptr);
    HostStandinTest::TearDown();
  }
  QJsonObject lastBody() const {
    // Reads the newest call in the log, so a request must have been made since the last clearLog.
    return QJsonDocument::fromJson(standin().calls().last().value(u"body"_s).toString().toUtf8())
        .object();
  }
  std::shared_ptr<VNHost> cached(const QString& id) const {
    return VNHostMgr::share().hostGroupGetHost(id);
  }

  std::shared_ptr<NamingAccount> naming = std::make_shared<NamingAccount>();
  std::shared_ptr<DetailCounter> counter = std::make_shared<DetailCounter>();
  vn::test::RecordingLogger log;
};

TEST_F(HostEditTest, NameAndDescriptionChangeOnlyWhatTheBackEndStored) {
  using ExtensionDetailOnVNHost::updateNameOrDesc;
  const auto host = cached(u"77"_s);
  // Clears the calls made so far, so that an empty log below shows the edits were refused before
  // any request.
  standin().clearLog();
  // An empty name is refused, and so is an edit with nothing to change. An empty description is
  // allowed, as the next step shows.
  EXPECT_FALSE(awaitTask(updateNameOrDesc(host, u""_s, std::nullopt)));
  EXPECT_FALSE(awaitTask(updateNameOrDesc(host, std::nullopt, std::nullopt)));
  EXPECT_TRUE(standin().calls().isEmpty());

  // The reply serves two calls: the description edit and the renaming through the copy.
  answer(u"PATCH"_s, u"/remotes/77/info"_s, 200, QJsonObject(), 2);
  EXPECT_TRUE(awaitTask(updateNameOrDesc(host, std::nullopt, u""_s)));
  EXPECT_EQ(lastBody(), (QJsonObject{{u"description"_s, u""_s}}));
  EXPECT_EQ(host->description(), u""_s);
  EXPECT_EQ(host->name(), u"Old"_s) << "a value not given stays";
  EXPECT_TRUE(naming->stored.isEmpty()) << "only a new name is this PC's name";
  EXPECT_EQ(counter->details, 1);

  // A copy from another window: the cached host takes the name too.
  const auto copy = VNHost::toClassOfMap(std::nullopt, host->toJsonMap());
  // The copy is rebuilt from the map alone, so its data source is set by hand.
  copy->hostDataSource = host->hostDataSource;
  EXPECT_TRUE(awaitTask(updateNameOrDesc(copy, u"N"_s, std::nullopt)));
  EXPECT_EQ(copy->name(), u"N"_s);
  EXPECT_EQ(host->name(), u"N"_s);
  EXPECT_EQ(naming->stored, QStringList{u"N"_s}) << "renaming this PC stores its name";
  EXPECT_EQ(counter->details, 2);

  // Answered without an error but not stored (the HTTP client throws for such a status, so the
  // answer is fed): a failure, and nothing changes.
  setHostRequestSender([](std::shared_ptr<BaseRequest> request) -> QCoro::Task<PHttpResponse> {
    PHttpResponse fed;
    fed.request = std::move(request);
    // 302 is no success status, but fed in this way it comes back as a reply and not as an
    // exception, which reaches the branch after the request.
    fed.statusCode = 302;
    co_return fed;
  });
  const bool redirected = awaitTask(updateNameOrDesc(host, u"Lost"_s, std::nullopt));
  setHostRequestSender({});
  EXPECT_FALSE(redirected);
  EXPECT_EQ(host->name(), u"N"_s);
  EXPECT_EQ(naming->stored, QStringList{u"N"_s});
  EXPECT_EQ(counter->details, 3) << "the screens are still told";
  answer(u"PATCH"_s, u"/remotes/77/info"_s, 302, QJsonObject(), 1);
  EXPECT_FALSE(awaitTask(updateNameOrDesc(host, u"Lost"_s, std::nullopt)));
  EXPECT_EQ(host->name(), u"N"_s) << "a real 302 throws in the client";

  answer(u"PATCH"_s, u"/remotes/78/info"_s, 500, QJsonObject());
  EXPECT_FALSE(awaitTask(updateNameOrDesc(cached(u"78"_s), u"X"_s, std::nullopt)));
  EXPECT_EQ(cached(u"78"_s)->name(), u"Other"_s);
  // Neither the real 302 nor the 500 has moved this since the fed reply, as both threw before the
  // listeners were called.
  EXPECT_EQ(counter->details, 3) << "a thrown request tells nobody";
  EXPECT_EQ(counter->remotes, 0);
}

TEST_F(HostEditTest, APartnerIdMemoFromThePushIsOnlyApplied) {
  using ExtensionDetailOnVNHost::updateFastCodeDeviceMemo;
  VNHostMgr::share().addFastcodeHost(VNHost::fromFastCodeRecodeJson(
      u"123456789"_s, cbor(R"({"record_id":"5","memo":"old"})")));
  // The partner ID 123456789 is found under the same digits with a "k" in front.
  const auto host = VNHostMgr::share().fastcodeGroupGetHost(u"k123456789"_s);
  standin().clearLog();
  // The true marks a memo that came by push: it is written to the host and the listener is told,
  // but no request goes out.
  EXPECT_TRUE(awaitTask(updateFastCodeDeviceMemo(host, u"m"_s, true)));
  EXPECT_TRUE(standin().calls().isEmpty());
  EXPECT_EQ(host->description(), u"m"_s);
  EXPECT_EQ(counter->details, 1);

  answer(u"PUT"_s, u"/fastcode-records/123456789"_s, 500, QJsonObject(), 1);
  // Without that flag the back end has to accept the memo first; after the 500 the host still
  // shows "m".
  EXPECT_FALSE(awaitTask(updateFastCodeDeviceMemo(host, u"new"_s)));
  EXPECT_EQ(host->description(), u"m"_s);
  EXPECT_FALSE(awaitTask(updateFastCodeDeviceMemo(host, std::nullopt)));
  answer(u"PUT"_s, u"/fastcode-records/123456789"_s, 200, QJsonObject(), 1);
  EXPECT_TRUE(awaitTask(updateFastCodeDeviceMemo(host, u"new"_s)));
  EXPECT_EQ(lastBody(), (QJsonObject{{u"memo"_s, u"new"_s}}));
  EXPECT_EQ(host->description(), u"new"_s);
  // One notice for the push and one for the stored memo; the two failed edits gave none.
  EXPECT_EQ(counter->details, 2);
}

TEST_F(HostEditTest, DeviceInfoMergesTheDetailOrGivesAnEmptyMap) {
  const auto host = cached(u"77"_s);
  answer(u"GET"_s, u"/console/remotes/77"_s, 200,
         QJsonObject{{u"extend"_s, QJsonObject{{u"background"_s, u"https://x/b.png"_s}}}}, 1);
  // The result is the answer itself, and the same answer is merged into the host, which takes its
  // background image from extend.
  const QCborMap loaded = awaitTask(ExtensionDetailOnVNHost::loadDeviceInfo(host, u"77"_s));
  EXPECT_TRUE(loaded.contains(u"extend"_s));
  EXPECT_EQ(host->backgroundImageUrl(), u"https://x/b.png"_s);
  answer(u"GET"_s, u"/console/remotes/77"_s, 500, QJsonObject(), 1);
  // A failure is logged and shows as an empty map, while the host keeps the image from the earlier
  // load.
  EXPECT_TRUE(awaitTask(ExtensionDetailOnVNHost::loadDeviceInfo(host, u"77"_s)).isEmpty());
  EXPECT_TRUE(consoleHas(u"loadDeviceInfo error: "_s));
  EXPECT_EQ(host->backgroundImageUrl(), u"https://x/b.png"_s);
}

TEST_F(HostEditTest, HostListsLoadPageByPageAndSearchByKeyword) {
  // At 1000 hosts a page, 2500 need three requests with the offsets 0, 1000 and 2000, and the last
  // page holds 500.
  generate(2500);
  VNHostMgr mgr;
  standin().clearLog();
  const QCborMap last = awaitTask(mgr.loadRemoteList(0));
  QStringList offsets;
  for (const QJsonObject& call : callsTo(u"/remotes"_s)) {
    offsets << QUrlQuery(call.value(u"query"_s).toString()).queryItemValue(u"offset"_s);
  }
  EXPECT_EQ(offsets, (QStringList{u"0"_s, u"1000"_s, u"2000"_s}));
  EXPECT_EQ(last.value(u"remotes"_s).toArray().size(), 500) << "the last page's answer";
  EXPECT_EQ(mgr.remoteHosts().size(), 2500);

  standin().clearLog();
  // The false stops after the page asked for: offset 1000 gives one full page and no request for
  // the next.
  const QCborMap one = awaitTask(mgr.loadRemoteList(1000, false));
  EXPECT_EQ(calls().size(), 1);
  EXPECT_EQ(one.value(u"remotes"_s).toArray().size(), 1000);

  standin().clearLog();
  // A cache of its own, so that its size below counts search hits and not the 2500 hosts loaded
  // before.
  VNHostMgr searched;
  const QCborMap hits = awaitTask(searched.searchRemoteList(u"ab"_s, 50));
  // The call log keeps a "key..." parameter as a digest; the request itself carries the text.
  EXPECT_EQ(calls(), QStringList{u"GET /remotes?with_license=0&version=v2&new_server=1&offset=0&"
                                 u"limit=50&keyword=sha256:"_s +
                                 QString::fromLatin1(QCryptographicHash::hash(
                                     "ab", QCryptographicHash::Sha256).toHex())});
  EXPECT_TRUE(hits.value(u"remotes"_s).toArray().isEmpty());
  const QCborMap twelves = awaitTask(searched.searchRemoteList(u"Host 12"_s, 50));
  // One host, then 10, then 100 make 111. The total counts all hits, while the limit lets 50 of
  // them arrive.
  EXPECT_EQ(twelves.value(u"total"_s).toInteger(), 111) << "Host 12, 120-129, 1200-1299";
  EXPECT_EQ(searched.remoteHosts().size(), 50) << "the hits are merged into the cache";
  EXPECT_EQ(searched.remoteHosts().first()->name(), u"Host 12"_s);

  // Set without a count, so it covers both the load and the search that follow.
  answer(u"GET"_s, u"/remotes"_s, 500, QJsonObject());
  EXPECT_TRUE(awaitTask(mgr.loadRemoteList(0)).isEmpty());
  EXPECT_TRUE(awaitTask(mgr.searchRemoteList(u"x"_s, 5)).isEmpty());
  EXPECT_TRUE(consoleHas(u"hostMgr error "_s));
  EXPECT_EQ(mgr.remoteHosts().size(), 2500) << "a failed load keeps what arrived";
}

TEST_F(HostEditTest, TakeOverAndInterruptSendTheirFieldsAndFailWithoutThrowing) {
  using namespace ExtensionTakeoverOnVNHost;
  // This client id comes from the account and not from the host; it appears in the body when a
  // single session is ended.
  naming->client = u"client-1"_s;
  auto host = VNHost::fromRemotesJson(cbor(R"({"remote_id":"77","info":{"os":"Windows 10",
      "version":"9.2"},"state":{"fastcode":"123456789"}})"));

  // Serves the two take-overs below; a 204 without a body counts as success.
  answer(u"PUT"_s, u"/channels/kill-remote"_s, 204, QJsonValue(), 2);
  EXPECT_TRUE(awaitTask(handleTakeoverApi(TakeoverApiParams::forHost(*host, true))));
  EXPECT_EQ(lastBody(), (QJsonObject{{u"remote_id"_s, u"77"_s},
                                     {u"fastcode"_s, u"123456789"_s},
                                     {u"remote_channel"_s, true}}));
  // With false the body gains three fields: the account's client id, the platform "windows" read
  // from the system name "Windows 10", and the host's version.
  EXPECT_TRUE(awaitTask(handleTakeoverApi(TakeoverApiParams::forHost(*host, false))));
  EXPECT_EQ(lastBody(), (QJsonObject{{u"remote_id"_s, u"77"_s},
                                     {u"fastcode"_s, u"123456789"_s},
                                     {u"remote_channel"_s, true},
                                     {u"client_id"_s, u"client-1"_s},
                                     {u"platform"_s, u"windows"_s},
                                     {u"rc_version"_s, u"9.2"_s}}));
  answer(u"PUT"_s, u"/channels/kill-remote"_s, 500, QJsonObject(), 1);
  EXPECT_FALSE(awaitTask(handleTakeoverApi(TakeoverApiParams::forHost(*host, true))));
  EXPECT_TRUE(log.contains(u"error:[vn_host_takeover] [handleTakeoverApi] catch error: "_s));

  answer(u"DELETE"_s, u"/remote-channel/channel"_s, 200, QJsonObject(), 1);
  // The remote id and the partner ID are given empty, so the host's own are sent: "77" as the
  // number 77, and 123456789.
  EXPECT_TRUE(awaitTask(handleInterruptUserRemoteApi(host, u""_s, u""_s, u"c7"_s)));
  EXPECT_EQ(lastBody(), (QJsonObject{{u"remote_id"_s, 77},
                                     {u"fastcode"_s, u"123456789"_s},
                                     {u"client_id"_s, u"c7"_s}}));
  answer(u"DELETE"_s, u"/remote-channel/channel"_s, 500, QJsonObject(), 1);
  EXPECT_FALSE(awaitTask(handleInterruptUserRemoteApi(host, u"abc"_s, u"1"_s, u"c7"_s)));
  // The -1 is what toInt gives for a missing or non-numeric value, so it tells a real 0 in the
  // body from no number at all.
  EXPECT_EQ(lastBody().value(u"remote_id"_s).toInt(-1), 0) << "a remote id that is no number";
  EXPECT_TRUE(log.contains(u"[vn_host_takeover] [handleInterruptUserRemoteApi] catch error: "_s));
}

}  // namespace
