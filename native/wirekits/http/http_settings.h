#pragma once
// Settings of the name-resolution part of the library, and the seams it
// reads the clock and the system resolver through.

#include "plinth/resolver.h"

#include <cstdint>
#include <string>

namespace http {

// The HTTP-DNS server: an IPv4 address text, with an optional ":port" (80
// without one). Empty, the default, means no HTTP-DNS query is ever made.
void set_http_dns_server_address(const std::string& address);
std::string http_dns_server_address();

// The folder of "dnscache.json": the product's per-user cache folder
// ($XDG_CACHE_HOME/vornic, else ~/.cache/vornic) unless set.
void set_dns_cache_folder(const std::string& folder);
std::string dns_cache_folder();
std::string dns_cache_path();

// Seconds since 1970 (UTC); tests replace it. Null restores the system clock.
using seconds_fn = int64_t (*)();
seconds_fn set_seconds_clock(seconds_fn fn);
int64_t now_seconds();

// The resolver below the cache: the base library's current one when the
// resolvers are installed, else the system's.
void set_lower_resolver(const plinth::ResolverFunctions& functions);
plinth::ResolverFunctions lower_resolver();

// Makes the cached resolvers those of CIPAddress::Resolve and of the
// connectors' own lookups; the resolver installed before becomes the lower one.
void install_http_resolvers();

} // namespace http
