#include "module/module_load.h"

#include "http/cookie_jar.h"
#include "http/http_object.h"

#include <vector>

namespace wirekits {

void module_load()
{
    http::default_headers().clear();
}

void module_unload()
{
    http::cookie_jar_clear();
    http::default_headers().clear();
}

namespace {

// Length of the sequence a lead byte starts.
int sequence_length(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    if ((lead & 0xFC) == 0xF8)
        return 5;
    return 6;
}

} // namespace

bool utf8_to_utf16(const char* bytes, char16_t** out, uint32_t* count)
{
    if (!bytes || !out)
        return false;
    std::vector<char16_t> units;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    while (*p) {
        const int length = sequence_length(*p);
        uint32_t code = length == 1 ? *p : (*p & (0x7Fu >> length));
        int taken = 1;
        // A sequence cut short by the terminator ends the text there.
        for (; taken < length && p[taken]; ++taken)
            code = (code << 6) | (p[taken] & 0x3Fu);
        if (taken < length || length > 4 || code > 0x10FFFF) {
            units.push_back(u'\uFFFD');
        } else if (code > 0xFFFF) {
            code -= 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(code));
        }
        p += taken;
    }
    auto* result = new char16_t[units.size() + 1];
    for (std::size_t i = 0; i < units.size(); ++i)
        result[i] = units[i];
    result[units.size()] = 0;
    *out = result;
    if (count)
        *count = static_cast<uint32_t>(units.size());
    return true;
}

} // namespace wirekits
