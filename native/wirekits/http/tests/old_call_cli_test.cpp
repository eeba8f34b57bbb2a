// The older blocking call path and the paced managed download, through
// nettool against loopback peers.

#include "scripted_http_server.h"

#include "../../tidestream/tests/child_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using http::test::response;
using http::test::ScriptedAnswer;
using http::test::ScriptedHttpServer;
using http::test::SeenRequest;
using tidestream::test::runProgram;

bool has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

int occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

TEST(OldCallCli, KeptAliveStreamsAreReusedPerOrigin)
{
    ScriptedHttpServer alive([](const SeenRequest&, int index) {
        return ScriptedAnswer{response("200 OK", "b" + std::to_string(index), "Connection: keep-alive\r\n")};
    });
    const auto two = runProgram(NETTOOL_PATH, {"oldcall", "GET", alive.url("/a"), "--repeat=2"});
    EXPECT_EQ(two.out, "code=0\nb0\ncode=0\nb1\n");
    EXPECT_EQ(alive.accepts(), 1);
    EXPECT_EQ(occurrences(two.err, "8 [http_call] create new stream because alive streams is empty."), 1) << two.err;

    ScriptedHttpServer plain([](const SeenRequest&, int) { return ScriptedAnswer{response("200 OK", "p")}; });
    EXPECT_EQ(runProgram(NETTOOL_PATH, {"oldcall", "GET", plain.url("/a"), "--repeat=2"}).out, "code=0\np\ncode=0\np\n");
    EXPECT_EQ(plain.accepts(), 2);

    // The server says keep-alive but closes: the pooled stream fails and one new connection follows.
    ScriptedHttpServer closing([](const SeenRequest&, int) {
        ScriptedAnswer answer{response("200 OK", "c", "Connection: Keep-Alive\r\n")};
        answer.closeAfter = true;
        return answer;
    });
    const auto reconnect = runProgram(NETTOOL_PATH, {"oldcall", "GET", closing.url("/a"), "--repeat=2"});
    EXPECT_EQ(reconnect.out, "code=0\nc\ncode=0\nc\n");
    EXPECT_TRUE(has(reconnect.err, "8 [http_call] create new stream\n")) << reconnect.err;
    EXPECT_EQ(closing.accepts(), 2);
}

TEST(OldCallCli, ParametersAndRequestText)
{
    ScriptedHttpServer server([](const SeenRequest&, int) { return ScriptedAnswer{response("200 OK", "ok")}; });
    EXPECT_EQ(runProgram(NETTOOL_PATH, {"oldcall", "GET", server.url("/q"), "a=1", "b=x y"}).out, "code=0\nok\n");
    EXPECT_EQ(runProgram(NETTOOL_PATH, {"oldcall", "POST", server.url("/p"), "k=v"}).out, "code=0\nok\n");
    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].line, "GET /q?a=1&b=x%20y& HTTP/1.1");
    EXPECT_EQ(seen[1].line, "POST /p HTTP/1.1");
    EXPECT_EQ(seen[1].body, "k=v&");
    EXPECT_TRUE(has(seen[1].raw, "Content-Length: 4\r\n"));
}

TEST(OldCallCli, FailuresBecomeCodes)
{
    struct Case {
        const char* name;
        ScriptedAnswer answer;
        const char* code;
        const char* log;
    };
    const Case cases[] = {
        {"early close", {"HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nshort", ScriptedAnswer::kAnswer, true, 0}, "code=-9",
         "failed with error message: peer close connection"},
        {"server error", {response("500 X", "bad"), ScriptedAnswer::kAnswer, false, 0}, "code=500",
         "failed with statuscode: 500"},
        {"no status", {response("0 X", ""), ScriptedAnswer::kAnswer, false, 0}, "code=-8",
         "failed with error message: invalid response"},
        {"302 without Location", {response("302 Found", ""), ScriptedAnswer::kAnswer, false, 0}, "code=302",
         "failed with statuscode: 302"},
    };
    for (const Case& c : cases) {
        ScriptedHttpServer server([&c](const SeenRequest&, int) { return c.answer; });
        const std::string url = server.url("/f");
        const auto run = runProgram(NETTOOL_PATH, {"oldcall", "GET", url});
        EXPECT_EQ(run.out, std::string(c.code) + "\n\n") << c.name;
        EXPECT_TRUE(has(run.err, "4 [http_call] call(" + url + ") " + c.log)) << c.name << "\n" << run.err;
    }
    const auto ftp = runProgram(NETTOOL_PATH, {"oldcall", "GET", "ftp://127.0.0.1/x"});
    EXPECT_EQ(ftp.out, "code=-4\n\n");
    EXPECT_EQ(runProgram(NETTOOL_PATH, {"oldcall", "GET"}).exitCode, 2);
    const std::string refused = "http://127.0.0.1:" + std::to_string(tidestream::test::closedLoopbackPort()) + "/";
    EXPECT_EQ(runProgram(NETTOOL_PATH, {"oldcall", "GET", refused}).out, "code=-1\n\n");
}

