#pragma once
// A registry stand-in of the test's own: a fresh runtime folder, the
// stand-in process serving it, and the calls that shape its values.

#include "child_process.h"

#include <gtest/gtest.h>

#include <string>

namespace tidestream::test {

class RegistryStandinTest : public ::testing::Test {
protected:
    static constexpr const char* kInternetSettings = "Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Internet Settings";

    void SetUp() override;
    void TearDown() override;

    // One control line; the stand-in's answer.
    std::string control(const std::string& json);
    void setDword(const std::string& value, uint32_t data);
    void setText(const std::string& value, const std::string& text, uint32_t type = 1);
    void setHex(const std::string& value, const std::string& hex, uint32_t type);
    void removeValue(const std::string& value);
    void removeKey();
    std::string callLog() const;

    std::string runtimeDir;
    ChildProcess standin;
};

} // namespace tidestream::test
