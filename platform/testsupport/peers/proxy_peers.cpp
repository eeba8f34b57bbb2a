/*
 * Starts small servers on probed ports through one shared retry loop. ListeningPeer::start picks a
 * port, asks the derived class for a command line, runs it and waits until its group listens. The
 * configuration holds the port, so command() writes it afresh on each attempt.
 */
#include "proxy_peers.h"

#include <unistd.h>

#include <sstream>

namespace vn::test::peers {

ListeningPeer::ListeningPeer() : _folder(makeTempFolder("vn-peer-")) {}

ListeningPeer::~ListeningPeer() {
  // The server is stopped first, since it may still be writing into the folder.
  _process.stop();
  removeTree(_folder);
}

bool ListeningPeer::start() {
  if (_folder.empty()) return false;
  for (int attempt = 0; attempt < 5; ++attempt) {
    const uint16_t port = freeLoopbackPort();
    if (port == 0) continue;
    const std::vector<std::string> argv = command(port);
    // An empty command means a missing program or an unwritten configuration, which another port
    // would not cure.
    if (argv.empty() || argv[0].empty()) return false;
    if (!_process.start(argv, _folder, _folder + "/stdout.log")) return false;
    if (waitListening(_process, port, 10000)) {
      _port = port;
      return true;
    }
    _process.stop();
  }
  return false;
}

std::string TinyproxyPeer::program() { return findProgram({"/usr/bin/tinyproxy", "/usr/sbin/tinyproxy"}); }

std::vector<std::string> TinyproxyPeer::command(uint16_t port) {
  std::ostringstream c;
  c << "Port " << port << "\nListen 127.0.0.1\nTimeout 30\n"
    << "LogFile \"" << _folder << "/tinyproxy.log\"\nLogLevel Info\nMaxClients 64\nAllow 127.0.0.1\n";
  if (!_user.empty()) c << "BasicAuth " << _user << " " << _password << "\n";
  const std::string conf = _folder + "/tinyproxy.conf";
  if (!writeText(conf, c.str())) return {};
  // "-d" keeps tinyproxy in the foreground; waitListening gives up as soon as the leader exits.
  return {program(), "-d", "-c", conf};
}

std::string TinyproxyPeer::log() const { return readText(_folder + "/tinyproxy.log"); }

std::string MicrosocksPeer::program() { return findProgram({"/usr/bin/microsocks", "/usr/sbin/microsocks"}); }

std::vector<std::string> MicrosocksPeer::command(uint16_t port) {
  std::vector<std::string> argv{program(), "-i", "127.0.0.1", "-p", std::to_string(port)};
  if (!_user.empty()) {
    argv.insert(argv.end(), {"-u", _user, "-P", _password});
  }
  return argv;
}

std::string DantePeer::program() { return findProgram({"/usr/sbin/danted", "/usr/bin/danted"}); }

std::vector<std::string> DantePeer::command(uint16_t port) {
  std::ostringstream c;
  c << "logoutput: " << _folder << "/danted.log\n"
    << "internal: 127.0.0.1 port = " << port << "\nexternal: 127.0.0.1\n"
    << "clientmethod: none\nsocksmethod: none\n";
  // As root the server changes to these users for some steps; as anyone else it keeps its own.
  if (::geteuid() == 0) c << "user.privileged: root\nuser.unprivileged: root\n";
  c << "client pass { from: 127.0.0.0/8 to: 0.0.0.0/0 }\n"
    << "socks pass { from: 127.0.0.0/8 to: 127.0.0.0/8 command: connect }\n";
  const std::string conf = _folder + "/danted.conf";
  if (!writeText(conf, c.str())) return {};
  return {program(), "-f", conf, "-p", _folder + "/danted.pid", "-N", "1"};
}

std::string DantePeer::log() const { return readText(_folder + "/danted.log"); }

}  // namespace vn::test::peers
