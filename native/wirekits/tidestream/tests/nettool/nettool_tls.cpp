// nettool tls, proxy and sysproxy: TLS and proxy layers over a socket stream.

#include "nettool.h"

#include "tidestream/proxy_connector.h"
#include "tidestream/proxy_settings.h"
#include "tidestream/reactor.h"
#include "tidestream/sock_connector.h"
#include "tidestream/sock_stream.h"
#include "tidestream/ssl_stream.h"
#include "tidestream/system_proxy.h"

#include "plinth/mem_alloctor.h"

#include <cstdlib>

namespace nettool {

namespace {

using tidestream::kNoTimeout;

constexpr int kWaitMs = 5000;

struct Session {
    tidestream::CReactor reactor;
    plinth::CRefObj<tidestream::CSockStream> stream{new tidestream::CSockStream(1)};
    EventPrinter printer;

    bool start()
    {
        reactor.name = "nettool";
        if (reactor.Start(1))
            return true;
        printLine("reactor start failed");
        return false;
    }
    ~Session()
    {
        reactor.Stop();
        stream = nullptr;
    }
};

bool waitConnected(EventPrinter& printer)
{
    printer.waitFor({tidestream::kEventConnected, tidestream::kEventClosed}, kWaitMs);
    return printer.seen(tidestream::kEventConnected) && !printer.seen(tidestream::kEventClosed);
}

// --recv=<n>: one receive on the connected face, its bytes printed.
void receiveIfAsked(const Args& args, tidestream::IBaseStream* face, EventPrinter& printer)
{
    uint64_t length = 0;
    if (!args.number("recv", 0, length) || length == 0 || length > 0x7FFFFFFF)
        return;
    face->Receive(nullptr, static_cast<uint32_t>(length), kNoTimeout);
    printer.waitFor({tidestream::kEventRecvComplete, tidestream::kEventClosed}, kWaitMs);
    if (printer.seen(tidestream::kEventRecvComplete))
        printLine("received " + printer.lastData());
}

} // namespace

int runTls(const Args& args)
{
    if (args.positional.empty()) {
        printLine("tls <address> --name=<sni> [--verify=0|1] [--method=n] [--recv=n]");
        return 2;
    }
    Session session;
    if (!session.start())
        return 1;
    auto tls = tidestream::CreateSSLStream(session.stream.get());
    tls->SetServerName(args.get("name").c_str());
    if (args.has("method"))
        tls->SetMethodType(static_cast<int32_t>(std::strtol(args.get("method").c_str(), nullptr, 10)));
    if (args.has("verify"))
        tls->SetVerifyOverride(true, args.get("verify") != "0");
    tls->SetHandler(&session.printer);
    tidestream::CSockConnector::ConnectAddress(session.stream.get(), args.positional[0].c_str(), nullptr,
                                              &session.reactor, kNoTimeout, kNoTimeout, kNoTimeout);
    if (!waitConnected(session.printer))
        return 0;
    receiveIfAsked(args, tls.get(), session.printer);
    if (args.has("send")) {
        const std::string text = args.get("send");
        tls->Send(plinth::create_buffer(text.data(), static_cast<uint32_t>(text.size())).get(),
                  static_cast<uint32_t>(text.size()), kNoTimeout);
        session.printer.waitFor({tidestream::kEventSendComplete, tidestream::kEventClosed}, kWaitMs);
    }
    tls->Close(0);
    return 0;
}

int runProxy(const Args& args)
{
    if (args.positional.size() < 2) {
        printLine("proxy <http|socks4|socks5|system> <proxy> <target> [--user= --password=] [--recv=n]");
        return 2;
    }
    const std::string& kind = args.positional[0];
    const int type = kind == "http" ? 1 : kind == "socks5" ? 2 : kind == "socks4" ? 3 : kind == "system" ? 4 : 0;
    // The system kind takes the proxy from the settings: only the target is given.
    const std::string proxyAddress = type == 4 ? std::string() : args.positional[1];
    const std::string target = type == 4 ? args.positional[1] : (args.positional.size() > 2 ? args.positional[2] : "");
    Session session;
    if (!session.start())
        return 1;
    tidestream::proxy_settings settings;
    int port = 0;
    tidestream::IBaseStream* face = settings.make_connector(port, args.get("user"), args.get("password"), {}, type,
                                                            session.stream.get());
    if (!face) {
        printLine("no connector");
        return 0;
    }
    static_cast<tidestream::IProxyConnector*>(face)->SetTargetText(target.c_str());
    face->SetHandler(&session.printer);
    std::string address = proxyAddress;
    if (type == 4) {
        address = settings.host + ":" + std::to_string(port);
        printLine("via " + address);
    }
    tidestream::CSockConnector::ConnectAddress(session.stream.get(), address.c_str(), nullptr, &session.reactor,
                                              kNoTimeout, kNoTimeout, kNoTimeout);
    if (!waitConnected(session.printer))
        return 0;
    // From here on the socket stream itself carries the tunnel.
    receiveIfAsked(args, session.stream.get(), session.printer);
    session.stream->Close(0);
    return 0;
}

int runSysProxy(const Args& args)
{
    if (args.positional.empty()) {
        printLine("sysproxy <scheme>");
        return 2;
    }
    std::string host;
    int port = 0;
    const int result = tidestream::read_system_proxy(args.positional[0], host, port);
    printLine(result == 0 || result == -2 ? std::to_string(result) + " " + host + " " + std::to_string(port)
                                          : std::to_string(result));
    return 0;
}

} // namespace nettool
