#pragma once
// Self-signed publishers and detached signatures for peer-check tests.

#include <cstdint>
#include <memory>
#include <string>

namespace rpctest {

struct Publisher {
    std::string name;
    std::shared_ptr<void> key;   // EVP_PKEY
    std::shared_ptr<void> cert;  // X509
};

Publisher makePublisher(const std::string& commonName, uint64_t serial);
// Writes "<file>.p7s" signed by the publisher over the file's bytes.
bool signFile(const Publisher& publisher, const std::string& file);
// Appends the publisher's certificate to a PEM bundle.
bool addAnchor(const Publisher& publisher, const std::string& bundle);

} // namespace rpctest
