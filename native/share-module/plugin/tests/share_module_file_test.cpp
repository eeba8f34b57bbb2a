// libshare-module.so as the core loads it: its one export, its record and create.
#include "module/module_entry.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace wirekits;

class HostProperty final : public IVNModProperty {
public:
    HostProperty(uint32_t type, std::string text, uint64_t value) : type_(type), text_(std::move(text)), value_(value) {}
    uint32_t AddRef() override { return ++count_; }
    uint32_t Release() override { return --count_; } // owned by the set below
    uint32_t GetType() override { return type_; }
    void Unused2() override {}
    void Unused3() override {}
    const char* GetString() override { return text_.c_str(); }
    void Unused5() override {}
    void Unused6() override {}
    uint64_t GetUInt64() override { return value_; }

private:
    std::atomic<uint32_t> count_{1};
    uint32_t type_;
    std::string text_;
    uint64_t value_;
};

class HostSet final : public IVNModPropertySet {
public:
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    IVNModProperty* Find(const char* name) override
    {
        auto it = properties.find(name);
        return it == properties.end() ? nullptr : &it->second;
    }
    std::map<std::string, HostProperty> properties;
};

class HostRuntime final : public IVNModRuntime {
public:
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    void Log(uint32_t level, const char* text) override
    {
        if (std::string(text).find("[folder_share]") != std::string::npos)
            lines.push_back(std::to_string(level) + " " + text);
    }
    uint8_t HostCall4(uint8_t, void*, void*, void*, void*) override { return 0; }
    uint8_t HostCall3(uint8_t, void*, void*, void*) override { return 0; }
    IVNModProperty* GetProperty(const char*) override { return nullptr; }
    std::vector<std::string> lines;
};

} // namespace

TEST(ShareModuleFile, ExportsOnlyItsEntryRecordAndCreatesByVersion)
{
    void* file = dlopen(SHARE_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(file, nullptr) << dlerror();
    using entry_fn = const ModuleEntryRecord* (*)();
    auto entry = reinterpret_cast<entry_fn>(dlsym(file, "vnmod_get_entrypoint"));
    ASSERT_NE(entry, nullptr);
    const ModuleEntryRecord* record = entry();
    EXPECT_STREQ(record->name, "share-module");
    EXPECT_EQ(record->version, 0x0002000000000000ull);
    EXPECT_EQ(dlsym(file, "_ZN8wirekits13module_createERKNS_16ModuleParametersEPNS_17IVNModPropertySetEPPNS_15IVNModInterfaceE"), nullptr);

    const struct {
        bool withVersion;
        uint64_t version;
        std::vector<std::string> lines;
    } cases[] = {
        {true, 0x0002000000000000ull,
         {"1 [folder_share] folder_share_create interface icontrolfoldershareplugin  version 2.0.0 modversion 2.0.0",
          "1 [folder_share] folder_share_create success"}},
        {true, 0x0001000000000000ull, {"4 [folder_share] folder_share_create fail, version not match"}},
        {false, 0, {"4 [folder_share] folder_share_create invalid property"}},
    };
    for (const auto& c : cases) {
        HostRuntime runtime;
        ASSERT_TRUE(record->init(&runtime));
        HostSet set;
        if (c.withVersion)
            set.properties.try_emplace("vn.module.version", kPropertyUInt64, "", c.version);
        set.properties.try_emplace("vn.module.interface.name", kPropertyText, "icontrolfoldershareplugin", 0);
        IVNModInterface* object = nullptr;
        const bool created = record->create(&set, &object);
        EXPECT_EQ(created, c.lines.size() == 2);
        EXPECT_EQ(object != nullptr, created);
        if (object) {
            EXPECT_TRUE(object->HostOpen());
            object->Release();
        }
        record->uninit();
        // Only the version check's own lines matter here; the "interface" line leads on success.
        std::vector<std::string> tail(runtime.lines.end() - std::min(runtime.lines.size(), c.lines.size()),
                                      runtime.lines.end());
        EXPECT_EQ(tail, c.lines) << c.version;
    }
    dlclose(file);
}
