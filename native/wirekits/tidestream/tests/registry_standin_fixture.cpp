#include "registry_standin_fixture.h"

#include "registry_wire.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tidestream::test {

void RegistryStandinTest::SetUp()
{
    char pattern[] = "/tmp/vn-registry-XXXXXX";
    // mkdtemp writes the final name into the array, so the pattern must be writable and is copied
    // only afterwards.
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    runtimeDir = pattern;
    ::setenv("VN_RUNTIME_DIR", runtimeDir.c_str(), 1);
    ASSERT_TRUE(standin.start({VN_REGISTRY_STANDIN}));
    ASSERT_TRUE(standin.waitForOutput("ready", 5000)) << standin.output();
}

void RegistryStandinTest::TearDown()
{
    control(R"({"op":"quit"})");
    standin.stop();
    std::system(("rm -rf '" + runtimeDir + "'").c_str());
}

std::string RegistryStandinTest::control(const std::string& json)
{
    return vn::winreg::exchange_line(json);
}

void RegistryStandinTest::setDword(const std::string& value, uint32_t data)
{
    // The key constant already holds doubled backslashes for JSON. The value name is pasted in
    // unescaped, so callers pass text that is valid inside a JSON string.
    control(std::string(R"({"op":"set","key":")") + kInternetSettings + R"(","value":")" + value +
            R"(","type":4,"dword":)" + std::to_string(data) + "}");
}

void RegistryStandinTest::setText(const std::string& value, const std::string& text, uint32_t type)
{
    control(std::string(R"({"op":"set","key":")") + kInternetSettings + R"(","value":")" + value +
            R"(","type":)" + std::to_string(type) + R"(,"text":")" + text + R"("})");
}

void RegistryStandinTest::setHex(const std::string& value, const std::string& hex, uint32_t type)
{
    control(std::string(R"({"op":"set","key":")") + kInternetSettings + R"(","value":")" + value +
            R"(","type":)" + std::to_string(type) + R"(,"hex":")" + hex + R"("})");
}

void RegistryStandinTest::removeValue(const std::string& value)
{
    control(std::string(R"({"op":"delete","key":")") + kInternetSettings + R"(","value":")" + value + R"("})");
}

void RegistryStandinTest::removeKey()
{
    control(std::string(R"({"op":"delete_key","key":")") + kInternetSettings + R"("})");
}

std::string RegistryStandinTest::callLog() const
{
    // A log that does not exist yet reads as an empty string.
    std::ifstream in(runtimeDir + "/registry-calls.jsonl");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace tidestream::test
