#include "http/dns_cache.h"

#include "http/http_settings.h"

#include "plinth/ip_address.h"

#include <json/json.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace http {

namespace {

struct AddrInfoBlock {
    addrinfo records[DnsCache::kMaxAddrInfo];
    sockaddr_in6 slots[DnsCache::kMaxAddrInfo]; // large enough for either family
};

struct HostEntryBlock {
    hostent entry;
    char name[1024];
    char* list[DnsCache::kMaxHostAddresses + 1];
    uint8_t addresses[DnsCache::kMaxHostAddresses][4];
};

thread_local HostEntryBlock* t_hostBlock = nullptr;

// Frees this thread's block when the thread ends without releasing it.
struct HostBlockReaper {
    ~HostBlockReaper()
    {
        delete t_hostBlock;
        t_hostBlock = nullptr;
    }
};
thread_local HostBlockReaper t_reaper;

std::string addressText(int family, const void* bytes)
{
    uint8_t raw[16] = {};
    std::memcpy(raw, bytes, family == AF_INET ? 4 : 16);
    char text[80] = {};
    const int32_t ours = family == AF_INET ? plinth::kFamilyIPv4 : plinth::kFamilyIPv6;
    return plinth::ip_to_string(ours, raw, text, sizeof text) ? std::string(text) : std::string();
}

uint32_t nowU32()
{
    return static_cast<uint32_t>(now_seconds());
}

std::string readCacheFile(const std::string& path, std::size_t limit)
{
    if (path.empty())
        return {};
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return {};
    std::string text;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long size = std::ftell(file);
        if (size > 0 && static_cast<std::size_t>(size) <= limit && std::fseek(file, 0, SEEK_SET) == 0) {
            text.resize(static_cast<std::size_t>(size));
            if (std::fread(text.data(), 1, text.size(), file) != text.size())
                text.clear();
        }
    }
    std::fclose(file);
    return text;
}

// Written beside the target and renamed over it, owner-only, so a failed
// write never leaves a cut file behind.
void writeCacheFile(const std::string& path, const std::string& text)
{
    if (path.empty())
        return;
    const std::string folder = path.substr(0, path.rfind('/'));
    if (!folder.empty())
        ::mkdir(folder.c_str(), 0700);
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    ::fchmod(fd, 0600);
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    // Closed on every path: a full disk must not cost a descriptor per lookup.
    const bool closed = ::close(fd) == 0;
    if (written != text.size() || !closed || ::rename(temporary.c_str(), path.c_str()) != 0)
        ::unlink(temporary.c_str());
}

} // namespace

DnsCache& DnsCache::instance()
{
    static DnsCache cache;
    return cache;
}

DnsCache::~DnsCache()
{
    for (addrinfo* block : m_handedOut)
        delete reinterpret_cast<AddrInfoBlock*>(block);
}

void DnsCache::SetText(DnsCacheText* text)
{
    plinth::CAutoLock guard(m_lock);
    m_text = text;
}

void DnsCache::Clear()
{
    plinth::CAutoLock guard(m_lock);
    m_entries.clear();
}

std::optional<DnsCacheEntry> DnsCache::entry_from_addrinfo(const std::string& name, const addrinfo* list)
{
    DnsCacheEntry entry;
    entry.name = name;
    for (const addrinfo* it = list; it; it = it->ai_next) {
        if (!it->ai_addr)
            continue;
        std::string text;
        if (it->ai_family == AF_INET)
            text = addressText(AF_INET, &reinterpret_cast<const sockaddr_in*>(it->ai_addr)->sin_addr);
        else if (it->ai_family == AF_INET6)
            text = addressText(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(it->ai_addr)->sin6_addr);
        else
            continue;
        // A literal address is never cached.
        if (text == name)
            return std::nullopt;
        if (!text.empty())
            entry.ips.push_back(text);
    }
    if (entry.ips.empty())
        return std::nullopt;
    entry.timestamp = nowU32();
    return entry;
}

