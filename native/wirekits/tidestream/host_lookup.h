#pragma once
// The IPv4 name lookup the connectors use for names they must resolve
// themselves (SOCKS4 targets). It is the base library's resolver until the
// name-resolution library installs its own.

#include <cstdint>
#include <string>

struct hostent;

namespace tidestream {

using host_lookup_fn = hostent* (*)(const char* name);
// Entries from the installed function belong to it and are never released here.
host_lookup_fn set_host_lookup(host_lookup_fn fn);

// The first IPv4 address of the name, in network byte order.
bool lookup_ipv4(const std::string& name, uint8_t out[4]);

} // namespace tidestream
