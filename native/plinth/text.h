#pragma once
// Text helpers: percent-encoding, conversion to UTF-16 ("wide") text, trimming.

#include <cstddef>
#include <string>
#include <string_view>

namespace plinth {

// Digits and ASCII letters stay; every other byte becomes %XX.
std::string url_encode(const char* text);

// Exactly `length` bytes; each invalid sequence becomes U+FFFD.
std::u16string utf8_to_wide(const char* bytes, std::size_t length);

// UTF-8 when the text passes the lead/continuation-byte rule, else the
// locale's character set, where an unconvertible byte becomes U+FFFD.
std::u16string to_wide_text(std::string_view text);
bool looks_like_utf8(std::string_view text);
// Well-formed UTF-8: no overlong forms, surrogates or values above U+10FFFF.
bool is_strict_utf8(std::string_view text);

std::string string_trim(std::string_view text, std::string_view set = " \t\r\n", bool left = true, bool right = true);

} // namespace plinth
