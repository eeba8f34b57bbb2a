/*
 * Percent-encodes bytes, converts text to UTF-16 and trims character sets. Wide conversion first
 * applies a loose byte-pattern test: text that passes goes through the strict UTF-8 decoder, the
 * rest through iconv with the locale's character set. Both routes put U+FFFD where input is
 * invalid instead of failing. The same strict decoder also serves as the validity check, by
 * counting its replacements.
 */
#include "plinth/text.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <cstdint>

namespace plinth {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Expects a code point up to 0x10FFFF that is no surrogate, which the decoder's range checks
// ensure. Example: 0x1F600 less 0x10000 is 0xF600; its upper bits 0x3D give 0xD83D and its lower
// ten bits 0x200 give 0xDE00.
void appendCodePoint(std::u16string& out, uint32_t cp)
{
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

bool isContinuation(unsigned char c)
{
    return c >= 0x80 && c <= 0xBF;
}

// Converts with iconv from the locale's character set; bytes it cannot take
// become U+FFFD one by one, so nothing of the input is dropped silently.
std::u16string fromLocaleCharset(std::string_view text)
{
    std::u16string out;
    // Naming the byte order explicitly keeps a byte order mark out of the output and fixes how the
    // bytes are joined below.
    iconv_t cd = iconv_open("UTF-16LE", nl_langinfo(CODESET));
    // Without a converter, ASCII is kept and each other byte becomes a replacement.
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        for (unsigned char c : text)
            out.push_back(c < 0x80 ? static_cast<char16_t>(c) : kReplacement);
        return out;
    }
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char buffer[256];
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        // Saved at once, because the appends below may allocate and change errno.
        const int error = errno;
        // Taken over even after an error, since iconv may have converted part of the input before
        // it stopped. Joining the bytes by hand gives the same result on any host byte order.
        for (char* p = buffer; p + 1 < outPtr; p += 2)
            out.push_back(static_cast<char16_t>(static_cast<unsigned char>(p[0]) | (static_cast<unsigned char>(p[1]) << 8)));
        if (rc != static_cast<std::size_t>(-1))
            continue;
        // The buffer was full, not the input bad: in and inLeft have moved on, so the next round
        // continues with an empty buffer.
        if (error == E2BIG)
            continue;
        // EILSEQ or a sequence cut off by the end: replace one byte and go on.
        out.push_back(kReplacement);
        // Input remains after such an error, so skipping one byte cannot run past the end, and it
        // guarantees progress.
        ++in;
        --inLeft;
        // Puts the converter back into its initial shift state, so the bad byte does not affect
        // what follows.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return out;
}

} // namespace

std::string url_encode(const char* text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    if (!text)
        return out;
    for (const char* p = text; *p; ++p) {
        // Plain char may be signed; as a negative value it would give a wrong index into the hex
        // digits. Byte 0xC3 splits into 12 and 3, giving %C3.
        const auto c = static_cast<unsigned char>(*p);
        // Explicit ranges keep the result independent of the locale.
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
        }
    }
    return out;
}

namespace {

// Strict decoding; every invalid sequence becomes U+FFFD and is counted.
std::size_t decodeUtf8(const char* bytes, std::size_t length, std::u16string& out)
{
    std::size_t invalid = 0;
    // Null counts as no text: nothing is appended and nothing is reported invalid.
    if (!bytes)
        return 0;
    const auto* s = reinterpret_cast<const unsigned char*>(bytes);
    std::size_t i = 0;
    while (i < length) {
        const unsigned char lead = s[i];
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        int need = 0;
        uint32_t cp = 0;
        unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
        // C0 and C1 are left out because they could start nothing but overlong forms; together
        // with stray continuation bytes and F5 upwards they end in the last branch.
        if (lead >= 0xC2 && lead <= 0xDF) {
            need = 1;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            need = 2;
            cp = lead & 0x0F;
            if (lead == 0xE0)
                low = 0xA0; // no overlong forms
            if (lead == 0xED)
                high = 0x9F; // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            need = 3;
            cp = lead & 0x07;
            if (lead == 0xF0)
                low = 0x90;
            if (lead == 0xF4)
                high = 0x8F; // nothing above U+10FFFF
        } else {
            out.push_back(kReplacement);
            ++invalid;
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool valid = true;
        for (int k = 0; k < need; ++k, ++j) {
            // The narrowed range applies to the second byte alone; later ones may be any
            // continuation byte.
            const unsigned char lo = k == 0 ? low : 0x80;
            const unsigned char hi = k == 0 ? high : 0xBF;
            // The length test comes first, so a sequence cut off by the end is never read beyond
            // it.
            if (j >= length || s[j] < lo || s[j] > hi) {
                valid = false;
                break;
            }
            // Each continuation byte adds six bits. E4 B8 AD goes from 4 to 0x138 and then to
            // 0x4E2D.
            cp = (cp << 6) | (s[j] & 0x3F);
        }
        if (!valid) {
            // The valid start of the sequence is replaced as a whole.
            out.push_back(kReplacement);
            ++invalid;
            // The byte that broke the sequence is not consumed but looked at again as a lead. ED
            // A0 80 therefore gives three replacements, as A0 is refused after ED and then stands
            // alone. j is at least i + 1, so the loop always advances.
            i = j;
            continue;
        }
        appendCodePoint(out, cp);
        i = j;
    }
    return invalid;
}

} // namespace

std::u16string utf8_to_wide(const char* bytes, std::size_t length)
{
    std::u16string out;
    decodeUtf8(bytes, length, out);
    return out;
}

bool is_strict_utf8(std::string_view text)
{
    std::u16string ignored;
    return decodeUtf8(text.data(), text.size(), ignored) == 0;
}

// Looks at the number of continuation bytes and not at the value they encode, so overlong forms
// and surrogates pass here although the strict check refuses them. Empty text passes.
bool looks_like_utf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        int follow = 0;
        if (c < 0x80)
            follow = 0;
        else if (c <= 0xBF)
            return false;
        else if (c <= 0xDF)
            follow = 1;
        else if (c <= 0xEF)
            follow = 2;
        else if (c <= 0xF7)
            follow = 3;
        else if (c <= 0xFB || c >= 0xFE)
            follow = 4;
        else
            follow = 5;
        ++i;
        for (int k = 0; k < follow; ++k, ++i) {
            if (i >= text.size() || !isContinuation(static_cast<unsigned char>(text[i])))
                return false;
        }
    }
    return true;
}

// Text that passes the loose test but is not valid UTF-8 stays on the UTF-8 route and gets
// replacements; it is not retried in the locale's character set.
std::u16string to_wide_text(std::string_view text)
{
    if (looks_like_utf8(text))
        return utf8_to_wide(text.data(), text.size());
    return fromLocaleCharset(text);
}

std::string string_trim(std::string_view text, std::string_view set, bool left, bool right)
{
    // The two ends close in on each other and never cross, so text made up of set characters alone
    // gives an empty result. For " \ta b\r\n " they stop at 2 and 5, leaving "a b" with its inner
    // space.
    std::size_t begin = 0;
    std::size_t end = text.size();
    if (left)
        while (begin < end && set.find(text[begin]) != std::string_view::npos)
            ++begin;
    if (right)
        while (end > begin && set.find(text[end - 1]) != std::string_view::npos)
            --end;
    return std::string(text.substr(begin, end - begin));
}

} // namespace plinth
