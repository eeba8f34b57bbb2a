#pragma once
// The proxies the network clients are tried against, each on a free loopback port with its
// configuration and log in a folder of its own:
//   TinyproxyPeer   HTTP CONNECT (and plain forwarding), optionally with Basic credentials
//   MicrosocksPeer  SOCKS5, optionally with user name and password
//   DantePeer       SOCKS4 (and SOCKS5 without authentication)

#include "peer_process.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vn::test::peers {

// A server program told its port on the command line or in its configuration.
class ListeningPeer {
 public:
  virtual ~ListeningPeer();
  ListeningPeer(const ListeningPeer&) = delete;
  ListeningPeer& operator=(const ListeningPeer&) = delete;

  // False when the program is missing or does not listen within 10 s (five ports tried).
  bool start();
  bool stop() { return _process.stop(); }
  uint16_t port() const { return _port; }
  const std::string& folder() const { return _folder; }
  PeerProcess& process() { return _process; }
  // The server's own log file, else what it printed.
  virtual std::string log() const { return _process.log(); }

 protected:
  ListeningPeer();
  // The command line for `port`; writes the configuration it needs.
  virtual std::vector<std::string> command(uint16_t port) = 0;

  std::string _folder;

 private:
  uint16_t _port = 0;
  PeerProcess _process;
};

class TinyproxyPeer final : public ListeningPeer {
 public:
  // Empty user: no credentials asked.
  explicit TinyproxyPeer(std::string user = {}, std::string password = {})
      : _user(std::move(user)), _password(std::move(password)) {}
  std::string log() const override;
  static std::string program();

 private:
  std::vector<std::string> command(uint16_t port) override;
  std::string _user;
  std::string _password;
};

class MicrosocksPeer final : public ListeningPeer {
 public:
  explicit MicrosocksPeer(std::string user = {}, std::string password = {})
      : _user(std::move(user)), _password(std::move(password)) {}
  static std::string program();

 private:
  std::vector<std::string> command(uint16_t port) override;
  std::string _user;
  std::string _password;
};

class DantePeer final : public ListeningPeer {
 public:
  std::string log() const override;
  static std::string program();

 private:
  std::vector<std::string> command(uint16_t port) override;
};

}  // namespace vn::test::peers
