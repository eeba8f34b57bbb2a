#include "tidestream/sock_connector.h"

#include "tidestream/tcp_stream_task.h"

#include "plinth/ip_address.h"
#include "plinth/module_log.h"
#include "plinth/ref_obj.h"
#include "plinth/socket_address.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace tidestream {

namespace {

// The C run-time conversion, kept in 16 bits: non-digits give 0, large values wrap.
uint16_t connectorPortValue(const std::string& text)
{
    return static_cast<uint16_t>(std::strtoll(text.c_str(), nullptr, 10));
}

void closeSocketKeepErrno(int socket)
{
    if (socket < 0)
        return;
    const int saved = errno;
    ::close(socket);
    errno = saved;
}

} // namespace

bool CSockConnector::SplitAddress(const char* text, std::string& host, uint16_t& port)
{
    if (!text || !*text)
        return false;
    const std::string all(text);
    if (all[0] == '[') {
        const std::size_t close = all.find(']', 1);
        if (close == std::string::npos)
            return false;
        const std::size_t colon = all.find(':', close + 1);
        if (colon == std::string::npos)
            return false;
        host = all.substr(1, close - 1);
        port = connectorPortValue(all.substr(colon + 1));
        return true;
    }
    const std::size_t colon = all.rfind(':');
    if (colon == std::string::npos)
        return false;
    host = all.substr(0, colon);
    port = connectorPortValue(all.substr(colon + 1));
    return true;
}

bool CSockConnector::ConnectAddress(CSockStream* stream, const char* address, const char* localBind,
                                    ITCPTaskTracker* tracker, uint32_t connectTimeout, uint32_t firstDefault,
                                    uint32_t secondDefault)
{
    const plinth::CRefObj<CSockStream> hold(stream);
    std::string host;
    uint16_t port = 0;
    if (!SplitAddress(address, host, port)) {
        plinth::module_log(4, "[CSockConnector] Parse address(%s) failed", address ? address : "(null)");
        if (stream)
            stream->Close(kCloseBadAddress);
        return false;
    }
    return ConnectResolved(stream, host.c_str(), port, localBind, tracker, connectTimeout, firstDefault,
                           secondDefault);
}

bool CSockConnector::ConnectHost(CSockStream* stream, const char* host, uint16_t port, ITCPTaskTracker* tracker,
                                 uint32_t connectTimeout, uint32_t firstDefault, uint32_t secondDefault)
{
    const plinth::CRefObj<CSockStream> hold(stream);
    return ConnectResolved(stream, host, port, nullptr, tracker, connectTimeout, firstDefault, secondDefault);
}

bool CSockConnector::ConnectResolved(CSockStream* stream, const char* host, uint16_t port, const char* localBind,
                                     ITCPTaskTracker* tracker, uint32_t connectTimeout, uint32_t firstDefault,
                                     uint32_t secondDefault)
{
    if (!stream || !host || !*host || port == 0)
        return false;
    plinth::CIPAddress resolved;
    if (!plinth::CIPAddress::Resolve(host, resolved)) {
        plinth::module_log(4, "[CSockConnector] Resolve(%s:%d) failed", host, static_cast<int>(port));
        stream->Close(kCloseConnectStartFailed);
        return false;
    }
    const plinth::CSocketAddress target(resolved, port);
    sockaddr_storage address{};
    const int length = target.ToSockAddrStorage(&address);
    const int family = resolved.family() == plinth::kFamilyIPv6 ? AF_INET6 : AF_INET;
    const bool ok = length > 0 &&
                    do_connectsock_(stream, SOCK_STREAM, tracker, connectTimeout, firstDefault, secondDefault,
                                    localBind, family, address, static_cast<socklen_t>(length), port, host);
    if (!ok)
        stream->Close(kCloseConnectStartFailed);
    return ok;
}

