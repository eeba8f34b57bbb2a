// The DNS cache under the resolver wrappers: what is recorded, what answers, the file.

#include "fake_lower_resolver.h"
#include "memory_cache_text.h"

#include "http/dns_cache.h"
#include "http/dns_resolve.h"
#include "http/http_settings.h"

#include "plinth/ip_address.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace http::test {
namespace {

// The clock the cache reads during these tests; moving it ages entries without any sleeping.
int64_t g_now = 1700000000;
int64_t fixedNow()
{
    return g_now;
}

class DnsCacheTest : public ::testing::Test {
protected:
    // The cache is one instance for the whole process, so each test empties it and gives it a
    // fresh text held in memory.
    void SetUp() override
    {
        g_now = 1700000000;
        set_seconds_clock(&fixedNow);
        DnsCache::instance().Clear();
        DnsCache::instance().SetText(&memory);
    }
    void TearDown() override
    {
        // The text is detached first, since the cache outlives the fixture and would keep a
        // pointer to a destroyed member.
        DnsCache::instance().SetText(nullptr);
        DnsCache::instance().Clear();
        set_seconds_clock(nullptr);
    }

    // The addresses of a dns_getaddrinfo answer, as texts; empty when it failed.
    std::vector<std::string> addrInfo(const char* name, int family = AF_UNSPEC, int* code = nullptr)
    {
        addrinfo hints{};
        hints.ai_family = family;
        addrinfo* list = nullptr;
        const int result = dns_getaddrinfo(name, nullptr, &hints, &list);
        if (code)
            *code = result;
        std::vector<std::string> texts;
        for (const addrinfo* it = list; it; it = it->ai_next) {
            plinth::CIPAddress address;
            if (address.FromAddrInfo(it))
                texts.push_back(address.ToString());
        }
        dns_release_addrinfo(list);
        return result == 0 ? texts : std::vector<std::string>{};
    }

    // Stands below the wrappers as the resolver. After forget, a name can be answered only from
    // the cache.
    FakeLowerResolver lower;
    MemoryText memory;
};

TEST_F(DnsCacheTest, GoodAnswersAreRecordedAndAnswerLater)
{
    lower.answer("svc.test", {"10.0.0.1", "fe80::1", "10.0.0.2"});
    EXPECT_EQ(addrInfo("svc.test"), (std::vector<std::string>{"10.0.0.1", "fe80::1", "10.0.0.2"}));
    EXPECT_EQ(memory.writes, 1);
    // Compared as a whole, so a change in key order, indentation or line ends of the stored text
    // fails here.
    EXPECT_EQ(memory.text, "{\n  \"cache\" : \n  [\n    {\n      \"ips\" : \n      [\n        \"10.0.0.1\",\n"
                           "        \"fe80::1\",\n        \"10.0.0.2\"\n      ],\n      \"name\" : \"svc.test\",\n"
                           "      \"timestamp\" : 1700000000\n    }\n  ]\n}\n");

    lower.forget("svc.test");
    // The cache answers in its own order: IPv4 first, then IPv6; or by the family asked.
    EXPECT_EQ(addrInfo("svc.test"), (std::vector<std::string>{"10.0.0.1", "10.0.0.2", "fe80::1"}));
    EXPECT_EQ(addrInfo("svc.test", AF_INET), (std::vector<std::string>{"10.0.0.1", "10.0.0.2"}));
    EXPECT_EQ(addrInfo("svc.test", AF_INET6), (std::vector<std::string>{"fe80::1"}));
    hostent* entry = dns_gethostbyname("svc.test");
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->h_name, "svc.test");
    // Two addresses and then the null end: the host entry lists the IPv4 ones and leaves out
    // fe80::1.
    ASSERT_NE(entry->h_addr_list[1], nullptr);
    EXPECT_EQ(entry->h_addr_list[2], nullptr);
    dns_release_hostent(entry);

    // Reloaded from the text after the memory was lost, however old.
    g_now += 365 * 86400;
    DnsCache::instance().Clear();
    EXPECT_EQ(addrInfo("svc.test", AF_INET).size(), 2u);
}

TEST_F(DnsCacheTest, LiteralsAndForeignFamiliesAreNotRecorded)
{
    // The first name is itself an address and the second has an answer that is not one. Neither
    // may cause a write, even though the literal lookup succeeds.
    lower.answer("10.9.9.9", {"10.9.9.9"});
    lower.answer("odd.test", {"not-an-address"});
    EXPECT_EQ(addrInfo("10.9.9.9").size(), 1u);
    int code = 0;
    addrInfo("odd.test", AF_UNSPEC, &code);
    EXPECT_EQ(memory.writes, 0);
    EXPECT_TRUE(memory.text.empty());

    // IPv6 only in the cache: asking for IPv4 fails with the system's code.
    memory.text = R"({"cache":[{"name":"six.test","ips":["fe80::2"],"timestamp":5}]})";
    EXPECT_TRUE(addrInfo("six.test", AF_INET, &code).empty());
    EXPECT_EQ(code, EAI_NONAME);
    EXPECT_EQ(dns_gethostbyname("six.test"), nullptr);
}

