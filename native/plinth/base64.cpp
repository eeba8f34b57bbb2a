/*
 * Turns bytes into base64 text three at a time, each group giving four characters, with every
 * character passing through one bounds check.
 */
#include "plinth/base64.h"

#include <cstdint>

namespace plinth {

std::size_t base64_encode(const void* data, std::size_t length, char* out, std::size_t size)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    if (!out || size == 0)
        return 0;
    const auto* in = static_cast<const uint8_t*>(data);
    if (!in)
        length = 0;
    std::size_t written = 0;
    const auto put = [&](char c) {
        if (written >= size)
            return false;
        out[written++] = c;
        return true;
    };
    for (std::size_t i = 0; i < length; i += 3) {
        const std::size_t left = length - i;
        // Missing bytes count as zero bits. A lone 0x4D gives the group 0x4D0000, whose indices 19
        // and 16 make "TQ", followed by "==".
        const uint32_t group = (uint32_t{in[i]} << 16) | (left > 1 ? uint32_t{in[i + 1]} << 8 : 0u) |
                               (left > 2 ? uint32_t{in[i + 2]} : 0u);
        const char quad[4] = {kAlphabet[(group >> 18) & 0x3F], kAlphabet[(group >> 12) & 0x3F],
                              left > 1 ? kAlphabet[(group >> 6) & 0x3F] : '=', left > 2 ? kAlphabet[group & 0x3F] : '='};
        for (char c : quad)
            if (!put(c))
                return written;
    }
    // Three bytes into a buffer of 4 fill it exactly, so no zero is written and the caller must
    // rely on the count.
    if (written < size)
        out[written] = '\0';
    return written;
}

} // namespace plinth
