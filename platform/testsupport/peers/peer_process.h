#pragma once
// A server program that a test runs as its peer: started in a process group of its own with its
// output in files, and always ended with its whole group. A watchdog process ends the group when
// the test process dies without stopping it (a crash, an abort, a time-out kill), so no server
// outlives the run.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vn::test::peers {

class PeerProcess {
 public:
  PeerProcess() = default;
  ~PeerProcess();
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  // Starts argv[0] (an absolute path) in `workDir` with standard output and error going to
  // `logPath`; standard input reads nothing. False when it cannot be started.
  bool start(const std::vector<std::string>& argv, const std::string& workDir, const std::string& logPath);
  // Ends the group: SIGTERM, then SIGKILL after `graceMs`; reaps the leader. True when no live
  // member of the group is left afterwards.
  bool stop(int graceMs = 3000);
  // The leader has not ended.
  bool running();

  pid_t pid() const { return _pid; }
  // The process group (the leader's pid); 0 before the first start.
  pid_t group() const { return _group; }
  const std::string& logPath() const { return _logPath; }
  std::string log() const;
  // The leader was reaped by the caller: ends what is left of the group without waiting for it.
  void forget();

 private:
  pid_t _pid = -1;
  pid_t _group = 0;
  pid_t _watchdog = -1;
  int _lifeline = -1;  // its closing tells the watchdog that the test process is gone
  std::string _logPath;
};

// Runs a program to its end (its group killed after `timeoutMs`); its exit code, -1 when it
// could not run or was killed.
int runToEnd(const std::vector<std::string>& argv, const std::string& workDir, const std::string& logPath,
             int timeoutMs = 30000);

// Live (not zombie) processes of the group, read from /proc.
std::vector<pid_t> liveGroupMembers(pid_t group);

// A port on 127.0.0.1 that was free a moment ago; servers that are told their port take it, and
// the fixtures retry with another port when the server could not bind it.
uint16_t freeLoopbackPort();
// A TCP connection to 127.0.0.1:port can be opened.
bool canConnect(uint16_t port);
// A member of the process group holds a socket listening on the port. A port probed free can be
// taken by another test's server before this one binds it; connecting to it then proves nothing.
bool groupListensOn(pid_t group, uint16_t port);
// Waits until `ready` holds or the process ended or the time passed.
bool waitReady(PeerProcess& process, const std::function<bool()>& ready, int timeoutMs);
// Waits until the process's own group listens on the port (see groupListensOn).
bool waitListening(PeerProcess& process, uint16_t port, int timeoutMs);

// The program's path: the first of `candidates` that can be run, else "".
std::string findProgram(const std::vector<std::string>& candidates);
// Reads and writes whole files; false/"" on failure.
bool writeText(const std::string& path, const std::string& text);
std::string readText(const std::string& path);
// A fresh folder under $TMPDIR (else /tmp) whose name starts with `prefix`; "" on failure.
std::string makeTempFolder(const std::string& prefix);
void removeTree(const std::string& path);

}  // namespace vn::test::peers