TEST_F(DnsCacheTest, RecentAnswersAreNotRewritten)
{
    lower.answer("fresh.test", {"10.0.0.5"});
    addrInfo("fresh.test");
    EXPECT_EQ(memory.writes, 1);
    // The two steps bracket the age at which an entry is renewed: 10 seconds after the first write
    // the count stays at 1, and at 3610 seconds the changed answer is written.
    g_now += 10;
    addrInfo("fresh.test");
    EXPECT_EQ(memory.writes, 1);
    g_now += 3600;
    lower.answer("fresh.test", {"10.0.0.6"});
    addrInfo("fresh.test");
    EXPECT_EQ(memory.writes, 2);
    EXPECT_NE(memory.text.find("10.0.0.6"), std::string::npos);
}

TEST_F(DnsCacheTest, WritesMergeWithTheStoredText)
{
    // This entry was never looked up here, so it survives the write only if the stored text is
    // read and merged first.
    memory.text = R"({"cache":[{"name":"other.test","ips":["10.7.7.7"],"timestamp":1}]})";
    lower.answer("new.test", {"10.0.0.8"});
    addrInfo("new.test");
    EXPECT_NE(memory.text.find("other.test"), std::string::npos);
    EXPECT_NE(memory.text.find("new.test"), std::string::npos);
}

// Builds a cache text with entries n0.test, n1.test and so on, all with the same timestamp. The
// text ends in "]}", which the pruning test cuts off to add entries of its own.
std::string cacheOf(int count, uint32_t stamp)
{
    std::string text = R"({"cache":[)";
    for (int i = 0; i < count; ++i)
        text += (i ? "," : "") + std::string(R"({"name":"n)") + std::to_string(i) + R"(.test","ips":["10.0.0.1"],"timestamp":)" +
                std::to_string(stamp) + "}";
    return text + "]}";
}

TEST_F(DnsCacheTest, PruningStartsAbove200Entries)
{
    // 200 entries, all ancient: kept.
    memory.text = cacheOf(200, 1);
    EXPECT_TRUE(DnsCache::instance().Find("n5.test").has_value());
    // 201: the ancient ones and the future ones go, recent ones stay.
    DnsCache::instance().Clear();
    std::string text = cacheOf(199, 1);
    // Drops the closing "]}" so that two more entries can follow: 199 and 2 make 201, one above
    // the limit.
    text.resize(text.size() - 2);
    // Against the fixed clock of 1700000000 this entry is 1000 seconds old, while the next one
    // lies 100000000 seconds ahead.
    text += R"(,{"name":"recent.test","ips":["10.0.0.2"],"timestamp":1699999000})";
    text += R"(,{"name":"future.test","ips":["10.0.0.3"],"timestamp":1800000000}]})";
    memory.text = text;
    EXPECT_TRUE(DnsCache::instance().Find("recent.test").has_value());
    EXPECT_FALSE(DnsCache::instance().Find("n5.test").has_value());
    // Loading the full text again lets the check of the future entry start from the same 201
    // entries.
    DnsCache::instance().Clear();
    memory.text = text;
    EXPECT_FALSE(DnsCache::instance().Find("future.test").has_value());
}

TEST_F(DnsCacheTest, BadTextsAreIgnored)
{
    // The first three are broken as a whole. In the last, each element fails in its own way: wrong
    // types, no usable address, or a timestamp that is missing, a string, negative, fractional or
    // too large for 32 bits.
    const char* texts[] = {
        "not json",
        "[]",
        R"({"cache":{}})",
        R"({"cache":[1,"x",{"name":5,"ips":["10.0.0.1"],"timestamp":1},{"name":"bad.test","ips":"10.0.0.1","timestamp":1},)"
        R"({"name":"bad.test","ips":[],"timestamp":1},{"name":"bad.test","ips":["",3],"timestamp":1},)"
        R"({"name":"bad.test","ips":["10.0.0.1"]},{"name":"bad.test","ips":["10.0.0.1"],"timestamp":"1"},)"
        R"({"name":"bad.test","ips":["10.0.0.1"],"timestamp":-1},{"name":"bad.test","ips":["10.0.0.1"],"timestamp":1.5},)"
        R"({"name":"bad.test","ips":["10.0.0.1"],"timestamp":99999999999}]})",
    };
    for (const char* text : texts) {
        DnsCache::instance().Clear();
        memory.text = text;
        EXPECT_FALSE(DnsCache::instance().Find("bad.test").has_value()) << text;
    }
    // Comments are allowed, and one good element among bad ones is taken.
    memory.text = "// kept\n{\"cache\":[7,{\"name\":\"bad.test\",\"ips\":[\"\",\"10.0.0.1\"],\"timestamp\":2}]}";
    // Only the empty address is dropped; the entry keeps its good one.
    const auto found = DnsCache::instance().Find("bad.test");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->ips, std::vector<std::string>{"10.0.0.1"});
}

