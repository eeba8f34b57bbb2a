/*
 * Converts IP addresses between text and a 16-byte array in network order. An IPv4 address takes
 * the first four bytes and the parser clears the rest; an IPv6 address takes all sixteen. The free
 * functions check the arguments and choose the parser or formatter by family, and CIPAddress
 * stores the family with the bytes and relies on them for its text forms. Equality compares the
 * whole array, so the unused IPv4 bytes have to stay zero.
 */
#include "plinth/ip_address.h"

#include <netdb.h>
#include <netinet/in.h>

#include <cstdio>
#include <cstring>

namespace plinth {

namespace {

bool isDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Four decimal numbers below 256 separated by single dots, an optional
// trailing dot, nothing else.
bool parseIPv4(const char* s, uint8_t out[4])
{
    if (!*s)
        return false;
    for (int i = 0; i < 4; ++i) {
        if (!isDecimalDigit(*s))
            return false;
        unsigned value = 0;
        while (isDecimalDigit(*s)) {
            value = value * 10 + static_cast<unsigned>(*s - '0');
            // Checked at each digit, so a long run of digits can't overflow. Leading zeros stay
            // decimal: "010" is 10.
            if (value >= 256)
                return false;
            ++s;
        }
        out[i] = static_cast<uint8_t>(value);
        if (i < 3) {
            if (*s != '.')
                return false;
            ++s;
        }
    }
    if (*s == '.')
        ++s;
    return *s == '\0';
}

// "::a.b.c.d" and "::ffff:a.b.c.d".
int parseIPv4Embedded(const char* s, uint8_t out[16])
{
    // The caller has already matched the leading "::", so skipping two characters stays inside the
    // text.
    const char* rest = s + 2;
    const char* v4 = rest;
    uint8_t bytes[16] = {};
    if (const char* colon = std::strchr(rest, ':')) {
        if (colon - rest != 4)
            return 0;
        unsigned value = 0;
        int used = 0;
        // Only "ffff" in either case passes. The count in `used` makes sure all four characters
        // were read as hex digits.
        if (std::sscanf(rest, "%4x%n", &value, &used) != 1 || used != 4 || value != 0xFFFF)
            return 0;
        bytes[10] = 0xFF;
        bytes[11] = 0xFF;
        v4 = colon + 1;
    }
    if (!parseIPv4(v4, bytes + 12))
        return 0;
    std::memcpy(out, bytes, 16);
    return 1;
}

int parseIPv6(const char* s, uint8_t out[16])
{
    // sscanf's hex conversion would accept a "0x" prefix, which no address may contain.
    if (std::strchr(s, 'x') || std::strchr(s, 'X'))
        return 0;
    if (s[0] == ':' && s[1] == ':' && s[2] != '\0' && std::strchr(s + 2, '.'))
        return parseIPv4Embedded(s, out);

    uint16_t groups[8] = {};
    int count = 0;
    int gap = -1; // index of the group that follows the double colon
    const char* p = s;
    while (*p) {
        if (*p == ':') {
            if (p[1] == ':') {
                // With two double colons the number of zero groups in each would be ambiguous.
                if (gap >= 0)
                    return 0;
                gap = count;
                p += 2;
            } else {
                ++p;
            }
            continue;
        }
        unsigned short value = 0;
        int used = 0;
        if (std::sscanf(p, "%hx%n", &value, &used) != 1 || used <= 0)
            return 0;
        p += used;
        if (*p != ':' && *p != '\0')
            return 0;
        if (count == 8)
            return 0;
        groups[count++] = value;
    }
    uint16_t full[8] = {};
    if (gap < 0) {
        if (count != 8)
            return 0;
        std::memcpy(full, groups, sizeof full);
    } else {
        // Groups before the gap go to the front, the others to the back. "fe80::1" has count 2 and
        // gap 1, so fe80 lands in full[0] and 1 in full[7]; "::" alone leaves all zeros.
        const int after = count - gap;
        for (int i = 0; i < gap; ++i)
            full[i] = groups[i];
        for (int i = 0; i < after; ++i)
            full[8 - after + i] = groups[gap + i];
    }
    for (int i = 0; i < 8; ++i) {
        out[2 * i] = static_cast<uint8_t>(full[i] >> 8);
        out[2 * i + 1] = static_cast<uint8_t>(full[i] & 0xFF);
    }
    return 1;
}

char* formatIPv6(const uint8_t bytes[16], char* buffer, std::size_t size)
{
    uint16_t g[8];
    for (int i = 0; i < 8; ++i)
        g[i] = static_cast<uint16_t>((bytes[2 * i] << 8) | bytes[2 * i + 1]);

    int runStart = -1;
    int runLength = 0;
    for (int i = 0; i < 8;) {
        if (g[i] != 0) {
            ++i;
            continue;
        }
        int j = i;
        while (j < 8 && g[j] == 0)
            ++j;
        // A single zero group is not shortened, and on a tie the first run stays. 1:0:0:2:0:0:0:3
        // becomes "1:0:0:2::3".
        if (j - i >= 2 && j - i > runLength) {
            runStart = i;
            runLength = j - i;
        }
        i = j;
    }
    // Without a run this gives -2 and runStart stays -1, so none of the tests below match.
    const int runEnd = runStart + runLength - 1;
    // Only a run of exactly six groups gets the dotted form. For ::1 the run covers seven, runEnd
    // is 6, and it prints as "::1".
    if (runStart == 0 && runEnd == 5) {
        std::snprintf(buffer, size, "::%d.%d.%d.%d", bytes[12], bytes[13], bytes[14], bytes[15]);
        return buffer;
    }
    if (runStart == 0 && runEnd == 4 && g[5] == 0xFFFF) {
        std::snprintf(buffer, size, "::ffff:%d.%d.%d.%d", bytes[12], bytes[13], bytes[14], bytes[15]);
        return buffer;
    }
    std::string text;
    for (int i = 0; i < 8; ++i) {
        if (i == runStart) {
            text += "::";
            // The loop's own increment then moves on to the first group after the run.
            i = runEnd;
            continue;
        }
        // After "::" no further colon is added, so fe80, the run and 1 join as "fe80::1".
        if (!text.empty() && text.back() != ':')
            text += ':';
        char group[8];
        std::snprintf(group, sizeof group, "%x", g[i]);
        text += group;
    }
    std::snprintf(buffer, size, "%s", text.c_str());
    return buffer;
}

} // namespace

int ip_from_string(int32_t family, const char* text, uint8_t out[16])
{
    // The family is judged before the pointers, so an unknown family gives -1 even with null text.
    if (family != kFamilyIPv4 && family != kFamilyIPv6)
        return -1;
    if (!text || !out)
        return 0;
    if (family == kFamilyIPv4) {
        uint8_t v4[4];
        if (!parseIPv4(text, v4))
            return 0;
        std::memset(out, 0, 16);
        std::memcpy(out, v4, 4);
        return 1;
    }
    return parseIPv6(text, out);
}

char* ip_to_string(int32_t family, const uint8_t bytes[16], char* buffer, std::size_t size)
{
    if (!bytes || !buffer)
        return nullptr;
    if (family == kFamilyIPv4) {
        if (size < 22)
            return nullptr;
        std::snprintf(buffer, size, "%d.%d.%d.%d", bytes[0], bytes[1], bytes[2], bytes[3]);
        return buffer;
    }
    if (family == kFamilyIPv6) {
        if (size < 65)
            return nullptr;
        return formatIPv6(bytes, buffer, size);
    }
    return nullptr;
}

// Sixteen bytes are read whatever the family, so an IPv4 caller must also pass a full array, with
// zeros after the fourth byte. Null leaves the address all zero.
CIPAddress::CIPAddress(int32_t family, const uint8_t bytes[16]) : family_(family)
{
    if (bytes)
        std::memcpy(bytes_, bytes, 16);
}

bool CIPAddress::Parse(const char* text)
{
    uint8_t bytes[16] = {};
    if (ip_from_string(kFamilyIPv4, text, bytes) == 1) {
        *this = CIPAddress(kFamilyIPv4, bytes);
        return true;
    }
    if (ip_from_string(kFamilyIPv6, text, bytes) == 1) {
        *this = CIPAddress(kFamilyIPv6, bytes);
        return true;
    }
    *this = CIPAddress();
    return false;
}

bool CIPAddress::IsAny() const
{
    // An object without a family is not "any", although its bytes are zero too.
    static const uint8_t zero[16] = {};
    if (family_ == kFamilyIPv4)
        return std::memcmp(bytes_, zero, 4) == 0;
    if (family_ == kFamilyIPv6)
        return std::memcmp(bytes_, zero, 16) == 0;
    return false;
}

std::string CIPAddress::ToString() const
{
    // Matches the smallest size ip_to_string() accepts for IPv6. An object without a family gets
    // null there and becomes an empty string.
    char buffer[65];
    if (!ip_to_string(family_, bytes_, buffer, sizeof buffer))
        return {};
    return buffer;
}

// Unlike Parse(), a failure leaves the object as it was. The socket structures already hold
// network byte order, so the bytes are copied unchanged, and the port is dropped.
bool CIPAddress::FromAddrInfo(const addrinfo* entry)
{
    if (!entry || !entry->ai_addr)
        return false;
    uint8_t bytes[16] = {};
    if (entry->ai_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
        std::memcpy(bytes, &in->sin_addr, 4);
        *this = CIPAddress(kFamilyIPv4, bytes);
        return true;
    }
    if (entry->ai_family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(entry->ai_addr);
        std::memcpy(bytes, &in6->sin6_addr, 16);
        *this = CIPAddress(kFamilyIPv6, bytes);
        return true;
    }
    return false;
}

bool CIPAddress::operator==(const CIPAddress& o) const
{
    return family_ == o.family_ && std::memcmp(bytes_, o.bytes_, 16) == 0;
}

} // namespace plinth
