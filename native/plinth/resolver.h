#pragma once
// The resolver functions behind CIPAddress::Resolve. They default to the
// system resolver; the network library installs its caching ones here.

#include <cstdint>

struct addrinfo;
struct hostent;

namespace plinth {

struct ResolverFunctions {
    // 0 on success, else the resolver's error code.
    int (*getAddrInfo)(const char* host, const char* service, const addrinfo* hints, addrinfo** result);
    void (*releaseAddrInfo)(addrinfo* list);
    // An IPv4 host entry, or null.
    hostent* (*getHostByName)(const char* host);
    void (*releaseHostEnt)(hostent* entry);
};

ResolverFunctions system_resolver();
// Installs the functions (a null member takes the system one); returns the previous set.
ResolverFunctions set_resolver(const ResolverFunctions& functions);
ResolverFunctions current_resolver();

// True when the host has a global IPv6 address and an IPv6 default route.
bool has_ipv6_internet();
// -1 asks the system again, 0 or 1 fixes the answer (tests).
void set_ipv6_internet_override(int answer);

} // namespace plinth
