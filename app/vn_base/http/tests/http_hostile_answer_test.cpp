#include <gtest/gtest.h>

#include <QtCore/QCborArray>

#include <memory>
#include <optional>

#include "hostile_server.h"
#include "http_connection_client.h"
#include "http_engine.h"
#include "http_limits.h"
#include "manual_time_source.h"
#include "time_source.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::hostile::HostileServer;
using vn::test::hostile::Play;
using vn::test::hostile::Script;
using vn::test::hostile::UiLatencyProbe;

namespace {

constexpr qint64 kMiB = 1024 * 1024;
// The goal is 100 ms, and a quiet machine keeps well inside it; the bound is generous so that a
// loaded machine's scheduling does not fail the test, while a UI thread that spins, waits on a
// socket or inflates a burst in one go misses it by seconds.
constexpr qint64 kUiBoundMs = 1000;

struct HostileCallOutcome {
  std::optional<HttpEngineResponse> response;
  std::optional<HttpEngineException> error;
  bool done = false;
};

QCoro::Task<> runCall(HttpRequestOptions options, std::shared_ptr<HostileCallOutcome> out) {
  try {
    auto call = HttpEngine::send(std::move(options));
    out->response = co_await std::move(call);
  } catch (HttpEngineException& e) {
    out->error = e;
  }
  out->done = true;
}

class HttpHostileAnswerTest : public ::testing::Test {
 protected:
  void SetUp() override { vn::test::hostile::trustTestAuthority(); }

  HttpRequestOptions call(const HostileServer& server, qint64 cap = 0) const {
    HttpRequestOptions options;
    options.uri = QUrl(server.url(u"https"_s, u"/remotes"_s));
    options.connectTimeoutMs = 10'000;
    options.receiveTimeoutMs = 10'000;
    options.sendTimeoutMs = 10'000;
    options.maxAnswerBytes = cap;
    options.client = _client;
    return options;
  }

  std::shared_ptr<HostileCallOutcome> start(HttpRequestOptions options) {
    auto out = std::make_shared<HostileCallOutcome>();
    runCall(std::move(options), out);
    return out;
  }

