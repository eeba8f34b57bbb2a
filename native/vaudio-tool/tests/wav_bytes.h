#pragma once
// WAV files and text files as the tests build and read them.

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace vaudio::test {

inline std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A WAV file of raw `data` with the given layout; `before` goes ahead of "fmt ".
inline std::string wavBytes(const std::string& data, uint16_t channels = 2, uint32_t rate = 48000, uint16_t bits = 16,
                            uint16_t tag = 1, const std::string& before = {})
{
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
    const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
    std::string body = "WAVE" + before + "fmt " + u32(16) + u16(tag) + u16(channels) + u32(rate) + u32(rate * align) +
                       u16(align) + u16(bits) + "data" + u32(static_cast<uint32_t>(data.size())) + data;
    return "RIFF" + u32(static_cast<uint32_t>(body.size())) + body;
}

inline void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace vaudio::test
