#pragma once
// The stand-in's keys and values, and its answers to one request each.

#include <json/value.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace vn::winreg {

class RegistryStore {
public:
    // Answers one request. A registry call fills logEntry with its call-log
    // line; "quit" clears running.
    Json::Value handle(const Json::Value& request, Json::Value& logEntry, bool& running);

private:
    struct Value {
        uint32_t type = 0;
        std::string bytes;
    };
    using Key = std::map<std::string, Value>; // by lower-case value name

    static std::string keyName(const Json::Value& request);
    static std::string lower(std::string text);
    Json::Value set(const Json::Value& request);

    std::map<std::string, Key> m_keys; // by "root\lower-case path"
    std::map<uint64_t, std::string> m_handles;
    uint64_t m_nextHandle = 0x100;
};

} // namespace vn::winreg
