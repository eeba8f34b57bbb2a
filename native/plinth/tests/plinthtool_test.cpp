// Runs the plinthtool driver as a separate process and checks what it prints.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ostream>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace {

struct Outcome {
    // Stays -1 when the tool could not be started or did not exit by itself, so it cannot match an
    // expected exit code.
    int status = -1;
    std::string out;
    std::string err;
};

std::string readAll(int fd)
{
    std::string text;
    char buffer[4096];
    ssize_t n;
    // Ends at 0, when every write end of a pipe is closed or a file is at its end, and also on a
    // read error. The text read so far is returned either way.
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

// Standard error goes to a file so a chatty stderr can never block the child.
Outcome runTool(const std::vector<std::string>& args)
{
    char errPath[] = "/tmp/plinthtool-err-XXXXXX";
    const int errFd = mkstemp(errPath);
    int outPipe[2];
    if (errFd < 0 || pipe(outPipe) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(outPipe[1], 1);
        dup2(errFd, 2);
        ::close(outPipe[0]);
        std::vector<char*> argv;
        std::string tool = PLINTHTOOL_PATH;
        argv.push_back(tool.data());
        // execv wants pointers to writable text, so the arguments are copied. The copies are
        // complete before any pointer is taken and stay alive until execv replaces the process.
        std::vector<std::string> copies = args;
        for (auto& a : copies)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // Fixes the locale that the tool picks up from its environment, so the results do not
        // depend on the machine running the tests.
        setenv("LC_ALL", "C", 1);
        execv(tool.c_str(), argv.data());
        // Reached only if execv failed. _exit skips the exit handlers and the stdio buffers
        // inherited from the test process, which would otherwise run or be written a second time.
        _exit(127);
    }
    ::close(outPipe[1]);
    Outcome outcome;
    // The output is drained before waitpid. In the other order a child that fills the pipe would
    // block in its write while the parent waits for it to end.
    outcome.out = readAll(outPipe[0]);
    ::close(outPipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal has no exit code and is reported as -1, so a crash fails any
    // check for 0 or 2.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The child wrote through a duplicate of this descriptor, and duplicates share one file
    // offset. Without the rewind the read would start at the end and find nothing.
    lseek(errFd, 0, SEEK_SET);
    outcome.err = readAll(errFd);
    ::close(errFd);
    unlink(errPath);
    return outcome;
}

struct LineCase {
    std::vector<std::string> args;
    // Holds the line without its newline, which the test adds when it compares.
    std::string out;
};

// GoogleTest finds this overload through the namespace of LineCase and uses it to print the
// parameter.
void PrintTo(const LineCase& c, std::ostream* os)
{
    // Control characters would end up in the names of the ctest cases.
    for (const auto& a : c.args) {
        // The unsigned type matters: bytes from 0x80 up would be negative as signed char and would
        // print as more than two digits. A tab becomes \x09.
        for (unsigned char ch : a) {
            if (ch < 0x20 || ch >= 0x7F) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\x%02x", ch);
                *os << escaped;
            } else {
                *os << ch;
            }
        }
        *os << ' ';
    }
}

class PlinthToolLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(PlinthToolLines, PrintsExpectedLine)
{
    const LineCase& c = GetParam();
    const Outcome outcome = runTool(c.args);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, c.out + "\n");
}

