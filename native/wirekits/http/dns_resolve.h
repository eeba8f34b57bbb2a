#pragma once
// The library's resolvers: the system's, with every good answer recorded in
// the DNS cache and the cache answering when the system fails; and
// resolve_host, which adds the HTTP-DNS server.

struct addrinfo;
struct hostent;

namespace http {

// Same arguments and result as getaddrinfo; release with dns_release_addrinfo only.
int dns_getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** result);
void dns_release_addrinfo(addrinfo* list);
// An IPv4 entry or null; a cached answer is this thread's entry block.
hostent* dns_gethostbyname(const char* name);
void dns_release_hostent(hostent* entry);
// Records a good entry, or lets the cache answer for a null one.
hostent* dns_cache_hostent(const char* name, hostent* entry);
// IPv4 entry from the system, the HTTP-DNS server or the cache, or null. It
// lives in this thread's storage until its next call: copy, never release.
hostent* resolve_host(const char* name);

} // namespace http
