// A shared program's test run through its launcher with VN_TEST_FORK=1 runs in a process forked
// from a resident copy of the program: each test must still see a fresh process with its caller's
// folder, arguments and streams, end as it ended, take the signals its launcher gets, and go with
// everything it started when ctest ends the launcher at its time-out.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "wait_until.h"

namespace {

struct Launched {
  pid_t pid = -1;
  int input = -1;
  int output = -1;
};

// The probe's launcher, as ctest starts a short test (the forked road), with `mode` on its input.
Launched launch(const std::string& mode, const QString& folder, const std::string& lastArgument) {
  int in[2];
  int out[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    if (chdir(QFile::encodeName(folder).constData()) != 0) _exit(126);
    setenv("VN_TEST_FORK", "1", 1);
    setenv("VN_FORK_PROBE", "1", 1);
    const std::string filter = "--gtest_filter=ForkProbe.DoesWhatItsInputAsks";
    execl(VN_FORK_PROBE_PROGRAM, VN_FORK_PROBE_PROGRAM, filter.c_str(), lastArgument.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  const std::string line = mode + "\n";
  if (write(in[1], line.data(), line.size()) != static_cast<ssize_t>(line.size())) ADD_FAILURE() << "no input";
  return {pid, in[1], out[0]};
}

// The probe's own line among GoogleTest's.
std::string readLineStarting(int fd, const std::string& start) {
  for (;;) {
    std::string line;
    char c;
    ssize_t n;
    while ((n = read(fd, &c, 1)) == 1 && c != '\n') line += c;
    if (line.rfind(start, 0) == 0 || n != 1) return line;
  }
}

// A launcher a failed check leaves behind would hold ctest's output open for ever.
struct KillAtEnd {
  std::vector<pid_t> pids;
  ~KillAtEnd() {
    for (const pid_t pid : pids) kill(pid, SIGKILL);
  }
};

std::string readAll(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  return text;
}

int finish(Launched& run) {
  int status = 0;
  waitpid(run.pid, &status, 0);
  close(run.input);
  close(run.output);
  return status;
}

// "key=value" words of a probe's line.
std::map<std::string, std::string> fields(const std::string& text) {
  std::map<std::string, std::string> out;
  const size_t start = text.find("runs=");
  std::istringstream words(start == std::string::npos ? std::string() : text.substr(start));
  std::string word;
  while (words >> word) {
    const size_t equals = word.find('=');
    if (equals != std::string::npos) out[word.substr(0, equals)] = word.substr(equals + 1);
  }
  return out;
}

bool gone(pid_t pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return true;
  const QByteArray line = stat.readAll();
  const int close = line.lastIndexOf(')');
  return close > 0 && line.size() > close + 2 && line.at(close + 2) == 'Z';
}

TEST(ForkServer, EachTestIsAFreshProcessInItsCallersFolderWithItsArgumentsAndStreams) {
  QTemporaryDir first;
  QTemporaryDir second;
  Launched one = launch("report", first.path(), "--first");
  const std::string oneText = readAll(one.output);
  const int oneStatus = finish(one);
  Launched two = launch("report", second.path(), "--second");
  const std::string twoText = readAll(two.output);
  const int twoStatus = finish(two);
  ASSERT_TRUE(WIFEXITED(oneStatus) && WEXITSTATUS(oneStatus) == 0) << oneText;
  ASSERT_TRUE(WIFEXITED(twoStatus) && WEXITSTATUS(twoStatus) == 0) << twoText;
  const auto a = fields(oneText);
  const auto b = fields(twoText);
  ASSERT_FALSE(a.empty()) << oneText;
  ASSERT_FALSE(b.empty()) << twoText;
  // Nothing of the first test's process is left in the second's.
  EXPECT_EQ(a.at("runs"), "1");
  EXPECT_EQ(b.at("runs"), "1");
  EXPECT_NE(a.at("pid"), b.at("pid"));
  EXPECT_EQ(a.at("folder"), QFile::encodeName(QDir(first.path()).canonicalPath()).toStdString());
  EXPECT_EQ(b.at("folder"), QFile::encodeName(QDir(second.path()).canonicalPath()).toStdString());
  EXPECT_EQ(a.at("last"), "--first");
  EXPECT_EQ(b.at("last"), "--second");
  // Both came from one resident copy, not from their launchers.
  EXPECT_EQ(a.at("parent"), b.at("parent"));
  EXPECT_NE(a.at("parent"), std::to_string(one.pid));
  EXPECT_EQ(a.at("program").find("(deleted)"), std::string::npos);
  // The launcher's environment, with what the program's start set before main.
  EXPECT_EQ(a.at("probe"), "1");
  EXPECT_EQ(a.at("before_main"), "kept");
  EXPECT_EQ(b.at("before_main"), "kept");
}

TEST(ForkServer, TheLauncherEndsAsItsTestEnded) {
  QTemporaryDir folder;
  Launched exited = launch("exit", folder.path(), "--x");
  readAll(exited.output);
  const int exitStatus = finish(exited);
  EXPECT_TRUE(WIFEXITED(exitStatus) && WEXITSTATUS(exitStatus) == 3) << exitStatus;

  Launched aborted = launch("abort", folder.path(), "--x");
  readAll(aborted.output);
  const int abortStatus = finish(aborted);
  EXPECT_TRUE(WIFSIGNALED(abortStatus) && WTERMSIG(abortStatus) == SIGABRT) << abortStatus;
}

TEST(ForkServer, SignalsAndTheLaunchersEndReachTheTestAndWhatItStarted) {
  QTemporaryDir folder;
  // A signal to the launcher is the test's.
  KillAtEnd left;
  Launched termed = launch("wait", folder.path(), "--x");
  left.pids.push_back(termed.pid);
  const auto firstPids = fields("runs=0 " + readLineStarting(termed.output, "test="));
  ASSERT_EQ(firstPids.count("test"), 1u);
  kill(termed.pid, SIGTERM);
  const int termStatus = finish(termed);
  EXPECT_TRUE(WIFSIGNALED(termStatus) && WTERMSIG(termStatus) == SIGTERM) << termStatus;
  const pid_t termedTest = std::stoi(firstPids.at("test"));
  const pid_t termedChild = std::stoi(firstPids.at("child"));
  left.pids.push_back(termedChild);
  EXPECT_TRUE(vn::test::waitUntil([&] { return gone(termedTest); }, 10000));

  // A launcher that cannot pass anything on (ctest's kill at a time-out) takes its test and the
  // test's own child with it.
  Launched killed = launch("wait", folder.path(), "--x");
  left.pids.push_back(killed.pid);
  const auto pids = fields("runs=0 " + readLineStarting(killed.output, "test="));
  ASSERT_EQ(pids.count("child"), 1u);
  const pid_t test = std::stoi(pids.at("test"));
  const pid_t child = std::stoi(pids.at("child"));
  EXPECT_FALSE(gone(test));
  EXPECT_FALSE(gone(child));
  kill(killed.pid, SIGKILL);
  const int killStatus = finish(killed);
  EXPECT_TRUE(WIFSIGNALED(killStatus) && WTERMSIG(killStatus) == SIGKILL);
  EXPECT_TRUE(vn::test::waitUntil([&] { return gone(test) && gone(child); }, 10000))
      << "test " << test << " child " << child;
}

}  // namespace
