// nettool's verbs of the older blocking path: a call through the task run,
// and a stack of blocking layers written and read once.
#include "nettool.h"

#include "http/call_sync.h"
#include "http/http_task_thread.h"
#include "http/pexa_stream.h"
#include "http/resolved_endpoint.h"

#include "plinth/ip_address.h"

#include <cstdio>
#include <cstdlib>
#include <strings.h>
#include <sys/socket.h>
#include <sys/time.h>

namespace nettool {

namespace {

class BlockingCall : public http::call_class {
public:
    explicit BlockingCall(std::string url) : m_url(std::move(url)) {}
    const char* url() override { return m_url.c_str(); }

private:
    std::string m_url;
};

class PrintingReceiver : public http::iresult_receiver, public plinth::CReference {
public:
    void on_result(int32_t code, const std::string& response) override
    {
        printLine("code=" + std::to_string(code));
        printLine(response);
    }
};

int blockingMethod(const std::string& name)
{
    static const char* const kNames[] = {"GET", "POST", "PUT", "DELETE", "PATCH"};
    for (int i = 0; i < 5; ++i)
        if (strcasecmp(name.c_str(), kNames[i]) == 0)
            return i;
    return -1;
}

// "host:port" split at the last colon; false without a port.
bool splitAddress(const std::string& text, std::string& host, uint16_t& port)
{
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos)
        return false;
    host = text.substr(0, colon);
    const unsigned long value = std::strtoul(text.c_str() + colon + 1, nullptr, 10);
    if (value == 0 || value > 65535)
        return false;
    port = static_cast<uint16_t>(value);
    return true;
}

} // namespace

int runOldCall(const Args& args)
{
    if (args.positional.size() < 2 || blockingMethod(args.positional[0]) < 0) {
        std::fprintf(stderr, "oldcall: a method (GET, POST, PUT, DELETE, PATCH) and a URL are needed\n");
        return 2;
    }
    uint64_t timeout = 30000;
    uint64_t repeat = 1;
    if (!args.number("timeout", 30000, timeout) || timeout > 0x7FFFFFFF || !args.number("repeat", 1, repeat) ||
        repeat == 0) {
        std::fprintf(stderr, "oldcall: --timeout and --repeat take numbers\n");
        return 2;
    }
    plinth::CRefObj<PrintingReceiver> receiver(new PrintingReceiver);
    for (uint64_t round = 0; round < repeat; ++round) {
        plinth::CRefObj<BlockingCall> call(new BlockingCall(args.positional[1]));
        call->set_method(blockingMethod(args.positional[0]));
        for (std::size_t i = 2; i < args.positional.size(); ++i) {
            const std::size_t eq = args.positional[i].find('=');
            if (eq == std::string::npos) {
                std::fprintf(stderr, "oldcall: %s is not name=value\n", args.positional[i].c_str());
                return 2;
            }
            call->add_parameter(args.positional[i].substr(0, eq), args.positional[i].substr(eq + 1));
        }
        http::run_sync_task(call.get(), receiver.get(), static_cast<int32_t>(timeout), 1);
    }
    http::keepalive_clear();
    return 0;
}

int runLayers(const Args& args)
{
    uint64_t timeout = 5000;
    if (args.positional.empty() || !args.number("timeout", 5000, timeout) || timeout > 0xFFFFFFFFu) {
        std::fprintf(stderr, "layers: an address host:port is needed; --timeout takes a number\n");
        return 2;
    }
    std::string targetHost;
    uint16_t targetPort = 0;
    const bool haveTarget = splitAddress(args.positional[0], targetHost, targetPort);

    std::string proxyKind, proxyHost;
    uint16_t proxyPort = 0;
    if (args.has("proxy")) {
        const std::string value = args.get("proxy");
        const std::size_t comma = value.find(',');
        proxyKind = value.substr(0, comma);
        if (comma == std::string::npos || !splitAddress(value.substr(comma + 1), proxyHost, proxyPort) ||
            (proxyKind != "http" && proxyKind != "socks4" && proxyKind != "socks5")) {
            std::fprintf(stderr, "layers: --proxy=<http|socks4|socks5>,<host:port>\n");
            return 2;
        }
    }
    const std::string connectHost = proxyKind.empty() ? targetHost : proxyHost;
    const uint16_t connectPort = proxyKind.empty() ? targetPort : proxyPort;
    const http::ResolvedEndpoint endpoint(connectHost, connectPort);
    const int32_t family = endpoint.resolved() ? endpoint.address().ip().family() : plinth::kFamilyIPv4;

    plinth::CRefObj<pexa::tcp_stream> tcp(new pexa::tcp_stream(family));
    plinth::CRefObj<pexa::istream> top(tcp.get());
    if (proxyKind == "http")
        top = pexa::make_http1proxy_stream(top.get(), targetHost, targetPort, args.get("user"), args.get("password"));
    else if (proxyKind == "socks4")
        top = pexa::make_socks4proxy_stream(top.get(), targetHost, targetPort);
    else if (proxyKind == "socks5")
        top = pexa::make_socks5proxy_stream(top.get(), targetHost, targetPort, {}, args.get("user"), args.get("password"));
    if (args.has("tls"))
        top = pexa::make_ssl_stream(top.get(), args.get("tls"));

    const int32_t result = tcp->tcp_connect(haveTarget ? connectHost : std::string(), connectPort,
                                            static_cast<uint32_t>(timeout));
    std::fflush(stdout);
    printLine("tcp_connect=" + std::to_string(result));
    const std::string line = args.get("send", "hello") + "\n";
    const int32_t written = top->write(line.data(), static_cast<int32_t>(line.size()));
    printLine("write=" + std::to_string(written));
    if (written <= 0)
        return 1;
    // The reply line is waited for at most the time-out, also under TLS.
    timeval limit{static_cast<time_t>(timeout / 1000), static_cast<suseconds_t>((timeout % 1000) * 1000)};
    ::setsockopt(top->socket(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::string received;
    while (received.find('\n') == std::string::npos && received.size() < 4096) {
        char buffer[512];
        const int32_t got = top->read(buffer, sizeof buffer);
        if (got <= 0)
            break;
        received.append(buffer, static_cast<std::size_t>(got));
    }
    printLine("read=" + received.substr(0, received.find('\n')));
    return result == 0 ? 0 : 1;
}

} // namespace nettool