TEST(OldCallCli, SilentServerTimesOut)
{
    ScriptedHttpServer silent([](const SeenRequest&, int) { return ScriptedAnswer{"", ScriptedAnswer::kNoAnswer}; });
    const auto start = std::chrono::steady_clock::now();
    const auto run = runProgram(NETTOOL_PATH, {"oldcall", "GET", silent.url("/"), "--timeout=2500"});
    const auto spent = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(run.out, "code=-6\n\n");
    EXPECT_TRUE(has(run.err, "4 [http_call] call http::http_handler::call at 890")) << run.err;
    EXPECT_GE(spent, std::chrono::milliseconds(2400));
    EXPECT_LT(spent, std::chrono::milliseconds(4000));
}

TEST(OldCallCli, RedirectsAreFollowedAndBounded)
{
    ScriptedHttpServer* self = nullptr;
    ScriptedHttpServer server([&self](const SeenRequest& seen, int) {
        if (seen.line.rfind("GET /old", 0) == 0)
            return ScriptedAnswer{response("302 Found", "", "Location: " + self->url("/new?x=1&y=2") + "\r\n")};
        if (seen.line.rfind("GET /new", 0) == 0)
            return ScriptedAnswer{response("201 Created", "moved here")};
        return ScriptedAnswer{response("302 Found", "", "Location: " + self->url("/loop") + "\r\n")};
    });
    self = &server;
    EXPECT_EQ(runProgram(NETTOOL_PATH, {"oldcall", "GET", server.url("/old")}).out, "code=0\nmoved here\n");
    auto seen = server.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].line, "GET /new?x=1&y=2 HTTP/1.1");

    const auto forever = runProgram(NETTOOL_PATH, {"oldcall", "GET", server.url("/loop")});
    EXPECT_EQ(forever.out, "code=302\n\n");
    EXPECT_EQ(server.requests().size(), 2u + 11u);
}

TEST(PacedCallCli, SpeedLimitGrantsOneWindowAtATime)
{
    const std::string body(2048, 'z');
    ScriptedHttpServer server([&body](const SeenRequest&, int) { return ScriptedAnswer{response("200 OK", body)}; });
    const auto start = std::chrono::steady_clock::now();
    const auto paced = runProgram(NETTOOL_PATH, {"call", "GET", server.url("/"), "--speed=8", "--sync"});
    const auto spent = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(paced.out, "error=0 ok status=200 user_value=0\n" + body + "\n");
    EXPECT_TRUE(has(paced.err, "1 rate::set_bit_speed|set speed 8192bit/s(1k/s)\n")) << paced.err;
    EXPECT_TRUE(has(paced.err, "8 rate::get_available|no remaining bytes now wait ")) << paced.err;
    // Head and body take three 1024-byte grants: two windows of waiting.
    EXPECT_GE(spent, std::chrono::milliseconds(1900));
    EXPECT_LT(spent, std::chrono::milliseconds(4500));

    const auto unlimited = runProgram(NETTOOL_PATH, {"call", "GET", server.url("/"), "--speed=0", "--sync"});
    EXPECT_EQ(unlimited.out, "error=0 ok status=200 user_value=0\n" + body + "\n");
    EXPECT_FALSE(has(unlimited.err, "rate::")) << unlimited.err;
    EXPECT_EQ(runProgram(NETTOOL_PATH, {"call", "GET", server.url("/"), "--speed=x"}).exitCode, 2);
}

} // namespace
