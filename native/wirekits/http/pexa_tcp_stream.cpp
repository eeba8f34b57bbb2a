#include "http/pexa_stream.h"

#include "http/resolved_endpoint.h"

#include "plinth/ip_address.h"
#include "plinth/module_log.h"

#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

namespace pexa {

tcp_stream::tcp_stream(int32_t family)
{
    bottom = this;
    m_socket = ::socket(family == plinth::kFamilyIPv6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
}

tcp_stream::~tcp_stream()
{
    if (m_socket >= 0) {
        ::shutdown(m_socket, SHUT_RDWR);
        ::close(m_socket);
    }
}

int32_t tcp_stream::read(void* buffer, int32_t size)
{
    return static_cast<int32_t>(::recv(m_socket, buffer, static_cast<std::size_t>(size < 0 ? 0 : size), 0));
}

int32_t tcp_stream::write(const void* data, int32_t length)
{
    // A peer that has gone must give an error, not end the process.
    return static_cast<int32_t>(::send(m_socket, data, static_cast<std::size_t>(length < 0 ? 0 : length), MSG_NOSIGNAL));
}

int32_t tcp_stream::open()
{
    return upper ? upper->open() : 0;
}

int32_t tcp_stream::close(int32_t code)
{
    const int32_t result = upper ? upper->close(code) : 0;
    if (m_socket >= 0) {
        ::shutdown(m_socket, SHUT_RDWR);
        ::close(m_socket);
    }
    // Like a fresh socket that was never connected: every later read or write fails.
    m_socket = -1;
    return result;
}

int32_t tcp_stream::tcp_connect(const std::string& host, uint16_t port, uint32_t timeoutMs)
{
    if (host.empty())
        return -1;
    const http::ResolvedEndpoint endpoint(host, port);
    sockaddr_storage address{};
    const int length = endpoint.address().ToSockAddrStorage(&address);
    const int32_t result = connect_timed(m_socket, address, length, timeoutMs);
    if (result == -1) {
        close(errno);
        return -1;
    }
    if (result != 0)
        return result;
    return open();
}

int wait_socket(int socket, uint32_t timeoutMs, int kind)
{
    pollfd entry{};
    entry.fd = socket;
    entry.events = kind == 1 ? POLLOUT : kind == 2 ? POLLPRI : POLLIN;
    uint32_t left = timeoutMs;
    // Long waits go in one-second slices.
    while (left > 1000) {
        const int ready = ::poll(&entry, 1, 1000);
        if (ready != 0)
            return ready;
        left -= 1000;
    }
    return ::poll(&entry, 1, static_cast<int>(left));
}

int wait_readable(int socket, uint32_t timeoutMs)
{
    return wait_socket(socket, timeoutMs, 0);
}

int32_t connect_timed(int socket, const sockaddr_storage& address, int addressLength, uint32_t timeoutMs)
{
    const int flags = ::fcntl(socket, F_GETFL, 0);
    if (flags < 0 || ::fcntl(socket, F_SETFL, flags | O_NONBLOCK) < 0) {
        plinth::module_log(4, "[libsocket] set socket no block mode failed. code->%d \r\n", errno);
        return -1;
    }
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), static_cast<socklen_t>(addressLength)) != 0) {
        if (errno != EINPROGRESS && errno != EWOULDBLOCK)
            return -3;
        const int ready = wait_socket(socket, timeoutMs, 1);
        if (ready == 0)
            return -2;
        if (ready < 0)
            return -1;
        int pending = 0;
        socklen_t size = sizeof pending;
        if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &pending, &size) != 0 || pending != 0) {
            errno = pending;
            return -1;
        }
    }
    if (::fcntl(socket, F_SETFL, flags) < 0) {
        plinth::module_log(4, "[libsocket] restore socket to blocking mode failed. code->%d", errno);
        return -1;
    }
    return 0;
}

} // namespace pexa
