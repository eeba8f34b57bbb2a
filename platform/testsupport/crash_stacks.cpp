#include "crash_stacks.h"

#include <errno.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <string>

extern char** environ;

namespace vn::test {
namespace {

constexpr int kSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
// gdb reads the symbols of the program and its sixty-odd libraries first, a second or two; one
// that hangs must not keep the test from ending as it would have.
constexpr int kGdbSeconds = 60;
constexpr size_t kFrames = 128;

// All the handler reads is made here at install: after a heap corruption (the case this is for)
// it may not allocate.
struct Prepared {
  pid_t pid = 0;
  char pid_text[24] = "";
  char gdb[4096] = "";
  char* gdb_args[16] = {};
  void* frames[kFrames] = {};
};

Prepared prepared;
// The thread that prints; 0 while none does.
std::atomic<long> printing{0};
// Room for the handler when the main thread's stack ran out (a runaway recursion).
alignas(16) char alternate_stack[64 * 1024];

void writeText(const char* text) {
  size_t left = strlen(text);
  while (left > 0) {
    const ssize_t written = write(STDERR_FILENO, text, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text += written;
    left -= static_cast<size_t>(written);
  }
}

const char* nameOf(int number) {
  switch (number) {
    case SIGABRT: return "SIGABRT";
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    default: return "a signal";
  }
}

double secondsSince(const timespec& start) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec - start.tv_sec) + static_cast<double>(now.tv_nsec - start.tv_nsec) / 1e9;
}

// True when gdb attached and printed the stacks.
bool printByGdb() {
  if (prepared.gdb[0] == '\0') return false;
  // A restricted ptrace scope lets only an ancestor attach; gdb is a child.
  prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
  // A test's ignored SIGCHLD, or a handler that reaps every child, would take gdb's status.
  struct sigaction plain{};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  sigaction(SIGCHLD, &plain, nullptr);
  // Not the C library's fork: it takes the allocator's locks, which a crash inside the allocator
  // may hold, and runs the fork handlers of every library.
  const long child = syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0);
  if (child < 0) return false;
  if (child == 0) {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    const int null = open("/dev/null", O_RDONLY);
    if (null >= 0) dup2(null, STDIN_FILENO);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    execve(prepared.gdb, prepared.gdb_args, environ);
    _exit(127);
  }
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  int status = 0;
  for (;;) {
    const pid_t ended = waitpid(static_cast<pid_t>(child), &status, WNOHANG);
    if (ended == child) break;
    if (ended < 0 && errno != EINTR) return false;
    if (secondsSince(start) >= kGdbSeconds) {
      kill(static_cast<pid_t>(child), SIGKILL);
      waitpid(static_cast<pid_t>(child), &status, 0);
      writeText("*** gdb did not finish within 60 s\n");
      return false;
    }
    const timespec pause{0, 10 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
  // The last command, detach, fails when gdb could not attach.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void onCrash(int number, siginfo_t*, void*) {
  const long self = syscall(SYS_gettid);
  long expected = 0;
  if (getpid() == prepared.pid) {
    if (printing.compare_exchange_strong(expected, self)) {
      writeText("\n*** ");
      writeText(nameOf(number));
      writeText(" in test process ");
      writeText(prepared.pid_text);
      writeText(": the stacks of its threads follow\n");
      if (!printByGdb()) {
        writeText("*** no stacks from gdb; the crashing thread's own:\n");
        const int count = backtrace(prepared.frames, static_cast<int>(kFrames));
        backtrace_symbols_fd(prepared.frames, count, STDERR_FILENO);
      }
      writeText("*** end of the stacks\n");
    } else if (expected != self) {
      // Another thread crashed first and ends the process once its stacks are out; this one's
      // own is among them.
      timespec start{};
      clock_gettime(CLOCK_MONOTONIC, &start);
      while (secondsSince(start) < kGdbSeconds + 10) {
        const timespec pause{0, 100 * 1000 * 1000};
        nanosleep(&pause, nullptr);
      }
    }
  }
  // Dies as it would have without this handler, so that its status and ctest's verdict are the same.
  struct sigaction plain{};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  sigaction(number, &plain, nullptr);
  raise(number);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, number);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
}

// gdb's full path, looked up now: no search of PATH in the handler.
std::string findOnPath(const char* name) {
  const char* path = getenv("PATH");
  std::string folders = path != nullptr ? path : "/usr/bin:/bin";
  size_t at = 0;
  while (at <= folders.size()) {
    const size_t end = folders.find(':', at);
    const std::string folder = folders.substr(at, end == std::string::npos ? std::string::npos : end - at);
    const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return {};
}

}  // namespace

void printStacksOnCrash(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (strncmp(argv[i], "--gtest_internal_run_death_test", 31) == 0) return;
  }
  const char* wanted = getenv("VN_TEST_CRASH_STACKS");
  if (wanted != nullptr && strcmp(wanted, "0") == 0) return;

  prepared.pid = getpid();
  snprintf(prepared.pid_text, sizeof prepared.pid_text, "%d", static_cast<int>(prepared.pid));
  const std::string gdb = findOnPath("gdb");
  if (!gdb.empty() && gdb.size() < sizeof prepared.gdb) {
    memcpy(prepared.gdb, gdb.c_str(), gdb.size() + 1);
    static char batch[] = "-batch";
    static char noInit[] = "-nx";
    static char initially[] = "-iex";
    // Not a look-up on the network for debugging symbols; no line for each thread it meets; a
    // runaway recursion's frames cut short.
    static char noDebuginfod[] = "set debuginfod enabled off";
    static char quietThreads[] = "set print thread-events off";
    static char frameLimit[] = "set backtrace limit 300";
    static char attach[] = "-p";
    static char command[] = "-ex";
    static char allStacks[] = "thread apply all bt";
    static char detach[] = "detach";
    char* args[] = {prepared.gdb, batch,      noInit,   initially, noDebuginfod,      initially,
                    quietThreads, initially,  frameLimit, attach,  prepared.pid_text, command,
                    allStacks,    command,    detach,   nullptr};
    static_assert(sizeof args <= sizeof prepared.gdb_args);
    memcpy(prepared.gdb_args, args, sizeof args);
  }
  // The first call loads the unwinder, which allocates: done here, not after a crash.
  void* frame[1];
  backtrace(frame, 1);

  // Only this thread's: each thread needs its own, and the others are the test's.
  stack_t current{};
  if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
    stack_t own{};
    own.ss_sp = alternate_stack;
    own.ss_size = sizeof alternate_stack;
    sigaltstack(&own, nullptr);
  }

  struct sigaction action{};
  action.sa_sigaction = onCrash;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (const int number : kSignals) {
    struct sigaction before{};
    // A handler already there (a sanitizer's, which reports more) stays.
    if (sigaction(number, nullptr, &before) != 0 || (before.sa_flags & SA_SIGINFO) != 0 ||
        before.sa_handler != SIG_DFL) {
      continue;
    }
    sigaction(number, &action, nullptr);
  }
}

}  // namespace vn::test
