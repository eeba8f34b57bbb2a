// The exports as `app` calls them, through statsdrv, against a loopback collector.

#include "batch_decoder.h"
#include "temp_folder.h"

#include "../../wirekits/http/tests/scripted_http_server.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

namespace {

using http::test::ScriptedAnswer;
using http::test::ScriptedHttpServer;
using http::test::SeenRequest;
using usage_stats::test::decode_batch;
using usage_stats::test::read_text_file;
using usage_stats::test::TempFolder;

struct DriverRun {
    std::string out;
    std::string err;
    // The printed results alone, without the library's log lines between them.
    std::string results() const
    {
        static const std::regex kResult("^(-?[0-9]+|done)$");
        std::string picked;
        std::size_t start = 0;
        while (start < out.size()) {
            const std::size_t end = out.find('\n', start);
            const std::string line = out.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (std::regex_match(line, kResult))
                picked += line + "\n";
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        return picked;
    }
};

class StatsdrvTest : public testing::Test {
protected:
    DriverRun run(const std::string& commands)
    {
        const std::string input = m_folder.file("commands");
        usage_stats::test::write_text_file(input, commands);
        const std::string command = std::string("'") + STATSDRV_PATH + "' '" + USAGE_STATS_PATH + "' < '" + input +
                                    "' > '" + m_folder.file("out") + "' 2> '" + m_folder.file("err") + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        return {read_text_file(m_folder.file("out")), read_text_file(m_folder.file("err"))};
    }
    std::string init(ScriptedHttpServer& server, const std::string& id = "D1")
    {
        return "init " + server.url("/sa") + " " + id + " " + m_folder.file("stage") + " ''\n";
    }
    static std::vector<std::string> batches(const ScriptedHttpServer& server)
    {
        std::vector<std::string> out;
        for (const auto& request : server.requests())
            out.push_back(std::regex_replace(decode_batch(request.body), std::regex("\"time\":[0-9]+"), "\"time\":T"));
        return out;
    }