bool CSockConnector::do_connectsock_(CSockStream* stream, int type, ITCPTaskTracker* tracker,
                                     uint32_t connectTimeout, uint32_t firstDefault, uint32_t secondDefault,
                                     const char* localBind, int family, const sockaddr_storage& address,
                                     socklen_t length, uint16_t port, const char* host)
{
    const int s = ::socket(family, type | SOCK_CLOEXEC, IPPROTO_TCP);
    const int on = 1;
    if (::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) != 0)
        plinth::module_log(2, "[CSockConnector] setsockopt nodelay failed with %d, line:%d", errno, 287);
    if (::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) {
        plinth::module_log(4, "[CSockConnector] setsockopt reuseaddr failed with %d, line:%d", errno, 295);
        closeSocketKeepErrno(s);
        return false;
    }

    std::string bindHost;
    uint16_t bindPort = 0;
    if (localBind && SplitAddress(localBind, bindHost, bindPort)) {
        plinth::CIPAddress bindIp;
        bool bound = false;
        if (plinth::CIPAddress::Resolve(bindHost.c_str(), bindIp)) {
            sockaddr_storage local{};
            const int localLength = plinth::CSocketAddress(bindIp, bindPort).ToSockAddrStorage(&local);
            bound = localLength > 0 &&
                    ::bind(s, reinterpret_cast<const sockaddr*>(&local), static_cast<socklen_t>(localLength)) == 0;
        }
        plinth::module_log(1, "[CSockConnector] bind ip with %s, %s", localBind, bound ? "success" : "fail");
    }

    const int flags = ::fcntl(s, F_GETFL, 0);
    if (flags < 0 || ::fcntl(s, F_SETFL, flags | O_NONBLOCK) != 0) {
        plinth::module_log(4, "[CSockConnector] setsockopt failed with %d, line:%d", errno, 341);
        closeSocketKeepErrno(s);
        return false;
    }

    plinth::CSocketAddress target;
    plinth::sockaddr_to_address(reinterpret_cast<const sockaddr*>(&address), &target);
    plinth::module_log(1, "[CSockConnector] attempt to connect server %s:%d(%s)", host ? host : "",
                       static_cast<int>(port), target.ToString().c_str());

    if (::connect(s, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
        stream->SetSocket(s, true);
        stream->SetTracker(tracker);
        if (IBaseStream::IBaseHandler* handler = stream->GetHandler())
            handler->Handle(stream, kEventConnected, nullptr, 0);
        return true;
    }
    const int error = errno;
    if (error != EINPROGRESS && error != EAGAIN && error != EWOULDBLOCK) {
        plinth::module_log(4, "[CSockConnector] connect failed with %d, line:%d", error, 360);
        if (family == AF_INET6)
            plinth::module_log(1, "[CSockConnector] only resolve ipv4 addr");
        closeSocketKeepErrno(s);
        return false;
    }

    if (tracker) {
        stream->SetConnectTimes(connectTimeout, firstDefault, secondDefault);
        plinth::CRefObj<CTCPStreamTask> task(new CTCPStreamTask(s, kTaskConnect, stream));
        stream->SetSocket(s, false);
        stream->SetTracker(tracker);
        return tracker->AddTask(task.get());
    }

    pollfd fd{s, POLLOUT, 0};
    const int timeout = connectTimeout == kNoTimeout
                            ? -1
                            : (connectTimeout > static_cast<uint32_t>(INT_MAX) ? INT_MAX : static_cast<int>(connectTimeout));
    int pending = 0;
    socklen_t pendingLength = sizeof pending;
    if (::poll(&fd, 1, timeout) == 1 && (fd.revents & POLLOUT) &&
        ::getsockopt(s, SOL_SOCKET, SO_ERROR, &pending, &pendingLength) == 0 && pending == 0) {
        stream->SetSocket(s, true);
        if (IBaseStream::IBaseHandler* handler = stream->GetHandler())
            handler->Handle(stream, kEventConnected, nullptr, 0);
        return true;
    }
    closeSocketKeepErrno(s);
    return false;
}

} // namespace tidestream
