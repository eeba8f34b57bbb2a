// nettool connect, recv and keepalive: one socket stream on a reactor.

#include "nettool.h"

#include "tidestream/passive_keep_alive_handler.h"
#include "tidestream/reactor.h"
#include "tidestream/sock_connector.h"
#include "tidestream/sock_stream.h"

#include <thread>

namespace nettool {

namespace {

using tidestream::kNoTimeout;

constexpr int kEventWaitMs = 5000;

// A reactor with one worker and a connecting socket stream whose events the printer shows.
struct StreamSession {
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
    ~StreamSession()
    {
        reactor.Stop();
        stream = nullptr;
    }
};

bool connectAndWait(StreamSession& session, const std::string& address)
{
    tidestream::CSockConnector::ConnectAddress(session.stream.get(), address.c_str(), nullptr, &session.reactor,
                                              kNoTimeout, kNoTimeout, kNoTimeout);
    session.printer.waitFor({tidestream::kEventConnected, tidestream::kEventClosed}, kEventWaitMs);
    return session.printer.seen(tidestream::kEventConnected) && !session.printer.seen(tidestream::kEventClosed);
}

std::string needAddress(const Args& args)
{
    return args.positional.empty() ? std::string() : args.positional.front();
}

} // namespace

int runConnect(const Args& args)
{
    StreamSession session;
    if (!session.start())
        return 1;
    session.stream->SetHandler(&session.printer);
    if (connectAndWait(session, needAddress(args))) {
        printLine("peer " + session.stream->GetPeerAddress());
        printLine("local " + session.stream->GetLocalAddress());
        session.stream->Close(0);
    }
    return 0;
}

int runRecv(const Args& args)
{
    uint64_t length = 0;
    if (!args.number("len", 0, length) || length == 0 || length > 0x7FFFFFFF) {
        printLine("bad --len");
        return 2;
    }
    StreamSession session;
    if (!session.start())
        return 1;
    session.stream->SetHandler(&session.printer);
    if (!connectAndWait(session, needAddress(args)))
        return 0;
    const bool peek = args.has("peek");
    const auto len = static_cast<uint32_t>(length);
    if (peek)
        session.stream->Peek(nullptr, len, kNoTimeout);
    else
        session.stream->Receive(nullptr, len, kNoTimeout);
    const int32_t done = peek ? tidestream::kEventPeekComplete : tidestream::kEventRecvComplete;
    if (!session.printer.waitFor({done, tidestream::kEventClosed}, kEventWaitMs))
        printLine("no completion");
    if (session.printer.seen(tidestream::kEventClosed))
        return 0;
    const std::string first = session.printer.lastData();
    printLine((peek ? "peeked " : "received ") + first);
    if (peek) {
        // The peeked bytes are still there for the next receive.
        EventPrinter follow;
        session.stream->SetHandler(&follow);
        session.stream->Receive(nullptr, static_cast<uint32_t>(first.size()), kNoTimeout);
        follow.waitFor({tidestream::kEventRecvComplete, tidestream::kEventClosed}, kEventWaitMs);
        printLine("received " + follow.lastData());
        session.stream->SetHandler(&session.printer);
    }
    session.stream->Close(0);
    const bool second = session.stream->Close(0);
    printLine(std::string("second close=") + (second ? "1" : "0"));
    return 0;
}

int runKeepAlive(const Args& args)
{
    uint64_t timeout = 0;
    uint64_t duration = 0;
    if (!args.number("timeout", 30000, timeout) || timeout == 0 || !args.number("duration", 15000, duration)) {
        printLine("bad --timeout or --duration");
        return 2;
    }
    StreamSession session;
    if (!session.start())
        return 1;
    auto keepAlive = tidestream::CreatePassiveKeepAlive(session.stream.get(), &session.reactor, timeout, nullptr);
    keepAlive->SetHandler(&session.printer);
    // Keeps one receive outstanding, so every byte the peer sends is seen.
    session.printer.onEvent = [](tidestream::IBaseStream* stream, int32_t event) {
        if (event == tidestream::kEventConnected || event == tidestream::kEventRecvComplete)
            stream->Receive(nullptr, 1, kNoTimeout);
    };
    if (!connectAndWait(session, needAddress(args)))
        return 0;
    printLine("check period " + std::to_string(std::min<uint64_t>(keepAlive->SendInterval(), 300000)) + " ms");
    const bool closed = session.printer.waitFor({tidestream::kEventClosed}, static_cast<int>(duration));
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                               session.printer.connectedAt())
                             .count();
    printLine((closed ? "closed after " : "still open after ") + std::to_string(elapsed) + " ms");
    keepAlive->Close(0);
    return 0;
}

} // namespace nettool
