// A refresh against the stand-in back end: the pages it asks for, in which order, what it
// prints, whom it tells, and how a failed load ends it.

#include "host_standin_fixture.h"
#include "p_http_error.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using host_test::HostStandinTest;

const QString kRemotesQuery = u"with_license=0&version=v2&new_server=1&offset=%1&limit=1000"_s;

class HostRefreshTest : public HostStandinTest {
 protected:
  QStringList pathsWithout(const QString& path) const {
    QStringList lines;
    for (const QString& line : calls()) {
      if (!line.contains(path)) lines.append(line);
    }
    return lines;
  }
};

TEST_F(HostRefreshTest, HostPagesFollowOneAnotherAndTheGrantListComesAfterTheLast) {
  generate(2500, 7, 3, 4);
  VNHostMgr mgr;
  auto listener = std::make_shared<host_test::CountingHostListener>();
  mgr.addWeakListener(listener);
  awaitTask(mgr.refresh());
  ASSERT_TRUE(vn::test::waitUntil([&] { return !callsTo(u"/remote-grant"_s).isEmpty(); }));

  QStringList hostCalls;
  for (const QString& line : calls()) {
    if (line.startsWith(u"GET /remotes"_s) || line.startsWith(u"GET /remote-grant"_s)) {
      hostCalls.append(line);
    }
  }
  EXPECT_EQ(hostCalls, (QStringList{u"GET /remotes?"_s + kRemotesQuery.arg(0),
                                    u"GET /remotes?"_s + kRemotesQuery.arg(1000),
                                    u"GET /remotes?"_s + kRemotesQuery.arg(2000),
                                    u"GET /remote-grant"_s}));
  EXPECT_TRUE(console.contains(u"total = 2500"_s));
  EXPECT_EQ(listener->remotesChanged, 1);
  EXPECT_TRUE(mgr.isLoaded());
  EXPECT_EQ(mgr.remoteHosts().size(), 2500);
  EXPECT_EQ(mgr.remoteHosts().first()->remoteId(), u"2000000001"_s);
  EXPECT_EQ(mgr.remoteHosts().last()->remoteId(), u"2000002500"_s);
  EXPECT_EQ(mgr.recentHosts().size(), 4);
  EXPECT_EQ(mgr.recentHosts().first(), mgr.hostGroupGetHost(u"2000000001"_s));
  EXPECT_EQ(mgr.fastcodeHosts().size(), 4);
  EXPECT_EQ(mgr.firstLvGroups()->size(), 8) << "seven groups and the not-grouped one";
  EXPECT_EQ(mgr.notGroupedGroup()->remoteHosts()->size(), 833);
  EXPECT_EQ(callsTo(u"/fastcode-records"_s).size(), 1);
  EXPECT_EQ(callsTo(u"/fastcode-records"_s).first().value(u"query"_s).toString(),
            u"offset=0&limit=1000"_s);
}

TEST_F(HostRefreshTest, GroupPagesAfterTheFirstGoOutTogetherSizedByTheTotal) {
  generate(3);
  const std::pair<int, QStringList> rows[] = {
      {1000, {}},
      {1001, {u"offset=1000&limit=1000"_s}},
      {3500, {u"offset=1000&limit=1000"_s, u"offset=2000&limit=1000"_s, u"offset=3000&limit=1000"_s}},
      {5001, {u"offset=1000&limit=5000"_s}},
      {12000,
       {u"offset=1000&limit=5000"_s, u"offset=6000&limit=5000"_s, u"offset=11000&limit=5000"_s}},
  };
  for (const auto& [total, further] : rows) {
    SCOPED_TRACE(total);
    standin().clearLog();
    answer(u"GET"_s, u"/tags/traverse"_s, 200, QJsonObject{{u"tags"_s, QJsonArray()}, {u"total"_s, total}});
    VNHostMgr mgr;
    awaitTask(mgr.loadGroups());
    QStringList pages;
    for (const QJsonObject& call : callsTo(u"/tags/traverse"_s)) {
      pages.append(call.value(u"query"_s).toString().remove(u"withremote=1&withnottag=1&"_s));
    }
    // The further pages go out together, none waiting for another's answer, so the order in which
    // they reach the back end is not theirs to keep; each goes once.
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_EQ(pages.takeFirst(), u"offset=0&limit=1000"_s);
    QStringList expected = further;
    pages.sort();
    expected.sort();
    EXPECT_EQ(pages, expected);
  }
}

