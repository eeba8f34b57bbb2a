#include "http/http_handler.h"

#include "http/resolved_endpoint.h"
#include "http/url_parts.h"

#include "plinth/crt_section.h"
#include "plinth/ip_address.h"
#include "plinth/module_log.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>

namespace http {

namespace {

plinth::CCrtSection& registry_lock()
{
    static plinth::CCrtSection lock;
    return lock;
}

std::map<std::string, plinth::CRefObj<pexa::istream>>& registry()
{
    static std::map<std::string, plinth::CRefObj<pexa::istream>> streams;
    return streams;
}

// The process-wide trace file; empty, so nothing is ever written.
const std::string& trace_path()
{
    static const std::string path;
    return path;
}

} // namespace

http_handler::http_handler(std::string h, std::string p, int32_t m, std::string b, std::string c)
    : parser(&response), host(std::move(h)), path(p.empty() ? "/" : std::move(p)), body(std::move(b)),
      cookie(std::move(c)), method(m)
{
}

int32_t http_handler::call(pexa::istream* stream, uint32_t timeoutMs)
{
    if (!stream)
        return -4;
    http_request_record record{host, path, method, body, cookie, {}};
    request_text = build_request(record);
    if (stream->write(request_text.data(), static_cast<int32_t>(request_text.size())) < 0)
        return -1;
    const int ready = pexa::wait_readable(stream->socket(), timeoutMs);
    if (ready == 0) {
        plinth::module_log(4, "[http_call] call %s at %d", "http::http_handler::call", 890);
        return -6;
    }
    if (ready < 0) {
        plinth::module_log(4, "[http_call] call %s at %d", "http::http_handler::call", 895);
        return -1;
    }
    for (;;) {
        char buffer[1024] = {};
        const int32_t got = stream->read(buffer, sizeof buffer);
        if (got == 0)
            return -9;
        if (got == -1)
            return -1;
        if (got < 0)
            return 0;
        parser.feed(buffer, static_cast<std::size_t>(got));
        if (parser.state() >= 5)
            return 0;
    }
}

int bind_address(int socket, const std::string& address)
{
    const ResolvedEndpoint endpoint(address, 0);
    sockaddr_storage storage{};
    const int length = endpoint.address().ToSockAddrStorage(&storage);
    if (length <= 0)
        return -1;
    return ::bind(socket, reinterpret_cast<const sockaddr*>(&storage), static_cast<socklen_t>(length)) == 0 ? 0 : -1;
}

plinth::CRefObj<pexa::istream> connect(const std::string& host, uint16_t port, bool tls, uint32_t timeoutMs,
                                       int32_t& error, const proxy_settings* proxy, const std::string& bindAddress,
                                       const std::string& key, const std::string& tlsServerName, int32_t registerFlag)
{
    const bool plain = proxy == nullptr;
    const bool viaProxy = proxy && proxy->enabled();
    const int proxyType = viaProxy ? std::atoi(proxy->type.c_str()) : 0;
    const bool tunnel = proxyType >= 1 && proxyType <= 3;
    const std::string connectHost = tunnel ? proxy->host : host;
    const uint16_t connectPort =
        tunnel ? static_cast<uint16_t>(std::strtoul(proxy->port.c_str(), nullptr, 10)) : port;
    const ResolvedEndpoint endpoint(connectHost, connectPort);
    const int32_t family = endpoint.resolved() ? endpoint.address().ip().family() : plinth::kFamilyIPv4;

    plinth::CRefObj<pexa::tcp_stream> tcp(new pexa::tcp_stream(family));
    plinth::CRefObj<pexa::istream> top(tcp.get());
    if (registerFlag && !key.empty())
        active_stream_put(origin_key(key), tcp.get());
    if (tunnel) {
        if (proxyType == 1)
            top = pexa::make_http1proxy_stream(top.get(), host, port, proxy->user, proxy->password);
        else if (proxyType == 2)
            top = pexa::make_socks5proxy_stream(top.get(), host, port, proxy->extra, proxy->user, proxy->password);
        else
            top = pexa::make_socks4proxy_stream(top.get(), host, port);
    }
    if (tls)
        top = pexa::make_ssl_stream(top.get(), tlsServerName);
    if (!bindAddress.empty()) {
        if (bind_address(tcp->socket(), bindAddress) != 0)
            plinth::module_log(4, "[http_call] bind ip: %s failed", bindAddress.c_str());
        else
            plinth::module_log(1, "[http_call] bind ip: %s", bindAddress.c_str());
    }
    plinth::module_log(1, "[http_call] connect server: %s:%d(%s)", connectHost.c_str(), static_cast<int>(connectPort),
                       endpoint.ipText().c_str());
    const int32_t result = tcp->tcp_connect(endpoint.ipText(), connectPort, timeoutMs);
    if (result == -2) {
        plinth::module_log(4, "[http_call] call %s at %d", "http::connect", plain ? 1413 : 1502);
        error = -6;
    } else if (result == -1) {
        plinth::module_log(4, "[http_call] call %s at %d", "http::connect", plain ? 1418 : 1507);
        error = -1;
    } else if (result == -3 && !plain) {
        plinth::module_log(4, "[http_call] connect %s error", endpoint.ipText().c_str());
        if (endpoint.resolved() && endpoint.address().ip().family() == plinth::kFamilyIPv6)
            plinth::module_log(1, "[http_call] only resolve ipv4 addr");
        error = -3;
    } else {
        error = result;
    }
    return top;
}

plinth::CRefObj<pexa::istream> connect(const std::string& host, uint16_t port, bool tls, uint32_t timeoutMs,
                                       int32_t& error, const std::string& bindAddress, const std::string& key,
                                       const std::string& tlsServerName, int32_t registerFlag)
{
    return connect(host, port, tls, timeoutMs, error, nullptr, bindAddress, key, tlsServerName, registerFlag);
}

void active_stream_put(const std::string& key, pexa::istream* stream)
{
    registry_lock().Lock();
    registry()[key] = stream;
    registry_lock().Unlock();
}

void active_stream_remove(const std::string& key)
{
    registry_lock().Lock();
    registry().erase(key);
    registry_lock().Unlock();
}

std::size_t active_stream_count()
{
    registry_lock().Lock();
    const std::size_t count = registry().size();
    registry_lock().Unlock();
    return count;
}

void trace_exchange(const http_handler& record)
{
    const std::string& path = trace_path();
    if (path.empty())
        return;
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (!file)
        return;
    std::fprintf(file, "request:%s\r\nresponse:%s\r\n\r\n\r\n", record.request_text.c_str(), record.response.body().c_str());
    std::fclose(file);
}

} // namespace http
