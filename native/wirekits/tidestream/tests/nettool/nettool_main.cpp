#include "nettool.h"

#include "../offline_resolver.h"

#include "http/http_settings.h"

#include "plinth/module_log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace nettool {

namespace {

std::mutex g_outputMutex;
bool g_eventLineOpen = false;

void stderrSink(uint32_t level, const char* text)
{
    std::fprintf(stderr, "%u %s\n", level, text ? text : "");
    std::fflush(stderr);
}

void printToken(const std::string& token)
{
    std::lock_guard guard(g_outputMutex);
    std::fprintf(stdout, "%s%s", g_eventLineOpen ? " " : "", token.c_str());
    std::fflush(stdout);
    g_eventLineOpen = true;
}

struct Verb {
    const char* name;
    int (*run)(const Args&);
    const char* usage;
};

const Verb kVerbs[] = {
    {"reactor", &runReactor, "reactor --name=<n> [--fail-self-test]"},
    {"connect", &runConnect, "connect <address>"},
    {"recv", &runRecv, "recv <address> --len=<n> [--peek]"},
    {"keepalive", &runKeepAlive, "keepalive <address> --timeout=<ms> [--duration=<ms>]"},
    {"tls", &runTls, "tls <address> --name=<sni> [--verify=0|1] [--method=n] [--recv=n] [--send=text]"},
    {"proxy", &runProxy, "proxy <http|socks4|socks5> <proxy> <target> | proxy system <target> [--user= --password=] [--recv=n]"},
    {"sysproxy", &runSysProxy, "sysproxy <scheme>"},
    {"resolve", &runResolve, "resolve [--family=0|2|23] <name>"},
    {"hostent", &runHostEnt, "hostent <name>"},
    {"parse", &runParse, "parse [--piece=<n>]  (response on standard input)"},
    {"encode", &runEncode, "encode <content type> [name=value...]"},
    {"urlparts", &runUrlParts, "urlparts <url>"},
    {"call", &runCall, "call <METHOD> <url> [name=value...] [--sync] [--fresh] [--header=N:V]... [--file=field:path]... [--timeout=ms] [--repeat=n] [--speed=n]"},
    {"oldcall", &runOldCall, "oldcall <METHOD> <url> [name=value...] [--timeout=ms] [--repeat=n]"},
    {"layers", &runLayers, "layers <host:port> [--proxy=<http|socks4|socks5>,<host:port>] [--tls=<name>] [--timeout=ms] [--send=text] [--user= --password=]"},
};

int usage()
{
    std::fprintf(stderr, "usage: nettool <verb> [arguments] [--dns-cache-dir=<folder>] [--httpdns=<ipv4>:<port>]\n");
    for (const Verb& verb : kVerbs)
        std::fprintf(stderr, "  nettool %s\n", verb.usage);
    return 2;
}

} // namespace

void printLine(const std::string& text)
{
    std::lock_guard guard(g_outputMutex);
    std::fprintf(stdout, "%s%s\n", g_eventLineOpen ? "\n" : "", text.c_str());
    std::fflush(stdout);
    g_eventLineOpen = false;
}

void endEventLine()
{
    std::lock_guard guard(g_outputMutex);
    if (g_eventLineOpen)
        std::fputc('\n', stdout);
    std::fflush(stdout);
    g_eventLineOpen = false;
}

std::string Args::get(const std::string& name, const std::string& fallback) const
{
    const auto it = options.find(name);
    return it == options.end() ? fallback : it->second;
}

bool Args::number(const std::string& name, uint64_t fallback, uint64_t& out) const
{
    const auto it = options.find(name);
    if (it == options.end()) {
        out = fallback;
        return true;
    }
    const std::string& text = it->second;
    if (text.empty() || text.size() > 19 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    out = std::strtoull(text.c_str(), nullptr, 10);
    return true;
}

uint8_t EventPrinter::Handle(tidestream::IBaseStream* stream, int32_t event, plinth::IBuffer* buffer, uint32_t length)
{
    if (event == tidestream::kEventClosed)
        printLine("closed " + std::to_string(length));
    else
        printToken(std::to_string(event) + "(" + std::to_string(length) + ")");
    std::string data;
    if ((event == tidestream::kEventRecvComplete || event == tidestream::kEventPeekComplete) && buffer)
        data.assign(reinterpret_cast<const char*>(buffer->GetBuffer()), buffer->GetLength());
    if (onEvent)
        onEvent(stream, event);
    // Recorded and notified in one step, as the last thing done: a verb that
    // sees the event may drop this printer at once.
    std::lock_guard guard(mutex_);
    seen_.push_back(event);
    if (event == tidestream::kEventConnected)
        connectedAt_ = std::chrono::steady_clock::now();
    if (!data.empty())
        lastData_ = data;
    cv_.notify_all();
    return 1;
}

bool EventPrinter::waitFor(std::initializer_list<int32_t> events, int timeoutMs)
{
    std::unique_lock guard(mutex_);
    return cv_.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] {
        for (int32_t got : seen_)
            for (int32_t wanted : events)
                if (got == wanted)
                    return true;
        return false;
    });
}

bool EventPrinter::seen(int32_t event) const
{
    std::lock_guard guard(mutex_);
    for (int32_t got : seen_)
        if (got == event)
            return true;
    return false;
}

std::string EventPrinter::lastData() const
{
    std::lock_guard guard(mutex_);
    return lastData_;
}

std::chrono::steady_clock::time_point EventPrinter::connectedAt() const
{
    std::lock_guard guard(mutex_);
    return connectedAt_;
}

} // namespace nettool

int main(int argc, char** argv)
{
    if (argc < 2)
        return nettool::usage();
    nettool::Args args;
    for (int i = 2; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strncmp(arg, "--", 2) == 0) {
            const char* eq = std::strchr(arg, '=');
            if (eq)
                args.options[std::string(arg + 2, eq)] = eq + 1;
            else
                args.options[arg + 2] = "";
            args.all.emplace_back(eq ? std::string(arg + 2, eq) : std::string(arg + 2), eq ? eq + 1 : "");
        } else {
            args.positional.emplace_back(arg);
        }
    }
    plinth::set_log_sink(&nettool::stderrSink);
    tidestream::test::install_offline_resolver();
    // No cache file unless one is asked for: a test run never touches the user's cache.
    http::set_dns_cache_folder(args.get("dns-cache-dir"));
    http::set_http_dns_server_address(args.get("httpdns"));
    http::install_http_resolvers();
    for (const auto& verb : nettool::kVerbs) {
        if (std::strcmp(argv[1], verb.name) == 0) {
            const int result = verb.run(args);
            nettool::endEventLine();
            plinth::set_log_sink(nullptr);
            return result;
        }
    }
    return nettool::usage();
}
