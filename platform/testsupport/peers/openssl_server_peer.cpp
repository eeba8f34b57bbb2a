/*
 * Builds the command that ListeningPeer::start runs for each port it tries; a version text other
 * than "1.3" selects TLS 1.2.
 */
#include "openssl_server_peer.h"

#include "test_pki.h"

namespace vn::test::peers {

std::vector<std::string> OpensslServerPeer::command(uint16_t port) {
  const TestPki& pki = TestPki::instance();
  return {opensslProgram(), "s_server", "-accept", "127.0.0.1:" + std::to_string(port), "-cert",
          pki.certificate(_certificate), "-key", pki.key(_certificate), _version == "1.3" ? "-tls1_3" : "-tls1_2",
          "-www", "-quiet"};
}

}  // namespace vn::test::peers
