#pragma once

#include <cstdint>

namespace share_module {

// One 8-byte header level; only the innermost level's length counts.
struct _MESSAGE_HEADER {
    uint32_t length; // little-endian on the wire
    uint8_t type;
    uint8_t reserved[3];
};
static_assert(sizeof(_MESSAGE_HEADER) == 8);

constexpr uint32_t kHeaderSize = 8;

inline uint32_t read_le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline uint32_t read_be32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

inline void write_le32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

inline void write_be32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * (3 - i)));
}

} // namespace share_module
