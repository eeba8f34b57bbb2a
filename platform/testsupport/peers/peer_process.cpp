/*
 * Runs server programs for tests and decides when they are up and when they are gone. start()
 * forks the server into its own group, enters that group in a process-wide ledger and forks a
 * watchdog that blocks on a pipe; stop() signals the group, reaps both children and clears the
 * ledger entry once the group is gone. Life is read from /proc, because members other than the
 * leader need not be children of this process. The leader's pid is dropped once reaped, while the
 * group number stays until stop().
 */
#include "peer_process.h"

#include "local_listeners.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

namespace vn::test::peers {

namespace {

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Only async-signal-safe calls from here on: the test process may have other threads.
[[noreturn]] void runWatchdog(int lifeline, pid_t group) {
  // Keep nothing of the parent open but the lifeline, so that no other watchdog waits on us.
  if (lifeline != 3) {
    ::dup2(lifeline, 3);
  }
  ::syscall(SYS_close_range, 4U, ~0U, 0U);
  ::signal(SIGINT, SIG_IGN);
  ::signal(SIGTERM, SIG_IGN);
  ::signal(SIGHUP, SIG_IGN);
  char byte = 0;
  // Nothing is written to the pipe, so read blocks until the last write end closes, which the
  // kernel also does when the test process dies, and then returns 0. A read interrupted by a
  // signal is tried again.
  while (::read(3, &byte, 1) != 0) {
    if (errno != EINTR) {
      break;
    }
  }
  ::kill(-group, SIGTERM);
  const timespec grace{1, 0};
  ::nanosleep(&grace, nullptr);
  ::kill(-group, SIGKILL);
  ::_exit(0);
}

// Groups started by this process and not yet seen ended. Checked once more at exit, so a server
// left running by any path fails the test run instead of outliving it.
class GroupLedger {
 public:
  void add(pid_t group) {
    std::lock_guard<std::mutex> lock(_mutex);
    _groups.insert(group);
  }
  void remove(pid_t group) {
    std::lock_guard<std::mutex> lock(_mutex);
    _groups.erase(group);
  }
  // Runs when the static ledger is destroyed at normal exit. Ending with _exit(3) replaces the
  // status of the run, so it fails even if its tests passed.
  ~GroupLedger() {
    bool leftover = false;
    for (const pid_t group : _groups) {
      if (liveGroupMembers(group).empty()) continue;
      std::fprintf(stderr, "[peer_process] [exit] server group %d was left running; ended now\n",
                   static_cast<int>(group));
      ::kill(-group, SIGKILL);
      leftover = true;
    }
    if (leftover) ::_exit(3);
  }

 private:
  std::mutex _mutex;
  std::set<pid_t> _groups;
};

GroupLedger& ledger() {
  static GroupLedger groups;
  return groups;
}

}  // namespace

PeerProcess::~PeerProcess() { stop(); }

bool PeerProcess::start(const std::vector<std::string>& argv, const std::string& workDir,
                        const std::string& logPath) {
  stop();
  if (argv.empty() || argv[0].empty()) {
    return false;
  }
  _logPath = logPath;
  // The pointer array is built before fork, because allocating in the child could hang on a heap
  // lock another thread held. It points into argv's strings, which must stay alive until the exec.
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv) {
    args.push_back(const_cast<char*>(arg.c_str()));
  }
  args.push_back(nullptr);
  // Append mode keeps the output of earlier starts. The dup2 copies made in the child do not
  // inherit close-on-exec, so only those reach the server.
  const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (log < 0 || nothing < 0) {
    if (log >= 0) ::close(log);
    if (nothing >= 0) ::close(nothing);
    return false;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setpgid(0, 0);
    ::signal(SIGPIPE, SIG_DFL);
    // The signal mask survives exec: a SIGTERM blocked in the calling thread would stay blocked in
    // the server, and stop() would have to wait for its SIGKILL.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::dup2(nothing, 0);
    ::dup2(log, 1);
    ::dup2(log, 2);
    // Failures after the fork appear only as exit code 126 (folder) or 127 (program); start()
    // still returns true and running() turns false soon after.
    if (!workDir.empty() && ::chdir(workDir.c_str()) != 0) {
      ::_exit(126);
    }
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(log);
  ::close(nothing);
  if (pid < 0) {
    return false;
  }
  // Both sides set the group, so that it exists before either goes on.
  ::setpgid(pid, pid);
  _pid = pid;
  _group = pid;
  ledger().add(pid);

  int pipeEnds[2];
  // The pipe is made after the server's fork, so the server holds no write end that would keep the
  // watchdog waiting. If the pipe or the watchdog cannot be made, the server still counts as
  // started.
  if (::pipe2(pipeEnds, O_CLOEXEC) == 0) {
    const pid_t watchdog = ::fork();
    if (watchdog == 0) {
      runWatchdog(pipeEnds[0], pid);
    }
    ::close(pipeEnds[0]);
    if (watchdog > 0) {
      _watchdog = watchdog;
      _lifeline = pipeEnds[1];
    } else {
      ::close(pipeEnds[1]);
    }
  }
  return true;
}

bool PeerProcess::running() {
  if (_pid <= 0) {
    return false;
  }
  int status = 0;
  // A reaped pid may be handed out again by the system, so _pid is cleared at once and stop() then
  // skips its own wait.
  const pid_t done = ::waitpid(_pid, &status, WNOHANG);
  if (done == _pid) {
    _pid = -1;
    return false;
  }
  return true;
}

bool PeerProcess::stop(int graceMs) {
  if (_group <= 0) {
    return true;
  }
  ::kill(-_group, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMs);
  while (std::chrono::steady_clock::now() < deadline && !liveGroupMembers(_group).empty()) {
    // Called for its side effect of reaping the leader as soon as it ends.
    running();
    sleepMs(10);
  }
  if (!liveGroupMembers(_group).empty()) {
    ::kill(-_group, SIGKILL);
  }
  if (_pid > 0) {
    ::waitpid(_pid, nullptr, 0);
    _pid = -1;
  }
  bool gone = false;
  // SIGKILL does not act instantly: the group gets up to 300 rounds of 10 ms, about 3 s, to
  // disappear from /proc.
  for (int round = 0; round < 300 && !gone; ++round) {
    gone = liveGroupMembers(_group).empty();
    if (!gone) sleepMs(10);
  }
  // The group is ended already: the watchdog must not signal a group number the system may hand
  // out again.
  if (_watchdog > 0) {
    ::kill(_watchdog, SIGKILL);
    ::waitpid(_watchdog, nullptr, 0);
    _watchdog = -1;
  }
  if (_lifeline >= 0) {
    ::close(_lifeline);
    _lifeline = -1;
  }
  if (gone) {
    ledger().remove(_group);
  } else {
    std::fprintf(stderr, "[peer_process] [stop] process group %d still has live members\n", static_cast<int>(_group));
  }
  _group = 0;
  return gone;
}

int runToEnd(const std::vector<std::string>& argv, const std::string& workDir, const std::string& logPath,
             int timeoutMs) {
  PeerProcess process;
  if (!process.start(argv, workDir, logPath)) return -1;
  const pid_t pid = process.pid();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  int status = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    // Waits on the pid directly, because running() would reap the program and lose its exit
    // status.
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      process.forget();
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    sleepMs(5);
  }
  // Time ran out: the destructor of `process` stops the group on return.
  return -1;
}