TEST_F(HostRefreshTest, AFailedHostPageFailsTheRefreshOnceEveryLoadHasFinished) {
  generate(1500, 2, 2, 1);
  answer(u"GET"_s, u"/remotes"_s, 500, QJsonObject{{u"error"_s, u"boom"_s}}, 1);
  VNHostMgr mgr;
  auto listener = std::make_shared<host_test::CountingHostListener>();
  mgr.addWeakListener(listener);
  EXPECT_THROW(awaitTask(mgr.refresh()), PHttpError);
  EXPECT_FALSE(mgr.isLoaded());
  EXPECT_EQ(listener->remotesChanged, 0);
  EXPECT_TRUE(consoleHas(u"hostMgr error "_s));
  EXPECT_FALSE(consoleHas(u"total = "_s));
  EXPECT_EQ(callsTo(u"/remotes"_s).size(), 1) << "no further page after a failed one";
  EXPECT_TRUE(callsTo(u"/remote-grant"_s).isEmpty());
  // The other loads finished and keep what they brought.
  EXPECT_EQ(mgr.fastcodeHosts().size(), 1);
  EXPECT_FALSE(mgr.recentHosts().isEmpty());

  // A failed second page keeps the first page's hosts; the periodic reload reports it too.
  // Rules take effect newest first: the good first page, then the failing second.
  answer(u"GET"_s, u"/remotes"_s, 503, QJsonObject(), 1);
  answer(u"GET"_s, u"/remotes"_s, 200,
         QJsonObject{{u"remotes"_s, QJsonArray{QJsonObject{{u"remote_id"_s, u"1"_s}}}},
                     {u"total"_s, 1500}},
         1);
  mgr.clearData();
  EXPECT_FALSE(awaitTask(mgr.loadRemotes()));
  EXPECT_EQ(mgr.remoteHosts().size(), 1);
  EXPECT_FALSE(mgr.isLoaded());
}

// A reload that fails (one 503 on the host pages, or the back end gone) keeps the list of the
// last good load, the same host objects, until a reload succeeds.
TEST_F(HostRefreshTest, AFailedReloadKeepsTheLastLoadedListUntilOneSucceeds) {
  generate(30, 2, 3, 2);
  VNHostMgr mgr;
  auto listener = std::make_shared<host_test::CountingHostListener>();
  mgr.addWeakListener(listener);
  awaitTask(mgr.refresh());
  ASSERT_EQ(mgr.remoteHosts().size(), 30);
  const std::shared_ptr<VNHost> first = mgr.remoteHosts().first();
  const qsizetype groups = mgr.firstLvGroups()->size();

  answer(u"GET"_s, u"/remotes"_s, 503, QJsonObject(), 2);
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_THROW(awaitTask(mgr.refresh()), PHttpError) << attempt;
    EXPECT_EQ(mgr.remoteHosts().size(), 30) << attempt;
    EXPECT_EQ(mgr.remoteHosts().first(), first) << attempt;
    EXPECT_EQ(mgr.hostGroupGetHost(first->remoteId()), first) << attempt;
    EXPECT_EQ(mgr.firstLvGroups()->size(), groups) << attempt;
    EXPECT_EQ(mgr.fastcodeHosts().size(), 2) << attempt;
    EXPECT_FALSE(mgr.recentHosts().isEmpty()) << attempt;
    EXPECT_FALSE(mgr.isLoaded()) << attempt;
  }
  EXPECT_EQ(listener->remotesChanged, 1) << "a failed reload tells nobody";

  // A clear while the reload runs (an account change) is not undone by its failure.
  answer(u"GET"_s, u"/remotes"_s, 503, QJsonObject(), 1);
  auto failing = mgr.refresh();
  mgr.clearData();
  EXPECT_THROW(awaitTask(std::move(failing)), PHttpError);
  EXPECT_LT(mgr.remoteHosts().size(), 30) << "only what the failed reload itself brought";

  awaitTask(mgr.refresh());
  EXPECT_EQ(mgr.remoteHosts().size(), 30);
  EXPECT_TRUE(mgr.isLoaded());
}