std::optional<DnsCacheEntry> DnsCache::entry_from_hostent(const std::string& name, const hostent* host)
{
    if (!host || !host->h_addr_list)
        return std::nullopt;
    DnsCacheEntry entry;
    entry.name = name;
    for (char** it = host->h_addr_list; *it; ++it) {
        const std::string text = addressText(AF_INET, *it);
        if (text == name)
            return std::nullopt;
        if (!text.empty())
            entry.ips.push_back(text);
    }
    if (entry.ips.empty())
        return std::nullopt;
    entry.timestamp = nowU32();
    return entry;
}

std::string DnsCache::ToJson(const std::map<std::string, DnsCacheEntry>& entries)
{
    Json::Value root(Json::objectValue);
    Json::Value& cache = root["cache"] = Json::Value(Json::arrayValue);
    for (const auto& [name, entry] : entries) {
        Json::Value item;
        item["name"] = entry.name;
        item["ips"] = Json::Value(Json::arrayValue);
        for (const std::string& ip : entry.ips)
            item["ips"].append(ip);
        item["timestamp"] = Json::UInt(entry.timestamp);
        cache.append(item);
    }
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "  ";
    return Json::writeString(writer, root) + "\n";
}

void DnsCache::Load()
{
    const std::string text = m_text ? m_text->Read() : readCacheFile(dns_cache_path(), kFileLimit);
    if (text.empty())
        return;
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors) || !root.isObject())
        return;
    const Json::Value& cache = root["cache"];
    if (!cache.isArray())
        return;
    for (const Json::Value& item : cache) {
        if (!item.isObject() || !item["name"].isString() || !item["ips"].isArray())
            continue;
        DnsCacheEntry entry;
        entry.name = item["name"].asString();
        for (const Json::Value& ip : item["ips"])
            if (ip.isString() && !ip.asString().empty())
                entry.ips.push_back(ip.asString());
        // A timestamp outside the unsigned 32-bit range, or not whole, is no timestamp.
        if (entry.ips.empty() || !item["timestamp"].isUInt())
            continue;
        entry.timestamp = item["timestamp"].asUInt();
        m_entries[entry.name] = entry;
    }
    if (kMaxAge != 0 && m_entries.size() > kPruneAbove) {
        const uint32_t now = nowU32();
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            const uint32_t stamp = it->second.timestamp;
            if (stamp > now || now - stamp > kMaxAge)
                it = m_entries.erase(it);
            else
                ++it;
        }
    }
}

void DnsCache::Save()
{
    if (m_entries.empty())
        return;
    const std::string text = ToJson(m_entries);
    if (m_text)
        m_text->Write(text);
    else
        writeCacheFile(dns_cache_path(), text);
}

void DnsCache::Store(const DnsCacheEntry& entry)
{
    const auto it = m_entries.find(entry.name);
    if (it != m_entries.end() && kRefreshInterval != 0) {
        const uint32_t age = entry.timestamp - it->second.timestamp;
        if (age >= 1 && age < kRefreshInterval)
            return;
    }
    Load();
    m_entries[entry.name] = entry;
    Save();
}

std::optional<DnsCacheEntry> DnsCache::Find(const std::string& name)
{
    plinth::CAutoLock guard(m_lock);
    auto it = m_entries.find(name);
    if (it == m_entries.end()) {
        Load();
        it = m_entries.find(name);
        if (it == m_entries.end())
            return std::nullopt;
    }
    return it->second;
}

