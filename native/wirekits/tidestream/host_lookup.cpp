#include "tidestream/host_lookup.h"

#include "plinth/resolver.h"

#include <netdb.h>
#include <sys/socket.h>

#include <atomic>
#include <cstring>

namespace tidestream {

namespace {

std::atomic<host_lookup_fn> g_hostLookup{nullptr};

bool firstIPv4(const hostent* entry, uint8_t out[4])
{
    if (!entry || entry->h_addrtype != AF_INET || entry->h_length != 4 || !entry->h_addr_list ||
        !entry->h_addr_list[0])
        return false;
    std::memcpy(out, entry->h_addr_list[0], 4);
    return true;
}

} // namespace

host_lookup_fn set_host_lookup(host_lookup_fn fn)
{
    return g_hostLookup.exchange(fn);
}

bool lookup_ipv4(const std::string& name, uint8_t out[4])
{
    if (const host_lookup_fn fn = g_hostLookup.load())
        return firstIPv4(fn(name.c_str()), out);
    const plinth::ResolverFunctions resolver = plinth::current_resolver();
    hostent* entry = resolver.getHostByName(name.c_str());
    const bool ok = firstIPv4(entry, out);
    if (entry)
        resolver.releaseHostEnt(entry);
    return ok;
}

} // namespace tidestream
