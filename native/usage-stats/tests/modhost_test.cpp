// The analytics object driven through the module host, with the host's
// answer on certificate checks, against a TLS collector whose certificate is
// self-signed.

#include "temp_folder.h"

#include "../../wirekits/tidestream/tests/child_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <thread>

namespace {

using usage_stats::test::read_text_file;
using usage_stats::test::TempFolder;

class ModhostTest : public testing::Test {
protected:
    // Output of modhost driving one track event; whether the collector got it.
    std::string run(const std::optional<std::string>& authMode, bool& delivered)
    {
        tidestream::test::OpensslServer server;
        EXPECT_TRUE(server.start(tidestream::test::pkiFile("selfsigned.pem"), tidestream::test::pkiFile("selfsigned.key")));
        const std::string input = m_folder.file("commands");
        usage_stats::test::write_text_file(
            input, "init https://localhost:" + std::to_string(server.port()) + "/sa D1 " + m_folder.file("stage") +
                       " ''\ntrack open_page {\"page\":\"home\"}\nwait 600\nuninit\n");
        std::string command = std::string("'") + MODHOST_PATH + "' '" + USAGE_STATS_PATH +
                              "' IUsageStats 0x0001000000000000 --drive --call-log='" + m_folder.file("calls") + "'";
        if (authMode)
            command += " --authmode=" + *authMode;
        command += " < '" + input + "' > '" + m_folder.file("out") + "' 2>&1";
        int status = -1;
        std::thread host([&] { status = std::system(command.c_str()); });
        delivered = server.process().waitForOutput("POST /sa HTTP/1.1", 1200);
        if (delivered)
            server.process().writeInput("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
        host.join();
        EXPECT_EQ(status, 0) << read_text_file(m_folder.file("out"));
        return read_text_file(m_folder.file("out"));
    }

    TempFolder m_folder;
};

TEST_F(ModhostTest, CertificatesAreCheckedUnlessTheHostSaysOtherwise)
{
    struct Case {
        std::optional<std::string> authMode;
        bool delivered;
    } cases[] = {{std::nullopt, false}, {std::string("0"), false}, {std::string("1"), true}};
    for (const auto& c : cases) {
        bool delivered = false;
        const std::string out = run(c.authMode, delivered);
        EXPECT_EQ(delivered, c.delivered) << c.authMode.value_or("absent") << "\n" << out;
        const bool failed = out.find("4 [SensorsDatas::TarckTask] [sensors] data send failed!") != std::string::npos;
        EXPECT_EQ(failed, !c.delivered) << out;
        EXPECT_NE(out.find("1 [usage_stats] usage_stats_create success"), std::string::npos);
    }
    const std::string calls = read_text_file(m_folder.file("calls"));
    EXPECT_NE(calls.find("{\"call\":\"Runtime.GetProperty\",\"args\":{\"name\":\"vn.env.ssl.authmode\"}}"),
              std::string::npos)
        << calls;
}

} // namespace
