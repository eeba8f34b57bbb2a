#include "http/dns_resolve.h"

#include "http/dns_cache.h"
#include "http/http_dns_client.h"
#include "http/http_settings.h"

#include <netdb.h>

namespace http {

int dns_getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** result)
{
    const int code = lower_resolver().getAddrInfo(node, service, hints, result);
    return DnsCache::instance().OnAddrInfo(node, hints, result, code);
}

void dns_release_addrinfo(addrinfo* list)
{
    if (!list)
        return;
    if (!DnsCache::instance().ReleaseAddrInfo(list))
        lower_resolver().releaseAddrInfo(list);
}

hostent* dns_gethostbyname(const char* name)
{
    return DnsCache::instance().OnHostEntry(name, name ? lower_resolver().getHostByName(name) : nullptr);
}

void dns_release_hostent(hostent* entry)
{
    if (entry && !DnsCache::instance().ReleaseHostEntry(entry))
        lower_resolver().releaseHostEnt(entry);
}

hostent* dns_cache_hostent(const char* name, hostent* entry)
{
    return DnsCache::instance().OnHostEntry(name, entry);
}

hostent* resolve_host(const char* name)
{
    return dns_cache_hostent(name, HttpDnsClient::forThread().GetHostByName(name));
}

} // namespace http
