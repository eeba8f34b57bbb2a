#include "tidestream/socks_proxy_connectors.h"

#include "tidestream/host_lookup.h"

#include "plinth/ip_address.h"

#include <algorithm>
#include <cstdlib>

namespace tidestream {

namespace {

// host and the decimal port after the first ':'; false without one.
bool splitTarget(const std::string& target, std::string& host, uint16_t& port)
{
    const std::size_t colon = target.find(':');
    if (colon == std::string::npos)
        return false;
    host = target.substr(0, colon);
    port = static_cast<uint16_t>(std::strtol(target.c_str() + colon + 1, nullptr, 10));
    return true;
}

bool dottedIPv4(const std::string& text, uint8_t out[4])
{
    uint8_t bytes[16] = {};
    if (plinth::ip_from_string(plinth::kFamilyIPv4, text.c_str(), bytes) != 1)
        return false;
    std::copy(bytes, bytes + 4, out);
    return true;
}

const uint8_t* bufferBytes(plinth::IBuffer* buffer, uint32_t want)
{
    if (!buffer || buffer->GetLength() < want)
        return nullptr;
    return buffer->GetBuffer() + (buffer->GetLength() - want);
}

} // namespace

// ---- SOCKS4

std::string CSocks4ProxyConnector::RequestBytes()
{
    std::string target = TargetText();
    if (target.size() > 127)
        target.resize(127);
    std::string host;
    uint16_t port = 0;
    if (!splitTarget(target, host, port))
        return {};
    uint8_t address[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    if (!dottedIPv4(host, address) && !lookup_ipv4(host, address))
        std::fill(address, address + 4, 0xFF);
    std::string request;
    request.push_back(0x04);
    request.push_back(0x01);
    request.push_back(static_cast<char>(port >> 8));
    request.push_back(static_cast<char>(port & 0xFF));
    request.append(reinterpret_cast<const char*>(address), 4);
    request.push_back(0x00);
    return request;
}

uint8_t CSocks4ProxyConnector::Handle(IBaseStream* /*stream*/, int32_t event, plinth::IBuffer* buffer,
                                      uint32_t length)
{
    switch (event) {
    case kEventConnected: {
        const std::string request = RequestBytes();
        if (request.empty()) {
            Refuse(kRequestRefused, kCloseBadAddress);
            break;
        }
        if (SendBytes(request.data(), request.size()))
            ReceiveExact(8);
        break;
    }
    case kEventRecvComplete: {
        const uint8_t* reply = bufferBytes(buffer, 8);
        if (!reply || reply[1] != 0x5A) {
            Refuse(kRequestRefused, kCloseProxyRefused);
            break;
        }
        Succeed();
        break;
    }
    case kEventClosed:
        ForwardClosed(length);
        break;
    default:
        break;
    }
    return 1;
}

// ---- SOCKS5

void CSocks5ProxyConnector::SetCredentials(const char* user, const char* password)
{
    std::lock_guard guard(m_lock);
    m_user = user ? user : "";
    m_password = password ? password : "";
}

std::string CSocks5ProxyConnector::ConnectRequest()
{
    std::string host;
    uint16_t port = 0;
    if (!splitTarget(TargetText(), host, port) || host.empty())
        return {};
    std::string request("\x05\x01\x00", 3);
    uint8_t address[4];
    if (dottedIPv4(host, address)) {
        request.push_back(0x01);
        request.append(reinterpret_cast<const char*>(address), 4);
    } else {
        // The length travels in one byte: a longer name cannot be asked for.
        if (host.size() > 255)
            return {};
        request.push_back(0x03);
        request.push_back(static_cast<char>(host.size()));
        request += host;
    }
    request.push_back(static_cast<char>(port >> 8));
    request.push_back(static_cast<char>(port & 0xFF));
    return request;
}

void CSocks5ProxyConnector::SendConnect()
{
    const std::string request = ConnectRequest();
    if (request.empty()) {
        Refuse(kConnectRefused, kCloseBadAddress);
        return;
    }
    {
        std::lock_guard guard(m_lock);
        m_step = kReplyHead;
    }
    if (SendBytes(request.data(), request.size()))
        ReceiveExact(4);
}

uint8_t CSocks5ProxyConnector::Handle(IBaseStream* /*stream*/, int32_t event, plinth::IBuffer* buffer,
                                      uint32_t length)
{
    switch (event) {
    case kEventConnected: {
        {
            std::lock_guard guard(m_lock);
            m_step = kMethodReply;
        }
        static const uint8_t kGreeting[4] = {0x05, 0x02, 0x00, 0x02};
        if (SendBytes(kGreeting, sizeof kGreeting))
            ReceiveExact(2);
        break;
    }
    case kEventRecvComplete:
        if (buffer)
            OnReply(buffer->GetBuffer(), buffer->GetLength());
        break;
    case kEventClosed:
        ForwardClosed(length);
        break;
    default:
        break;
    }
    return 1;
}

void CSocks5ProxyConnector::OnReply(const uint8_t* bytes, uint32_t count)
{
    int32_t step;
    {
        std::lock_guard guard(m_lock);
        step = m_step;
    }
    switch (step) {
    case kMethodReply: {
        if (count < 2 || bytes[0] != 0x05 || (bytes[1] != 0x00 && bytes[1] != 0x02)) {
            Refuse(kMethodRefused, kCloseSocks5MethodRefused);
            return;
        }
        if (bytes[1] == 0x00) {
            SendConnect();
            return;
        }
        std::string request(1, '\x01');
        {
            std::lock_guard guard(m_lock);
            const std::string user = m_user.substr(0, 255);
            const std::string password = m_password.substr(0, 255);
            request.push_back(static_cast<char>(user.size()));
            request += user;
            request.push_back(static_cast<char>(password.size()));
            request += password;
            m_step = kAuthReply;
        }
        if (SendBytes(request.data(), request.size()))
            ReceiveExact(2);
        return;
    }
    case kAuthReply:
        if (count < 2 || bytes[1] != 0x00) {
            Refuse(kRequestRefused, kCloseProxyRefused);
            return;
        }
        SendConnect();
        return;
    case kReplyHead: {
        // VER REP RSV ATYP; the bound address that follows is read by its type,
        // so a reply longer than the IPv4 form leaves no bytes in the tunnel.
        if (count < 4 || bytes[0] != 0x05 || bytes[1] != 0x00) {
            Refuse(kConnectRefused, kCloseSocks5ConnectRefused);
            return;
        }
        uint32_t rest = 0;
        int32_t next = kBoundAddress;
        if (bytes[3] == 0x01)
            rest = 4 + 2;
        else if (bytes[3] == 0x04)
            rest = 16 + 2;
        else if (bytes[3] == 0x03) {
            rest = 1;
            next = kDomainLength;
        } else {
            Refuse(kConnectRefused, kCloseSocks5ConnectRefused);
            return;
        }
        {
            std::lock_guard guard(m_lock);
            m_step = next;
        }
        ReceiveExact(rest);
        return;
    }
    case kDomainLength: {
        {
            std::lock_guard guard(m_lock);
            m_step = kBoundAddress;
        }
        ReceiveExact(static_cast<uint32_t>(bytes[count - 1]) + 2);
        return;
    }
    case kBoundAddress:
    default: {
        {
            std::lock_guard guard(m_lock);
            m_step = kMethodReply;
        }
        Succeed();
        return;
    }
    }
}

} // namespace tidestream
