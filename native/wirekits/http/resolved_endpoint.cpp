/*
 * Resolves the host once, at construction, and keeps the socket address and its texts; only the
 * first address of an IPv4 entry is taken, and otherwise the address stays unset while the port is
 * still passed on.
 */
#include "http/resolved_endpoint.h"

#include "http/dns_resolve.h"

#include <netdb.h>
#include <sys/socket.h>

namespace http {

ResolvedEndpoint::ResolvedEndpoint(const std::string& host, uint16_t port)
{
    plinth::CIPAddress ip;
    const hostent* entry = resolve_host(host.c_str());
    if (entry && entry->h_addrtype == AF_INET && entry->h_length == 4 && entry->h_addr_list && entry->h_addr_list[0]) {
        uint8_t bytes[16] = {};
        for (int i = 0; i < 4; ++i)
            bytes[i] = static_cast<uint8_t>(entry->h_addr_list[0][i]);
        ip = plinth::CIPAddress(plinth::kFamilyIPv4, bytes);
    }
    m_address = plinth::CSocketAddress(ip, port);
    m_ipText = ip.ToString();
    m_text = m_address.ToString();
}

} // namespace http
