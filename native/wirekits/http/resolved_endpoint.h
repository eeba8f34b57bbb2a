#pragma once
// A socket address made from a host text and a port through resolve_host.

#include "plinth/socket_address.h"

#include <cstdint>
#include <string>

namespace http {

class ResolvedEndpoint {
public:
    // The first IPv4 address of the host; unset (family 0) when nothing answered.
    ResolvedEndpoint(const std::string& host, uint16_t port);

    const plinth::CSocketAddress& address() const { return m_address; }
    const std::string& ipText() const { return m_ipText; }
    const std::string& text() const { return m_text; }
    bool resolved() const { return m_address.ip().family() != plinth::kFamilyNone; }

private:
    plinth::CSocketAddress m_address;
    std::string m_ipText;
    std::string m_text;
};

} // namespace http
