#pragma once
// The process-wide cache of the last known addresses of each name, kept in
// "dnscache.json" in the per-user cache folder, so that a name that resolved
// once keeps working when name resolution later fails. The file is read on a
// miss and before every write, and written after every answer not skipped as
// too recent; entries are pruned only once the map holds more than 200.

#include "plinth/crt_section.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct addrinfo;
struct hostent;

namespace http {

struct DnsCacheEntry {
    std::string name;
    std::vector<std::string> ips; // IPv4 dotted, IPv6 standard text, answer order
    uint32_t timestamp = 0;       // seconds since 1970
};

// Takes the place of the file when set.
class DnsCacheText {
public:
    virtual ~DnsCacheText() = default;
    virtual std::string Read() = 0;
    virtual void Write(const std::string& text) = 0;
};

class DnsCache {
public:
    static constexpr uint32_t kMaxAge = 604800;
    static constexpr uint32_t kRefreshInterval = 3600;
    static constexpr std::size_t kPruneAbove = 200;
    static constexpr std::size_t kFileLimit = 5242880;
    static constexpr int kMaxAddrInfo = 80;
    static constexpr int kMaxHostAddresses = 30;

    static DnsCache& instance();

    int OnAddrInfo(const char* node, const addrinfo* hints, addrinfo** result, int code);
    hostent* OnHostEntry(const char* name, hostent* entry);
    // False when the list was not made by the cache.
    bool ReleaseAddrInfo(addrinfo* list);
    // False when the entry is not this thread's block.
    bool ReleaseHostEntry(hostent* entry);

    void SetText(DnsCacheText* text);
    // Forgets the memory map (the file stays).
    void Clear();
    std::optional<DnsCacheEntry> Find(const std::string& name);

    static std::optional<DnsCacheEntry> entry_from_addrinfo(const std::string& name, const addrinfo* list);
    static std::optional<DnsCacheEntry> entry_from_hostent(const std::string& name, const hostent* entry);
    static std::string ToJson(const std::map<std::string, DnsCacheEntry>& entries);

    ~DnsCache();

private:
    DnsCache() = default;
    void Store(const DnsCacheEntry& entry);
    void Load();
    void Save();
    addrinfo* MakeAddrInfo(int family, const DnsCacheEntry& entry);
    hostent* ThreadHostEntry();

    plinth::CCrtSection m_lock;
    DnsCacheText* m_text = nullptr;
    std::map<std::string, DnsCacheEntry> m_entries;
    std::set<addrinfo*> m_handedOut;
};

} // namespace http
