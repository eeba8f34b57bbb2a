#include "offline_resolver.h"

#include "plinth/resolver.h"

#include <netdb.h>

#include <cstring>
#include <string>

namespace tidestream::test {

namespace {

bool reservedInvalidName(const char* host)
{
    if (!host)
        return false;
    const std::string name(host);
    const std::string suffix = ".invalid";
    return name == "invalid" || (name.size() > suffix.size() &&
                                 name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0);
}

int offlineGetAddrInfo(const char* host, const char* service, const addrinfo* hints, addrinfo** result)
{
    if (reservedInvalidName(host))
        return EAI_NONAME;
    return plinth::system_resolver().getAddrInfo(host, service, hints, result);
}

hostent* offlineGetHostByName(const char* host)
{
    if (reservedInvalidName(host))
        return nullptr;
    return plinth::system_resolver().getHostByName(host);
}

} // namespace

void install_offline_resolver()
{
    plinth::ResolverFunctions functions{};
    functions.getAddrInfo = &offlineGetAddrInfo;
    functions.getHostByName = &offlineGetHostByName;
    plinth::set_resolver(functions);
}

} // namespace tidestream::test