    TempFolder m_folder;
};

ScriptedAnswer ok(const SeenRequest&, int)
{
    return {http::test::response("200 OK", ""), ScriptedAnswer::kAnswer, false, 0};
}

TEST_F(StatsdrvTest, TrackSendsTheEventAndLoginSwitchesTheIdentity)
{
    ScriptedHttpServer server(&ok);
    const DriverRun result = run(init(server) + "track open_page {\"page\":\"home\"}\nwait 800\nlogin u1\n"
                           "track later {\"userid\":\"x\"}\nwait 800\n");
    EXPECT_EQ(result.results(), "0\n0\ndone\ndone\n0\ndone\n");
    EXPECT_NE(result.out.find("[SensorsDatas::Init] [sensors] initialization succeed\n"), std::string::npos);
    EXPECT_NE(result.out.find("[SensorsDatas::Login] [sensors] Login succeed\n"), std::string::npos);
    const auto sent = batches(server);
    ASSERT_EQ(sent.size(), 2u) << result.out << result.err;
    EXPECT_EQ(sent[0], "[{\"distinct_id\":\"D1\",\"event\":\"open_page\",\"lib\":{\"$lib\":\"cpp\",\"$lib_method\":"
                       "\"code\",\"$lib_version\":\"0.3\"},\"properties\":{\"$is_login_id\":true,\"$lib\":\"cpp\","
                       "\"$lib_version\":\"0.3\",\"os\":\"windows\",\"page\":\"home\"},\"time\":T,\"type\":\"track\"}]");
    EXPECT_NE(sent[1].find("\"type\":\"track_signup\""), std::string::npos) << sent[1];
    EXPECT_NE(sent[1].find("\"original_id\":\"D1\""), std::string::npos);
    EXPECT_NE(sent[1].find("\"distinct_id\":\"u1\",\"event\":\"later\""), std::string::npos) << sent[1];
    EXPECT_NE(sent[1].find("\"userid\":\"u1\""), std::string::npos);
}

TEST_F(StatsdrvTest, BadInputIsRefusedWithClearMessages)
{
    ScriptedHttpServer server(&ok);
    const DriverRun result = run("track early {}\ninit '' D1 " + m_folder.file("s") + " ''\n" + init(server) +
                           "track x not-json\ntrack " + std::string(101, 'e') + " {}\n"
                           "track 1abc {}\ntrack e {\"$time\":\"1\"}\ntrack e {\"a-b\":\"1\"}\n"
                           "track e [1,2]\ntrack e {\"big\":\"" + std::string(8193, 'x') + "\",\"list\":[1],\"k\":1.5,"
                           "\"n\":null,\"t\":true /* comment */}\nwait 800\n");
    EXPECT_EQ(result.results(), "-1\n-1\n0\n0\n0\n0\n0\n0\n0\n0\ndone\n") << result.out;
    EXPECT_NE(result.out.find("[SensorsDatas::Init] [sensors] initialization failed because of parameter error"),
              std::string::npos);
    EXPECT_NE(result.out.find("[SensorsDatas::TarckTask] [sensors] track failed because of data is not json format"),
              std::string::npos);
    for (const char* message : {"The Event Name is empty or too long, max length is 100",
                                "The Event Name need to be a valid variable name.",
                                "The property '$time' should be DateTime type.",
                                "The Property Key need to be a valid variable name.", "String property 'big' is too long"})
        EXPECT_NE(result.err.find(message), std::string::npos) << message;
    const auto sent = batches(server);
    ASSERT_EQ(sent.size(), 1u) << result.out << result.err;
    EXPECT_NE(sent[0].find("\"k\":\"1.5\",\"n\":\"\",\"os\":\"windows\",\"t\":\"true\""), std::string::npos) << sent[0];
    EXPECT_EQ(sent[0].find("big"), std::string::npos);
    EXPECT_EQ(sent[0].find("list"), std::string::npos);
}

TEST_F(StatsdrvTest, ALongDistinctIdFailsInit)
{
    ScriptedHttpServer server(&ok);
    const DriverRun result = run(init(server, std::string(256, 'd')) + "track e {}\nwait 300\n");
    EXPECT_EQ(result.results(), "-1\n0\ndone\n") << result.out;
    EXPECT_NE(result.out.find("[SensorsDatas::Init] [sensors] initialization failed because of parameter error"),
              std::string::npos);
    EXPECT_NE(result.out.find("[SensorsDatas::TarckTask] [sensors] data send failed!"), std::string::npos);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(StatsdrvTest, FailedSendsAreStagedAndSentFirstByTheNextProcess)
{
    int calls = 0;
    ScriptedHttpServer refusing([&](const SeenRequest&, int) {
        ++calls;
        return ScriptedAnswer{http::test::response("500 Oops", "busy"), ScriptedAnswer::kAnswer, false, 0};
    });
    std::string commands = init(refusing);
    for (int i = 0; i < 30; ++i)
        commands += "track e" + std::to_string(i) + " {}\n";
    const DriverRun first = run(commands + "wait 1500\nuninit\n");
    EXPECT_NE(first.err.find("SensorsAnalytics SDK send failed: busy\n"), std::string::npos) << first.out << first.err;
    EXPECT_NE(first.out.find("[SensorsDatas::TarckTask] [sensors] data send failed!"), std::string::npos);
    const std::string staged = read_text_file(m_folder.file("stage"));
    EXPECT_EQ(std::count(staged.begin(), staged.end(), '\n'), 30);

    ScriptedHttpServer server(&ok);
    run(init(server) + "track last {}\nwait 1000\n");
    const auto sent = batches(server);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(std::count(sent[0].begin(), sent[0].end(), '\n'), 0);
    EXPECT_NE(sent[0].find("\"event\":\"e0\""), std::string::npos);
    EXPECT_NE(sent[1].find("\"event\":\"last\""), std::string::npos);
    EXPECT_EQ(read_text_file(m_folder.file("stage")), "");
}

TEST_F(StatsdrvTest, QueuedRecordsSurviveAProcessThatNeverCallsUninit)
{
    ScriptedHttpServer refusing([](const SeenRequest&, int) {
        return ScriptedAnswer{http::test::response("500 Oops", ""), ScriptedAnswer::kAnswer, false, 0};
    });
    run(init(refusing) + "track e {}\nwait 800\n");
    EXPECT_NE(read_text_file(m_folder.file("stage")).find("\"event\":\"e\""), std::string::npos);
}

} // namespace
