// Batches on the wire, failures, the record limit and the staging file,
// against a loopback collector.

#include "analytics_consumer.h"
#include "batch_decoder.h"
#include "temp_folder.h"

#include "../../wirekits/http/tests/scripted_http_server.h"
#include "http/http_callmgr.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using http::test::ScriptedAnswer;
using http::test::ScriptedHttpServer;
using http::test::SeenRequest;
using sensors_analytics::AnalyticsConsumer;
using usage_stats::test::decode_batch;
using usage_stats::test::TempFolder;

std::string record(int i)
{
    return "{\"n\":" + std::to_string(i) + "}";
}

std::string batch_of(int from, int to)
{
    std::string text = "[";
    for (int i = from; i <= to; ++i)
        text += (i == from ? "" : ",") + record(i);
    return text + "]";
}

std::string body_of(const SeenRequest& request)
{
    return request.raw.substr(request.raw.find("\r\n\r\n") + 4);
}

class AnalyticsConsumerTest : public testing::Test {
protected:
    static void SetUpTestSuite() { http::start_callmgr(); }
    static void TearDownTestSuite() { http::stop_callmgr(); }

    ScriptedAnswer answer(const std::string& status, const std::string& body = "ok")
    {
        return {http::test::response(status, body), ScriptedAnswer::kAnswer, false, 0};
    }
    std::unique_ptr<AnalyticsConsumer> consumer(ScriptedHttpServer& server, const std::string& staging,
                                                const std::string& track = "")
    {
        return std::make_unique<AnalyticsConsumer>(server.url("/sa"), staging, 200, track);
    }

    TempFolder m_folder;
};

TEST_F(AnalyticsConsumerTest, ThirtyOneRecordsLeaveAsBatchesOf30And1)
{
    ScriptedHttpServer server([this](const SeenRequest&, int) { return answer("200 OK"); });
    auto c = consumer(server, m_folder.file("stage"));
    for (int i = 1; i <= 31; ++i)
        c->Enqueue(record(i));
    ASSERT_TRUE(c->Flush());
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(decode_batch(body_of(requests[0])), batch_of(1, 30));
    EXPECT_EQ(decode_batch(body_of(requests[1])), batch_of(31, 31));
    const std::string& raw = requests[0].raw;
    EXPECT_EQ(requests[0].line.rfind("POST /sa ", 0), 0u) << requests[0].line;
    EXPECT_NE(raw.find("User-Agent: SensorsAnalytics CPP SDK 0.3\r\n"), std::string::npos) << raw;
    EXPECT_EQ(raw.find("Content-Type"), std::string::npos) << raw;
    const std::string body = body_of(requests[0]);
    EXPECT_EQ(body.rfind("data_list=", 0), 0u);
    EXPECT_EQ(body.substr(body.size() - 7), "&gzip=1");
    EXPECT_EQ(body.find_first_of("+/="), std::string("data_list=").size() - 1); // only the field's own "="
    EXPECT_EQ(c->Count(), 0u);
}

TEST_F(AnalyticsConsumerTest, TrackParameterIsAppendedUnencoded)
{
    ScriptedHttpServer server([this](const SeenRequest&, int) { return answer("200 OK"); });
    auto c = consumer(server, m_folder.file("stage"), "a/b");
    c->Enqueue(record(1));
    ASSERT_TRUE(c->Flush());
    const std::string body = body_of(server.requests().at(0));
    EXPECT_EQ(body.substr(body.size() - 17), "&gzip=1&track=a/b");
}

TEST_F(AnalyticsConsumerTest, RefusedBatchStaysAtTheHeadAndStopsTheFlush)
{
    // Whatever the collector answered with is shown, for any status but 200.
    const std::pair<const char*, const char*> cases[] = {
        {"500 Internal Server Error", "busy"}, {"204 No Content", ""}, {"201 Created", "made"}};
    for (const auto& [status, shown] : cases) {
        ScriptedHttpServer server([&](const SeenRequest&, int) { return answer(status, shown); });
        auto c = consumer(server, m_folder.file(status));
        for (int i = 1; i <= 31; ++i)
            c->Enqueue(record(i));
        testing::internal::CaptureStderr();
        EXPECT_FALSE(c->Flush());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("SensorsAnalytics SDK send failed: ") + shown + "\n")
            << status;
        EXPECT_EQ(server.requests().size(), 1u);
        const auto queue = c->Snapshot();
        ASSERT_EQ(queue.size(), 31u);
        EXPECT_EQ(queue.front(), record(1));
    }
}

