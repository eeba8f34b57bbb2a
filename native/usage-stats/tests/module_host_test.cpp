// libusage-stats.so as the core loads it: the entry record, create, the
// runtime's log path and the file's exported names.

#include "module/mod_interfaces.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

using namespace wirekits;

struct EntryRecord {
    uint64_t version;
    const char* name;
    bool (*init)(IVNModRuntime*);
    void (*uninit)();
    bool (*create)(IVNModPropertySet*, IVNModInterface**);
    const char* build_date;
};

std::atomic<int> g_live{0};

class Counted : public virtual plinth::IReference {
public:
    Counted() { ++g_live; }
    virtual ~Counted() { --g_live; }
    uint32_t AddRef() override { return ++m_count; }
    uint32_t Release() override
    {
        const uint32_t left = --m_count;
        if (left == 0)
            delete this;
        return left;
    }

private:
    std::atomic<uint32_t> m_count{0};
};

class FakeProperty final : public Counted, public IVNModProperty {
public:
    FakeProperty(uint32_t type, std::string text, uint64_t value) : m_type(type), m_text(std::move(text)), m_value(value) {}
    uint32_t GetType() override { return m_type; }
    void Unused2() override {}
    void Unused3() override {}
    const char* GetString() override { return m_text.c_str(); }
    void Unused5() override {}
    void Unused6() override {}
    uint64_t GetUInt64() override { return m_value; }
    uint32_t AddRef() override { return Counted::AddRef(); }
    uint32_t Release() override { return Counted::Release(); }

private:
    uint32_t m_type;
    std::string m_text;
    uint64_t m_value;
};

class FakeSet final : public Counted, public IVNModPropertySet {
public:
    ~FakeSet() override
    {
        for (auto& [name, property] : m_properties)
            property->Release();
    }
    void add(const std::string& name, FakeProperty* property)
    {
        property->AddRef();
        m_properties[name] = property;
    }
    IVNModProperty* Find(const char* name) override
    {
        auto it = m_properties.find(name);
        return it == m_properties.end() ? nullptr : it->second;
    }
    uint32_t AddRef() override { return Counted::AddRef(); }
    uint32_t Release() override { return Counted::Release(); }

private:
    std::map<std::string, FakeProperty*> m_properties;
};

class FakeRuntime final : public IVNModRuntime {
public:
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    void Log(uint32_t level, const char* text) override { lines.push_back(std::to_string(level) + " " + text); }
    uint8_t HostCall4(uint8_t, void*, void*, void*, void*) override { return 0; }
    uint8_t HostCall3(uint8_t, void*, void*, void*) override { return 0; }
    IVNModProperty* GetProperty(const char*) override { return nullptr; }

    std::vector<std::string> lines;
};

class ModuleHostTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_library = dlopen(USAGE_STATS_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(s_library, nullptr) << dlerror();
        auto entry = reinterpret_cast<const EntryRecord* (*)()>(dlsym(s_library, "vnmod_get_entrypoint"));
        ASSERT_NE(entry, nullptr);
        s_record = entry();
    }

    // The last line the host got from one create call.
    bool create(uint32_t versionType, uint64_t version, const std::string& name, std::string& last)
    {
        FakeRuntime runtime;
        EXPECT_TRUE(s_record->init(&runtime));
        auto* set = new FakeSet;
        set->AddRef();
        set->add("vn.module.version", new FakeProperty(versionType, "1", version));
        set->add("vn.module.interface.name", new FakeProperty(kPropertyText, name, 0));
        IVNModInterface* object = nullptr;
        const bool created = s_record->create(set, &object);
        if (object) {
            EXPECT_TRUE(object->HostOpen());
            EXPECT_EQ(object->HostState(), 0u);
            object->Release();
        }
        set->Release();
        s_record->uninit();
        m_lines.clear();
        for (const auto& line : runtime.lines)
            if (line.find("[usage_stats]") != std::string::npos)
                m_lines.push_back(line);
        last = m_lines.empty() ? std::string() : m_lines.back();
        return created;
    }

    static inline void* s_library = nullptr;
    static inline const EntryRecord* s_record = nullptr;
    std::vector<std::string> m_lines;
};

TEST_F(ModuleHostTest, EntryRecordNamesTheModule)
{
    EXPECT_EQ(s_record->version, 0x0001000000000000ull);
    EXPECT_STREQ(s_record->name, "usage-stats");
    EXPECT_TRUE(std::regex_match(s_record->build_date,
                                 std::regex("[A-Z][a-z]{2} [ 1-3][0-9] [0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}")))
        << s_record->build_date;
    EXPECT_FALSE(s_record->init(nullptr));
}

