/*
 * Drives http::call3 against scripted servers on the loopback address and checks both ends: the
 * call's code, status and content, and the requests and accepted connections the server noted. The
 * fixture starts the call manager before each test and stops it afterwards; the spin test works on
 * a manager object of its own instead. Synchronous calls go through makeCall and runSync and are
 * read once runSync returns, while asynchronous ones must first be waited for through a
 * CountingReceiver. Many handlers echo the request line as the body, so an answer delivered to the
 * wrong call shows up as wrong content. Tests about callers doing their own socket work hold a
 * NoSpinning object for their whole length.
 */
#include "scripted_http_server.h"

#include "http/cookie_jar.h"
#include "http/http_callmgr.h"
#include "http/rest_client.h"

#include "plinth/spin.h"

#include "../../tidestream/tests/child_process.h"
#include "../../tidestream/tests/test_support.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using http::test::ScriptedAnswer;
using http::test::ScriptedHttpServer;
using http::test::SeenRequest;
using tidestream::test::LogCapture;

class TestCall : public http::url_call {
public:
    explicit TestCall(std::string url) : http::url_call(std::move(url)) {}
};

// Counts the ends reported to it. The members are atomic because an end can be reported on another
// thread than the one that waits.
class CountingReceiver : public http::icall_receiver, public plinth::CReference {
public:
    void on_call_end() override
    {
        // The count goes up before the flag is set, so whoever sees done also sees at least one
        // end.
        ++ends;
        done = true;
    }
    // Polls every 5 ms for at most about ms milliseconds and tells whether an end has come. The
    // flag is never lowered, so this waits for the first end only; tests that share a receiver
    // among several calls poll ends instead.
    bool waitDone(int ms)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return done;
    }
    std::atomic<int> ends{0};
    std::atomic<bool> done{false};
};

// Builds a synchronous call with a time-out in milliseconds. The caller keeps the returned
// reference, because the outcome is read from the call object after it has ended.
plinth::CRefObj<TestCall> makeCall(const std::string& url, int32_t method = http::kGet, uint64_t timeout = 3000)
{
    plinth::CRefObj<TestCall> call(new TestCall(url));
    call->set_method(method);
    call->async = false;
    call->timeout = timeout;
    return call;
}

// Passes no receiver: the call is synchronous, so its outcome is complete in the call itself on
// return.
void runSync(TestCall* call)
{
    http::call3(call, nullptr);
}

// The headers argument is raw text, and each header in it must bring its own line end, as in
// "Set-Cookie: a=1\r\n".
ScriptedAnswer ok(const std::string& body = "ok", const std::string& headers = {})
{
    return {http::test::response("200 OK", body, headers)};
}

// The cookie jar and the default headers outlive a single test. Without the clearing, a cookie
// kept from one test could add a header to the next one's requests and break the comparisons of
// exact bytes.
class HttpCallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        http::cookie_jar_clear();
        http::default_headers().clear();
        // A failed ASSERT in SetUp keeps the test body from running, so no test makes calls on a
        // manager that did not start.
        ASSERT_TRUE(http::start_callmgr());
    }
    void TearDown() override { http::stop_callmgr(); }
};

TEST_F(HttpCallTest, SyncPostSendsExactBytes)
{
    LogCapture log;
    ScriptedHttpServer server([](const SeenRequest&, int) { return ok(); });
    const std::string url = server.url("/x?y=2");
    auto call = makeCall(url, http::kPost);
    // For a POST the parameter goes into the body, while the query already in the URL stays in the
    // request line.
    call->add_parameter("a", "1");
    runSync(call.get());
    EXPECT_EQ(call->error_code(nullptr), 0);
    EXPECT_EQ(call->error_text(nullptr), "ok");
    EXPECT_EQ(call->status(), 200);
    EXPECT_EQ(call->content(), "ok");
    ASSERT_EQ(server.requests().size(), 1u);
    const std::string host = "127.0.0.1:" + std::to_string(server.port());
    // The whole request is compared, so header order and line ends count as well. Each parameter
    // is followed by "&", also the last: "a=1&" is 4 bytes, which is the Content-Length expected
    // here.
    EXPECT_EQ(server.requests()[0].raw, "POST /x?y=2 HTTP/1.1\r\nAccept: */*\r\nHost: " + host +
                                            "\r\nUser-Agent: VNRC 1.0(window)\r\nContent-Type: "
                                            "application/x-www-form-urlencoded\r\nContent-Length: 4\r\n\r\na=1&");
    EXPECT_TRUE(log.contains("8 [http::call3][" + std::to_string(call->call_id) + "] new call:" + url + ", async=0"));
}

TEST_F(HttpCallTest, HeadersInNameOrderAndCallerHeadersReplaceDefaults)
{
    ScriptedHttpServer server([](const SeenRequest&, int) { return ok(); });
    auto call = makeCall(server.url("/h"));
    call->headers["Z-Test"] = "1";
    call->headers["A-Test"] = "2";
    // Header names are compared with their case: "host" does not replace the default "Host", and
    // the checks below expect both on the wire.
    call->headers["host"] = "lower";
    call->headers["Authorization"] = "Bearer secret-token";
    call->add_parameter("q", "1");
    LogCapture log;
    runSync(call.get());
    ASSERT_EQ(server.requests().size(), 1u);
    const std::string raw = server.requests()[0].raw;
    // rfind with position 0 matches at the start only, so this is a prefix test. The GET parameter
    // has moved into the URL: "/h" with q=1 becomes "/h?q=1&".
    EXPECT_EQ(raw.rfind("GET /h?q=1& HTTP/1.1\r\n", 0), 0u) << raw;
    EXPECT_LT(raw.find("A-Test: 2\r\n"), raw.find("Z-Test: 1\r\n"));
    // The caller's headers come first, in name order, and the defaults follow them.
    EXPECT_LT(raw.find("Z-Test: 1\r\n"), raw.find("Accept: */*\r\n"));
    EXPECT_NE(raw.find("host: lower\r\n"), std::string::npos);
    EXPECT_NE(raw.find("\r\nHost: 127.0.0.1:"), std::string::npos);
    EXPECT_EQ(raw.find("Content-Length"), std::string::npos);
    // The log may name the Authorization header but must show its value masked; the token itself
    // must not appear in it.
    EXPECT_TRUE(log.contains("Authorization: ******"));
    EXPECT_FALSE(log.contains("secret-token"));
}