addrinfo* DnsCache::MakeAddrInfo(int family, const DnsCacheEntry& entry)
{
    std::vector<std::pair<int, std::vector<uint8_t>>> v4;
    std::vector<std::pair<int, std::vector<uint8_t>>> v6;
    for (const std::string& text : entry.ips) {
        uint8_t bytes[16] = {};
        if (plinth::ip_from_string(plinth::kFamilyIPv4, text.c_str(), bytes) == 1)
            v4.push_back({AF_INET, std::vector<uint8_t>(bytes, bytes + 4)});
        else if (plinth::ip_from_string(plinth::kFamilyIPv6, text.c_str(), bytes) == 1)
            v6.push_back({AF_INET6, std::vector<uint8_t>(bytes, bytes + 16)});
    }
    std::vector<std::pair<int, std::vector<uint8_t>>> chosen;
    if (family == AF_INET)
        chosen = v4;
    else if (family == AF_INET6)
        chosen = v6;
    else {
        chosen = v4;
        chosen.insert(chosen.end(), v6.begin(), v6.end());
    }
    if (chosen.empty())
        return nullptr;
    if (chosen.size() > static_cast<std::size_t>(kMaxAddrInfo))
        chosen.resize(kMaxAddrInfo);
    auto* block = new AddrInfoBlock{};
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        addrinfo& record = block->records[i];
        auto* slot = &block->slots[i];
        record.ai_family = chosen[i].first;
        if (chosen[i].first == AF_INET) {
            auto* v4addr = reinterpret_cast<sockaddr_in*>(slot);
            v4addr->sin_family = AF_INET;
            std::memcpy(&v4addr->sin_addr, chosen[i].second.data(), 4);
            record.ai_addrlen = sizeof(sockaddr_in);
        } else {
            slot->sin6_family = AF_INET6;
            std::memcpy(&slot->sin6_addr, chosen[i].second.data(), 16);
            record.ai_addrlen = sizeof(sockaddr_in6);
        }
        record.ai_addr = reinterpret_cast<sockaddr*>(slot);
        record.ai_next = i + 1 < chosen.size() ? &block->records[i + 1] : nullptr;
    }
    m_handedOut.insert(&block->records[0]);
    return &block->records[0];
}

int DnsCache::OnAddrInfo(const char* node, const addrinfo* hints, addrinfo** result, int code)
{
    plinth::CAutoLock guard(m_lock);
    if (!result || !node)
        return code;
    if (code == 0 && *result) {
        if (const auto entry = entry_from_addrinfo(node, *result))
            Store(*entry);
        return 0;
    }
    const auto found = Find(node);
    if (!found)
        return code;
    addrinfo* block = MakeAddrInfo(hints ? hints->ai_family : 0, *found);
    *result = block;
    return block ? 0 : code;
}

bool DnsCache::ReleaseAddrInfo(addrinfo* list)
{
    plinth::CAutoLock guard(m_lock);
    const auto it = m_handedOut.find(list);
    if (it == m_handedOut.end())
        return false;
    m_handedOut.erase(it);
    delete reinterpret_cast<AddrInfoBlock*>(list);
    return true;
}

hostent* DnsCache::ThreadHostEntry()
{
    if (!t_hostBlock) {
        (void)&t_reaper;
        t_hostBlock = new HostEntryBlock{};
    }
    return &t_hostBlock->entry;
}

hostent* DnsCache::OnHostEntry(const char* name, hostent* entry)
{
    plinth::CAutoLock guard(m_lock);
    if (!name)
        return entry;
    if (entry) {
        if (const auto made = entry_from_hostent(name, entry))
            Store(*made);
        return entry;
    }
    const auto found = Find(name);
    if (!found)
        return nullptr;
    std::vector<std::array<uint8_t, 4>> addresses;
    for (const std::string& text : found->ips) {
        uint8_t bytes[16] = {};
        if (addresses.size() < static_cast<std::size_t>(kMaxHostAddresses) &&
            plinth::ip_from_string(plinth::kFamilyIPv4, text.c_str(), bytes) == 1)
            addresses.push_back({bytes[0], bytes[1], bytes[2], bytes[3]});
    }
    if (addresses.empty())
        return nullptr;
    ThreadHostEntry();
    HostEntryBlock* block = t_hostBlock;
    std::memset(block, 0, sizeof *block);
    std::strncpy(block->name, found->name.c_str(), sizeof block->name - 1);
    block->entry.h_name = block->name;
    block->entry.h_aliases = nullptr;
    block->entry.h_addrtype = AF_INET;
    block->entry.h_length = 4;
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        std::memcpy(block->addresses[i], addresses[i].data(), 4);
        block->list[i] = reinterpret_cast<char*>(block->addresses[i]);
    }
    block->list[addresses.size()] = nullptr;
    block->entry.h_addr_list = block->list;
    return &block->entry;
}

bool DnsCache::ReleaseHostEntry(hostent* entry)
{
    plinth::CAutoLock guard(m_lock);
    if (!entry || !t_hostBlock || entry != &t_hostBlock->entry)
        return false;
    delete t_hostBlock;
    t_hostBlock = nullptr;
    return true;
}

} // namespace http