  std::shared_ptr<HttpConnectionClient> _client = std::make_shared<HttpConnectionClient>();
};

TEST_F(HttpHostileAnswerTest, EndlessChunkedHostListFailsAtItsCapWithItsMemoryFreedWhileTheUiAnswers) {
  HostileServer server(true);
  server.play(Script::of(Play::chunkedForever));
  const qint64 cap = vn::http::kHostListAnswerMaxBytes;
  vn::test::hostile::PeakResident memory;
  UiLatencyProbe probe;
  auto out = start(call(server, cap));
  ASSERT_TRUE(vn::test::waitUntil([&] { return out->done; }, 120'000));
  ASSERT_TRUE(out->error.has_value());
  EXPECT_EQ(out->error->cause, u"answer larger than 160000000 bytes"_s);
  EXPECT_FALSE(out->error->response.has_value());
  EXPECT_GT(server.bytesSent(), cap);
  EXPECT_LT(memory.growth(), cap + 64 * kMiB);
  EXPECT_LT(probe.worstMs(), kUiBoundMs);
  vn::test::waitUntil([] { return false; }, 200);  // the reply is deleted later
  EXPECT_LT(memory.heldNow(), 64 * kMiB);
}

TEST_F(HttpHostileAnswerTest, BodiesAreCountedAgainstTheCapAsDecodedBytes) {
  struct Case {
    const char* what;
    Script script;
    bool fails;
  };
  Script justUnder;
  justUnder.body = '"' + QByteArray(vn::http::kDefaultAnswerMaxBytes - 2, 'a') + '"';
  Script justOver;
  justOver.body = QByteArray(vn::http::kDefaultAnswerMaxBytes + 1, ' ');
  const Case cases[] = {
      {"a body at the cap", justUnder, false},
      {"a declared length over the cap", justOver, true},
      {"gzip that inflates to 1 GiB", Script::of(Play::gzipBomb, 1024 * kMiB), true},
      {"chunks without end", Script::of(Play::chunkedForever), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HostileServer server(true);
    server.play(c.script);
    vn::test::hostile::PeakResident memory;
    UiLatencyProbe probe;
    auto out = start(call(server));
    ASSERT_TRUE(vn::test::waitUntil([&] { return out->done; }, 60'000));
    EXPECT_LT(probe.worstMs(), kUiBoundMs);
    EXPECT_LT(memory.growth(), vn::http::kDefaultAnswerMaxBytes + 64 * kMiB);
    if (c.fails) {
      if (c.script.play == Play::gzipBomb && out->response) {
        // Passed on still compressed: what counts is that nothing past the cap was taken in.
        EXPECT_LE(out->response->data.toString().size(), vn::http::kDefaultAnswerMaxBytes);
        continue;
      }
      ASSERT_TRUE(out->error.has_value());
      EXPECT_EQ(out->error->cause, u"answer larger than 8388608 bytes"_s);
      EXPECT_EQ(out->error->type, HttpExceptionType::unknown);
    } else {
      ASSERT_TRUE(out->response.has_value()) << out->error->toString().toStdString();
      // A top-level JSON scalar stays text, quotes and all.
      EXPECT_EQ(out->response->data.toString().size(), vn::http::kDefaultAnswerMaxBytes);
    }
  }
}

TEST_F(HttpHostileAnswerTest, TrickledAnswerFailsAtTheOverallDeadlineThoughEveryByteIsOnTime) {
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource guard(clock);
  HostileServer server(true);
  server.play(Script::of(Play::dribbleBody, 0, 20));
  HttpRequestOptions options = call(server);
  options.deadlineMs = 0;  // the default
  auto out = start(options);
  ASSERT_TRUE(vn::test::waitUntil([&] { return server.requests() == 1; }));
  // A byte comes well inside every idle time-out, yet the whole answer never does.
  const qint64 bytesAtStart = server.bytesSent();
  for (qint64 t = 0; t < vn::http::kDefaultDeadlineMs - 1000; t += 1000) {
    const qint64 sent = server.bytesSent();
    ASSERT_TRUE(vn::test::waitUntil([&] { return server.bytesSent() > sent; }));
    vn::test::waitUntil([] { return false; }, 5);
    clock->advance(1000);
    ASSERT_FALSE(out->done) << "ended after " << t << " ms: " << out->error->toString().toStdString();
  }
  EXPECT_GT(server.bytesSent(), bytesAtStart);
  clock->advance(1000);
  ASSERT_TRUE(vn::test::waitUntil([&] { return out->done; }));
  ASSERT_TRUE(out->error.has_value());
  EXPECT_EQ(out->error->type, HttpExceptionType::receiveTimeout);
  EXPECT_EQ(out->error->cause, u"No complete answer within 60000 ms"_s);
}

// What a hostile body may hold once it fits: it is decoded as far as it is JSON, else kept as
// text, and nothing crashes.
TEST_F(HttpHostileAnswerTest, MalformedBodiesWithinTheCapDecodeOrStayText) {
  struct Case {
    const char* what;
    QByteArray body;
    bool decodes;
  };
  const Case cases[] = {
      {"nesting 100,000 deep", QByteArray(100'000, '[') + QByteArray(100'000, ']'), false},
      {"out-of-range number", "{\"n\":1e999999}", false},
      {"invalid UTF-8", "{\"s\":\"\xff\xfe\"}", false},
      {"a 5 MB string", "{\"s\":\"" + QByteArray(5'000'000, 'x') + "\"}", true},
      {"a 500,000-entry array", '[' + QByteArray("1,").repeated(499'999) + "1]", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HostileServer server(true);
    Script script;
    script.body = c.body;
    server.play(script);
    UiLatencyProbe probe;
    auto out = start(call(server));
    ASSERT_TRUE(vn::test::waitUntil([&] { return out->done; }, 30'000));
    ASSERT_TRUE(out->response.has_value());
    EXPECT_EQ(out->response->data.isString(), !c.decodes);
    EXPECT_LT(probe.worstMs(), kUiBoundMs);
  }
}

}  // namespace
