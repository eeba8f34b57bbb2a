/*
 * Builds, once per process, a throwaway set of keys and certificates that the peers and their
 * tests share as files in one temporary folder. The constructor makes both authorities first,
 * because each server certificate is signed with files they wrote. A failed step throws, so a
 * caller of instance() gets the whole set or an exception.
 */
#include "test_pki.h"

#include "peer_process.h"
#include "test_certificates.h"

#include <stdexcept>

namespace vn::test::peers {

std::string opensslProgram() { return findProgram({"/usr/bin/openssl", "/usr/local/bin/openssl"}); }

const TestPki& TestPki::instance() {
  // A constructor that throws leaves the static unset, so the next call tries again.
  static const TestPki pki;
  return pki;
}

TestPki::TestPki() : _folder(makeTempFolder("vn-test-pki-")) {
  if (_folder.empty()) {
    throw std::runtime_error("test PKI: no temporary folder");
  }
  const auto check = [](const std::string& why) {
    if (!why.empty()) throw std::runtime_error("test PKI: " + why);
  };
  const auto authority = [&](const std::string& name, const std::string& commonName) {
    check(test_certificates::makeAuthority(file(name + ".key"), file(name + ".pem"), commonName, 30));
  };
  // Signed by `ca`; a negative number of days gives a certificate that expired on issue.
  const auto server = [&](const std::string& name, const std::string& names, const std::string& ca, int days) {
    const std::string commonName = names.substr(names.find(':') + 1, names.find(',') - names.find(':') - 1);
    check(test_certificates::makeServer(file(name + ".key"), file(name + ".pem"), commonName, names,
                                        file(ca + ".key"), file(ca + ".pem"), days));
  };
  authority("ca", "Vornic Interop Test Authority");
  authority("unknown-ca", "Untrusted Test Authority");
  server("localhost", "DNS:localhost,IP:127.0.0.1", "ca", 30);
  server("expired", "DNS:localhost,IP:127.0.0.1", "ca", -1);
  server("othername", "DNS:other.invalid", "ca", 30);
  server("stranger", "DNS:localhost,IP:127.0.0.1", "unknown-ca", 30);
  check(test_certificates::writeDer(file("ca.pem"), file("ca.der")));
}

TestPki::~TestPki() { removeTree(_folder); }

std::string TestPki::caPemText() const { return readText(caPem()); }

std::vector<unsigned char> TestPki::caDer() const {
  const std::string bytes = readText(file("ca.der"));
  return {bytes.begin(), bytes.end()};
}

}  // namespace vn::test::peers
