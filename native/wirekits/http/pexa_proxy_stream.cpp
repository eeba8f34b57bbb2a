#include "http/pexa_stream.h"

#include "http/resolved_endpoint.h"

#include "plinth/base64.h"
#include "plinth/tick.h"

#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <cstdio>

namespace pexa {

namespace {

constexpr uint32_t kProxyWaitMs = 60000;
constexpr std::size_t kReplyLimit = 1024;

void put_port(std::string& out, uint32_t port)
{
    out.push_back(static_cast<char>((port >> 8) & 0xFF));
    out.push_back(static_cast<char>(port & 0xFF));
}

// The IPv4 address of a dotted text in network order; false for anything else.
bool ipv4_bytes(const std::string& text, std::string& out)
{
    in_addr address{};
    if (::inet_pton(AF_INET, text.c_str(), &address) != 1)
        return false;
    out.assign(reinterpret_cast<const char*>(&address), 4);
    return true;
}

std::string lower_text(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

int32_t proxy_exchange(istream* layer, const std::string& request, std::string& reply, bool untilHeadEnd)
{
    reply.clear();
    const int32_t sent = layer->write(request.data(), static_cast<int32_t>(request.size()));
    if (sent <= 0)
        return sent;
    const uint64_t deadline = plinth::tick_count() + kProxyWaitMs;
    do {
        const uint64_t now = plinth::tick_count();
        if (now >= deadline)
            return 0;
        const int ready = wait_readable(layer->socket(), static_cast<uint32_t>(deadline - now));
        if (ready <= 0)
            return ready;
        char buffer[kReplyLimit] = {};
        const int32_t got = layer->read(buffer, static_cast<int32_t>(kReplyLimit - reply.size()));
        if (got <= 0)
            return got;
        reply.append(buffer, static_cast<std::size_t>(got));
    } while (untilHeadEnd && reply.find("\r\n\r\n") == std::string::npos && reply.size() < kReplyLimit);
    return static_cast<int32_t>(reply.size());
}

proxy_layer::proxy_layer(istream* lower) : m_lower(lower)
{
    bottom = lower->bottom;
    lower->upper = this;
}

int32_t proxy_layer::fail(int32_t code)
{
    bottom->close(code);
    return -1;
}

int32_t proxy_layer::open_upper()
{
    return upper ? upper->open() : m_status;
}

http1proxy_stream::http1proxy_stream(istream* lower, const std::string& host, int32_t port, const std::string& user,
                                     const std::string& password)
    : proxy_layer(lower), m_port(port), m_user(user), m_password(password)
{
    m_host = host;
}

int32_t http1proxy_stream::open()
{
    std::printf("[http] send request ...\n");
    const std::string head = "CONNECT " + m_host + ":" + std::to_string(m_port) + " HTTP/1.0\r\n";
    std::string request = head;
    std::string printed = head;
    if (!m_user.empty() && !m_password.empty()) {
        const std::string pair = m_user + ":" + m_password;
        char encoded[200] = {};
        const std::size_t length = plinth::base64_encode(pair.data(), pair.size(), encoded, sizeof encoded - 1);
        request += "Proxy-Authorization: Basic " + std::string(encoded, length) + "\r\n";
        printed += "Proxy-Authorization: Basic \r\n";
    }
    request += "\r\n";
    printed += "\r\n";
    std::printf(">>>%s\n", printed.c_str());
    std::fflush(stdout);

    std::string reply;
    // The reply head may arrive in pieces; the tunnel exists only once it has ended.
    if (proxy_exchange(this, request, reply, true) <= 0)
        return fail(errno);
    std::printf("[http] parse response ...\n<<<%s\n", reply.c_str());
    std::fflush(stdout);
    if (reply.find("\r\n\r\n") == std::string::npos)
        return fail(0);
    const std::string lowered = lower_text(reply);
    const std::size_t lineEnd = lowered.find("\r\n");
    const std::string statusLine = lowered.substr(0, lineEnd);
    if (statusLine.find("http/1.0 200") != std::string::npos || statusLine.find("http/1.1 200") != std::string::npos ||
        statusLine.find("http/1.1 206") != std::string::npos)
        return open_upper();
    return fail(0);
}

socks4proxy_stream::socks4proxy_stream(istream* lower, const std::string& host, uint16_t port)
    : proxy_layer(lower), m_port(port)
{
    m_host = host;
}

int32_t socks4proxy_stream::open()
{
    // The proxy gets the address resolved on this side.
    const http::ResolvedEndpoint endpoint(m_host, m_port);
    std::string address;
    if (!ipv4_bytes(endpoint.ipText(), address))
        address.assign(4, '\xFF');
    std::string request("\x04\x01", 2);
    put_port(request, m_port);
    request += address;
    request.push_back('\0');
    std::string reply;
    if (proxy_exchange(this, request, reply) <= 0)
        return fail(errno);
    if (reply.size() >= 2 && static_cast<unsigned char>(reply[1]) == 0x5A)
        return open_upper();
    return fail(0);
}

socks5proxy_stream::socks5proxy_stream(istream* lower, const std::string& host, int32_t port, const std::string& extra,
                                       const std::string& user, const std::string& password)
    : proxy_layer(lower), m_port(port), m_extra(extra), m_user(user), m_password(password)
{
    m_host = host;
}

int32_t socks5proxy_stream::open()
{
    std::printf("[socks5]send request...\r\n");
    std::fflush(stdout);
    std::string reply;
    if (proxy_exchange(this, std::string("\x05\x02\x00\x02", 4), reply) <= 0)
        return fail(errno);
    std::printf("[socks5]auth...\r\n");
    std::fflush(stdout);
    const unsigned method = reply.size() >= 2 ? static_cast<unsigned char>(reply[1]) : 0xFF;
    if (reply.size() < 2 || reply[0] != 5 || (method != 0x00 && method != 0x02))
        return fail(0);
    if (method == 0x02) {
        // Each length field is one byte: longer credentials cannot be sent.
        if (m_user.size() > 255 || m_password.size() > 255)
            return fail(0);
        std::string auth(1, '\x01');
        auth.push_back(static_cast<char>(m_user.size()));
        auth += m_user;
        auth.push_back(static_cast<char>(m_password.size()));
        auth += m_password;
        if (proxy_exchange(this, auth, reply) <= 0)
            return fail(errno);
        std::printf("[socks5]auth res ...\r\n");
        std::fflush(stdout);
        if (reply.size() < 2 || reply[1] != 0)
            return fail(errno);
    }
    std::printf("[socks5]send ip and port ...\r\n");
    std::fflush(stdout);
    std::string request("\x05\x01\x00", 3);
    std::string address;
    if (ipv4_bytes(m_host, address)) {
        request.push_back('\x01');
        request += address;
    } else {
        if (m_host.size() > 255)
            return fail(0);
        request.push_back('\x03');
        request.push_back(static_cast<char>(m_host.size()));
        request += m_host;
    }
    put_port(request, static_cast<uint32_t>(m_port));
    if (proxy_exchange(this, request, reply) <= 0)
        return fail(errno);
    std::printf("[socks5]handshake end ...\r\n");
    std::fflush(stdout);
    if (reply.size() >= 2 && reply[0] == 5 && reply[1] == 0)
        return open_upper();
    return fail(errno);
}

plinth::CRefObj<istream> make_http1proxy_stream(istream* lower, const std::string& host, int32_t port,
                                                const std::string& user, const std::string& password)
{
    return plinth::CRefObj<istream>(new http1proxy_stream(lower, host, port, user, password));
}

plinth::CRefObj<istream> make_socks4proxy_stream(istream* lower, const std::string& host, uint16_t port)
{
    return plinth::CRefObj<istream>(new socks4proxy_stream(lower, host, port));
}

plinth::CRefObj<istream> make_socks5proxy_stream(istream* lower, const std::string& host, int32_t port,
                                                 const std::string& extra, const std::string& user,
                                                 const std::string& password)
{
    return plinth::CRefObj<istream>(new socks5proxy_stream(lower, host, port, extra, user, password));
}

} // namespace pexa
