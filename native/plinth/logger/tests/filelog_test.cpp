#include "plinth/logger/flogger.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

std::atomic<int64_t> g_seconds{1714979289};  // a fixed moment; local time decides the name
std::atomic<int32_t> g_micros{42000};

int fixedTime(int64_t* seconds, int32_t* micros)
{
    *seconds = g_seconds.load();
    *micros = g_micros.load();
    return 0;
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::vector<fs::path> logFiles(const fs::path& dir, const std::string& prefix)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

class FileLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vnlogXXXXXX";
        dir_ = mkdtemp(pattern);
        g_seconds = 1714979289;
        plinth::filelog::set_time_source(&fixedTime);
    }
    void TearDown() override
    {
        plinth::filelog::set_time_source(nullptr);
        fs::remove_all(dir_);
    }
    std::string writeConfig(const std::string& body)
    {
        const fs::path path = dir_ / "config.ini";
        std::ofstream(path) << body;
        return path.string();
    }
    std::string stampFor(int64_t seconds) const
    {
        const time_t t = static_cast<time_t>(seconds);
        std::tm parts{};
        localtime_r(&t, &parts);
        char text[32];
        std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
        return text;
    }
    fs::path dir_;
};

TEST_F(FileLogTest, WritesOnlyMaskedLevelsInTheLineFormat)
{
    plinth::flogger log;
    ASSERT_TRUE(log.load_config(
        writeConfig("[logger]\npath=" + (dir_ / "logs").string() + "\nMAXSIZE=1\nMASK=12\n").c_str()));
    EXPECT_EQ(log.max_size(), 1048576u);
    ASSERT_TRUE(log.open_log("svc", 0));
    EXPECT_TRUE(log.write_log(plinth::kLogInfo, "f", "fn", 1, "info %d", 1));
    EXPECT_TRUE(log.write_log(plinth::kLogWarning, "f", "fn", 1, "warn"));
    EXPECT_TRUE(log.write_log(plinth::kLogError, "f", "fn", 1, "bad %s", "thing"));
    EXPECT_TRUE(log.write_log(plinth::kLogDebug, "f", "fn", 1, "dbg"));
    EXPECT_TRUE(log.write_log(3, "f", "fn", 1, "masked out"));
    log.close_log();

    const auto files = logFiles(dir_ / "logs", "svc.");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].filename().string(), "svc." + stampFor(g_seconds) + ".log");
    const std::string text = readFile(files[0]);
    const std::regex line(R"(\[\d+\]\t\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.042\t(\* Error \*|= Debug =)\t[a-z ]+\r\n)");
    std::vector<std::string> lines;
    for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it)
        lines.push_back(it->str());
    ASSERT_EQ(lines.size(), 2u) << text;
    EXPECT_NE(lines[0].find("\t* Error *\tbad thing\r\n"), std::string::npos);
    EXPECT_NE(lines[1].find("\t= Debug =\tdbg\r\n"), std::string::npos);
    EXPECT_EQ(lines[0].size() + lines[1].size(), text.size());
}

TEST_F(FileLogTest, UnknownLevelWordAndLongMessageCut)
{
    plinth::filelog log;
    log.set_path(dir_.c_str());
    ASSERT_TRUE(log.open_log("cut", 0));
    const std::string big(20000, 'x');
    log.write_log(3, "f", "fn", 1, "%s", big.c_str());
    log.close_log();
    const auto files = logFiles(dir_, "cut.");
    ASSERT_EQ(files.size(), 1u);
    const std::string text = readFile(files[0]);
    EXPECT_NE(text.find("\t?unknown?\t"), std::string::npos);
    const auto start = text.find("\t?unknown?\t") + 11;
    EXPECT_EQ(text.size() - start, 10240u + 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

TEST_F(FileLogTest, RollOverTwiceInOneSecondLosesNoLine)
{
    plinth::filelog log;
    log.set_path(dir_.c_str());
    log.set_max_size(1u << 20);
    ASSERT_TRUE(log.open_log("svc", 0));
    const std::string chunk(5000, 'y');
    const int count = 450;  // about 2.2 MiB: two roll-overs at the same second
    for (int i = 0; i < count; ++i)
        log.write_log(plinth::kLogDebug, "f", "fn", 1, "%d %s", i, chunk.c_str());
    log.close_log();

    const auto files = logFiles(dir_, "svc.");
    const std::string stamp = stampFor(g_seconds);
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].filename().string(), "svc." + stamp + "-1.log");
    EXPECT_EQ(files[1].filename().string(), "svc." + stamp + "-2.log");
    EXPECT_EQ(files[2].filename().string(), "svc." + stamp + ".log");
    int lines = 0;
    for (const auto& file : files) {
        const std::string text = readFile(file);
        for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
            ++lines;
    }
    EXPECT_EQ(lines, count);
    EXPECT_GE(fs::file_size(files[2]), 1048576u);
    EXPECT_GE(fs::file_size(files[0]), 1048576u);
}

TEST_F(FileLogTest, RetentionKeeps99OldFilesBesideTheNewOne)
{
    for (int i = 0; i < 120; ++i)
        std::ofstream(dir_ / ("svc.old" + std::to_string(i))) << "x";
    std::ofstream(dir_ / "other.log") << "x";
    plinth::filelog log;
    log.set_path(dir_.c_str());
    ASSERT_TRUE(log.open_log("svc", 0));
    log.close_log();
    EXPECT_EQ(logFiles(dir_, "svc.").size(), 100u);
    EXPECT_TRUE(fs::exists(dir_ / "other.log"));
}