TEST_F(HttpCallTest, TwoCallsShareOneConnectionAndFreshOpensItsOwn)
{
    LogCapture log;
    ScriptedHttpServer server([](const SeenRequest&, int) { return ok(); });
    auto first = makeCall(server.url("/1"));
    auto second = makeCall(server.url("/2"));
    runSync(first.get());
    runSync(second.get());
    EXPECT_EQ(second->error_code(nullptr), 0);
    EXPECT_EQ(server.accepts(), 1);
    EXPECT_TRUE(log.contains("8 [http::call3] id:" + std::to_string(second->call_id) +
                             " use old connection : http://127.0.0.1:" + std::to_string(server.port())));
    auto fresh = makeCall(server.url("/3"));
    // Asks for a connection of its own although an idle one to the same origin is there to use.
    fresh->fresh_connection = true;
    runSync(fresh.get());
    auto after = makeCall(server.url("/4"));
    runSync(after.get());
    EXPECT_EQ(fresh->error_code(nullptr), 0);
    EXPECT_EQ(after->error_code(nullptr), 0);
    // The fresh call's connection is its own: the next call goes back to the first one.
    EXPECT_EQ(server.accepts(), 2);
    ASSERT_EQ(server.requests().size(), 4u);
    // The connection number shows what the accept count alone cannot: the fourth request travelled
    // on the first connection, not on the one the fresh call opened.
    EXPECT_EQ(server.requests()[3].connection, server.requests()[0].connection);
}

