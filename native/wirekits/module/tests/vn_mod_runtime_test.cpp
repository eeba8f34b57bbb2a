// The module runtime's host forwarding and the certificate-check answer.

#include "module/module_entry.h"
#include "module/vn_mod_runtime.h"
#include "module/vornic_ssl_auth_handler.h"

#include "plinth/module_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace wirekits;

class TextProperty final : public IVNModProperty {
public:
    TextProperty(uint32_t type, std::string text) : m_type(type), m_text(std::move(text)) {}
    uint32_t AddRef() override { return ++refs; }
    uint32_t Release() override { return --refs; }
    uint32_t GetType() override { return m_type; }
    void Unused2() override {}
    void Unused3() override {}
    const char* GetString() override { return m_text.c_str(); }
    void Unused5() override {}
    void Unused6() override {}
    uint64_t GetUInt64() override { return 7; }

    uint32_t refs = 1;

private:
    uint32_t m_type;
    std::string m_text;
};

class RecordingHost final : public IVNModRuntime {
public:
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    void Log(uint32_t level, const char* text) override { lines.push_back(std::to_string(level) + " " + text); }
    uint8_t HostCall4(uint8_t code, void*, void*, void*, void*) override { return static_cast<uint8_t>(code + 1); }
    uint8_t HostCall3(uint8_t code, void*, void*, void*) override { return static_cast<uint8_t>(code + 2); }
    IVNModProperty* GetProperty(const char*) override { return authMode.get(); }

    std::vector<std::string> lines;
    std::unique_ptr<TextProperty> authMode;
};

CVNModRuntime* runtime()
{
    return CSingleton_T<CVNModRuntime>::Instance();
}

TEST(VNModRuntime, ForwardsToTheHostAndFallsBackWithout)
{
    EXPECT_FALSE(module_init(nullptr));
    RecordingHost host;
    ASSERT_TRUE(module_init(&host));
    EXPECT_TRUE(module_init(runtime())); // its own runtime is not stored as host
    plinth::module_log(2, "[t] %s", std::string(5000, 'x').c_str());
    EXPECT_EQ(runtime()->HostCall4(1, nullptr, nullptr, nullptr, nullptr), 2);
    EXPECT_EQ(runtime()->HostCall3(1, nullptr, nullptr, nullptr), 3);
    module_uninit();
    // The network library's own start-up lines come through the host as well.
    auto cut = std::find_if(host.lines.begin(), host.lines.end(), [](const std::string& l) { return l.rfind("2 [t] ", 0) == 0; });
    ASSERT_NE(cut, host.lines.end());
    EXPECT_EQ(cut->size(), 2u + 4095u);
    const std::size_t seen = host.lines.size();

    EXPECT_EQ(runtime()->HostCall4(1, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(runtime()->GetProperty("vn.env.ssl.authmode"), nullptr);
    testing::internal::CaptureStdout();
    plinth::module_log(1, "after uninit");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "after uninit\n");
    EXPECT_EQ(host.lines.size(), seen);
}

TEST(VornicSSLAuthHandler, ChecksCertificatesUnlessTheHostAnswersAnotherText)
{
    struct Case {
        std::optional<std::pair<uint32_t, std::string>> property;
        bool verify;
    } cases[] = {
        {std::nullopt, true},
        {std::make_pair(kPropertyText, std::string("0")), true},
        {std::make_pair(kPropertyText, std::string("1")), false},
        {std::make_pair(kPropertyText, std::string("00")), false},
        {std::make_pair(kPropertyText, std::string("")), false},
        {std::make_pair(kPropertyUInt64, std::string("1")), true},
    };
    for (const auto& c : cases) {
        RecordingHost host;
        if (c.property)
            host.authMode = std::make_unique<TextProperty>(c.property->first, c.property->second);
        ASSERT_TRUE(module_init(&host));
        EXPECT_EQ(tidestream::auth_mode_handler(), &VornicSSLAuthHandler::instance());
        EXPECT_EQ(VornicSSLAuthHandler::instance().get(), c.verify) << (c.property ? c.property->second : "absent");
        if (host.authMode) {
            EXPECT_EQ(host.authMode->refs, 1u); // the read's reference is given back
        }
        module_uninit();
    }
    EXPECT_TRUE(VornicSSLAuthHandler::instance().get()); // no host: check
}

TEST(ModuleVersionText, UsesTheTopTwoPartsAndTheLowWord)
{
    EXPECT_EQ(module_version_text(0x0001000000000000ull), "1.0.0");
    EXPECT_EQ(module_version_text(0x0000000100000000ull), "0.1.0");
    EXPECT_EQ(module_version_text(0x0002000300040005ull), "2.3.262149");
}

} // namespace
