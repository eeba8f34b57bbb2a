#pragma once
// A host (name or literal address) with a port.

#include "plinth/ip_address.h"

#include <cstdint>
#include <string>

struct sockaddr;
struct sockaddr_in;
struct sockaddr_storage;

namespace plinth {

class CSocketAddress {
public:
    CSocketAddress() = default;
    CSocketAddress(const CIPAddress& ip, uint16_t port) : ip_(ip), port_(port) {}

    void SetHost(const std::string& text);
    // host:port or [IPv6 address]:port; false without a port separator
    // (and for an empty text).
    bool FromString(const std::string& text);
    std::string HostText() const;
    std::string ToString() const;
    uint16_t GetPort() const { return port_; }
    void SetPort(uint16_t port) { port_ = port; }

    void ToSockAddrIn(sockaddr_in* out) const;
    // Length of the filled system address: 16 IPv4, 28 IPv6, 0 otherwise.
    int ToSockAddrStorage(sockaddr_storage* out) const;

    const std::string& hostname() const { return hostname_; }
    const CIPAddress& ip() const { return ip_; }
    int32_t scopeId() const { return scopeId_; }
    void setScopeId(int32_t scopeId) { scopeId_ = scopeId; }
    bool literal() const { return literal_; }

private:
    std::string hostname_;
    CIPAddress ip_;
    uint16_t port_ = 0;
    int32_t scopeId_ = 0;
    bool literal_ = false;
};

bool sockaddr_to_address(const sockaddr* address, CSocketAddress* out);

} // namespace plinth
