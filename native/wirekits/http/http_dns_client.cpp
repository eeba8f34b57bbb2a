#include "http/http_dns_client.h"

#include "http/http_settings.h"

#include "plinth/ip_address.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>

namespace http {

namespace {

// The library's own generator: shuffling never touches the process's rand() sequence.
std::mt19937& shuffler()
{
    thread_local std::mt19937 generator{std::random_device{}()};
    return generator;
}

bool dottedIPv4(const std::string& text, uint8_t out[4])
{
    uint8_t bytes[16] = {};
    if (plinth::ip_from_string(plinth::kFamilyIPv4, text.c_str(), bytes) != 1)
        return false;
    std::memcpy(out, bytes, 4);
    return true;
}

// "a.b.c.d" or "a.b.c.d:port".
bool serverAddress(sockaddr_in& out)
{
    std::string text = http_dns_server_address();
    uint16_t port = 80;
    const std::size_t colon = text.find(':');
    if (colon != std::string::npos) {
        const std::string portText = text.substr(colon + 1);
        if (portText.empty() || portText.size() > 5 || portText.find_first_not_of("0123456789") != std::string::npos)
            return false;
        const long value = std::strtol(portText.c_str(), nullptr, 10);
        if (value <= 0 || value > 65535)
            return false;
        port = static_cast<uint16_t>(value);
        text.resize(colon);
    }
    uint8_t bytes[4];
    if (!dottedIPv4(text, bytes))
        return false;
    const bool any = bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 0;
    const bool broadcast = bytes[0] == 255 && bytes[1] == 255 && bytes[2] == 255 && bytes[3] == 255;
    if (any || broadcast)
        return false;
    out = sockaddr_in{};
    out.sin_family = AF_INET;
    out.sin_port = htons(port);
    std::memcpy(&out.sin_addr, bytes, 4);
    return true;
}

bool retryable(int error)
{
    return error == EINVAL || error == EWOULDBLOCK || error == EAGAIN || error == EINPROGRESS;
}

} // namespace

HttpDnsClient::HttpDnsClient()
{
    m_entry.h_name = m_name;
    m_entry.h_aliases = nullptr;
    m_entry.h_addrtype = AF_INET;
    m_entry.h_length = 4;
    m_entry.h_addr_list = m_list;
}

HttpDnsClient& HttpDnsClient::forThread()
{
    thread_local HttpDnsClient client;
    return client;
}

bool HttpDnsClient::QueryableName(const std::string& name)
{
    if (name.empty())
        return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
               c == '_';
    });
}

std::string HttpDnsClient::RequestText(const std::string& name)
{
    return "GET /d?dn=" + name + "&ttl=1 HTTP/1.1\r\nUser-Agent: wdns 0.1\r\n\r\n";
}

bool HttpDnsClient::ParseBody(const std::string& body, std::vector<std::string>& addresses)
{
    addresses.clear();
    const std::size_t comma = body.find(',');
    if (comma == std::string::npos)
        return false;
    const std::string list = body.substr(0, comma);
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t end = list.find(';', start);
        if (end == std::string::npos)
            end = list.size();
        const std::string piece = list.substr(start, end - start);
        uint8_t bytes[4];
        // Only IPv4 texts can go into the host entry; anything else is skipped.
        if (dottedIPv4(piece, bytes))
            addresses.push_back(piece);
        start = end + 1;
    }
    return !addresses.empty();
}

int HttpDnsClient::WaitSocket(int fd, bool write, int ms)
{
    pollfd entry{fd, static_cast<short>(write ? POLLOUT : POLLIN), 0};
    int result;
    do {
        result = ::poll(&entry, 1, ms);
    } while (result < 0 && errno == EINTR);
    if (result <= 0)
        return result < 0 ? -1 : 0;
    return (entry.revents & (write ? POLLOUT : POLLIN)) || (entry.revents & POLLHUP) ? 1 : -1;
}

bool HttpDnsClient::SendAll(int fd, const std::string& data)
{
    std::size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && retryable(errno) && WaitSocket(fd, true, kWaitMs) == 1)
            continue;
        return false;
    }
    return true;
}

