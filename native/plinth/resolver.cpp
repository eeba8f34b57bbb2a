#include "plinth/resolver.h"

#include "plinth/ip_address.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <net/route.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

namespace plinth {

namespace {

// The system lookup by name, made re-entrant: one answer per thread.
hostent* systemGetHostByName(const char* host)
{
    struct Answer {
        hostent entry{};
        std::vector<char> scratch = std::vector<char>(8192);
    };
    thread_local Answer answer;
    hostent* result = nullptr;
    int error = 0;
    if (!host)
        return nullptr;
    while (gethostbyname_r(host, &answer.entry, answer.scratch.data(), answer.scratch.size(), &result, &error) == ERANGE
           && answer.scratch.size() < (1u << 20))
        answer.scratch.resize(answer.scratch.size() * 2);
    return result;
}

void systemReleaseHostEnt(hostent*) {}

std::mutex g_resolverMutex;
ResolverFunctions g_resolver = system_resolver();
std::atomic<int> g_ipv6Override{-1};

bool isGlobalUnicast(const in6_addr& address)
{
    return (address.s6_addr[0] & 0xE0) == 0x20; // 2000::/3
}

bool hasGlobalIPv6Address()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    bool found = false;
    for (ifaddrs* it = list; it && !found; it = it->ifa_next) {
        if (!it->ifa_addr || it->ifa_addr->sa_family != AF_INET6 || !(it->ifa_flags & IFF_UP)
            || (it->ifa_flags & IFF_LOOPBACK))
            continue;
        found = isGlobalUnicast(reinterpret_cast<const sockaddr_in6*>(it->ifa_addr)->sin6_addr);
    }
    freeifaddrs(list);
    return found;
}

bool hasIPv6DefaultRoute()
{
    FILE* routes = std::fopen("/proc/net/ipv6_route", "r");
    if (!routes)
        return false;
    char destination[33], source[33], nextHop[33], device[IF_NAMESIZE + 1];
    unsigned prefix = 0, sourcePrefix = 0, metric = 0, refs = 0, use = 0, flags = 0;
    bool found = false;
    while (!found
           && std::fscanf(routes, "%32s %x %32s %x %32s %x %x %x %x %16s", destination, &prefix, source, &sourcePrefix,
                          nextHop, &metric, &refs, &use, &flags, device)
               == 10) {
        found = prefix == 0 && std::strcmp(destination, "00000000000000000000000000000000") == 0
            && !(flags & RTF_REJECT) && (flags & RTF_UP) && std::strcmp(device, "lo") != 0;
    }
    std::fclose(routes);
    return found;
}

} // namespace

ResolverFunctions system_resolver()
{
    return {&::getaddrinfo, &::freeaddrinfo, &systemGetHostByName, &systemReleaseHostEnt};
}

ResolverFunctions set_resolver(const ResolverFunctions& functions)
{
    const ResolverFunctions fallback = system_resolver();
    std::lock_guard guard(g_resolverMutex);
    const ResolverFunctions old = g_resolver;
    g_resolver.getAddrInfo = functions.getAddrInfo ? functions.getAddrInfo : fallback.getAddrInfo;
    g_resolver.releaseAddrInfo = functions.releaseAddrInfo ? functions.releaseAddrInfo : fallback.releaseAddrInfo;
    g_resolver.getHostByName = functions.getHostByName ? functions.getHostByName : fallback.getHostByName;
    g_resolver.releaseHostEnt = functions.releaseHostEnt ? functions.releaseHostEnt : fallback.releaseHostEnt;
    return old;
}

ResolverFunctions current_resolver()
{
    std::lock_guard guard(g_resolverMutex);
    return g_resolver;
}

void set_ipv6_internet_override(int answer)
{
    g_ipv6Override = answer < 0 ? -1 : (answer ? 1 : 0);
}

bool has_ipv6_internet()
{
    const int fixed = g_ipv6Override.load();
    if (fixed >= 0)
        return fixed == 1;
    return hasGlobalIPv6Address() && hasIPv6DefaultRoute();
}

bool CIPAddress::Resolve(const char* host, CIPAddress& out)
{
    const ResolverFunctions resolver = current_resolver();
    addrinfo hints{};
    hints.ai_flags = AI_PASSIVE;
    hints.ai_family = AF_UNSPEC;
    addrinfo* answer = nullptr;
    if (!host || resolver.getAddrInfo(host, nullptr, &hints, &answer) != 0) {
        hostent* entry = host ? resolver.getHostByName(host) : nullptr;
        if (!entry)
            return false;
        bool ok = false;
        if (entry->h_addrtype == AF_INET && entry->h_length == 4 && entry->h_addr_list && entry->h_addr_list[0]) {
            uint8_t bytes[16] = {};
            std::memcpy(bytes, entry->h_addr_list[0], 4);
            out = CIPAddress(kFamilyIPv4, bytes);
            ok = true;
        }
        resolver.releaseHostEnt(entry);
        return ok;
    }

    std::vector<CIPAddress> collected;
    for (const addrinfo* it = answer; it; it = it->ai_next) {
        CIPAddress address;
        if (address.FromAddrInfo(it))
            collected.push_back(address);
    }
    resolver.releaseAddrInfo(answer);

    const bool ipv6Internet = has_ipv6_internet();
    const CIPAddress* firstIPv4 = nullptr;
    const CIPAddress* firstIPv6 = nullptr;
    for (const CIPAddress& address : collected) {
        if (address.family() == kFamilyIPv4) {
            if (!firstIPv4)
                firstIPv4 = &address;
            continue;
        }
        if (!firstIPv6)
            firstIPv6 = &address;
        if (!ipv6Internet)
            std::printf("get %s output ip6 failed\n", address.ToString().c_str());
    }
    if (ipv6Internet && firstIPv6) {
        out = *firstIPv6;
        return true;
    }
    if (firstIPv4) {
        out = *firstIPv4;
        return true;
    }
    // Without IPv6 Internet access an IPv6-only answer (a literal such as ::1,
    // a local name) is still the only way to reach the host.
    if (firstIPv6) {
        out = *firstIPv6;
        return true;
    }
    return false;
}

} // namespace plinth
