/*
 * Answers name lookups from a script, through four plain functions that are installed as the lower
 * resolver while a FakeLowerResolver exists. Plain functions carry no object, so the script and
 * the call counts live in file-wide maps under one mutex, shared by all FakeLowerResolver objects.
 * The constructor empties the maps before it installs the functions; the destructor puts the
 * system resolver back and leaves the maps as they are. Both lookups count a name before searching
 * for it, so failed lookups count too.
 */
#include "fake_lower_resolver.h"

#include "http/http_settings.h"

#include "plinth/ip_address.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <array>
#include <cstring>
#include <deque>
#include <mutex>

namespace http::test {

namespace {

std::mutex g_lock;
std::map<std::string, std::vector<std::string>> g_answers;
std::map<std::string, int> g_hostCalls;
std::map<std::string, int> g_addrCalls;

// Owns everything a hostent points to: list holds pointers into bytes, and entry points into name
// and list.
struct HostAnswer {
    hostent entry{};
    std::vector<std::array<char, 4>> bytes;
    std::vector<char*> list;
    std::string name;
};

struct AddrAnswer {
    std::vector<addrinfo> records;
    std::vector<sockaddr_in6> slots;
};

hostent* fakeHost(const char* name)
{
    // One result per thread: it stays valid until the same thread looks up another known name,
    // which is why releaseHost has nothing to free.
    thread_local HostAnswer answer;
    std::lock_guard guard(g_lock);
    ++g_hostCalls[name];
    const auto it = g_answers.find(name);
    if (it == g_answers.end())
        return nullptr;
    answer = HostAnswer{};
    answer.name = name;
    for (const std::string& text : it->second) {
        uint8_t raw[16] = {};
        if (plinth::ip_from_string(plinth::kFamilyIPv4, text.c_str(), raw) == 1)
            answer.bytes.push_back({static_cast<char>(raw[0]), static_cast<char>(raw[1]), static_cast<char>(raw[2]),
                                    static_cast<char>(raw[3])});
    }
    // A name scripted with IPv6 addresses only fails here like an unknown one, though fakeAddr
    // answers it.
    if (answer.bytes.empty())
        return nullptr;
    // Pointers are taken only after the last push_back, since a growing vector would move the
    // arrays they point to.
    for (auto& b : answer.bytes)
        answer.list.push_back(b.data());
    answer.list.push_back(nullptr);
    answer.entry.h_name = answer.name.data();
    answer.entry.h_addrtype = AF_INET;
    answer.entry.h_length = 4;
    answer.entry.h_addr_list = answer.list.data();
    return &answer.entry;
}

void releaseHost(hostent*) {}

int fakeAddr(const char* node, const char*, const addrinfo*, addrinfo** result)
{
    std::lock_guard guard(g_lock);
    // A null node is counted under the empty name and then fails with EAI_NONAME.
    ++g_addrCalls[node ? node : ""];
    const auto it = node ? g_answers.find(node) : g_answers.end();
    if (it == g_answers.end())
        return EAI_NONAME;
    auto* answer = new AddrAnswer;
    // Both vectors get their full size before an address is taken, so ai_addr and ai_next stay
    // valid. With two addresses, records[0] points to records[1], whose ai_next is null.
    answer->records.resize(it->second.size());
    answer->slots.resize(it->second.size());
    for (std::size_t i = 0; i < it->second.size(); ++i) {
        uint8_t raw[16] = {};
        addrinfo& record = answer->records[i];
        sockaddr_in6& slot = answer->slots[i];
        if (plinth::ip_from_string(plinth::kFamilyIPv4, it->second[i].c_str(), raw) == 1) {
            auto* v4 = reinterpret_cast<sockaddr_in*>(&slot);
            v4->sin_family = AF_INET;
            std::memcpy(&v4->sin_addr, raw, 4);
            record.ai_family = AF_INET;
            record.ai_addrlen = sizeof(sockaddr_in);
        } else if (plinth::ip_from_string(plinth::kFamilyIPv6, it->second[i].c_str(), raw) == 1) {
            slot.sin6_family = AF_INET6;
            std::memcpy(&slot.sin6_addr, raw, 16);
            record.ai_family = AF_INET6;
            record.ai_addrlen = sizeof(sockaddr_in6);
        } else {
            record.ai_family = AF_UNIX; // a family the cache skips
            record.ai_addrlen = sizeof(sockaddr_in6);
        }
        record.ai_addr = reinterpret_cast<sockaddr*>(&slot);
        record.ai_next = i + 1 < it->second.size() ? &answer->records[i + 1] : nullptr;
        // The first record carries its answer so that the release finds it.
        if (i == 0)
            record.ai_canonname = reinterpret_cast<char*>(answer);
    }
    *result = answer->records.empty() ? nullptr : &answer->records[0];
    // A known name with an empty address list has no first record to carry the answer, so it is
    // freed here and reported as EAI_NONAME.
    if (!*result)
        delete answer;
    return *result ? 0 : EAI_NONAME;
}

// Takes the head of a list only, since the later records do not carry the answer.
void releaseAddr(addrinfo* list)
{
    if (list)
        delete reinterpret_cast<AddrAnswer*>(list->ai_canonname);
}

} // namespace

FakeLowerResolver::FakeLowerResolver()
{
    std::lock_guard guard(g_lock);
    g_answers.clear();
    g_hostCalls.clear();
    g_addrCalls.clear();
    set_lower_resolver({&fakeAddr, &releaseAddr, &fakeHost, &releaseHost});
}

FakeLowerResolver::~FakeLowerResolver()
{
    set_lower_resolver(plinth::system_resolver());
}

void FakeLowerResolver::answer(const std::string& name, const std::vector<std::string>& addresses)
{
    std::lock_guard guard(g_lock);
    g_answers[name] = addresses;
}

void FakeLowerResolver::forget(const std::string& name)
{
    std::lock_guard guard(g_lock);
    g_answers.erase(name);
}

int FakeLowerResolver::hostCalls(const std::string& name) const
{
    std::lock_guard guard(g_lock);
    const auto it = g_hostCalls.find(name);
    return it == g_hostCalls.end() ? 0 : it->second;
}

int FakeLowerResolver::addrCalls(const std::string& name) const
{
    std::lock_guard guard(g_lock);
    const auto it = g_addrCalls.find(name);
    return it == g_addrCalls.end() ? 0 : it->second;
}

} // namespace http::test
