#include "test_pki.h"

#include "peer_process.h"

#include <stdexcept>

namespace vn::test::peers {

namespace {

const char* const kCurve = "ec_paramgen_curve:prime256v1";

}  // namespace

std::string opensslProgram() { return findProgram({"/usr/bin/openssl", "/usr/local/bin/openssl"}); }

const TestPki& TestPki::instance() {
  static const TestPki pki;
  return pki;
}

TestPki::TestPki() : _folder(makeTempFolder("vn-test-pki-")) {
  const std::string openssl = opensslProgram();
  if (_folder.empty() || openssl.empty()) {
    throw std::runtime_error("test PKI: no temporary folder or no openssl command");
  }
  const std::string log = file("openssl.log");
  const auto run = [&](std::vector<std::string> args) {
    args.insert(args.begin(), openssl);
    if (runToEnd(args, _folder, log) != 0) {
      throw std::runtime_error("test PKI: openssl failed: " + readText(log));
    }
  };
  const auto authority = [&](const std::string& name, const std::string& subject) {
    run({"req", "-x509", "-newkey", "ec", "-pkeyopt", kCurve, "-nodes", "-keyout", name + ".key", "-out",
         name + ".pem", "-days", "30", "-subj", subject, "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
         "keyUsage=critical,keyCertSign,cRLSign"});
  };
  // Signed by `ca`; a negative number of days gives a certificate that expired on issue.
  const auto server = [&](const std::string& name, const std::string& names, const std::string& ca,
                          const std::string& days) {
    writeText(file(name + ".ext"), "subjectAltName=" + names +
                                       "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
    run({"req", "-newkey", "ec", "-pkeyopt", kCurve, "-nodes", "-keyout", name + ".key", "-out", name + ".csr",
         "-subj", "/CN=" + names.substr(names.find(':') + 1, names.find(',') - names.find(':') - 1)});
    run({"x509", "-req", "-in", name + ".csr", "-CA", ca + ".pem", "-CAkey", ca + ".key", "-CAcreateserial",
         "-out", name + ".pem", "-days", days, "-extfile", name + ".ext"});
  };
  authority("ca", "/CN=Vornic Interop Test Authority");
  authority("unknown-ca", "/CN=Untrusted Test Authority");
  server("localhost", "DNS:localhost,IP:127.0.0.1", "ca", "30");
  server("expired", "DNS:localhost,IP:127.0.0.1", "ca", "-1");
  server("othername", "DNS:other.invalid", "ca", "30");
  server("stranger", "DNS:localhost,IP:127.0.0.1", "unknown-ca", "30");
  run({"x509", "-in", "ca.pem", "-outform", "DER", "-out", "ca.der"});
}

TestPki::~TestPki() { removeTree(_folder); }

std::string TestPki::caPemText() const { return readText(caPem()); }

std::vector<unsigned char> TestPki::caDer() const {
  const std::string bytes = readText(file("ca.der"));
  return {bytes.begin(), bytes.end()};
}

}  // namespace vn::test::peers
