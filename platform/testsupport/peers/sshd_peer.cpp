/*
 * Runs sshd with an extra account that exists only inside a private mount namespace. _prepare()
 * does the work that does not depend on the port, once: host key, password hash, home folder,
 * extended account files and the script that mounts them. start() then writes a configuration per
 * port, runs the script under unshare and waits until the group listens, trying up to five ports.
 */
#include "sshd_peer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

namespace vn::test::peers {

namespace {

// Used as both user and group id. chown takes the number, so the account need not exist outside
// the namespace.
constexpr uid_t kSshdPeerUid = 64123;

std::string sshdPeerProgram() { return findProgram({"/usr/sbin/sshd"}); }

// The output of a short command, "" when it failed.
std::string sshdPeerCapture(const std::vector<std::string>& argv, const std::string& folder) {
  const std::string out = folder + "/capture.txt";
  if (runToEnd(argv, folder, out, 30000) != 0) return {};
  std::string text = readText(out);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

}  // namespace

SshdPeer::SshdPeer() : _folder(makeTempFolder("vn-sshd-")) {}

SshdPeer::~SshdPeer() {
  _process.stop();
  removeTree(_folder);
}

bool SshdPeer::available() { return unavailableReason().empty(); }

std::string SshdPeer::unavailableReason() {
  if (::geteuid() != 0) return "sshd interop needs root (unshare)";
  if (sshdPeerProgram().empty()) return "sshd interop needs the OpenSSH server (/usr/sbin/sshd)";
  if (findProgram({"/usr/bin/unshare"}).empty()) return "sshd interop needs root (unshare)";
  return {};
}

bool SshdPeer::replaceHostKey() {
  const std::string key = _folder + "/host_ed25519";
  // ssh-keygen asks before overwriting a key, and its standard input is /dev/null here, so the old
  // pair has to go first.
  std::filesystem::remove(key);
  std::filesystem::remove(key + ".pub");
  return runToEnd({findProgram({"/usr/bin/ssh-keygen"}), "-q", "-t", "ed25519", "-N", "", "-f", key}, _folder,
                  _folder + "/keygen.log") == 0;
}

bool SshdPeer::_prepare() {
  if (_prepared) return true;
  if (_folder.empty() || !available()) return false;
  if (!replaceHostKey()) return false;
  const std::string hash =
      sshdPeerCapture({findProgram({"/usr/bin/openssl"}), "passwd", "-6", "-salt", "vnsshpeer", kPassword}, _folder);
  // A missing openssl also ends here: its empty program name is refused by PeerProcess::start.
  if (hash.empty()) return false;
  // The test account walks through the peer's folder to its home; the secrets in it stay private.
  ::chmod(_folder.c_str(), 0711);
  std::filesystem::create_directories(home());
  if (::chown(home().c_str(), kSshdPeerUid, kSshdPeerUid) != 0) return false;
  ::chmod(home().c_str(), 0755);
  const std::string uid = std::to_string(kSshdPeerUid);
  std::string passwd = readText("/etc/passwd");
  std::string shadow = readText("/etc/shadow");
  if (passwd.empty() || shadow.empty()) return false;
  // Without a final newline the new entry would be glued to the last account's line and spoil
  // both.
  if (passwd.back() != '\n') passwd += '\n';
  if (shadow.back() != '\n') shadow += '\n';
  passwd += std::string(kUser) + ":x:" + uid + ":" + uid + "::" + home() + ":/bin/bash\n";
  shadow += std::string(kUser) + ":" + hash + ":19000:0:99999:7:::\n";
  if (!writeText(_folder + "/passwd", passwd) || !writeText(_folder + "/shadow", shadow)) return false;
  ::chmod((_folder + "/passwd").c_str(), 0644);
  ::chmod((_folder + "/shadow").c_str(), 0640);
  // The namespace's own /run and account files, then the server in the foreground.
  const std::string& d = _folder;
  // "set -e" stops at the first failed mount, so sshd does not start with the machine's own
  // account files. "exec" lets sshd take over the shell's pid and so remain the group leader that
  // running() watches. "-D" keeps it in the foreground, and "-e" sends its log to standard error,
  // which ends up in sshd.log.
  const std::string script = "set -e\nmount -t tmpfs -o mode=0755 tmpfs /run\nmkdir -m 0755 /run/sshd\n"
                             "mount --bind '" + d + "/passwd' /etc/passwd\nmount --bind '" + d +
                             "/shadow' /etc/shadow\nexec '" + sshdPeerProgram() + "' -D -e -f '" + d +
                             "/sshd_config'\n";
  if (!writeText(d + "/run.sh", script)) return false;
  // Set only at the end, so a failed step makes the next start() repeat the whole preparation.
  _prepared = true;
  return true;
}

bool SshdPeer::start() {
  if (!_prepare()) return false;
  for (int attempt = 0; attempt < 5; ++attempt) {
    // Stored before the server listens, so port() is meaningful only after start() has returned
    // true.
    _port = freeLoopbackPort();
    const std::string& d = _folder;
    std::ostringstream c;
    c << "ListenAddress 127.0.0.1:" << _port << "\n"
      << "HostKey " << d << "/host_ed25519\n"
      << "PidFile " << d << "/sshd.pid\n"
      << "UsePAM no\nPasswordAuthentication yes\nKbdInteractiveAuthentication no\n"
      << "PubkeyAuthentication no\nPermitRootLogin no\nAllowUsers " << kUser << "\n"
      << "AuthorizedKeysFile none\nStrictModes no\nPrintMotd no\nPrintLastLog no\nUseDNS no\n"
      << "LogLevel VERBOSE\nMaxAuthTries 6\nLoginGraceTime 30\n";
    if (!writeText(d + "/sshd_config", c.str())) return false;
    // Private propagation keeps the script's mounts from spreading back to the machine's own mount
    // table.
    if (!_process.start({findProgram({"/usr/bin/unshare"}), "--mount", "--propagation", "private", "/bin/sh",
                         d + "/run.sh"},
                        d, d + "/sshd.log")) {
      return false;
    }
    if (waitListening(_process, _port, 10000)) return true;
    _process.stop();
  }
  return false;
}

std::string SshdPeer::log() const { return readText(_folder + "/sshd.log"); }

}  // namespace vn::test::peers
