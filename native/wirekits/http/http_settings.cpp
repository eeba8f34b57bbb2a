#include "http/http_settings.h"

#include "http/dns_resolve.h"

#include "tidestream/host_lookup.h"

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <mutex>

namespace http {

namespace {

std::mutex g_settingsLock;
std::string g_serverAddress;
std::string g_cacheFolder;
bool g_cacheFolderSet = false;
std::atomic<seconds_fn> g_clock{nullptr};
plinth::ResolverFunctions g_lower = plinth::system_resolver();

std::string defaultCacheFolder()
{
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/vornic";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.cache/vornic";
    return {};
}

} // namespace

void set_http_dns_server_address(const std::string& address)
{
    std::lock_guard guard(g_settingsLock);
    g_serverAddress = address;
}

std::string http_dns_server_address()
{
    std::lock_guard guard(g_settingsLock);
    return g_serverAddress;
}

void set_dns_cache_folder(const std::string& folder)
{
    std::lock_guard guard(g_settingsLock);
    g_cacheFolder = folder;
    g_cacheFolderSet = true;
}

std::string dns_cache_folder()
{
    std::lock_guard guard(g_settingsLock);
    return g_cacheFolderSet ? g_cacheFolder : defaultCacheFolder();
}

std::string dns_cache_path()
{
    const std::string folder = dns_cache_folder();
    return folder.empty() ? std::string() : folder + "/dnscache.json";
}

seconds_fn set_seconds_clock(seconds_fn fn)
{
    return g_clock.exchange(fn);
}

int64_t now_seconds()
{
    if (const seconds_fn fn = g_clock.load())
        return fn();
    return static_cast<int64_t>(std::time(nullptr));
}

void set_lower_resolver(const plinth::ResolverFunctions& functions)
{
    const plinth::ResolverFunctions system = plinth::system_resolver();
    std::lock_guard guard(g_settingsLock);
    g_lower.getAddrInfo = functions.getAddrInfo ? functions.getAddrInfo : system.getAddrInfo;
    g_lower.releaseAddrInfo = functions.releaseAddrInfo ? functions.releaseAddrInfo : system.releaseAddrInfo;
    g_lower.getHostByName = functions.getHostByName ? functions.getHostByName : system.getHostByName;
    g_lower.releaseHostEnt = functions.releaseHostEnt ? functions.releaseHostEnt : system.releaseHostEnt;
}

plinth::ResolverFunctions lower_resolver()
{
    std::lock_guard guard(g_settingsLock);
    return g_lower;
}

void install_http_resolvers()
{
    const plinth::ResolverFunctions current = plinth::current_resolver();
    if (current.getAddrInfo != &dns_getaddrinfo)
        set_lower_resolver(current);
    plinth::set_resolver({&dns_getaddrinfo, &dns_release_addrinfo, &dns_gethostbyname, &dns_release_hostent});
    tidestream::set_host_lookup(&resolve_host);
}

} // namespace http
