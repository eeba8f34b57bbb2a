#pragma once
// `openssl s_server` on a free loopback port with one of the test PKI's certificates and one TLS
// version; it answers an HTTP GET with its status page ("-www").

#include "proxy_peers.h"

#include <string>
#include <vector>

namespace vn::test::peers {

class OpensslServerPeer final : public ListeningPeer {
 public:
  // `certificate`: a name of TestPki ("localhost", "expired", ...); `version`: "1.2" or "1.3".
  OpensslServerPeer(std::string certificate, std::string version)
      : _certificate(std::move(certificate)), _version(std::move(version)) {}

 private:
  std::vector<std::string> command(uint16_t port) override;
  std::string _certificate;
  std::string _version;
};

}  // namespace vn::test::peers
