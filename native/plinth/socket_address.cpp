#include "plinth/socket_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>
#include <cstring>

namespace plinth {

namespace {

uint16_t readPort(const std::string& text, std::size_t from)
{
    // Read as an unsigned number and kept in 16 bits.
    return static_cast<uint16_t>(std::strtoul(text.c_str() + from, nullptr, 10) & 0xFFFFu);
}

} // namespace

void CSocketAddress::SetHost(const std::string& text)
{
    hostname_ = text;
    literal_ = ip_.Parse(text);
    scopeId_ = 0;
}

bool CSocketAddress::FromString(const std::string& text)
{
    if (text.empty())
        return false;
    if (text.front() == '[') {
        const std::size_t close = text.rfind(']');
        if (close == std::string::npos)
            return false;
        const std::size_t colon = text.find(':', close);
        if (colon == std::string::npos)
            return false;
        port_ = readPort(text, colon + 1);
        SetHost(text.substr(1, close - 1));
        return true;
    }
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos)
        return false;
    port_ = readPort(text, colon + 1);
    SetHost(text.substr(0, colon));
    return true;
}

std::string CSocketAddress::HostText() const
{
    if (!hostname_.empty() && !literal_)
        return hostname_;
    if (ip_.family() == kFamilyIPv6)
        return "[" + ip_.ToString() + "]";
    return ip_.ToString();
}

std::string CSocketAddress::ToString() const
{
    return HostText() + ":" + std::to_string(port_);
}

void CSocketAddress::ToSockAddrIn(sockaddr_in* out) const
{
    if (!out)
        return;
    std::memset(out, 0, sizeof *out);
    if (ip_.family() != kFamilyIPv4)
        return;
    out->sin_family = AF_INET;
    out->sin_port = htons(port_);
    if (!ip_.IsAny())
        std::memcpy(&out->sin_addr, ip_.bytes(), 4);
}

int CSocketAddress::ToSockAddrStorage(sockaddr_storage* out) const
{
    if (!out)
        return 0;
    std::memset(out, 0, sizeof *out);
    if (ip_.family() == kFamilyIPv6) {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(out);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(port_);
        std::memcpy(&in6->sin6_addr, ip_.bytes(), 16);
        in6->sin6_scope_id = static_cast<uint32_t>(scopeId_);
        return static_cast<int>(sizeof(sockaddr_in6));
    }
    if (ip_.family() == kFamilyIPv4) {
        auto* in = reinterpret_cast<sockaddr_in*>(out);
        in->sin_family = AF_INET;
        in->sin_port = htons(port_);
        std::memcpy(&in->sin_addr, ip_.bytes(), 4);
        return static_cast<int>(sizeof(sockaddr_in));
    }
    return 0;
}

bool sockaddr_to_address(const sockaddr* address, CSocketAddress* out)
{
    if (!address || !out)
        return false;
    uint8_t bytes[16] = {};
    if (address->sa_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(address);
        std::memcpy(bytes, &in->sin_addr, 4);
        *out = CSocketAddress(CIPAddress(kFamilyIPv4, bytes), ntohs(in->sin_port));
        return true;
    }
    if (address->sa_family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(address);
        std::memcpy(bytes, &in6->sin6_addr, 16);
        *out = CSocketAddress(CIPAddress(kFamilyIPv6, bytes), ntohs(in6->sin6_port));
        out->setScopeId(static_cast<int32_t>(in6->sin6_scope_id));
        return true;
    }
    return false;
}

} // namespace plinth