TEST_F(FileLogTest, ConfigDefaultsAndBadValues)
{
    plinth::flogger log;
    EXPECT_FALSE(log.load_config((dir_ / "missing.ini").c_str()));
    EXPECT_EQ(log.directory(), u".");
    ASSERT_TRUE(log.load_config(writeConfig("[LOGGER]\nMAXSIZE=12abc\nMASK=0x4\nFILE_MAX_COUNT=70000\n").c_str()));
    EXPECT_TRUE(log.directory().empty());
    EXPECT_FALSE(log.has_path());
    EXPECT_EQ(log.max_size(), 16u << 20);
    EXPECT_EQ(log.mask(), 4);
    EXPECT_EQ(log.max_count(), 70000u & 0xFFFFu);
    ASSERT_TRUE(log.load_config(writeConfig("[other]\nPATH=/x\n").c_str()));
    EXPECT_EQ(log.mask(), -1);

    EXPECT_EQ(plinth::config_path_for("/opt/app/bin/prog"), "/opt/app/bin/config.ini");
    EXPECT_EQ(plinth::config_path_for("prog"), "prog/config.ini");
}

TEST_F(FileLogTest, MaskZeroSilencesAndUnopenedLogDiscards)
{
    plinth::filelog log;
    log.set_path(dir_.c_str());
    log.set_mask(0);
    ASSERT_TRUE(log.open_log("quiet", 0));
    EXPECT_TRUE(log.write_log(plinth::kLogError, "f", "fn", 1, "nothing"));
    log.close_log();
    EXPECT_EQ(fs::file_size(logFiles(dir_, "quiet.")[0]), 0u);

    plinth::filelog unopened;
    unopened.set_path(dir_.c_str());
    EXPECT_TRUE(unopened.write_log(plinth::kLogError, "f", "fn", 1, "dropped"));
    EXPECT_EQ(logFiles(dir_, ".").size(), 0u);
}

TEST_F(FileLogTest, HourlyFilesAppend)
{
    plinth::filelog log;
    log.set_path(dir_.c_str());
    ASSERT_TRUE(log.open_log("hour", 1));
    log.write_log(plinth::kLogInfo, "f", "fn", 1, "one");
    log.write_log(plinth::kLogInfo, "f", "fn", 1, "two");
    g_seconds += 3600;
    log.write_log(plinth::kLogInfo, "f", "fn", 1, "three");
    log.close_log();
    const auto files = logFiles(dir_, "hour.");
    ASSERT_EQ(files.size(), 2u);
    const std::string first = readFile(files[0]);
    EXPECT_NE(first.find("one"), std::string::npos);
    EXPECT_NE(first.find("two"), std::string::npos);
    EXPECT_NE(readFile(files[1]).find("three"), std::string::npos);
    EXPECT_EQ(files[0].filename().string().size(), std::string("hour.2024050607.log").size());
}

TEST_F(FileLogTest, FourWritersLoseNoLine)
{
    plinth::filelog log;
    log.set_path(dir_.c_str());
    ASSERT_TRUE(log.open_log("mt", 0));
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&log, t] {
            for (int i = 0; i < 500; ++i)
                log.write_log(plinth::kLogDebug, "f", "fn", 1, "w%d-%d", t, i);
        });
    for (auto& w : writers)
        w.join();
    log.close_log();
    const std::string text = readFile(logFiles(dir_, "mt.")[0]);
    for (int t = 0; t < 4; ++t)
        EXPECT_NE(text.find("\tw" + std::to_string(t) + "-499\r\n"), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2000);
}

TEST_F(FileLogTest, ViewerGetsTheRecordAndIsForgottenWhenItDoesNotAnswerOne)
{
    setenv("VN_RUNTIME_DIR", dir_.c_str(), 1);
    const std::string path = dir_.string() + "/PexaLogViewer-1129B972-BDE3-4D3F-8CD2-BC2D32B61C4C";
    const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::listen(server, 4);
    std::string received;
    std::thread viewer([&] {
        const int c = ::accept(server, nullptr, nullptr);
        char buffer[512];
        ssize_t n = 0;
        size_t want = 0;
        while ((n = ::recv(c, buffer, sizeof buffer, 0)) > 0) {
            received.append(buffer, static_cast<size_t>(n));
            if (received.size() >= 12) {
                uint32_t size = 0;
                std::memcpy(&size, received.data() + 8, 4);
                want = 12 + size;
            }
            if (want && received.size() >= want)
                break;
        }
        const int32_t one = 1;
        ::send(c, &one, 4, MSG_NOSIGNAL);
        ::close(c);
    });
    plinth::filelog log;
    log.set_viewer_forwarding(true);
    log.write_log(plinth::kLogError, "src/a", "A::b", 77, "hello");
    viewer.join();
    ::close(server);
    unsetenv("VN_RUNTIME_DIR");
    ASSERT_GE(received.size(), 12u + 32u);
    const std::string record = received.substr(12);
    uint32_t fields[8];
    std::memcpy(fields, record.data(), sizeof fields);
    EXPECT_EQ(fields[0], 0xF96335E0u);
    EXPECT_EQ(fields[1], 34u);
    EXPECT_EQ(fields[3], 4u);
    EXPECT_EQ(fields[4], 77u);
    EXPECT_EQ(fields[5], 6u);
    EXPECT_EQ(fields[6], 5u);
    EXPECT_EQ(fields[7], 6u);
    EXPECT_EQ(record.size(), 34u + 6 + 5 + 6);
    EXPECT_EQ(record.substr(32, 6), std::string("src/a\0", 6));
    EXPECT_EQ(record.substr(43, 6), std::string("hello\0", 6));
}

} // namespace
