#include "http/http_parser.h"
#include "http/respond_handler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Keeps what the parser handed over, in order.
class RecordingHandler : public http::CRespondHandler {
public:
    bool on_status_line(const char* text, std::size_t length, const char** consumed) override
    {
        statusLine.assign(text, length);
        return refuseStatus ? false : CRespondHandler::on_status_line(text, length, consumed);
    }
    bool on_header(const std::string& name, const std::string& value) override
    {
        order.push_back(name + "=" + value);
        return CRespondHandler::on_header(name, value);
    }
    void on_headers_complete() override { ++headersComplete; }
    bool on_body(const char* data, std::size_t length, const char** consumed) override
    {
        ++bodyPieces;
        return CRespondHandler::on_body(data, length, consumed);
    }

    bool refuseStatus = false;
    std::string statusLine;
    std::vector<std::string> order;
    int headersComplete = 0;
    int bodyPieces = 0;
};

struct Outcome {
    std::string statusLine;
    std::vector<std::string> headers;
    std::string body;
    int32_t state = 0;
    std::size_t left = 0; // bytes of the input after the position returned last
};

Outcome parse(const std::string& input, std::size_t piece)
{
    RecordingHandler handler;
    http::CHttpParser parser(&handler);
    Outcome out;
    for (std::size_t at = 0; at < input.size(); at += piece) {
        const std::size_t n = std::min(piece, input.size() - at);
        const char* end = parser.feed(input.data() + at, n);
        out.left = static_cast<std::size_t>(input.data() + at + n - end);
    }
    out.statusLine = handler.statusLine;
    out.headers = handler.order;
    out.body = handler.body();
    out.state = parser.state();
    return out;
}

struct ParseCase {
    const char* name;
    std::string input;
    std::string body;
    int32_t state;
};

const std::vector<ParseCase>& cases()
{
    static const std::vector<ParseCase> all = {
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nX-A: 1\r\n\r\nhello", "hello", 5},
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nabcd\r\n5\r\nefghi\r\n0\r\n\r\n",
         "abcdefghi", 5},
        {"chunk extension", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3;x=y\r\nabc\r\n0\r\n\r\n", "abc", 5},
        {"te then length", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 10\r\n\r\n0123456789",
         "0123456789", 5},
        {"length then te", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n0\r\n\r\n",
         "ab", 5},
        {"identity is not chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding:  Identity \r\nContent-Length: 2\r\n\r\nok",
         "ok", 5},
        {"no length", "HTTP/1.1 204 No Content\r\nServer: x\r\n\r\n", "", 5},
        {"zero length", "HTTP/1.1 200 OK\r\ncontent-length: 0\r\n\r\n", "", 5},
        {"bare line feeds", "HTTP/1.1 200 OK\nContent-Length: 3\n\nabc", "abc", 5},
        {"malformed chunk size ends body", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n\r\n", "", 5},
    };
    return all;
}

TEST(HttpParser, SamePartsWhateverThePieceSize)
{
    for (const auto& c : cases()) {
        const Outcome whole = parse(c.input, c.input.size());
        EXPECT_EQ(whole.body, c.body) << c.name;
        EXPECT_EQ(whole.state, c.state) << c.name;
        for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{512}}) {
            const Outcome cut = parse(c.input, piece);
            EXPECT_EQ(cut.statusLine, whole.statusLine) << c.name << " piece " << piece;
            EXPECT_EQ(cut.headers, whole.headers) << c.name << " piece " << piece;
            EXPECT_EQ(cut.body, whole.body) << c.name << " piece " << piece;
            EXPECT_EQ(cut.state, whole.state) << c.name << " piece " << piece;
        }
    }
}

TEST(HttpParser, LengthShorterThanDataLeavesTheRest)
{
    const Outcome out = parse("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nabcdefg", 4096);
    EXPECT_EQ(out.body, "abcde");
    EXPECT_EQ(out.state, 5);
    EXPECT_EQ(out.left, 2u);
}

TEST(HttpParser, WhatFollowsAChunkedResponseIsHandedBack)
{
    RecordingHandler handler;
    http::CHttpParser parser(&handler);
    const std::string first = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n0\r\n\r\n";
    const std::string input = first + "HTTP/1.1 201 Created\r\n";
    const char* end = parser.feed(input.data(), input.size());
    EXPECT_EQ(parser.state(), 5);
    EXPECT_EQ(end, input.data() + first.size());
}

TEST(HttpParser, ChunksArriveInOrder)
{
    RecordingHandler handler;
    http::CHttpParser parser(&handler);
    const std::string input = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nabcd\r\n5\r\nefghi\r\n0\r\n\r\n";
    parser.feed(input.data(), input.size());
    EXPECT_EQ(handler.body(), "abcdefghi");
    EXPECT_EQ(handler.bodyPieces, 2);
    EXPECT_EQ(parser.state(), 5);
    EXPECT_EQ(handler.headersComplete, 1);
}

