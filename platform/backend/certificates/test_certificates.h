#pragma once

#include <string>

namespace vn::test_certificates {

// P-256 keys and SHA-256 certificates made in this process, written as PEM files (the key as
// unencrypted PKCS#8, readable by its owner only). Each returns an empty string when the files
// were written, else why not. A test made thousands of these a run, and starting the openssl
// program three times for each cost more than all else the certificates' users did.

// A root that signs servers: critical CA:TRUE, certificate and CRL signing.
std::string makeAuthority(const std::string& keyPath, const std::string& certPath, const std::string& commonName,
                          int days);

// A server certificate signed by the authority in `caKeyPath`/`caCertPath`: serverAuth, CA:FALSE
// and `altNames` as a subjectAltName line ("IP:127.0.0.1,DNS:localhost"). A negative number of
// days gives one that expired on issue.
std::string makeServer(const std::string& keyPath, const std::string& certPath, const std::string& commonName,
                       const std::string& altNames, const std::string& caKeyPath, const std::string& caCertPath,
                       int days);

// The certificate in `pemPath` again, DER encoded, in `derPath`.
std::string writeDer(const std::string& pemPath, const std::string& derPath);

}  // namespace vn::test_certificates
