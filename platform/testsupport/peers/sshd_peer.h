#pragma once
// The system's OpenSSH server as an SSH peer on a free loopback port, for interop tests. It runs
// inside a mount namespace of its own (unshare --mount), so the machine is left untouched: a tmpfs
// on /run holds its privilege-separation folder, and copies of /etc/passwd and /etc/shadow bound
// over the originals add the account "vn-ssh-test" with a known password. Its configuration,
// host key, pid file and log all live in the peer's folder. It needs root; `available()` says
// whether this run can start it and `unavailableReason()` why not.
//   vn::test::peers::SshdPeer sshd;
//   if (!sshd.available()) GTEST_SKIP() << sshd.unavailableReason();
//   ASSERT_TRUE(sshd.start());
//   connect to 127.0.0.1:sshd.port() as SshdPeer::kUser / SshdPeer::kPassword

#include "peer_process.h"

#include <cstdint>
#include <string>

namespace vn::test::peers {

class SshdPeer {
 public:
  static constexpr const char* kUser = "vn-ssh-test";
  static constexpr const char* kPassword = "vn test pw 7";

  SshdPeer();
  ~SshdPeer();
  SshdPeer(const SshdPeer&) = delete;
  SshdPeer& operator=(const SshdPeer&) = delete;

  static bool available();
  // "sshd interop needs root (unshare)" or what else is missing.
  static std::string unavailableReason();

  bool start();
  bool stop() { return _process.stop(); }
  // Makes a new host key; the next start serves it.
  bool replaceHostKey();

  uint16_t port() const { return _port; }
  const std::string& folder() const { return _folder; }
  // The test account's home folder, writable by it.
  std::string home() const { return _folder + "/home"; }
  // The server's own log (LogLevel VERBOSE).
  std::string log() const;
  PeerProcess& process() { return _process; }

 private:
  bool _prepare();

  std::string _folder;
  bool _prepared = false;
  uint16_t _port = 0;
  PeerProcess _process;
};

}  // namespace vn::test::peers