// Some rows pin a choice between plausible answers. "1:0:0:2:0:0:0:3" must shorten the run of
// three zeros and not the earlier run of two. "41ff41" must turn only the bad byte into fffd and
// keep both neighbours. An address without a port fails with or without brackets.
INSTANTIATE_TEST_SUITE_P(
    PlinthToolCommands, PlinthToolLines,
    ::testing::Values(LineCase{{"ip", "23", "1:0:0:2:0:0:0:3"}, "1 1:0:0:2::3"}, LineCase{{"ip", "23", "::"}, "1 ::"},
                      LineCase{{"ip", "23", "::1"}, "1 ::1"}, LineCase{{"ip", "23", "::ffff:1.2.3.4"}, "1 ::ffff:1.2.3.4"},
                      LineCase{{"ip", "2", "1.2.3.4."}, "1 1.2.3.4"}, LineCase{{"ip", "2", "256.1.1.1"}, "0"},
                      LineCase{{"ip", "2", "+1.2.3.4"}, "0"}, LineCase{{"ip", "23", "0x1::"}, "0"},
                      LineCase{{"ip", "23", "1::2::3"}, "0"}, LineCase{{"ip", "7", "1.2.3.4"}, "-1"},
                      LineCase{{"sockaddr", "[::1]:8080"}, "ok host=::1 literal=1 port=8080 text=[::1]:8080"},
                      LineCase{{"sockaddr", "[::1]"}, "fail"}, LineCase{{"sockaddr", "hostonly"}, "fail"},
                      LineCase{{"sockaddr", ""}, "fail"}, LineCase{{"sockaddr", "["}, "fail"},
                      LineCase{{"urlenc", "a b/c"}, "a%20b%2Fc"}, LineCase{{"trim", " \ta b\r\n "}, "a b"},
                      LineCase{{"wide", "f09f9880"}, "d83d de00"}, LineCase{{"wide", "41ff41"}, "0041 fffd 0041"}));

TEST(PlinthTool, LongRunOfColonsDoesNotCrash)
{
    const Outcome outcome = runTool({"sockaddr", std::string(4096, ':')});
    EXPECT_EQ(outcome.status, 0);
    // The text is accepted, with an empty host and port 0, and written back as ":0".
    EXPECT_EQ(outcome.out, "ok host= literal=0 port=0 text=:0\n");
}

TEST(PlinthTool, BadArgumentsGiveUsage)
{
    // The cases are no command, an unknown command, a family that is not a number, an odd count of
    // hex digits and characters that are not hex.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"nope"}, {"ip", "x", "1.2.3.4"}, {"wide", "abc"}, {"wide", "zz"}}) {
        const Outcome outcome = runTool(args);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_NE(outcome.err.find("usage"), std::string::npos);
    }
}

TEST(PlinthTool, SizeOfSparseFileAboveThreeGigabytes)
{
    char dir[] = "/tmp/plinthtool-size-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/sparse";
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    // 3221225472 is 3 GiB, above the signed 32-bit maximum of 2147483647. A size squeezed into
    // such a type would print as -1073741824. ftruncate sets the length without writing the data.
    const bool sized = ftruncate(fd, 3221225472LL) == 0;
    ::close(fd);
    const Outcome outcome = sized ? runTool({"size", path}) : Outcome{};
    const Outcome missing = runTool({"size", std::string(dir) + "/missing"});
    // Both runs are finished by now, and removing the directory before the skip and the checks
    // means that no result leaves it behind.
    std::filesystem::remove_all(dir);
    if (!sized)
        GTEST_SKIP() << "no sparse files here";
    EXPECT_EQ(outcome.out, "3221225472\n");
    EXPECT_EQ(missing.status, 1);
    // The 2 is ENOENT, passed on from Open.
    EXPECT_EQ(missing.out, "error 2\n");
}

TEST(PlinthTool, ThreadLogsItsNameThroughTheSink)
{
    for (const std::vector<std::string>& args : {std::vector<std::string>{"thread"}, {"thread", "worker"}}) {
        const Outcome outcome = runTool(args);
        EXPECT_EQ(outcome.status, 0);
        std::smatch out;
        // The match results point into outcome.out and do not copy it, so that string has to
        // outlive them.
        ASSERT_TRUE(std::regex_match(outcome.out, out, std::regex("tid=([0-9]+) comm=(.*)\nstopped=1\n"))) << outcome.out;
        const std::string tid = out[1];
        const std::string name = args.size() == 2 ? args[1] : "Thread-" + tid;
        // Linux keeps at most 15 characters of a thread name, so the comm value is compared with
        // the cut name, while the log line below must carry the full one.
        EXPECT_EQ(out[2], name.substr(0, 15));
        EXPECT_TRUE(std::regex_match(outcome.err,
                                     std::regex("8 \\[thread\\] set thread name " + name + " [0-9a-f]{8} / " + tid + "\n")))
            << outcome.err;
    }
}

} // namespace
