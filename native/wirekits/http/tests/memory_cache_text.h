#pragma once
// The cache text kept in memory instead of the file, with the writes counted.

#include "http/dns_cache.h"

#include <string>

namespace http::test {

struct MemoryText final : DnsCacheText {
    std::string text;
    int writes = 0;
    std::string Read() override { return text; }
    void Write(const std::string& t) override
    {
        text = t;
        ++writes;
    }
};

} // namespace http::test
