#include "test_fork_server.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "test_fork_protocol.h"

namespace vn::test {
namespace {

namespace proto = fork_protocol;

// Long enough to serve the next test of the same program in a run, short enough that a finished
// run leaves nothing behind for long.
constexpr int kIdleSeconds = 20;
// The largest request: a folder and arguments are a few kilobytes.
constexpr uint64_t kMaxRequestBytes = 1 << 20;

struct Running {
  int connection = -1;
  pid_t pid = -1;
};

// Read before main too, when the arguments are not yet at hand.
bool startedToServe() {
  static const bool serving = [] {
    FILE* file = fopen("/proc/self/cmdline", "r");
    if (file == nullptr) return false;
    // The program's path comes first and may be long: room for a whole path and the flag.
    char line[4096 + 64] = "";
    const size_t length = fread(line, 1, sizeof line - 1, file);
    fclose(file);
    const size_t first = strnlen(line, length);
    return first + 1 < length && strncmp(line + first + 1, "--vn_test_fork_serve=", 21) == 0;
  }();
  return serving;
}

std::vector<void (*)()>& startsInEachTest() {
  static std::vector<void (*)()> starts;
  return starts;
}

const char* valueOf(const char* argument, const char* prefix) {
  const size_t length = strlen(prefix);
  return strncmp(argument, prefix, length) == 0 ? argument + length : nullptr;
}

bool singleThreaded() {
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return false;
  int count = 0;
  while (const dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] != '.') ++count;
  }
  closedir(tasks);
  return count == 1;
}

// A rebuilt program is a new file; this one then serves no more tests.
bool programReplaced() {
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return true;
  self[length] = '\0';
  return strstr(self, " (deleted)") != nullptr;
}

// As ctest ends a test that ran past its time: the process and everything it started.
void killTree(pid_t root) {
  std::vector<pid_t> tree{root};
  for (bool grew = true; grew;) {
    grew = false;
    DIR* processes = opendir("/proc");
    if (processes == nullptr) break;
    while (const dirent* entry = readdir(processes)) {
      char* end = nullptr;
      const long pid = strtol(entry->d_name, &end, 10);
      if (end == entry->d_name || *end != '\0') continue;
      char path[64];
      snprintf(path, sizeof path, "/proc/%ld/stat", pid);
      FILE* stat = fopen(path, "r");
      if (stat == nullptr) continue;
      char line[1024];
      const bool read = fgets(line, sizeof line, stat) != nullptr;
      fclose(stat);
      if (!read) continue;
      const char* close = strrchr(line, ')');
      long parent = 0;
      if (close == nullptr || sscanf(close + 2, "%*c %ld", &parent) != 1) continue;
      bool known = false;
      bool parentKnown = false;
      for (const pid_t member : tree) {
        known = known || member == pid;
        parentKnown = parentKnown || member == parent;
      }
      if (parentKnown && !known) {
        tree.push_back(static_cast<pid_t>(pid));
        grew = true;
      }
    }
    closedir(processes);
  }
  for (const pid_t member : tree) kill(member, SIGKILL);
}

// In the new test process: everything of the resident copy goes, the launcher's world comes.
void becomeTest(const proto::Request& request, std::vector<char>& strings, const int (&fds)[3], int& argc,
                char**& argv) {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  signal(SIGPIPE, SIG_DFL);
  signal(SIGCHLD, SIG_DFL);
  setpgid(0, 0);
  for (int i = 0; i < 3; ++i) {
    if (dup2(fds[i], i) < 0) _exit(126);
  }
  closefrom(3);

  std::vector<char*> pointers;
  for (size_t at = 0; at < strings.size(); at += strlen(strings.data() + at) + 1) {
    pointers.push_back(strings.data() + at);
  }
  if (pointers.size() != 1 + static_cast<size_t>(request.argc)) _exit(126);
  umask(static_cast<mode_t>(request.umask));
  if (chdir(pointers[0]) != 0) {
    fprintf(stderr, "test fork: cannot enter %s: %s\n", pointers[0], strerror(errno));
    _exit(126);
  }
  // Lives as long as the process: main's argv points into it.
  auto** arguments = new char*[request.argc + 1];
  for (uint32_t i = 0; i < request.argc; ++i) arguments[i] = pointers[1 + i];
  arguments[request.argc] = nullptr;
  argc = static_cast<int>(request.argc);
  argv = arguments;
  (void)new std::vector<char>(std::move(strings));
  for (void (*start)() : startsInEachTest()) start();
}

}  // namespace

void inEachTestProcess(void (*start)()) {
  if (startedToServe()) {
    startsInEachTest().push_back(start);
  } else {
    start();
  }
}

