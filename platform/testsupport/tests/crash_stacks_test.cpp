// A test process that dies by a signal prints the stack of every thread to its standard error and
// still dies by that signal, whether it was started as its own program or forked from a resident
// copy of its shared program (VN_TEST_FORK=1): CI keeps only the log of a run.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Ended {
  int status = 0;
  std::string errors;
};

// The probe's launcher, as ctest starts it, crashing as `how` says, with `extra` in its environment.
Ended runProbe(const std::string& how, bool forked, const std::vector<std::string>& extra = {}) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    if (text.rfind("VN_TEST_FORK=", 0) == 0 || text.rfind("VN_TEST_CRASH_STACKS=", 0) == 0) continue;
    entries.push_back(text);
  }
  entries.push_back("VN_CRASH_PROBE=" + how);
  entries.push_back(std::string("VN_TEST_FORK=") + (forked ? "1" : "0"));
  for (const std::string& more : extra) {
    const std::string name = more.substr(0, more.find('=') + 1);
    for (std::string& entry : entries) {
      if (entry.rfind(name, 0) == 0) entry.clear();
    }
    entries.push_back(more);
  }
  std::vector<char*> environment;
  for (std::string& entry : entries) {
    if (!entry.empty()) environment.push_back(entry.data());
  }
  environment.push_back(nullptr);
  std::string program = VN_CRASH_PROBE_PROGRAM;
  std::string filter = "--gtest_filter=CrashProbe.CrashesAsAsked";
  char* arguments[] = {program.data(), filter.data(), nullptr};

  Ended ended;
  int errors[2];
  if (pipe2(errors, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "no pipe";
    return ended;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(errors[1], STDERR_FILENO);
    execve(program.c_str(), arguments, environment.data());
    _exit(127);
  }
  close(errors[1]);
  // gdb may keep the pipe open a little past the probe's end; a hang of either fails here.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd readable{errors[0], POLLIN, 0};
    if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0) {
      ADD_FAILURE() << "the probe did not end within 90 s";
      kill(pid, SIGKILL);
      break;
    }
    char buffer[4096];
    const ssize_t n = read(errors[0], buffer, sizeof buffer);
    if (n <= 0) break;
    ended.errors.append(buffer, static_cast<size_t>(n));
  }
  close(errors[0]);
  waitpid(pid, &ended.status, 0);
  return ended;
}

bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(CrashStacks, ATestThatDiesBySignalPrintsEveryThreadsStackAndStillDiesByIt) {
  struct Case {
    const char* how;
    bool forked;
    int signal;
    const char* crashing;
  };
  for (const Case& c : {Case{"abort", false, SIGABRT, "abortsOnPurpose"}, Case{"fault", false, SIGSEGV, "faultsOnPurpose"},
                        Case{"abort", true, SIGABRT, "abortsOnPurpose"}, Case{"fault", true, SIGSEGV, "faultsOnPurpose"},
                        Case{"heap", false, SIGABRT, "corruptsTheHeapOnPurpose"}}) {
    SCOPED_TRACE(std::string(c.how) + (c.forked ? " forked" : " started"));
    const Ended ended = runProbe(c.how, c.forked);
    EXPECT_TRUE(WIFSIGNALED(ended.status) && WTERMSIG(ended.status) == c.signal) << ended.status;
    EXPECT_TRUE(holds(ended.errors, c.crashing)) << ended.errors;
    EXPECT_TRUE(holds(ended.errors, "parkedWhileTheTestCrashes")) << ended.errors;
    // Both threads, down to the test that ran.
    EXPECT_TRUE(holds(ended.errors, "CrashProbe_CrashesAsAsked_Test::TestBody")) << ended.errors;
  }
}

TEST(CrashStacks, WithoutGdbTheCrashingThreadsOwnStackIsPrinted) {
  const Ended ended = runProbe("abort", false, {"PATH=/nonexistent"});
  EXPECT_TRUE(WIFSIGNALED(ended.status) && WTERMSIG(ended.status) == SIGABRT) << ended.status;
  EXPECT_TRUE(holds(ended.errors, "no stacks from gdb")) << ended.errors;
  EXPECT_TRUE(holds(ended.errors, "(abort+")) << ended.errors;
}

TEST(CrashStacks, TurnedOffTheCrashIsAsBefore) {
  const Ended ended = runProbe("fault", true, {"VN_TEST_CRASH_STACKS=0"});
  EXPECT_TRUE(WIFSIGNALED(ended.status) && WTERMSIG(ended.status) == SIGSEGV) << ended.status;
  EXPECT_FALSE(holds(ended.errors, "parkedWhileTheTestCrashes")) << ended.errors;
  EXPECT_FALSE(holds(ended.errors, "SIGSEGV")) << ended.errors;
}

}  // namespace
