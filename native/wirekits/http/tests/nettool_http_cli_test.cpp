// nettool's HTTP verbs from the outside, against loopback peers.

#include "scripted_http_server.h"

#include "../../tidestream/tests/child_process.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

using http::test::ScriptedAnswer;
using http::test::ScriptedHttpServer;
using http::test::SeenRequest;
using tidestream::test::runProgram;

// Runs nettool with the text on its standard input, through a shell.
tidestream::test::RunResult withInput(const std::string& input, const std::string& arguments)
{
    const std::string file = ::testing::TempDir() + "nettool_input_" + std::to_string(::getpid());
    std::ofstream(file, std::ios::binary) << input;
    auto result = runProgram("/bin/sh", {"-c", std::string(NETTOOL_PATH) + " " + arguments + " < " + file});
    std::remove(file.c_str());
    return result;
}

TEST(NettoolHttp, ParseIsTheSameWhateverThePieceSize)
{
    const std::string response = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nX-A: 1\r\n\r\nhelloXY";
    const auto small = withInput(response, "parse --piece=1");
    const auto big = withInput(response, "parse --piece=4096");
    EXPECT_EQ(small.exitCode, 0);
    EXPECT_EQ(small.out, big.out);
    EXPECT_EQ(big.out, "status_line=HTTP/1.1 200 OK\nheader=Content-Length: 5\nheader=X-A: 1\nbody=hello\nstate=5 left=2\n");

    struct Case {
        std::string input;
        std::string tail;
    } const cases[] = {
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nabcd\r\n5\r\nefghi\r\n0\r\n\r\n", "body=abcdefghi\nstate=5 left=0\n"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 10\r\n\r\n0123456789", "body=0123456789\nstate=5 left=0\n"},
        {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n", "body=abc\nstate=5 left=0\n"},
    };
    for (const auto& c : cases)
        for (const char* piece : {"--piece=1", "--piece=4096"}) {
            const auto out = withInput(c.input, std::string("parse ") + piece);
            ASSERT_GE(out.out.size(), c.tail.size());
            EXPECT_EQ(out.out.substr(out.out.size() - c.tail.size()), c.tail) << piece << "\n" << out.out;
        }
}

TEST(NettoolHttp, EncodeAndUrlParts)
{
    EXPECT_EQ(runProgram(NETTOOL_PATH, {"encode", "", "a=1", "b=x y"}).out, "a=1&b=x%20y&");
    EXPECT_EQ(runProgram(NETTOOL_PATH, {"encode", "application/json", "a=1", "b=x y"}).out,
              "{\n\t\"a\" : \"1\",\n\t\"b\" : \"x y\"\n}\n");
    EXPECT_EQ(runProgram(NETTOOL_PATH, {"encode", "application/json; charset=utf-8", "a=1"}).out, "a=1&");
    EXPECT_EQ(runProgram(NETTOOL_PATH, {"urlparts", "https://u:p@h:8443/a/b?q=1#f"}).out,
              "scheme=https\nuser=u\npassword=p\nhost=h\nport=8443\npath=/a/b\nquery=q=1\nfragment=f\nkey=https://h:8443\n");
    EXPECT_NE(runProgram(NETTOOL_PATH, {"urlparts", "https://h/x"}).out.find("key=https://h:443\n"), std::string::npos);
    EXPECT_NE(runProgram(NETTOOL_PATH, {"urlparts", "http://h:8080/x"}).out.find("key=http://h:8080\n"), std::string::npos);
    EXPECT_EQ(runProgram(NETTOOL_PATH, {"encode", "", "novalue"}).exitCode, 2);
}

TEST(NettoolHttp, SyncPostAndHeaderOrder)
{
    ScriptedHttpServer server([](const SeenRequest&, int) { return ScriptedAnswer{http::test::response("200 OK", "done")}; });
    const std::string url = server.url("/x?y=2");
    const auto out = runProgram(NETTOOL_PATH, {"call", "POST", url, "a=1", "--sync"});
    EXPECT_EQ(out.out, "error=0 ok status=200 user_value=0\ndone\n");
    EXPECT_NE(out.err.find("8 [http::call3][1] new call:" + url + ", async=0"), std::string::npos) << out.err;
    const std::string host = "127.0.0.1:" + std::to_string(server.port());
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].raw, "POST /x?y=2 HTTP/1.1\r\nAccept: */*\r\nHost: " + host +
                                            "\r\nUser-Agent: VNRC 1.0(window)\r\nContent-Type: "
                                            "application/x-www-form-urlencoded\r\nContent-Length: 4\r\n\r\na=1&");

    runProgram(NETTOOL_PATH, {"call", "GET", url, "--header=Z-Test:1", "--header=A-Test:2"});
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(server.requests()[1].raw.rfind("GET /x HTTP/1.1\r\nA-Test: 2\r\nZ-Test: 1\r\nAccept: */*\r\n", 0), 0u)
        << server.requests()[1].raw;
}

TEST(NettoolHttp, OneOriginSharesAConnection)
{
    ScriptedHttpServer server([](const SeenRequest&, int) { return ScriptedAnswer{http::test::response("200 OK", "")}; });
    const auto out = runProgram(NETTOOL_PATH, {"call", "GET", server.url("/"), "--sync", "--repeat=2"});
    EXPECT_EQ(server.accepts(), 1);
    EXPECT_NE(out.err.find("8 [http::call3] id:2 use old connection : http://127.0.0.1:" + std::to_string(server.port())),
              std::string::npos);
    runProgram(NETTOOL_PATH, {"call", "GET", server.url("/"), "--sync", "--repeat=2", "--fresh"});
    EXPECT_EQ(server.accepts(), 3);
}

