// A host-list refresh against a back end that trickles or never ends its answers: the refresh
// fails on its own bound, in time, instead of waiting as long as the server likes.

#include "hostile_server.h"
#include "host_standin_fixture.h"
#include "http_limits.h"
#include "manual_time_source.h"
#include "p_http_error.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::hostile::HostileServer;
using vn::test::hostile::Play;
using vn::test::hostile::Script;

namespace {

struct RefreshOutcome {
  bool done = false;
  std::optional<PHttpError> error;
};

QCoro::Task<> runRefresh(VNHostMgr& mgr, std::shared_ptr<RefreshOutcome> out) {
  try {
    auto refresh = mgr.refresh();
    co_await std::move(refresh);
  } catch (const PHttpError& e) {
    out->error = e;
  }
  out->done = true;
}

class HostHostileTest : public host_test::HostStandinTest {
 protected:
  // Points the standard API at `server`, trusted as the deployment's roots would trust it.
  void useServer(const HostileServer& server) {
    vn::test::hostile::trustTestAuthority();
    auto client = std::make_shared<HttpConnectionClient>();
    // This server asks for no token.
    BaseOption option;
    option.connectionClientFactory = [client] { return client; };
    VNHttp::share().initBaseOption(std::move(option));
    VNHttpConfig::setBaseUrl(HostType::stdApi, u"localhost:"_s + QString::number(server.port()));
  }
};

TEST_F(HostHostileTest, TrickledHostListFailsAtItsDeadlineAfterALoadedList) {
  generate(30);
  VNHostMgr mgr;
  awaitTask(mgr.refresh());
  ASSERT_EQ(mgr.remoteHosts().size(), 30);

  HostileServer server(true);
  server.play(Script::of(Play::dribbleBody, 0, 20));
  useServer(server);
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource guard(clock);
  auto out = std::make_shared<RefreshOutcome>();
  runRefresh(mgr, out);
  ASSERT_TRUE(vn::test::waitUntil([&] { return server.requests() >= 1; }));
  // One byte every 5 s of the call's clock: inside every idle time-out, never a whole answer.
  for (qint64 t = 0; t < vn::http::kHostListDeadlineMs - 5000; t += 5000) {
    const qint64 sent = server.bytesSent();
    ASSERT_TRUE(vn::test::waitUntil([&] { return server.bytesSent() > sent; }))
        << "at " << t << " ms; links " << server.connections() << ", requests " << server.requests() << "\n"
        << console.join(u"\n"_s).toStdString();
    vn::test::waitUntil([] { return false; }, 60);  // every link's latest byte is in
    clock->advance(5000);
    ASSERT_FALSE(out->done) << "ended after " << t + 5000 << " ms";
  }
  clock->advance(5000);
  ASSERT_TRUE(vn::test::waitUntil([&] { return out->done; }));
  ASSERT_TRUE(out->error.has_value());
  EXPECT_EQ(out->error->code, -1);
  EXPECT_EQ(out->error->message, u"No complete answer within 120000 ms"_s);
}

TEST_F(HostHostileTest, EndlessHostListFailsAtItsCap) {
  HostileServer server(true);
  server.play(Script::of(Play::chunkedForever));
  useServer(server);
  VNHostMgr mgr;
  auto out = std::make_shared<RefreshOutcome>();
  runRefresh(mgr, out);
  ASSERT_TRUE(vn::test::waitUntil([&] { return out->done; }, 120'000));
  ASSERT_TRUE(out->error.has_value());
  EXPECT_EQ(out->error->message, u"answer larger than 160000000 bytes"_s);
  EXPECT_FALSE(mgr.isLoaded());
}

}  // namespace