TEST_F(ModuleHostTest, CreateChecksInterfaceAndVersion)
{
    struct Case {
        uint32_t versionType;
        uint64_t version;
        std::string name;
        bool created;
        std::string last;
    } cases[] = {
        {2, 0x0001000000000000ull, "IUsageStats", true, "1 [usage_stats] usage_stats_create success"},
        {2, 0x0002000000000000ull, "iusagestats", true, "1 [usage_stats] usage_stats_create success"},
        {2, 0x0000000100000000ull, "IUsageStats", false, "4 [usage_stats] usage_stats_create fail, version not match"},
        {2, 0x0001000000000000ull, "IFoo", false, "4 [usage_stats] usage_stats_create invalid interface IFoo"},
        {4, 0x0001000000000000ull, "IUsageStats", false, "4 [usage_stats] usage_stats_create invalid property"},
        {2, 0x0001000000000000ull, "", false, "4 [usage_stats] usage_stats_create invalid property"},
    };
    for (const auto& c : cases) {
        std::string last;
        EXPECT_EQ(create(c.versionType, c.version, c.name, last), c.created) << c.name;
        EXPECT_EQ(last, c.last);
        EXPECT_EQ(g_live.load(), 0) << "objects left after create of " << c.name;
    }
    std::string last;
    create(2, 0x0000000100000000ull, "IUsageStats", last);
    ASSERT_GE(m_lines.size(), 2u);
    EXPECT_EQ(m_lines[m_lines.size() - 2],
              "1 [usage_stats] usage_stats_create interface IUsageStats  version 0.1.0 modversion 1.0.0");
}

TEST_F(ModuleHostTest, CreateRefusesNullArguments)
{
    FakeRuntime runtime;
    ASSERT_TRUE(s_record->init(&runtime));
    IVNModInterface* object = nullptr;
    EXPECT_FALSE(s_record->create(nullptr, &object));
    EXPECT_EQ(object, nullptr);
    s_record->uninit();
    EXPECT_NE(std::find(runtime.lines.begin(), runtime.lines.end(), "4 [usage_stats] usage_stats_create invalid param"),
              runtime.lines.end());
}

TEST_F(ModuleHostTest, LongLinesAreCutAndLinesWithoutHostGoToStandardOutput)
{
    auto track = reinterpret_cast<int32_t (*)(const char*, const char*)>(dlsym(s_library, "track_data"));
    auto init = reinterpret_cast<int32_t (*)(const char*, const char*, const char*, const char*)>(
        dlsym(s_library, "init_usage_stats"));
    ASSERT_TRUE(track && init);
    EXPECT_EQ(track("e", "{}"), -1); // before init_usage_stats

    // A 5000-character URL makes init fail with a line that names nothing long; use the
    // interface name of create instead, which is logged whole.
    FakeRuntime runtime;
    ASSERT_TRUE(s_record->init(&runtime));
    auto* set = new FakeSet;
    set->AddRef();
    set->add("vn.module.version", new FakeProperty(kPropertyUInt64, "", 0x0001000000000000ull));
    set->add("vn.module.interface.name", new FakeProperty(kPropertyText, std::string(5000, 'I'), 0));
    IVNModInterface* object = nullptr;
    EXPECT_FALSE(s_record->create(set, &object));
    set->Release();
    s_record->uninit();
    auto cut = std::find_if(runtime.lines.begin(), runtime.lines.end(), [](const std::string& line) {
        return line.rfind("1 [usage_stats] usage_stats_create interface III", 0) == 0;
    });
    ASSERT_NE(cut, runtime.lines.end());
    EXPECT_EQ(cut->size(), 2u + 4095u);

    testing::internal::CaptureStdout();
    EXPECT_EQ(init("", "D1", "/tmp", ""), -1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "[SensorsDatas::Init] [sensors] initialization failed because of parameter error\n"),
              std::string::npos);
}

TEST(UsageStatsFile, ExportsOnlyItsFiveFunctions)
{
    const std::string command = std::string("nm -D --defined-only '") + USAGE_STATS_PATH + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<std::string> names;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text(line);
        text.erase(text.find_last_not_of("\n") + 1);
        names.push_back(text.substr(text.rfind(' ') + 1));
    }
    pclose(pipe);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"init_usage_stats", "login", "track_data", "uninit_usage_stats",
                                               "vnmod_get_entrypoint"}));
}

} // namespace
