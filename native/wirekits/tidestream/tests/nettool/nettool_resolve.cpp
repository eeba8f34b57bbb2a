// nettool resolve and hostent: the cached resolvers and the HTTP-DNS fallback.

#include "nettool.h"

#include "http/dns_resolve.h"

#include "plinth/ip_address.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>

namespace nettool {

int runResolve(const Args& args)
{
    if (args.positional.empty()) {
        printLine("resolve [--family=0|2|23] <name>");
        return 2;
    }
    uint64_t family = 0;
    if (!args.number("family", 0, family) || (family != 0 && family != 2 && family != 23)) {
        printLine("bad --family");
        return 2;
    }
    addrinfo hints{};
    hints.ai_family = family == 2 ? AF_INET : family == 23 ? AF_INET6 : AF_UNSPEC;
    addrinfo* list = nullptr;
    const int code = http::dns_getaddrinfo(args.positional[0].c_str(), nullptr, &hints, &list);
    if (code != 0 || !list) {
        printLine("no answer " + std::to_string(code));
        return 0;
    }
    std::string last;
    for (const addrinfo* it = list; it; it = it->ai_next) {
        plinth::CIPAddress address;
        // The system lists one address once per socket type; print each once.
        if (address.FromAddrInfo(it) && address.ToString() != last) {
            last = address.ToString();
            printLine(last);
        }
    }
    http::dns_release_addrinfo(list);
    return 0;
}

int runHostEnt(const Args& args)
{
    if (args.positional.empty()) {
        printLine("hostent <name>");
        return 2;
    }
    const hostent* entry = http::resolve_host(args.positional[0].c_str());
    if (!entry || !entry->h_addr_list || !entry->h_addr_list[0]) {
        printLine("no answer");
        return 0;
    }
    for (char** it = entry->h_addr_list; *it; ++it) {
        uint8_t bytes[16] = {};
        for (int i = 0; i < 4; ++i)
            bytes[i] = static_cast<uint8_t>((*it)[i]);
        printLine(plinth::CIPAddress(plinth::kFamilyIPv4, bytes).ToString());
    }
    return 0;
}

} // namespace nettool