TEST_F(HttpCallTest, QueuedAsyncCallsRunInOrderOnOneConnection)
{
    LogCapture log;
    ScriptedHttpServer server([](const SeenRequest& r, int) { return ok(r.line); });
    // One receiver serves all three calls, so it is the count that tells when the last has ended;
    // the done flag is already up after the first.
    plinth::CRefObj<CountingReceiver> receiver(new CountingReceiver);
    std::vector<plinth::CRefObj<TestCall>> calls;
    for (int i = 0; i < 3; ++i) {
        calls.push_back(makeCall(server.url("/q" + std::to_string(i))));
        calls.back()->async = true;
        http::call3(calls.back().get(), receiver.get());
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // The deadline keeps a lost end from hanging the test; the assertion after the loop then
    // reports how many came.
    while (receiver->ends < 3 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(receiver->ends.load(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(calls[static_cast<std::size_t>(i)]->content(), "GET /q" + std::to_string(i) + " HTTP/1.1");
    EXPECT_EQ(server.accepts(), 1);
    // Waited for rather than checked at once, since three counted ends do not prove that this log
    // line has been written yet.
    EXPECT_TRUE(log.waitFor("change next item"));
}

// The reactor's wait never has to run out while answers are ready: a
// hundred kept-alive requests, one after another and all queued at once, use
// one connection, and every poll ends because something is ready, never by
// its time-out (the keep-alive check is seconds away).
TEST_F(HttpCallTest, HundredKeptAliveRequestsUseOneConnectionAndNoWaitRunsOut)
{
    constexpr int kRequests = 100;
    // The server lives inside the loop, so each mode talks to a new one and its accept and request
    // counts start at zero.
    for (const bool queued : {false, true}) {
        SCOPED_TRACE(queued ? "queued async calls" : "synchronous calls in a row");
        ScriptedHttpServer server([](const SeenRequest& r, int) { return ok(r.line); });
        // The first call opens the connection; what is counted is its reuse.
        auto first = makeCall(server.url("/open"), http::kGet, 60000);
        runSync(first.get());
        ASSERT_EQ(first->error_code(nullptr), 0);
        // Taken after the opening call, so waits that ran out while the connection was being set
        // up are not held against the hundred that follow.
        const uint64_t timedOutBefore = http::callmgr()->reactor().TimedOutWaits();

        plinth::CRefObj<CountingReceiver> receiver(new CountingReceiver);
        std::vector<plinth::CRefObj<TestCall>> calls;
        for (int i = 0; i < kRequests; ++i) {
            // The time-out of 60000 ms lies far beyond the ten seconds the queued round waits, so
            // no call of a healthy run comes near its own limit.
            calls.push_back(makeCall(server.url("/k" + std::to_string(i)), http::kGet, 60000));
            calls.back()->async = queued;
            http::call3(calls.back().get(), queued ? receiver.get() : nullptr);
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Skipped in the synchronous round, where each call3 has returned with its call already
        // ended and the receiver stays unused.
        while (queued && receiver->ends < kRequests && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));

        for (int i = 0; i < kRequests; ++i) {
            const auto& call = calls[static_cast<std::size_t>(i)];
            // ASSERT leaves the test at the first failed call, so one broken connection does not
            // print a hundred failures.
            ASSERT_EQ(call->error_code(nullptr), 0) << i << " " << call->error_text(nullptr);
            EXPECT_EQ(call->content(), "GET /k" + std::to_string(i) + " HTTP/1.1");
        }
        EXPECT_EQ(server.accepts(), 1);
        // 101 requests: the one that opened the connection and the hundred counted ones.
        EXPECT_EQ(server.requests().size(), static_cast<std::size_t>(kRequests + 1));
        EXPECT_EQ(http::callmgr()->reactor().TimedOutWaits(), timedOutBefore);
        // Stopped while this round's server still exists, then started again, so the queued round
        // begins on a manager that carries nothing over from the synchronous one and TearDown
        // finds one to stop.
        http::stop_callmgr();
        ASSERT_TRUE(http::start_callmgr());
    }
}

// A synchronous caller looks for its end before it sleeps only while recent calls ended
// quickly; answers from a far server stop the spin, quick ones bring it back.
TEST(HttpCallSpinTest, CallerSpinsOnlyWhileRecentCallsEndedQuickly)
{
    // A separate manager that is not started: the spin length is worked out from the durations
    // given to note_sync_end alone, so no server or real waiting is needed.
    http::http_callmgr manager;
    EXPECT_EQ(manager.sync_spin_us(), http::http_callmgr::kSyncSpinFirstUs);
    for (int i = 0; i < 10; ++i)
        manager.note_sync_end(60);
    EXPECT_GE(manager.sync_spin_us(), http::http_callmgr::kSyncSpinFirstUs);
    EXPECT_LE(manager.sync_spin_us(), http::http_callmgr::kSyncSpinMaxUs);
    // Ten slow ends must bring the spin down to exactly zero, not merely to a small value.
    for (int i = 0; i < 10; ++i)
        manager.note_sync_end(40000);
    EXPECT_EQ(manager.sync_spin_us(), 0u);
    manager.note_sync_end(80);
    EXPECT_EQ(manager.sync_spin_us(), 0u) << "one quick answer among slow ones changes little";
    // With the one above, 21 quick ends in a row now follow the ten slow ones. The spin must be
    // back but still within its upper limit, which shows that it follows recent history and not
    // just the last call.
    for (int i = 0; i < 20; ++i)
        manager.note_sync_end(80);
    EXPECT_GT(manager.sync_spin_us(), 0u);
    EXPECT_LE(manager.sync_spin_us(), http::http_callmgr::kSyncSpinMaxUs);
}

TEST_F(HttpCallTest, KeptAliveConnectionDroppedOnSecondRequestIsRetried)
{
    ScriptedHttpServer server([](const SeenRequest&, int index) {
        // The request with index 1 is read and its connection closed without an answer, which is
        // how a kept-alive connection looks when the server gives it up just as it is used again.
        if (index == 1)
            return ScriptedAnswer{{}, ScriptedAnswer::kCloseWithoutAnswer};
        return ok("fine");
    });
    auto first = makeCall(server.url("/a"));
    runSync(first.get());
    auto second = makeCall(server.url("/b"));
    runSync(second.get());
    EXPECT_EQ(second->error_code(nullptr), 0);
    EXPECT_EQ(second->content(), "fine");
    // The raw network error of the first attempt must not remain on a call that succeeded in the
    // end; RefusedPortAndBadArguments reads such an error from the same place.
    EXPECT_EQ(second->user_value(nullptr), 0u);
    EXPECT_EQ(server.accepts(), 2);
}

TEST_F(HttpCallTest, CookiesGoBackToTheSameOriginOnly)
{
    ScriptedHttpServer server([](const SeenRequest&, int index) {
        return index == 0 ? ok("c", "Set-Cookie: a=1; Path=/; HttpOnly\r\n") : ok();
    });
    ScriptedHttpServer other([](const SeenRequest&, int) { return ok(); });
    auto first = makeCall(server.url("/"));
    runSync(first.get());
    auto second = makeCall(server.url("/again"));
    runSync(second.get());
    auto elsewhere = makeCall(other.url("/"));
    runSync(elsewhere.get());
    ASSERT_EQ(server.requests().size(), 2u);
    // The parts of the cookie header are expected in name order, not in the order the server sent
    // them, and a part without a value is written with an empty one.
    EXPECT_NE(server.requests()[1].raw.find("\r\nCookie: HttpOnly=; Path=/; a=1\r\n"), std::string::npos);
    ASSERT_EQ(other.requests().size(), 1u);
    EXPECT_EQ(other.requests()[0].raw.find("Cookie"), std::string::npos);
    // The response header is kept on the call word for word, whatever form the jar stores.
    EXPECT_EQ(first->response_headers["Set-Cookie"], "a=1; Path=/; HttpOnly");
}

TEST_F(HttpCallTest, StatusOutcomes)
{
    ScriptedHttpServer server([](const SeenRequest& r, int) {
        if (r.line.rfind("GET /nowhere ", 0) == 0)
            return ScriptedAnswer{http::test::response("302 Found", "")};
        if (r.line.rfind("GET /missing ", 0) == 0)
            return ScriptedAnswer{http::test::response("404 Not Found", "nf")};
        return ok("next");
    });
    // Location pointing at this server's /next.
    ScriptedHttpServer redirector([&](const SeenRequest&, int) {
        // The address is put together when a request arrives, from the port the other server
        // really got.
        return ScriptedAnswer{http::test::response("302 Found", "", "Location: " + server.url("/next") + "\r\n")};
    });
    auto followed = makeCall(redirector.url("/start"));
    runSync(followed.get());
    EXPECT_EQ(followed->error_code(nullptr), 0);
    EXPECT_EQ(followed->status(), 200);
    EXPECT_EQ(followed->content(), "next");

    auto noLocation = makeCall(server.url("/nowhere"));
    runSync(noLocation.get());
    // A redirect without a Location cannot be followed, so the status itself becomes the error
    // code.
    EXPECT_EQ(noLocation->error_code(nullptr), 302);

    auto missing = makeCall(server.url("/missing"));
    runSync(missing.get());
    // A 404 counts as an error, yet status and body are still handed over, so a caller can read
    // what the server said.
    EXPECT_EQ(missing->error_code(nullptr), 404);
    EXPECT_EQ(missing->status(), 404);
    EXPECT_EQ(missing->content(), "nf");

    auto notFollowed = makeCall(redirector.url("/start"));
    // The server does send a Location here; only the switched-off option makes 302 the final
    // outcome.
    notFollowed->follow_redirects = false;
    runSync(notFollowed.get());
    EXPECT_EQ(notFollowed->error_code(nullptr), 302);
}

TEST_F(HttpCallTest, RedirectChainsEndAndCredentialsStayWithTheirOrigin)
{
    ScriptedHttpServer target([](const SeenRequest&, int) { return ok("there"); });
    std::atomic<int> hops{0};
    // Declared before it is filled because the handler asks this same server for its URL. That
    // works since the handler runs only for a request, and the first request is made after the
    // assignment.
    std::unique_ptr<ScriptedHttpServer> looping;
    looping = std::make_unique<ScriptedHttpServer>([&](const SeenRequest&, int) {
        ++hops;
        return ScriptedAnswer{http::test::response("302 Found", "", "Location: " + looping->url("/again") + "\r\n")};
    });
    auto endless = makeCall(looping->url("/start"));
    runSync(endless.get());
    EXPECT_EQ(endless->error_code(nullptr), 302);
    // The first request is not a redirect, so a limit of n lets n + 1 requests reach the server
    // before the call ends with the 302 it last received.
    EXPECT_EQ(hops.load(), static_cast<int>(http::http_callmgr::kMaxRedirects) + 1);

    ScriptedHttpServer away([&](const SeenRequest&, int) {
        return ScriptedAnswer{http::test::response("302 Found", "", "Location: " + target.url("/t") + "\r\n")};
    });
    auto withCredentials = makeCall(away.url("/s"));
    withCredentials->headers["Authorization"] = "Bearer x";
    withCredentials->headers["X-Keep"] = "1";
    runSync(withCredentials.get());
    EXPECT_EQ(withCredentials->error_code(nullptr), 0);
    ASSERT_EQ(target.requests().size(), 1u);
    // The target differs from the first server by its port, which already makes it another origin:
    // Authorization is dropped on the way, while an ordinary header such as X-Keep goes along.
    EXPECT_EQ(target.requests()[0].raw.find("Authorization"), std::string::npos);
    EXPECT_NE(target.requests()[0].raw.find("X-Keep: 1"), std::string::npos);
}

TEST_F(HttpCallTest, RefusedPortAndBadArguments)
{
    auto refused = makeCall("http://127.0.0.1:" + std::to_string(tidestream::test::closedLoopbackPort()) + "/");
    // Nothing listens on this port, so the connection is refused. The call then ends with the
    // general code -1, and the raw code of the failure stays readable through user_value.
    runSync(refused.get());
    EXPECT_EQ(refused->error_code(nullptr), -1);
    EXPECT_EQ(refused->error_text(nullptr), "net error");
    const uint32_t raw = refused->user_value(nullptr);
    EXPECT_TRUE(raw == 0xE005 || raw == 0xE032) << raw;

    ScriptedHttpServer server([](const SeenRequest&, int) { return ok(); });
    // Each case holds one bad thing: a URL without a host, an empty URL, a line break in the URL,
    // a line break in a header value and a zero byte in a header value.
    struct Case {
        std::string url;
        std::string header;
    } const cases[] = {
        {"http:///x", ""},
        {"", ""},
        {server.url("/a\r\nX-Injected: 1"), ""},
        {server.url("/a"), std::string("v\r\nX-Injected: 1")},
        {server.url("/a"), std::string("v\0w", 3)},
    };
    for (const auto& c : cases) {
        auto call = makeCall(c.url);
        if (!c.header.empty())
            call->headers["X-Bad"] = c.header;
        runSync(call.get());
        EXPECT_EQ(call->error_code(nullptr), -4) << c.url;
        EXPECT_EQ(call->error_text(nullptr), "invalid argument");
    }
    // The server's address is used in three of the cases, so zero accepts shows that bad arguments
    // are turned down before a connection is opened.
    EXPECT_EQ(server.accepts(), 0);
}

TEST_F(HttpCallTest, LateAnswerAfterTimeoutChangesNothing)
{
    ScriptedHttpServer server([](const SeenRequest&, int) {
        ScriptedAnswer late = ok("late");
        late.delayMs = 600;
        return late;
    });
    auto call = makeCall(server.url("/slow"), http::kGet, 200);
    const auto start = std::chrono::steady_clock::now();
    runSync(call.get());
    // The limit lies between the 200 ms time-out and the 600 ms answer, so passing it means the
    // call came back without waiting for the answer.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(550));
    // The wait and the connection's keep-alive share the 200 ms: on a loaded machine the idle
    // connection may be closed first ("net error") before the wait runs out ("net timeout").
    const int firstCode = call->error_code(nullptr);
    const std::string firstText = call->error_text(nullptr);
    EXPECT_TRUE((firstCode == -6 && firstText == "net timeout") ||
                (firstCode == -1 && firstText == "net error"))
        << firstCode << " " << firstText;
    // Some 200 ms have passed already; with 800 more the answer due at 600 ms has had its time to
    // arrive, and the code, text, status and content must still be those of the time-out.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    EXPECT_EQ(call->error_code(nullptr), firstCode);
    EXPECT_EQ(call->error_text(nullptr), firstText);
    EXPECT_EQ(call->status(), 0);
    EXPECT_EQ(call->content(), "");
}

TEST_F(HttpCallTest, AsyncCallEndsOnceThroughItsReceiver)
{
    ScriptedHttpServer server([](const SeenRequest&, int) { return ok("a"); });
    plinth::CRefObj<CountingReceiver> receiver(new CountingReceiver);
    auto call = makeCall(server.url("/"));
    call->async = true;
    http::call3(call.get(), receiver.get());
    ASSERT_TRUE(receiver->waitDone(3000));
    // Leaves time for a second end to show up; checked at once, the count could be 1 simply
    // because the other had not come yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(receiver->ends.load(), 1);
    EXPECT_EQ(call->content(), "a");
}

TEST_F(HttpCallTest, MultipartUploadStreamsFiles)
{
    // The process id in the name keeps test processes that run at the same time from writing into
    // each other's files.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("vn_http_mp_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string big(5000, 'x');
    const std::string small = "0123456789";
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the upload opens it.
    std::ofstream(dir / "A", std::ios::binary) << big;
    std::ofstream(dir / "B", std::ios::binary) << small;
    ScriptedHttpServer server([](const SeenRequest&, int) { return ok(); });
    auto call = makeCall(server.url("/up"), http::kPost);
    call->add_parameter("k", "v");
    // Adding a file is what turns the body into multipart. The part shows only the last piece of
    // the path as its filename: "A", without the directory.
    call->params->add_file("f1", (dir / "A").string());
    call->params->add_file("f2", (dir / "B").string());
    runSync(call.get());
    EXPECT_EQ(call->error_code(nullptr), 0);
    ASSERT_EQ(server.requests().size(), 1u);
    const SeenRequest seen = server.requests()[0];
    EXPECT_NE(seen.raw.find("\r\nContent-Type: multipart/form-data; boundary=d280XPGGNXTXBPHNM\r\n"), std::string::npos);
    EXPECT_NE(seen.raw.find("\r\nContent-Length: " + std::to_string(seen.body.size()) + "\r\n"), std::string::npos);
    // The plain parameter comes first and the files follow in the order they were added; the final
    // boundary alone carries the two closing dashes.
    const std::string expected =
        "--d280XPGGNXTXBPHNM\r\nContent-Disposition: form-data; name=\"k\"\r\n\r\nv\r\n"
        "--d280XPGGNXTXBPHNM\r\nContent-Disposition: form-data; name=\"f1\"; filename=\"A\"\r\n\r\n" + big + "\r\n"
        "--d280XPGGNXTXBPHNM\r\nContent-Disposition: form-data; name=\"f2\"; filename=\"B\"\r\n\r\n" + small + "\r\n"
        "--d280XPGGNXTXBPHNM--\r\n";
    EXPECT_EQ(seen.body, expected);

    LogCapture log;
    auto missing = makeCall(server.url("/up"), http::kPost, 400);
    // This file does not exist, so no request can be built. The exact error code is left open, and
    // the short time-out keeps the call from holding up the test.
    missing->params->add_file("f", (dir / "absent").string());
    runSync(missing.get());
    EXPECT_NE(missing->error_code(nullptr), 0);
    EXPECT_TRUE(log.contains("8 [http::call3] send_request is nullptr"));
    std::filesystem::remove_all(dir);
}

TEST_F(HttpCallTest, RestClientPostRequest)
{
    LogCapture log;
    ScriptedHttpServer server([](const SeenRequest&, int) { return ok("{}"); });
    // The empty second argument is the content type, and with it no Content-Type header is sent at
    // all. The name X-A is given twice, and the later value must reach the server.
    const rest_client::Response good =
        rest_client::post_request(server.url("/sa"), "", "payload", 3, {{"X-A", "1"}, {"X-A", "2"}});
    EXPECT_EQ(good.status, 200);
    EXPECT_EQ(good.body, "{}");
    ASSERT_EQ(server.requests().size(), 1u);
    const std::string raw = server.requests()[0].raw;
    EXPECT_EQ(raw.find("Content-Type"), std::string::npos);
    EXPECT_NE(raw.find("X-A: 2\r\n"), std::string::npos);
    EXPECT_NE(raw.find(std::string("User-Agent: ") + rest_client::kAnalyticsAgent), std::string::npos);
    EXPECT_EQ(server.requests()[0].body, "payload");

    // An answer outside 2xx is still an answer: its status and body come back.
    const struct {
        const char* status;
        const char* body;
        int32_t code;
    } answers[] = {{"500 Internal Server Error", "busy", 500},
                   {"404 Not Found", "nf", 404},
                   {"302 Found", "moved", 302}, // no Location to follow
                   {"204 No Content", "", 204}};
    for (const auto& a : answers) {
        ScriptedHttpServer refusing(
            [&](const SeenRequest&, int) { return ScriptedAnswer{http::test::response(a.status, a.body)}; });
        const rest_client::Response refused = rest_client::post_request(refusing.url("/sa"), "", "payload", 3, {});
        EXPECT_EQ(refused.status, a.code) << a.status;
        EXPECT_EQ(refused.body, a.body) << a.status;
        // One request for each status: an answer such as 500 is final and does not cause another
        // try.
        EXPECT_EQ(refusing.requests().size(), 1u) << a.status;
    }

    // No answer within the time-out: nothing to hand back.
    ScriptedHttpServer silent([](const SeenRequest&, int) { return ScriptedAnswer{"", ScriptedAnswer::kNoAnswer}; });
    const rest_client::Response timedOut = rest_client::post_request(silent.url("/sa"), "", "payload", 1, {});
    // Status -1 with an empty body stands for "no answer", both after a time-out and after a
    // refused connection, so it cannot be mistaken for an HTTP status.
    EXPECT_EQ(timedOut.status, -1);
    EXPECT_EQ(timedOut.body, "");

    const std::string bare = "127.0.0.1:" + std::to_string(tidestream::test::closedLoopbackPort()) + "/sa";
    const rest_client::Response failed = rest_client::post_request(bare, "application/json", "{}", 2, {});
    EXPECT_EQ(failed.status, -1);
    EXPECT_EQ(failed.body, "");
    EXPECT_TRUE(log.contains("new call:https://" + bare + ", async=0"));
}

TEST_F(HttpCallTest, HttpProxyCarriesTheCall)
{
    // One server plays both parts: it accepts the CONNECT as the proxy would and then answers the
    // request that comes through the tunnel as the origin would.
    ScriptedHttpServer proxy([](const SeenRequest& r, int) {
        if (r.line.rfind("CONNECT ", 0) == 0)
            return ScriptedAnswer{"HTTP/1.1 200 Connection established\r\n\r\n"};
        return ok("via proxy");
    });
    // Names under .invalid are reserved and never resolve, so the call can only succeed if the
    // name is handed to the proxy instead of being looked up here.
    auto call = makeCall("http://origin.invalid:8080/p");
    http::proxy_settings settings;
    settings.host = "127.0.0.1";
    settings.port = std::to_string(proxy.port());
    settings.type = "1";
    call->set_proxy(settings);
    runSync(call.get());
    EXPECT_EQ(call->error_code(nullptr), 0) << call->error_text(nullptr);
    EXPECT_EQ(call->content(), "via proxy");
    ASSERT_EQ(proxy.requests().size(), 2u);
    // The tunnel is asked for by host and port; the request that follows still names the origin,
    // not the proxy, in its Host header.
    EXPECT_EQ(proxy.requests()[0].line, "CONNECT origin.invalid:8080 HTTP/1.0");
    EXPECT_NE(proxy.requests()[1].raw.find("\r\nHost: origin.invalid:8080\r\n"), std::string::npos);
}

TEST_F(HttpCallTest, ManagerStartsTwiceAndRunsAfterStop)
{
    // SetUp has started the manager already, so these are repeated starts, and each must report
    // success.
    EXPECT_TRUE(http::start_callmgr());
    EXPECT_TRUE(http::start_callmgr());
    http::stop_callmgr();
    ScriptedHttpServer server([](const SeenRequest&, int) { return ok("again"); });
    auto call = makeCall(server.url("/"));
    // Made after a single stop, with no start in between; the call must still be carried out and
    // get its answer.
    runSync(call.get());
    EXPECT_EQ(call->error_code(nullptr), 0);
    EXPECT_EQ(call->content(), "again");
}

// With the spin off, as on a machine with more ready threads than processors, a synchronous call
// on an idle kept-alive connection is written by its caller instead of being handed to the
// reactor's worker.
class NoSpinning {
public:
    // The setting applies to the whole process, so it is tied to a scope: the destructor runs even
    // when a failed ASSERT returns early, and later tests do not inherit it.
    NoSpinning() { plinth::force_spinning(0); }
    ~NoSpinning() { plinth::force_spinning(-1); }
    // Not copyable, because the end of a copy would change the setting while the original still
    // relies on it.
    NoSpinning(const NoSpinning&) = delete;
    NoSpinning& operator=(const NoSpinning&) = delete;
};

TEST_F(HttpCallTest, CallersWritingTheirOwnRequestsLoseAndReorderNothing)
{
    const NoSpinning noSpin;
    ScriptedHttpServer server([](const SeenRequest& r, int) { return ok(r.line); });
    auto first = makeCall(server.url("/open"));
    runSync(first.get());
    ASSERT_EQ(first->error_code(nullptr), 0);
    // The counter runs on over the manager's life, so tests compare it with a value taken just
    // before.
    const uint64_t byCallerBefore = http::callmgr()->calls_started_by_caller();

    // An asynchronous call handed over just before is not overtaken by the caller's own.
    plinth::CRefObj<CountingReceiver> postedEnd(new CountingReceiver);
    auto posted = makeCall(server.url("/posted"));
    posted->async = true;
    http::call3(posted.get(), postedEnd.get());
    auto after = makeCall(server.url("/after"));
    runSync(after.get());
    ASSERT_TRUE(postedEnd->waitDone(3000));
    EXPECT_EQ(posted->content(), "GET /posted HTTP/1.1");
    EXPECT_EQ(after->content(), "GET /after HTTP/1.1");
    ASSERT_EQ(server.requests().size(), 3u);
    // The server saw /open, /posted, /after in this order: the synchronous call did not slip in
    // front of the asynchronous one handed over before it.
    EXPECT_EQ(server.requests()[1].line, "GET /posted HTTP/1.1");

    // One caller in a row finds the connection idle and writes its requests itself. The reactor
    // marks the connection idle just after it hands the answer over, so on a busy machine a caller
    // that calls again at once can still find it busy (and post, as it should): a caller that did
    // some work between its calls finds it idle.
    for (int i = 0; i < 20; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        auto call = makeCall(server.url("/row" + std::to_string(i)));
        runSync(call.get());
        EXPECT_EQ(call->content(), "GET /row" + std::to_string(i) + " HTTP/1.1");
    }
    // One of the twenty is enough, since a busy machine may send the others through the reactor.
    EXPECT_GT(http::callmgr()->calls_started_by_caller(), byCallerBefore);

    // Callers in a row on three threads beside a stream of asynchronous calls: every call ends
    // once, with its own answer.
    constexpr int kThreads = 3;
    constexpr int kEach = 40;
    // Sized before the threads start. Each thread appends to its own inner vector only and the
    // outer one does not change, so no lock is needed.
    std::vector<std::vector<plinth::CRefObj<TestCall>>> syncCalls(kThreads);
    std::vector<std::thread> callers;
    for (int t = 0; t < kThreads; ++t)
        callers.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                auto call = makeCall(server.url("/s" + std::to_string(t) + "-" + std::to_string(i)));
                runSync(call.get());
                // Keeps the call alive past its thread, so that its outcome can be checked after
                // the join.
                syncCalls[static_cast<std::size_t>(t)].push_back(call);
            }
        });
    plinth::CRefObj<CountingReceiver> asyncEnds(new CountingReceiver);
    std::vector<plinth::CRefObj<TestCall>> asyncCalls;
    for (int i = 0; i < kEach; ++i) {
        asyncCalls.push_back(makeCall(server.url("/a" + std::to_string(i))));
        asyncCalls.back()->async = true;
        http::call3(asyncCalls.back().get(), asyncEnds.get());
        // The short pause spreads the asynchronous calls over the time in which the threads are
        // calling, instead of queueing them all at the start.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // The join comes before syncCalls is read, as the threads write to it until then.
    for (auto& caller : callers)
        caller.join();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (asyncEnds->ends < kEach && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(asyncEnds->ends.load(), kEach);
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kEach; ++i) {
            const auto& call = syncCalls[static_cast<std::size_t>(t)][static_cast<std::size_t>(i)];
            EXPECT_EQ(call->error_code(nullptr), 0) << call->error_text(nullptr);
            EXPECT_EQ(call->content(), "GET /s" + std::to_string(t) + "-" + std::to_string(i) + " HTTP/1.1");
        }
    for (int i = 0; i < kEach; ++i)
        EXPECT_EQ(asyncCalls[static_cast<std::size_t>(i)]->content(), "GET /a" + std::to_string(i) + " HTTP/1.1");
    // 183 requests: /open, /posted and /after, the twenty in a row, and 40 from each of the three
    // threads and the asynchronous stream. More would mean a request was sent twice, fewer that
    // one was lost.
    EXPECT_EQ(server.requests().size(), static_cast<std::size_t>(3 + 20 + (kThreads + 1) * kEach));
    EXPECT_EQ(server.accepts(), 1);
}

// Notes the thread its answer was handled on.
class ThreadNotingCall : public TestCall {
public:
    using TestCall::TestCall;
    // Notes the thread first and then passes the content on, as the base class must still see it
    // for content() to work as in other calls.
    void on_content(const std::string& content) override
    {
        handledOn = std::this_thread::get_id();
        TestCall::on_content(content);
    }
    // Starts as the id of no thread, so a call whose content never arrived cannot pass for one
    // handled by its caller.
    std::thread::id handledOn;
};

// With the spin off, a caller that finds its origin's kept-alive connection idle runs the whole
// exchange on its own thread, reading the answer there too; whoever uses the connection next,
// another caller, the reactor or a new connection after the server closed it, finds it right.
TEST_F(HttpCallTest, ACallerRunsItsWholeExchangeAndLeavesTheConnectionRight)
{
    const NoSpinning noSpin;
    std::string big(300 * 1024, ' ');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);
    // Declared before the server whose handler refers to it, and so destroyed after it.
    ScriptedHttpServer elsewhere([](const SeenRequest& seen, int) { return ok(seen.line); });
    ScriptedHttpServer server([&big, &elsewhere](const SeenRequest& seen, int) {
        if (seen.line.rfind("GET /big ", 0) == 0)
            return ok(big);
        if (seen.line.rfind("GET /away ", 0) == 0)
            return ScriptedAnswer{
                http::test::response("302 Found", "", "Location: " + elsewhere.url("/there") + "\r\n")};
        ScriptedAnswer answer = ok(seen.line);
        // Matches /close-1 and /close-2 alike, since the prefix ends without a space; /big and
        // /away are compared with the space and match exactly.
        answer.closeAfter = seen.line.rfind("GET /close", 0) == 0;
        return answer;
    });
    const auto expectOwnAnswer = [&server](const std::string& path) {
        auto call = makeCall(server.url(path));
        runSync(call.get());
        EXPECT_EQ(call->error_code(nullptr), 0) << path << ": " << call->error_text(nullptr);
        EXPECT_EQ(call->content(), "GET " + path + " HTTP/1.1");
    };
    expectOwnAnswer("/open");

    // The reactor read the first answer and waits for the next; a caller takes that read back.
    // As in the test above, a caller that calls at once can find the connection still busy.
    bool handledByCaller = false;
    for (int i = 0; i < 10 && !handledByCaller; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const std::string path = "/row" + std::to_string(i);
        plinth::CRefObj<ThreadNotingCall> call(new ThreadNotingCall(server.url(path)));
        call->async = false;
        call->timeout = 3000;
        runSync(call.get());
        EXPECT_EQ(call->content(), "GET " + path + " HTTP/1.1");
        // runSync was called on this thread, so equal ids mean that the caller itself read the
        // answer and not the reactor's worker.
        handledByCaller = call->handledOn == std::this_thread::get_id();
    }
    EXPECT_TRUE(handledByCaller) << "no caller of ten read its own answer";

    // An answer that takes many reads comes whole.
    for (int i = 0; i < 3; ++i) {
        auto call = makeCall(server.url("/big"));
        runSync(call.get());
        EXPECT_EQ(call->error_code(nullptr), 0);
        // Compared inside EXPECT_TRUE so that a failure prints the size only and not two bodies of
        // 300 KB.
        EXPECT_TRUE(call->content() == big) << "body of " << call->content().size() << " bytes differs";
    }

    // The reactor takes the connection over for an asynchronous call, and a caller after it.
    plinth::CRefObj<CountingReceiver> asyncEnd(new CountingReceiver);
    auto posted = makeCall(server.url("/posted"));
    posted->async = true;
    http::call3(posted.get(), asyncEnd.get());
    ASSERT_TRUE(asyncEnd->waitDone(3000));
    EXPECT_EQ(posted->content(), "GET /posted HTTP/1.1");
    // Gives the reactor a moment to mark the connection idle again, so the next caller has a
    // chance to take it over.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    expectOwnAnswer("/after-posted");
    EXPECT_EQ(server.accepts(), 1);

    // A redirect to another origin ends on the reactor, which tells the caller waiting on its socket.
    bool redirectedByCaller = false;
    for (int i = 0; i < 10 && !redirectedByCaller; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const uint64_t byCallerBefore = http::callmgr()->calls_started_by_caller();
        auto call = makeCall(server.url("/away"));
        const auto start = std::chrono::steady_clock::now();
        runSync(call.get());
        // The limit lies below the call's 3000 ms time-out, so a caller that was not told of the
        // end and only woke by its time-out fails here.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_EQ(call->error_code(nullptr), 0) << call->error_text(nullptr);
        EXPECT_EQ(call->content(), "GET /there HTTP/1.1");
        // Exactly one more: the first request was started by the caller, and the request to the
        // other origin does not count as a second.
        redirectedByCaller = http::callmgr()->calls_started_by_caller() == byCallerBefore + 1;
    }
    EXPECT_TRUE(redirectedByCaller) << "no redirected call of ten was started by its caller";
    // The redirected requests went to the other server, so this one is still on its first
    // connection.
    EXPECT_EQ(server.accepts(), 1);

    // The server closes the connection after an answer: the next call finds it closed while idle,
    // or closes it under its request, and is made again on a new connection either way.
    expectOwnAnswer("/close-1");
    // Long enough for the server's close to arrive while the connection lies idle; the second pair
    // of calls below leaves out this pause.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    expectOwnAnswer("/after-idle-close");
    // The second connection was opened by /after-idle-close. /close-2 still uses it, so only
    // /right-after-close brings the count to three.
    EXPECT_EQ(server.accepts(), 2);
    expectOwnAnswer("/close-2");
    expectOwnAnswer("/right-after-close");
    EXPECT_EQ(server.accepts(), 3);
}

TEST_F(HttpCallTest, ARequestItsCallerWroteStillTimesOut)
{
    const NoSpinning noSpin;
    ScriptedHttpServer server([](const SeenRequest& seen, int) {
        const bool open = seen.line.rfind("GET /open ", 0) == 0;
        const bool slow = seen.line.rfind("GET /slow ", 0) == 0;
        // Each kind of request has its own body, so a late answer that reaches the wrong call is
        // recognised as "late".
        ScriptedAnswer answer = ok(open ? "open" : slow ? "late" : seen.line);
        answer.delayMs = slow ? 600 : 0;
        return answer;
    });
    // The caller writes its request itself only when it gets the connection's turn at once; on a
    // loaded machine the reactor can still hold it for a moment after the answer before, and the
    // request then goes through the reactor, a road the other tests time out. Each try starts from
    // an idle kept-alive connection; the one its caller wrote is the case here.
    plinth::CRefObj<TestCall> call;
    // Kept outside the loop with the call, because the checks below judge the last try.
    std::chrono::steady_clock::duration took{};
    bool byCaller = false;
    for (int attempt = 0; attempt < 10 && !byCaller; ++attempt) {
        auto first = makeCall(server.url("/open"));
        runSync(first.get());
        ASSERT_EQ(first->error_code(nullptr), 0);
        // Read after the /open call, which may itself have been started by its caller and would
        // otherwise be counted here.
        const uint64_t byCallerBefore = http::callmgr()->calls_started_by_caller();
        call = makeCall(server.url("/slow"), http::kGet, 200);
        const auto start = std::chrono::steady_clock::now();
        runSync(call.get());
        took = std::chrono::steady_clock::now() - start;
        byCaller = http::callmgr()->calls_started_by_caller() == byCallerBefore + 1;
    }
    // Without such a try the checks below would judge a request that went through the reactor, so
    // the test ends here.
    ASSERT_TRUE(byCaller) << "no request of ten was written by its caller";
    EXPECT_LT(took, std::chrono::milliseconds(550));
    // Only the time-out is accepted here, while LateAnswerAfterTimeoutChangesNothing also allows
    // the connection to be closed first with -1.
    EXPECT_EQ(call->error_code(nullptr), -6);
    EXPECT_EQ(call->error_text(nullptr), "net timeout");
    // Waits past the 600 ms at which the server answers, so the checks that follow see the call
    // after the late answer was due.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    EXPECT_EQ(call->error_code(nullptr), -6);
    EXPECT_EQ(call->status(), 0);
    EXPECT_EQ(call->content(), "");
    // The late answer was read and dropped: the connection's next call gets its own.
    auto next = makeCall(server.url("/next"));
    runSync(next.get());
    EXPECT_EQ(next->content(), "GET /next HTTP/1.1");
}

} // namespace
