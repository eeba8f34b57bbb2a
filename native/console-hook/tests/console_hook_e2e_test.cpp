// The hook loaded by a console program stand-in, streaming to the core's
// pipe server stand-in; checked from the server's packet log and the
// program's debugger output.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

struct LogLine {
    int type = 0;
    unsigned length = 0;
    std::string header;
    std::string event;
};

std::vector<LogLine> parseLog(const std::string& text)
{
    std::vector<LogLine> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        LogLine entry;
        if (auto at = line.find("\"event\":\""); at != std::string::npos) {
            entry.event = line.substr(at + 9, line.find('"', at + 9) - at - 9);
        } else {
            entry.type = std::stoi(line.substr(line.find("\"type\":") + 7));
            entry.length = static_cast<unsigned>(std::stoul(line.substr(line.find("\"length\":") + 9)));
            const auto h = line.find("\"header\":\"") + 10;
            entry.header = line.substr(h, line.find('"', h) - h);
        }
        lines.push_back(entry);
    }
    return lines;
}

class ConsoleHookE2E : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vnchXXXXXX";
        dir_ = mkdtemp(pattern);
        setenv("VN_RUNTIME_DIR", (dir_ / "rt").c_str(), 1);
        serverLog_ = dir_ / "server.log";
    }
    void TearDown() override
    {
        if (server_ > 0) {
            kill(server_, SIGTERM);
            waitpid(server_, nullptr, 0);
        }
        if (console_ > 0) {
            kill(console_, SIGKILL);
            waitpid(console_, nullptr, 0);
        }
        unsetenv("VN_RUNTIME_DIR");
        fs::remove_all(dir_);
    }
    pid_t spawn(std::vector<std::string> args, const fs::path& errors = {})
    {
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!errors.empty())
            posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }
    void startConsole(const std::string& script)
    {
        const fs::path file = dir_ / "script";
        std::ofstream(file) << script;
        console_ = spawn({CONSOLE_STANDIN, "--hook", HOOK_LIBRARY, "--script", file.string()}, dir_ / "debug.txt");
    }
    void startServer()
    {
        server_ = spawn({COREPIPE_STANDIN, "--pid", std::to_string(console_), "--log", serverLog_.string()});
    }
    bool logHas(const std::string& text, int seconds = 5) { return fileHas(serverLog_, text, seconds); }
    bool fileHas(const fs::path& path, const std::string& text, int seconds = 5)
    {
        for (int i = 0; i < seconds * 100; ++i) {
            if (readAll(path).find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    int finishConsole()
    {
        int status = 0;
        for (int i = 0; i < 800; ++i) {
            if (waitpid(console_, &status, WNOHANG) == console_) {
                console_ = 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }
    std::string await(const std::string& text) const { return "await " + serverLog_.string() + " " + text + "\n"; }

    fs::path dir_;
    fs::path serverLog_;
    pid_t console_ = 0;
    pid_t server_ = 0;
};

TEST_F(ConsoleHookE2E, FirstCaptureOfTheWindowReachesTheCore)
{
    startConsole(await("listening") + "load\nsleep 600\nunload\n");
    startServer();
    ASSERT_EQ(finishConsole(), 0);
    ASSERT_TRUE(logHas("\"event\":\"closed\""));
    std::vector<LogLine> packets;
    for (const auto& line : parseLog(readAll(serverLog_)))
        if (line.event.empty())
            packets.push_back(line);
    ASSERT_GE(packets.size(), 3u);
    EXPECT_EQ(packets[0].header, "03 00 00 00 16 00 00 00");
    EXPECT_EQ(packets[1].type, 1);
    EXPECT_EQ(packets[1].length, 8000u);
    EXPECT_EQ(packets[2].type, 2);
    EXPECT_EQ(packets[2].length, 4u);
    const std::string debug = readAll(dir_ / "debug.txt");
    EXPECT_NE(debug.find("ConsoleHook: Created hook for kernel32.dll!WriteConsoleW\n"), std::string::npos);
    EXPECT_NE(debug.find("ConsoleHook: Hooks enabled successfully\n"), std::string::npos);
}

TEST_F(ConsoleHookE2E, LateServerGetsTheWindowAndAClosedPipeReconnects)
{
    // The server logs "closed" once its next pipe instance is there, so the one write after it
    // finds the pipe again at its first try.
    startConsole("load\nsleep 400\n" + await("listening") + await("\"length\":8000") + await("closed")
                 + "write hello\nsleep 600\nunload\n");
    // The server starts only once the hook has dropped a packet for want of a pipe, however slowly
    // the console program came up.
    ASSERT_TRUE(fileHas(dir_ / "debug.txt", "ConsoleHook: Pipe is not connected, skip packet type=3 size=22\n"));
    startServer();
    ASSERT_TRUE(logHas("\"length\":8000"));
    const std::string ctl = COREPIPE_CTL;
    const pid_t close = spawn({ctl, std::to_string(console_), "close"});
    waitpid(close, nullptr, 0);
    ASSERT_EQ(finishConsole(), 0);
    const auto lines = parseLog(readAll(serverLog_));
    int connects = 0;
    bool cellsAfterReconnect = false;
    for (const auto& line : lines) {
        connects += line.event == "connected";
        cellsAfterReconnect |= connects == 2 && line.type == 1 && line.length == 8000;
    }
    EXPECT_EQ(connects, 2);
    EXPECT_TRUE(cellsAfterReconnect);
    const std::string debug = readAll(dir_ / "debug.txt");
    EXPECT_NE(debug.find("ConsoleHook: Connect pipe failed, name=8FCD6677-99D0-476B-BEDB-972063FC4982_"),
              std::string::npos);
    EXPECT_NE(debug.find(", err=2\n"), std::string::npos);
    EXPECT_NE(debug.find("ConsoleHook: Pipe is not connected, skip packet type=3 size=22\n"), std::string::npos);
}

TEST_F(ConsoleHookE2E, UnloadWhileTheProgramRunsDoesNotCrashIt)
{
    std::string script = await("listening") + "load\nsleep 250\n";
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 20; ++i)
            script += "write line " + std::to_string(i) + "\\n\nscroll\nfill 2000 0 0\n";
        script += "unload\nwrite after unload\\n\nload\nsleep 50\n";
    }
    script += "unload\nwrite done\\n\n";
    startConsole(script);
    startServer();
    EXPECT_EQ(finishConsole(), 0);
}

TEST_F(ConsoleHookE2E, ProcessExitWithTheHookLoadedEndsCleanly)
{
    startConsole(await("listening") + "load\nsleep 300\nwrite bye\\n\n");
    startServer();
    EXPECT_EQ(finishConsole(), 0);
}

TEST_F(ConsoleHookE2E, ControlToolDrivesTheProgram)
{
    console_ = spawn({CONSOLE_STANDIN, "--hook", HOOK_LIBRARY}, dir_ / "debug.txt");
    startServer();
    ASSERT_TRUE(logHas("listening"));
    const fs::path socket = dir_ / "rt" / ("vn-console-" + std::to_string(console_) + ".ctl");
    for (int i = 0; i < 300 && !fs::exists(socket); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    auto ctl = [&](std::vector<std::string> words) {
        words.insert(words.begin(), {CONSOLE_CTL, std::to_string(console_)});
        int status = 0;
        waitpid(spawn(words), &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(ctl({"load"}), 0);
    ASSERT_TRUE(logHas("\"length\":8000"));
    EXPECT_EQ(ctl({"cursor", "9", "3"}), 0);
    ASSERT_TRUE(logHas("\"payload\":\"09000300\""));
    EXPECT_EQ(ctl({"no-such-verb"}), 3);
    EXPECT_EQ(ctl({"unload"}), 0);
    EXPECT_EQ(ctl({"quit"}), 0);
    EXPECT_EQ(finishConsole(), 0);
}

TEST_F(ConsoleHookE2E, LogOpensOnlyWhenTheConfigurationBesideTheProgramNamesAFolder)
{
    // A copy of the program, so that its own folder holds the configuration.
    fs::create_directories(dir_ / "app");
    const fs::path program = dir_ / "app" / "vn-console-standin";
    fs::copy_file(CONSOLE_STANDIN, program);
    std::ofstream(dir_ / "app" / "config.ini") << "[LOGGER]\nPATH=" << (dir_ / "logs").string() << "\nMASK=12\n";
    const fs::path script = dir_ / "script";
    std::ofstream(script) << await("listening") << "load\nsleep 400\nunload\n";
    console_ = spawn({program.string(), "--hook", HOOK_LIBRARY, "--script", script.string()}, dir_ / "debug.txt");
    startServer();
    const pid_t pid = console_;
    ASSERT_EQ(finishConsole(), 0);
    std::vector<fs::path> logs;
    for (const auto& entry : fs::directory_iterator(dir_ / "logs"))
        logs.push_back(entry.path());
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].filename().string().rfind("console-hook.", 0), 0u);
    const std::string text = readAll(logs[0]);
    EXPECT_NE(text.find("\t= Debug =\t[CRpcEventHook::OnRpcConnect] name=8FCD6677-99D0-476B-BEDB-972063FC4982_"
                        + std::to_string(pid) + ", id=1001, err=0\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("[thread] set thread name"), std::string::npos);
    EXPECT_EQ(readAll(dir_ / "debug.txt").find("[thread]"), std::string::npos);
}

TEST_F(ConsoleHookE2E, EveryStandInExplainsItself)
{
    for (const std::string program : {CONSOLE_STANDIN, CONSOLE_CTL, COREPIPE_STANDIN, COREPIPE_CTL}) {
        int status = 0;
        waitpid(spawn({program, "--help"}), &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << program;
    }
}

} // namespace
