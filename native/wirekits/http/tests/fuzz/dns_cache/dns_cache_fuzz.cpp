// Fuzz entry of the name cache's file: the input is the text of "dnscache.json" as read back.
// Every name in it is looked up the three ways the resolvers ask (cache lookup, address list,
// host entry) and the answers are checked against the cache's limits; then one fresh answer is
// stored, and the text the cache writes must read back with that answer in it.

#include "http/dns_cache.h"
#include "http/http_settings.h"

#include <json/json.h>

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

class FixedText final : public http::DnsCacheText {
public:
    std::string read;
    std::string written;
    std::string Read() override { return read; }
    void Write(const std::string& text) override { written = text; }
};

int64_t fixedNow()
{
    return 1700000000;
}

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "dns cache fuzz: %s\n", what);
        std::abort();
    }
}

// The names a well-formed text holds, at most a few, plus one it surely lacks.
std::vector<std::string> namesIn(const std::string& text)
{
    std::vector<std::string> names{"absent.example"};
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors) || !root.isObject())
        return names;
    const Json::Value& cache = root["cache"];
    if (!cache.isArray())
        return names;
    for (const Json::Value& item : cache) {
        if (names.size() >= 8)
            break;
        if (item.isObject() && item["name"].isString())
            names.push_back(item["name"].asString());
    }
    return names;
}

void lookUp(http::DnsCache& cache, const std::string& name, int family)
{
    if (const auto found = cache.Find(name))
        check(found->name == name && !found->ips.empty(), "an entry found without addresses");

    addrinfo hints{};
    hints.ai_family = family;
    addrinfo* list = nullptr;
    if (cache.OnAddrInfo(name.c_str(), &hints, &list, EAI_NONAME) == 0) {
        int count = 0;
        for (const addrinfo* it = list; it; it = it->ai_next) {
            check(++count <= http::DnsCache::kMaxAddrInfo, "more addresses than an answer holds");
            check(it->ai_family == AF_INET || it->ai_family == AF_INET6, "an address of no family");
            check(family == AF_UNSPEC || it->ai_family == family, "an address of a family not asked for");
            check(it->ai_addr && it->ai_addr->sa_family == it->ai_family, "an address record without its address");
        }
        check(count > 0 && cache.ReleaseAddrInfo(list), "an answer the cache does not take back");
    } else {
        check(list == nullptr, "a failed answer with a list");
    }

    if (hostent* host = cache.OnHostEntry(name.c_str(), nullptr)) {
        check(host->h_addrtype == AF_INET && host->h_length == 4 && host->h_addr_list, "a host entry not of IPv4");
        int count = 0;
        for (char** it = host->h_addr_list; *it; ++it)
            check(++count <= http::DnsCache::kMaxHostAddresses, "more host addresses than an entry holds");
        check(count > 0, "a host entry without addresses");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    http::set_seconds_clock(&fixedNow);
    FixedText text;
    text.read.assign(reinterpret_cast<const char*>(data), size);
    http::DnsCache& cache = http::DnsCache::instance();
    cache.SetText(&text);
    cache.Clear();

    const std::vector<std::string> names = namesIn(text.read);
    const int families[] = {AF_UNSPEC, AF_INET, AF_INET6};
    for (std::size_t i = 0; i < names.size(); ++i)
        lookUp(cache, names[i], families[i % 3]);

    // A fresh answer is stored over what was read; the written text must keep it.
    cache.Clear();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(0x7F000001);
    addrinfo answer{};
    answer.ai_family = AF_INET;
    answer.ai_addr = reinterpret_cast<sockaddr*>(&address);
    answer.ai_addrlen = sizeof address;
    addrinfo* given = &answer;
    addrinfo hints{};
    check(cache.OnAddrInfo("fresh.fuzz.example", &hints, &given, 0) == 0 && given == &answer, "a good answer was changed");
    check(!text.written.empty(), "a fresh answer was not written");

    cache.Clear();
    text.read = text.written;
    const auto back = cache.Find("fresh.fuzz.example");
    check(back && back->ips == std::vector<std::string>{"127.0.0.1"}, "the written text lost the fresh answer");

    cache.SetText(nullptr);
    cache.Clear();
    http::set_seconds_clock(nullptr);
    return 0;
}