TEST(HttpParser, HeadersKeptByExactNameInArrivalOrder)
{
    RecordingHandler handler;
    http::CHttpParser parser(&handler);
    const std::string input = "HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\nset-cookie: b=2\r\nSet-Cookie: c=3\r\n"
                              "NoColonHere\r\nContent-Length: 0\r\n\r\n";
    parser.feed(input.data(), input.size());
    ASSERT_NE(handler.get_header("Set-Cookie", 1), nullptr);
    EXPECT_EQ(*handler.get_header("Set-Cookie", 0), "a=1");
    EXPECT_EQ(*handler.get_header("Set-Cookie", 1), "c=3");
    EXPECT_EQ(handler.get_header("Set-Cookie", 2), nullptr);
    EXPECT_EQ(*handler.get_header("set-cookie", 0), "b=2");
    ASSERT_NE(handler.get_header("NoColonHere", 0), nullptr);
    EXPECT_EQ(*handler.get_header("NoColonHere", 0), "NoColonHere");
    EXPECT_EQ(handler.bodyPieces, 0);
    EXPECT_EQ(handler.version(), "HTTP/1.1");
    EXPECT_EQ(handler.status(), 200u);
}

TEST(HttpParser, RefusedStatusLineStopsForGood)
{
    RecordingHandler handler;
    handler.refuseStatus = true;
    http::CHttpParser parser(&handler);
    const std::string input = "garbage\r\nContent-Length: 2\r\n\r\nok";
    parser.feed(input.data(), input.size());
    parser.feed(input.data(), input.size());
    EXPECT_NE(parser.state(), 5);
    EXPECT_TRUE(handler.order.empty());
    EXPECT_EQ(handler.body(), "");
}

TEST(HttpParser, OneWordStatusLineFailsInTheResponseHandler)
{
    http::CRespondHandler handler;
    const char* consumed = nullptr;
    const std::string line = "HTTP/1.1";
    EXPECT_FALSE(handler.on_status_line(line.data(), line.size(), &consumed));
    EXPECT_EQ(consumed, line.data());
    const std::string ok = "HTTP/1.1  404 Not Found";
    EXPECT_TRUE(handler.on_status_line(ok.data(), ok.size(), &consumed));
    EXPECT_EQ(handler.status(), 404u);
    EXPECT_EQ(consumed, ok.data() + ok.size());
}

TEST(HttpParser, NextResponseStartsAfterCompleteOneAndResetRestores)
{
    RecordingHandler handler;
    http::CHttpParser parser(&handler);
    const std::string first = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\na\r\n0\r\n\r\n";
    parser.feed(first.data(), first.size());
    EXPECT_EQ(parser.state(), 5);
    const std::string second = "HTTP/1.1 201 Created\r\nContent-Length: 1\r\n\r\nb";
    parser.feed(second.data(), second.size());
    EXPECT_EQ(parser.state(), 5);
    EXPECT_EQ(handler.body(), "ab");
    EXPECT_EQ(handler.statusLine, "HTTP/1.1 201 Created");

    const std::string partial = "HTTP/1.1 200 OK\r\nContent-Le";
    parser.feed(partial.data(), partial.size());
    parser.reset();
    EXPECT_EQ(parser.state(), 0);
    const std::string third = "HTTP/1.1 202 Accepted\r\n\r\n";
    parser.feed(third.data(), third.size());
    EXPECT_EQ(handler.statusLine, "HTTP/1.1 202 Accepted");
    EXPECT_EQ(parser.state(), 5);
}

TEST(HttpParser, HugeOrNegativeLengthsDoNotOverrun)
{
    const Outcome negative = parse("HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nabc", 4096);
    EXPECT_EQ(negative.body, "");
    EXPECT_EQ(negative.state, 5);
    const Outcome huge = parse("HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\nabc", 4096);
    EXPECT_EQ(huge.body, "abc");
    EXPECT_EQ(huge.state, 3);
    const Outcome hugeChunk = parse("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFFF\r\nabc", 4096);
    EXPECT_EQ(hugeChunk.body, "abc");
}

TEST(HttpParser, NoReceiverTakesNothing)
{
    http::CHttpParser parser;
    const std::string input = "HTTP/1.1 200 OK\r\n\r\n";
    EXPECT_EQ(parser.feed(input.data(), input.size()), input.data());
    RecordingHandler handler;
    EXPECT_EQ(parser.set_handler(&handler), nullptr);
    EXPECT_EQ(parser.set_handler(nullptr), &handler);
}

} // namespace