TEST_F(DnsCacheTest, HostEntriesHoldAtMost30Addresses)
{
    // Forty addresses go in and the first lookup records them. Once the resolver has forgotten the
    // name, the second lookup is served from the cache and must stop at 30.
    std::vector<std::string> many;
    for (int i = 1; i <= 40; ++i)
        many.push_back("10.1.0." + std::to_string(i));
    lower.answer("many.test", many);
    ASSERT_NE(dns_gethostbyname("many.test"), nullptr);
    lower.forget("many.test");
    hostent* entry = dns_gethostbyname("many.test");
    ASSERT_NE(entry, nullptr);
    int count = 0;
    while (entry->h_addr_list[count])
        ++count;
    EXPECT_EQ(count, 30);
    dns_release_hostent(entry);
    EXPECT_EQ(dns_gethostbyname("missing.test"), nullptr);
}

class DnsCacheFileTest : public DnsCacheTest {
protected:
    void SetUp() override
    {
        DnsCacheTest::SetUp();
        // Undoes the memory text set by the base fixture, so that the cache works on a file in the
        // folder set below.
        DnsCache::instance().SetText(nullptr);
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/vn-dnscache-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
        set_dns_cache_folder(folder);
    }
    void TearDown() override
    {
        // The folder setting is reset before the directory is removed, so the cache no longer
        // points at it.
        set_dns_cache_folder("");
        std::system(("rm -rf '" + folder + "'").c_str());
        DnsCacheTest::TearDown();
    }
    void writeFile(const std::string& text)
    {
        // The temporary stream closes at the end of the statement, so the text is fully written
        // before the next lookup.
        std::ofstream(folder + "/dnscache.json", std::ios::binary) << text;
    }
    std::string folder;
};

TEST_F(DnsCacheFileTest, FileIsOwnerOnlyAndTheSizeLimitHolds)
{
    lower.answer("file.test", {"10.0.0.9"});
    addrInfo("file.test");
    struct stat info {};
    ASSERT_EQ(::stat((folder + "/dnscache.json").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    std::string text = R"({"cache":[{"name":"big.test","ips":["10.2.2.2"],"timestamp":1}]})";
    // Trailing spaces leave the JSON valid, so size alone decides: exactly kFileLimit bytes are
    // accepted, and one more is refused.
    text.resize(DnsCache::kFileLimit, ' ');
    writeFile(text);
    DnsCache::instance().Clear();
    EXPECT_TRUE(DnsCache::instance().Find("big.test").has_value());
    writeFile(text + " ");
    DnsCache::instance().Clear();
    EXPECT_FALSE(DnsCache::instance().Find("big.test").has_value());
    writeFile("");
    EXPECT_FALSE(DnsCache::instance().Find("big.test").has_value());
}

// Open descriptors of this process.
int openDescriptors()
{
    int count = 0;
    if (DIR* fds = ::opendir("/proc/self/fd")) {
        // Names starting with a dot are the directory's own entries. The descriptor that opendir
        // holds is counted too, but equally in each call, so differences between two counts stay
        // true.
        while (const dirent* entry = ::readdir(fds))
            count += entry->d_name[0] != '.';
        ::closedir(fds);
    }
    return count;
}

std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(DnsCacheFileTest, AShortWriteLeaksNoDescriptorAndLeavesTheOldFile)
{
    lower.answer("first.test", {"10.0.0.1"});
    addrInfo("first.test");
    const std::string path = folder + "/dnscache.json";
    const std::string before = fileText(path);
    // The old file must be longer than the 16-byte limit, or a cut-off rewrite could pass for it.
    ASSERT_GT(before.size(), 16u);

    // A disk that takes 16 bytes of each new file: write() stops short, then fails.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit oldLimit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    rlimit small = oldLimit;
    // Only the soft limit is lowered, so it can be raised again without privileges. With SIGXFSZ
    // ignored, a write beyond it returns an error; the default action would end the process.
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const int descriptors = openDescriptors();
    // Three failing writes in a row, so a descriptor lost in each would show as a count higher by
    // three.
    for (const char* name : {"short1.test", "short2.test", "short3.test"}) {
        lower.answer(name, {"10.0.0.2"});
        // The lookup must still give the resolver's answer although it cannot be stored.
        EXPECT_EQ(addrInfo(name), std::vector<std::string>{"10.0.0.2"}) << name;
    }
    const int after = openDescriptors();
    ::setrlimit(RLIMIT_FSIZE, &oldLimit);
    // Limit and handler apply to the whole process, so both are put back before the checks and
    // later tests write anything.
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(after, descriptors);
    struct stat info {};
    EXPECT_NE(::stat((path + ".tmp").c_str(), &info), 0) << "temporary file left behind";
    EXPECT_EQ(fileText(path), before);
}

} // namespace
} // namespace http::test