TEST_F(HostRefreshTest, AFailedGroupPageIsPrintedAndTheRefreshStillSucceeds) {
  generate(10, 3);
  answer(u"GET"_s, u"/tags/traverse"_s, 500, QJsonObject(), 1);
  VNHostMgr mgr;
  auto listener = std::make_shared<host_test::CountingHostListener>();
  mgr.addWeakListener(listener);
  awaitTask(mgr.refresh());
  EXPECT_TRUE(consoleHas(u"hostMgr error "_s));
  EXPECT_TRUE(mgr.isLoaded());
  EXPECT_EQ(listener->remotesChanged, 1);
  EXPECT_FALSE(mgr.firstLvGroups());
  EXPECT_EQ(mgr.remoteHosts().size(), 10);
}

TEST_F(HostRefreshTest, HttpErrorsOfRecentsAndPartnerIdsAreSwallowedWithTheirLines) {
  generate(5);
  answer(u"GET"_s, u"/recents"_s, 502, QJsonObject());
  answer(u"GET"_s, u"/fastcode-records"_s, 404, QJsonObject());
  VNHostMgr mgr;
  awaitTask(mgr.refresh());
  EXPECT_TRUE(mgr.isLoaded());
  EXPECT_TRUE(consoleHas(u"fastcode hostMgr error "_s));
  EXPECT_TRUE(console.contains(u"total = 5"_s));
}

TEST_F(HostRefreshTest, MalformedAnswersLeaveTheCacheEmptyButTheRefreshCompletes) {
  answer(u"GET"_s, u"/remotes"_s, 200, QJsonArray{1, 2});
  answer(u"GET"_s, u"/tags/traverse"_s, 200, QJsonObject{{u"tags"_s, u"nope"_s}});
  answer(u"GET"_s, u"/recents"_s, 200, QJsonObject{{u"recents"_s, QJsonObject()}});
  answer(u"GET"_s, u"/fastcode-records"_s, 200, u"plain text"_s);
  VNHostMgr mgr;
  awaitTask(mgr.refresh());
  EXPECT_TRUE(mgr.isLoaded());
  EXPECT_TRUE(mgr.remoteHosts().isEmpty());
  EXPECT_TRUE(console.contains(u"total = 0"_s));
}

TEST_F(HostRefreshTest, AnotherPlatformErrorFailsTheRefreshAfterTheOthers) {
  struct FailingHardware final : IHostHardwareSource {
    QCoro::Task<bool> loadWakeupDevices() override {
      throw std::runtime_error("hardware broke");
      co_return false;
    }
    std::shared_ptr<WakeupDeviceItem> hardwareInfo(const QString&) const override {
      return nullptr;
    }
  };
  generate(3);
  host_sources::setHardwareSource(std::make_shared<FailingHardware>());
  VNHostMgr mgr;
  EXPECT_THROW(awaitTask(mgr.refresh()), std::runtime_error);
  host_sources::setHardwareSource(nullptr);
  EXPECT_FALSE(mgr.isLoaded());
  EXPECT_EQ(mgr.remoteHosts().size(), 3);
}

}  // namespace
