#pragma once
// A call's proxy: six texts, and the factory of the matching connector.

#include "tidestream/ibase_stream.h"

#include <string>

namespace tidestream {

struct proxy_settings {
    std::string host;
    std::string port;     // decimal text
    std::string user;
    std::string password;
    std::string extra;    // only a SOCKS5 proxy is given it; unused by the connectors
    std::string type;     // "1" HTTP, "2" SOCKS5, "3" SOCKS4, "4" the system's settings; "" or "0" none

    // Type set (and not "0"), host and port non-empty.
    bool enabled() const;

    // A new connector over the stream for the type (1 to 4), as its stream
    // face, or null. Type 4 reads the system's settings for "https", then
    // "http", then "socks": the host found replaces this record's host and
    // the port goes to port. Credentials are set only when both are non-empty.
    IBaseStream* make_connector(int& port, const std::string& user, const std::string& password,
                                const std::string& extraText, int proxyType, IBaseStream* stream);
};

} // namespace tidestream
