#include "http/cookie_jar.h"
#include "http/http_callmgr.h"
#include "http/url_parts.h"

#include "tidestream/passive_keep_alive_handler.h"
#include "tidestream/proxy_connector.h"
#include "tidestream/sock_connector.h"
#include "tidestream/sock_stream.h"
#include "tidestream/ssl_stream.h"

#include "plinth/lock_item.h"
#include "plinth/module_log.h"
#include "plinth/stream_decorator.h"

#include <arpa/inet.h>

#include <cstring>
#include <functional>

namespace http {

namespace {

// The TLS method the call's TLS mode selects: the generic client method.
constexpr int32_t kTlsModeMethod = 2;

// A numeric address other than the unspecified one.
bool usable_server_ip(const char* text)
{
    if (!text || !*text)
        return false;
    in_addr v4{};
    if (inet_pton(AF_INET, text, &v4) == 1)
        return v4.s_addr != 0;
    in6_addr v6{};
    if (inet_pton(AF_INET6, text, &v6) == 1) {
        static const in6_addr kAny = IN6ADDR_ANY_INIT;
        return std::memcmp(&v6, &kAny, sizeof v6) != 0;
    }
    return false;
}

tidestream::IBaseStream* proxy_connector_for(proxy_settings& settings, tidestream::IBaseStream* stream, int& port)
{
    port = to_int(settings.port, 0);
    const int type = to_int(settings.type, 0);
    if (type == 0 || settings.type.empty() || settings.type == "0" || settings.host.empty() || settings.port.empty())
        return nullptr;
    return settings.make_connector(port, settings.user, settings.password, settings.extra, type, stream);
}

} // namespace

std::string proxy_route(const proxy_settings& proxy)
{
    const int type = to_int(proxy.type, 0);
    if (type == 0 || proxy.type.empty() || proxy.host.empty() || proxy.port.empty())
        return {};
    return proxy.type + "|" + proxy.host + "|" + proxy.port + "|" + proxy.user + "|" +
           std::to_string(std::hash<std::string>{}(proxy.password));
}

plinth::CRefObj<connection> http_callmgr::make_connection(ihttp_object3* call)
{
    const char* urlText = call->url();
    if (!urlText || !*urlText)
        return nullptr;
    const std::string url = urlText;
    const url_parts parts(url);
    const std::string& host = parts.part(url_parts::kHost);
    if (host.empty()) {
        plinth::module_log(4, "[%s] invalid url param", url.c_str());
        return nullptr;
    }
    const bool tls = is_https(parts.part(url_parts::kScheme));
    const uint16_t port = !parts.part(url_parts::kPort).empty()
                              ? static_cast<uint16_t>(to_int(parts.part(url_parts::kPort), 0))
                              : static_cast<uint16_t>(tls ? 443 : 80);

    plinth::CRefObj<tidestream::CSockStream> socket(new tidestream::CSockStream(1));
    plinth::CRefObj<tidestream::CPassiveKeepAliveHandler> keepAlive =
        tidestream::CreatePassiveKeepAlive(socket.get(), &m_reactor, call->timeout, nullptr);
    tidestream::IBaseStream* outer = keepAlive ? static_cast<tidestream::IBaseStream*>(keepAlive.get()) : nullptr;

    const char* serverIp = call->server_ip();
    const std::string target = m_serverAddress && usable_server_ip(serverIp) ? std::string(serverIp) : host;
    proxy_settings proxy = call->get_proxy();
    // Before the connector is made: the system's settings may replace the record's host.
    const std::string route = proxy_route(proxy);
    int proxyPort = 0;
    tidestream::IBaseStream* connector = outer ? proxy_connector_for(proxy, outer, proxyPort) : nullptr;
    if (connector) {
        if (auto* proxyConnector = dynamic_cast<tidestream::IProxyConnector*>(connector))
            proxyConnector->SetTargetText((target + ":" + std::to_string(port)).c_str());
        outer = connector;
    }
    plinth::CRefObj<tidestream::CSSLStream> tlsStream;
    if (outer && tls) {
        tlsStream = tidestream::CreateSSLStream(outer);
        if (tlsStream) {
            tlsStream->SetServerName(host.c_str());
            if (call->tls_mode)
                tlsStream->SetMethodType(kTlsModeMethod);
            if (call->verify_override)
                tlsStream->SetVerifyOverride(true, call->verify_value);
        }
        outer = tlsStream.get();
    }

    plinth::CRefObj<connection> conn;
    if (outer) {
        const plinth::StreamDecorator_T<connection> decorator(outer);
        if (auto* handler = decorator.handler()) {
            conn = handler->object();
            conn->m_socket = socket.get();
            conn->m_manager = this;
            conn->m_key = origin_key(url);
            conn->m_route = connector ? route : std::string();
            conn->m_fresh = call->fresh_connection;
        }
    }

    int32_t code = -4;
    if (conn) {
        const std::string address = connector ? proxy.host : target;
        const uint16_t connectPort = connector ? static_cast<uint16_t>(proxyPort) : port;
        plinth::module_log(8, "[%s] domain=%s, server_address=%s", "http::http_callmgr::make_connection", host.c_str(),
                           address.c_str());
        // In the pool before the connect starts: its outcome may arrive at once.
        {
            plinth::CAutoLock guard(m_poolLock);
            m_pool.push_back(conn);
        }
        code = tidestream::CSockConnector::ConnectHost(socket.get(), address.c_str(), connectPort, &m_reactor,
                                                       0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu)
                   ? 0
                   : -1;
    }
    set_error(call, code);
    return conn;
}

} // namespace http