TEST_F(AnalyticsConsumerTest, TheLimitDropsTheOldestRecords)
{
    ScriptedHttpServer server([this](const SeenRequest&, int) { return answer("500 Oops"); });
    auto c = consumer(server, m_folder.file("stage"));
    for (int i = 1; i <= 201; ++i)
        c->Enqueue(record(i));
    auto queue = c->Snapshot();
    ASSERT_EQ(queue.size(), 200u);
    EXPECT_EQ(queue.front(), record(2));

    // The collector fails while 20 new records arrive: 190 queued when the batch comes back.
    AnalyticsConsumer* rawD = nullptr;
    ScriptedHttpServer partly([&](const SeenRequest&, int) {
        for (int i = 0; i < 20; ++i)
            rawD->Enqueue(record(2000 + i));
        return answer("500 Oops");
    });
    auto d = consumer(partly, m_folder.file("stage3"));
    rawD = d.get();
    for (int i = 1; i <= 200; ++i)
        d->Enqueue(record(i));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(d->SendBatch(30));
    testing::internal::GetCapturedStderr();
    queue = d->Snapshot();
    ASSERT_EQ(queue.size(), 200u);
    EXPECT_EQ(queue[0], record(21)); // only the batch's 10 newest came back
    EXPECT_EQ(queue[9], record(30));
    EXPECT_EQ(queue[10], record(31));
    EXPECT_EQ(queue.back(), record(2019));
}

TEST_F(AnalyticsConsumerTest, ShutdownStagesTheQueueAndTheNextRunSendsItFirst)
{
    ScriptedHttpServer server([this](const SeenRequest&, int) { return answer("200 OK"); });
    const std::string staging = m_folder.file("stage");
    {
        auto c = consumer(server, staging);
        for (int i = 1; i <= 5; ++i)
            c->Enqueue(record(i));
    }
    EXPECT_EQ(usage_stats::test::read_text_file(staging), "{\"n\":1}\n{\"n\":2}\n{\"n\":3}\n{\"n\":4}\n{\"n\":5}\n");
    struct stat info {};
    ASSERT_EQ(::stat(staging.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    auto next = consumer(server, staging);
    next->Enqueue(record(6));
    ASSERT_TRUE(next->Flush());
    EXPECT_EQ(decode_batch(body_of(server.requests().at(0))), batch_of(1, 6));
    EXPECT_EQ(usage_stats::test::read_text_file(staging), "");
}

TEST_F(AnalyticsConsumerTest, StagingReadsOnlyRecordLinesAndTheNewestThatFit)
{
    ScriptedHttpServer server([this](const SeenRequest&, int) { return answer("200 OK"); });
    const std::string staging = m_folder.file("stage");
    std::string text = "not a record\n\n{broken\r\n";
    for (int i = 1; i <= 205; ++i)
        text += record(i) + (i % 2 ? "\r\n" : "\n");
    usage_stats::test::write_text_file(staging, text);
    auto c = consumer(server, staging);
    c->Enqueue(record(999));
    testing::internal::CaptureStderr();
    c->Flush();
    testing::internal::GetCapturedStderr();
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 7u);
    EXPECT_EQ(decode_batch(body_of(requests[0])), batch_of(7, 36)); // 199 newest lines fit beside the new record
}

TEST_F(AnalyticsConsumerTest, AFullQueueLeavesTheStagingFileForLater)
{
    ScriptedHttpServer server([this](const SeenRequest&, int) { return answer("500 Oops"); });
    const std::string staging = m_folder.file("stage");
    usage_stats::test::write_text_file(staging, record(-1) + "\n");
    auto c = consumer(server, staging);
    for (int i = 1; i <= 200; ++i)
        c->Enqueue(record(i));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(c->Flush());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(usage_stats::test::read_text_file(staging), record(-1) + "\n");
}

TEST_F(AnalyticsConsumerTest, AFolderMeansAFileInsideAndLinksAreNotFollowed)
{
    ScriptedHttpServer server([this](const SeenRequest&, int) { return answer("200 OK"); });
    {
        auto c = consumer(server, m_folder.path());
        EXPECT_EQ(c->stagingFile(), m_folder.file("usage-stats.staging"));
        c->Enqueue(record(1));
    }
    EXPECT_EQ(usage_stats::test::read_text_file(m_folder.file("usage-stats.staging")), record(1) + "\n");

    const std::string target = m_folder.file("victim");
    usage_stats::test::write_text_file(target, "keep");
    ASSERT_EQ(::symlink(target.c_str(), m_folder.file("link").c_str()), 0);
    {
        auto c = consumer(server, m_folder.file("link"));
        c->Enqueue(record(2));
    }
    EXPECT_EQ(usage_stats::test::read_text_file(target), "keep");
}

} // namespace