int HttpDnsClient::RecvLine(int fd, char* buffer, int size)
{
    int taken = 0;
    while (taken < size - 1) {
        if (WaitSocket(fd, false, kWaitMs) != 1)
            return 0;
        char c = 0;
        const ssize_t n = ::recv(fd, &c, 1, 0);
        if (n <= 0)
            return -1;
        if (c == '\n') {
            buffer[taken] = '\0';
            if (taken > 0 && buffer[taken - 1] == '\r')
                buffer[taken - 1] = '\0';
            return taken + 1;
        }
        buffer[taken++] = c;
    }
    // An over-long head line: the rest is read and dropped, never stored.
    buffer[taken] = '\0';
    for (;;) {
        if (WaitSocket(fd, false, kWaitMs) != 1)
            return 0;
        char c = 0;
        if (::recv(fd, &c, 1, 0) <= 0)
            return -1;
        if (c == '\n')
            return taken + 1;
    }
}

bool HttpDnsClient::RecvExact(int fd, char* buffer, int count)
{
    int got = 0;
    while (got < count) {
        const ssize_t n = ::recv(fd, buffer + got, static_cast<std::size_t>(count - got), 0);
        if (n > 0) {
            got += static_cast<int>(n);
            continue;
        }
        if (n < 0 && retryable(errno) && WaitSocket(fd, false, kWaitMs) == 1)
            continue;
        return false;
    }
    return true;
}

bool HttpDnsClient::Query(const std::string& name, std::vector<std::string>& addresses)
{
    addresses.clear();
    sockaddr_in server{};
    if (!QueryableName(name) || !serverAddress(server))
        return false;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const std::unique_ptr<int, void (*)(int*)> closer(new int(fd), [](int* p) {
        ::close(*p);
        delete p;
    });
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0) {
        if (!retryable(errno) || WaitSocket(fd, true, kWaitMs) != 1)
            return false;
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
            return false;
    }
    if (!SendAll(fd, RequestText(name)))
        return false;
    long bodyLength = 0;
    char line[1024];
    for (;;) {
        const int taken = RecvLine(fd, line, sizeof line);
        if (taken <= 0)
            return false;
        if (line[0] == '\0')
            break;
        if (const char* at = std::strstr(line, "Content-Length:")) {
            at += std::strlen("Content-Length:");
            if (*at == ' ')
                ++at;
            bodyLength = std::strtol(at, nullptr, 10);
        }
    }
    if (bodyLength < 1 || bodyLength > 1023)
        return false;
    char body[1024] = {};
    if (!RecvExact(fd, body, static_cast<int>(bodyLength)))
        return false;
    return ParseBody(std::string(body, static_cast<std::size_t>(bodyLength)), addresses);
}

hostent* HttpDnsClient::Resolve(const char* name, bool skipSystem, bool& fromServer)
{
    fromServer = false;
    if (!name)
        return nullptr;
    if (!skipSystem) {
        if (hostent* entry = lower_resolver().getHostByName(name))
            return entry;
    }
    if (std::strlen(name) > static_cast<std::size_t>(kNameRoom))
        return nullptr;
    std::vector<std::string> addresses;
    if (!Query(name, addresses))
        return nullptr;
    std::shuffle(addresses.begin(), addresses.end(), shuffler());
    std::memset(m_list, 0, sizeof m_list);
    std::size_t used = 0;
    for (const std::string& text : addresses) {
        if (used == static_cast<std::size_t>(kMaxAddresses))
            break;
        if (!dottedIPv4(text, m_addresses[used]))
            continue;
        m_list[used] = reinterpret_cast<char*>(m_addresses[used]);
        ++used;
    }
    m_list[used] = nullptr;
    std::memset(m_name, 0, sizeof m_name);
    std::memcpy(m_name, name, std::strlen(name));
    fromServer = true;
    return &m_entry;
}

hostent* HttpDnsClient::GetHostByName(const char* name)
{
    if (!name)
        return nullptr;
    const int64_t now = now_seconds();
    const auto it = m_counters.find(name);
    if (it != m_counters.end() && it->second.count > 3 && now - it->second.first > 300) {
        bool fromServer = false;
        hostent* entry = Resolve(name, true, fromServer);
        if (now - it->second.first > 600)
            m_counters.erase(it);
        return entry;
    }
    bool fromServer = false;
    hostent* entry = Resolve(name, false, fromServer);
    if (fromServer)
        return entry;
    if (it == m_counters.end())
        m_counters[name] = Counter{now, 0};
    else
        ++it->second.count;
    return entry;
}

} // namespace http