void PeerProcess::forget() {
  // Clearing _pid first keeps stop() from waiting for a pid that is already reaped.
  _pid = -1;
  stop();
}

std::string PeerProcess::log() const { return readText(_logPath); }

std::vector<pid_t> liveGroupMembers(pid_t group) {
  std::vector<pid_t> members;
  if (group <= 0) {
    return members;
  }
  DIR* proc = ::opendir("/proc");
  if (!proc) {
    return members;
  }
  while (dirent* entry = ::readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (pid <= 0 || *end != '\0') continue;
    const std::string stat = readText("/proc/" + std::string(entry->d_name) + "/stat");
    // "pid (comm) state ppid pgrp ...": the name may hold blanks and parentheses.
    const std::size_t close = stat.rfind(')');
    // A process that ended since readdir gives an empty text and is skipped here.
    if (close == std::string::npos) continue;
    // For example "42 (a) b) S 1 40 ..." is cut after its last parenthesis, leaving state S,
    // parent 1 and group 40.
    std::istringstream fields(stat.substr(close + 1));
    char state = 0;
    long parent = 0;
    long processGroup = 0;
    if (!(fields >> state >> parent >> processGroup)) continue;
    if (processGroup == group && state != 'Z' && state != 'X') {
      members.push_back(static_cast<pid_t>(pid));
    }
  }
  ::closedir(proc);
  return members;
}

uint16_t freeLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  uint16_t port = 0;
  // Port 0 in the zeroed address lets the system choose, and getsockname reads the choice back. A
  // result of 0 means failure.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  ::close(fd);
  return port;
}

bool canConnect(uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

bool groupListensOn(pid_t group, uint16_t port) {
  const std::set<std::string> sockets = local_listeners::socketsListeningOn(port);
  if (sockets.empty()) return false;
  for (const pid_t member : liveGroupMembers(group)) {
    if (local_listeners::holdsOneOf(member, sockets)) return true;
  }
  return false;
}

bool waitReady(PeerProcess& process, const std::function<bool()>& ready, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    // A leader that ends counts as failure at once, so servers must run in the foreground instead
    // of forking and letting the leader exit.
    if (!process.running()) return false;
    if (ready()) return true;
    sleepMs(10);
  }
  return false;
}

bool waitListening(PeerProcess& process, uint16_t port, int timeoutMs) {
  // The group is checked first, so no connection is tried until the group itself listens.
  return waitReady(process, [&process, port] { return groupListensOn(process.group(), port) && canConnect(port); },
                   timeoutMs);
}

std::string findProgram(const std::vector<std::string>& candidates) {
  for (const std::string& path : candidates) {
    if (::access(path.c_str(), X_OK) == 0) return path;
  }
  return {};
}

bool writeText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string makeTempFolder(const std::string& prefix) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "XXXXXX";
  if (!::mkdtemp(pattern.data())) return {};
  return pattern;
}

void removeTree(const std::string& path) {
  std::error_code ignored;
  // The error_code overload reports a failed removal instead of throwing, which matters in the
  // destructors that call this.
  if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

}  // namespace vn::test::peers
