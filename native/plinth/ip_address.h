#pragma once
// IP addresses in the library's own text forms, independent of the system's
// conversions. Family numbers: 2 IPv4, 23 IPv6, 0 none.

#include <cstdint>
#include <string>

struct addrinfo;

namespace plinth {

constexpr int32_t kFamilyNone = 0;
constexpr int32_t kFamilyIPv4 = 2;
constexpr int32_t kFamilyIPv6 = 23;

// 1 parsed, 0 not an address (also for null text or output), -1 unknown family.
int ip_from_string(int32_t family, const char* text, uint8_t out[16]);
// The buffer, or null: null input, unknown family, or a buffer below 22 (IPv4)
// or 65 (IPv6) bytes. The text never overruns the buffer.
char* ip_to_string(int32_t family, const uint8_t bytes[16], char* buffer, std::size_t size);

class CIPAddress {
public:
    CIPAddress() = default;
    CIPAddress(int32_t family, const uint8_t bytes[16]);

    // IPv4 first, then IPv6; a failure leaves the default value.
    bool Parse(const char* text);
    bool Parse(const std::string& text) { return Parse(text.c_str()); }
    bool IsAny() const;
    std::string ToString() const;
    bool FromAddrInfo(const addrinfo* entry);

    // Prefers IPv6 only when the machine has IPv6 Internet access; an answer
    // without any IPv4 address still gives its first IPv6 address.
    static bool Resolve(const char* host, CIPAddress& out);

    int32_t family() const { return family_; }
    const uint8_t* bytes() const { return bytes_; }
    bool operator==(const CIPAddress& o) const;

private:
    int32_t family_ = kFamilyNone;
    uint8_t bytes_[16] = {};
};

} // namespace plinth