TEST(NettoolHttp, Failures)
{
    const std::string refused = "http://127.0.0.1:" + std::to_string(tidestream::test::closedLoopbackPort()) + "/";
    const auto net = runProgram(NETTOOL_PATH, {"call", "GET", refused, "--sync"});
    EXPECT_TRUE(net.out.rfind("error=-1 net error status=0 user_value=57349\n", 0) == 0 ||
                net.out.rfind("error=-1 net error status=0 user_value=57394\n", 0) == 0)
        << net.out;
    EXPECT_EQ(runProgram(NETTOOL_PATH, {"call", "GET", "http:///x"}).out.substr(0, 26), "error=-4 invalid argument ");

    ScriptedHttpServer server([](const SeenRequest&, int) { return ScriptedAnswer{http::test::response("200 OK", "")}; });
    const auto injected = runProgram(NETTOOL_PATH, {"call", "GET", server.url("/"), "--sync", "--header=X:a\r\nY: b"});
    EXPECT_EQ(injected.out.substr(0, 8), "error=-4");
    EXPECT_EQ(server.accepts(), 0);

    tidestream::test::LoopbackPeer silent(AF_INET, [](int fd) { tidestream::test::readUntilClosed(fd, 2500); });
    const auto start = std::chrono::steady_clock::now();
    const auto timeout = runProgram(NETTOOL_PATH, {"call", "GET", "https://127.0.0.1:" + std::to_string(silent.port()) + "/",
                                                   "--sync", "--timeout=1500"});
    const auto spent = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(timeout.out.substr(0, 8), "error=-6");
    EXPECT_GE(spent, std::chrono::milliseconds(1400));
    EXPECT_LT(spent, std::chrono::milliseconds(2600));

    tidestream::test::OpensslServer selfSigned;
    ASSERT_TRUE(selfSigned.start(tidestream::test::pkiFile("selfsigned.pem"), tidestream::test::pkiFile("selfsigned.key")));
    const auto untrusted = runProgram(NETTOOL_PATH, {"call", "GET", "https://localhost:" + std::to_string(selfSigned.port()) + "/"});
    EXPECT_EQ(untrusted.out.substr(0, 23), "error=-11 bad client ca");
}

TEST(NettoolHttp, AsyncRedirectsAndMultipart)
{
    std::unique_ptr<ScriptedHttpServer> server;
    server = std::make_unique<ScriptedHttpServer>([&](const SeenRequest& r, int) {
        if (r.line.rfind("GET /old ", 0) == 0)
            return ScriptedAnswer{http::test::response("302 Found", "", "Location: " + server->url("/next") + "\r\n")};
        if (r.line.rfind("GET /gone ", 0) == 0)
            return ScriptedAnswer{http::test::response("302 Found", "")};
        if (r.line.rfind("GET /nf ", 0) == 0)
            return ScriptedAnswer{http::test::response("404 Not Found", "nf")};
        return ScriptedAnswer{http::test::response("200 OK", "body")};
    });
    EXPECT_EQ(runProgram(NETTOOL_PATH, {"call", "GET", server->url("/old")}).out, "error=0 ok status=200 user_value=0\nbody\n");
    EXPECT_EQ(runProgram(NETTOOL_PATH, {"call", "GET", server->url("/gone")}).out.substr(0, 10), "error=302 ");
    EXPECT_EQ(runProgram(NETTOOL_PATH, {"call", "GET", server->url("/nf")}).out, "error=404 unkown error status=404 user_value=0\nnf\n");

    const std::string dir = ::testing::TempDir();
    const std::string fileA = dir + "A", fileB = dir + "B";
    std::ofstream(fileA, std::ios::binary) << std::string(5000, 'a');
    std::ofstream(fileB, std::ios::binary) << std::string(10, 'b');
    const auto upload = runProgram(NETTOOL_PATH, {"call", "POST", server->url("/up"), "k=v", "--sync", "--file=f1:" + fileA,
                                                  "--file=f2:" + fileB});
    EXPECT_EQ(upload.out.substr(0, 8), "error=0 ");
    const SeenRequest last = server->requests().back();
    EXPECT_NE(last.raw.find("Content-Type: multipart/form-data; boundary=d280XPGGNXTXBPHNM\r\n"), std::string::npos);
    EXPECT_NE(last.raw.find("Content-Length: " + std::to_string(last.body.size()) + "\r\n"), std::string::npos);
    EXPECT_NE(last.body.find("--d280XPGGNXTXBPHNM\r\nContent-Disposition: form-data; name=\"f1\"; filename=\"A\"\r\n\r\n" +
                             std::string(5000, 'a') + "\r\n"),
              std::string::npos);
    const std::string end = "--d280XPGGNXTXBPHNM--\r\n";
    EXPECT_EQ(last.body.substr(last.body.size() - end.size()), end);

    const auto missing = runProgram(NETTOOL_PATH, {"call", "POST", server->url("/up"), "--sync", "--timeout=500",
                                                   "--file=f:" + dir + "does-not-exist"});
    EXPECT_NE(missing.err.find("8 [http::call3] send_request is nullptr"), std::string::npos);
    EXPECT_EQ(missing.exitCode, 0);
    std::remove(fileA.c_str());
    std::remove(fileB.c_str());
}

} // namespace