void serveForksIfAsked(int& argc, char**& argv) {
  if (argc != 3) return;
  const char* socketPath = valueOf(argv[1], "--vn_test_fork_serve=");
  const char* readyText = valueOf(argv[2], "--vn_test_fork_ready=");
  if (socketPath == nullptr || readyText == nullptr) return;
  const int ready = atoi(readyText);
  const auto refuse = [&] {
    if (write(ready, "n", 1) < 0) {
      // The launcher reads the end of the pipe as a refusal too.
    }
    _exit(1);
  };
  // fork keeps only the calling thread: a thread started before main would be missing in every test.
  if (!singleThreaded()) refuse();

  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (strlen(socketPath) >= sizeof address.sun_path) refuse();
  strcpy(address.sun_path, socketPath);
  const int listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listening < 0 || bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listening, 64) != 0) {
    refuse();
  }
  struct stat bound{};
  stat(socketPath, &bound);

  sigset_t childSignals;
  sigemptyset(&childSignals);
  sigaddset(&childSignals, SIGCHLD);
  sigprocmask(SIG_BLOCK, &childSignals, nullptr);
  const int children = signalfd(-1, &childSignals, SFD_CLOEXEC | SFD_NONBLOCK);
  signal(SIGPIPE, SIG_IGN);
  if (children < 0) refuse();
  // The font configuration (reading and parsing its XML files) is a fifth of what is left of a
  // test's start once the libraries are loaded, and is the same for every test: read once here.
  // Through the loader, as this program reaches the font library only through Qt's.
  if (auto* initFonts = reinterpret_cast<int (*)()>(dlsym(RTLD_DEFAULT, "FcInit"))) initFonts();
  if (!singleThreaded()) refuse();
  if (write(ready, "y", 1) != 1) _exit(1);
  close(ready);

  std::vector<Running> running;
  time_t lastActive = time(nullptr);
  bool accepting = true;
  const auto leave = [&] {
    struct stat now{};
    if (stat(socketPath, &now) == 0 && now.st_ino == bound.st_ino && now.st_dev == bound.st_dev) {
      unlink(socketPath);
      // The launchers' lock beside it ("<key>.lock"): one taken meanwhile at worst starts a copy
      // that finds the name taken and refuses, and that launcher starts its test itself.
      std::string lock = socketPath;
      if (lock.size() > 5 && lock.compare(lock.size() - 5, 5, ".sock") == 0) {
        lock.replace(lock.size() - 5, 5, ".lock");
        unlink(lock.c_str());
      }
    }
    _exit(0);
  };

  for (;;) {
    std::vector<pollfd> watched;
    watched.push_back({accepting ? listening : -1, POLLIN, 0});
    watched.push_back({children, POLLIN, 0});
    for (const Running& test : running) watched.push_back({test.connection, POLLIN, 0});
    const int waited = poll(watched.data(), watched.size(), running.empty() ? 1000 : -1);
    if (waited < 0 && errno != EINTR) leave();
    if (running.empty() && (time(nullptr) - lastActive >= kIdleSeconds || !accepting)) leave();
    if (waited <= 0) continue;

    if ((watched[1].revents & POLLIN) != 0) {
      signalfd_siginfo info;
      while (read(children, &info, sizeof info) == sizeof info) {
      }
      int status = 0;
      pid_t ended;
      while ((ended = waitpid(-1, &status, WNOHANG)) > 0) {
        for (size_t i = 0; i < running.size(); ++i) {
          if (running[i].pid != ended) continue;
          if (running[i].connection >= 0) {
            const proto::Reply reply{static_cast<uint32_t>(proto::ReplyKind::ended), status};
            proto::writeAll(running[i].connection, &reply, sizeof reply);
            close(running[i].connection);
          }
          running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
          break;
        }
      }
      lastActive = time(nullptr);
    }

    for (size_t i = 2; i < watched.size(); ++i) {
      if (watched[i].revents == 0) continue;
      for (Running& test : running) {
        if (test.connection != watched[i].fd) continue;
        int32_t number = 0;
        if ((watched[i].revents & POLLIN) != 0 && recv(test.connection, &number, sizeof number, MSG_DONTWAIT) ==
                                                      static_cast<ssize_t>(sizeof number)) {
          if (number > 0 && number < NSIG) kill(-test.pid, number);
          break;
        }
        // The launcher is gone (ctest ended it at its time-out): so is its test.
        killTree(test.pid);
        close(test.connection);
        test.connection = -1;
        break;
      }
    }

    if (!accepting || (watched[0].revents & POLLIN) == 0) continue;
    const int connection = accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    lastActive = time(nullptr);
    ucred peer{};
    socklen_t peerSize = sizeof peer;
    const timeval limit{5, 0};
    setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    proto::Request request{};
    int fds[3];
    const bool received = proto::receiveHeader(connection, request, fds);
    const auto dropFds = [&] {
      for (const int fd : fds) {
        if (fd >= 0) close(fd);
      }
    };
    const bool sameUser = getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &peerSize) == 0 &&
                          peer.uid == getuid();
    std::vector<char> strings;
    bool ok = received && sameUser && request.bytes > 0 && request.bytes <= kMaxRequestBytes && request.argc > 0;
    if (ok) {
      strings.resize(request.bytes);
      ok = proto::readAll(connection, strings.data(), strings.size()) && strings.back() == '\0';
    }
    if (ok && programReplaced()) {
      ok = false;
      accepting = false;
    }
    if (!ok) {
      const proto::Reply reply{static_cast<uint32_t>(proto::ReplyKind::refused), 0};
      proto::writeAll(connection, &reply, sizeof reply);
      close(connection);
      dropFds();
      continue;
    }
    const timeval none{0, 0};
    setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &none, sizeof none);
    const pid_t pid = fork();
    if (pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      becomeTest(request, strings, fds, argc, argv);
      return;
    }
    dropFds();
    if (pid < 0) {
      const proto::Reply reply{static_cast<uint32_t>(proto::ReplyKind::refused), 0};
      proto::writeAll(connection, &reply, sizeof reply);
      close(connection);
      continue;
    }
    // Its group is its own from either side, so a signal passed on reaches the whole test at once.
    setpgid(pid, pid);
    const proto::Reply reply{static_cast<uint32_t>(proto::ReplyKind::started), pid};
    proto::writeAll(connection, &reply, sizeof reply);
    running.push_back({connection, pid});
  }
}

}  // namespace vn::test
