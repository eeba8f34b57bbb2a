// A test that does what fork_server_test.cpp asks of it on its standard input, to show how a test
// forked from the resident copy of its shared program starts, sees its world and ends. Under ctest
// it is asked nothing.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <iostream>
#include <string>

namespace {

// As a library may set a variable before main: a forked test keeps it as an exec'd one would.
const bool kSetBeforeMain = setenv("VN_FORK_PROBE_BEFORE_MAIN", "kept", 1) == 0;

TEST(ForkProbe, DoesWhatItsInputAsks) {
  // A process of its own for every test: never more than one run here.
  static int runs = 0;
  ++runs;
  if (getenv("VN_FORK_PROBE") == nullptr) return;
  std::string mode;
  std::getline(std::cin, mode);
  char folder[4096] = "";
  char self[4096] = "";
  if (getcwd(folder, sizeof folder) == nullptr) folder[0] = '\0';
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  self[length > 0 ? length : 0] = '\0';
  const std::vector<std::string> arguments = ::testing::internal::GetArgvs();
  if (mode == "report") {
    const char* beforeMain = getenv("VN_FORK_PROBE_BEFORE_MAIN");
    printf("runs=%d pid=%d parent=%d folder=%s program=%s last=%s probe=%s before_main=%s\n", runs, getpid(),
           getppid(), folder, self, arguments.back().c_str(), getenv("VN_FORK_PROBE"),
           kSetBeforeMain && beforeMain != nullptr ? beforeMain : "-");
  } else if (mode == "exit") {
    fflush(stdout);
    _exit(3);
  } else if (mode == "abort") {
    abort();
  } else if (mode == "wait") {
    const pid_t child = fork();
    if (child == 0) {
      execlp("sleep", "sleep", "300", static_cast<char*>(nullptr));
      _exit(127);
    }
    printf("test=%d child=%d\n", getpid(), child);
    fflush(stdout);
    for (;;) pause();
  }
  fflush(stdout);
}

}  // namespace
