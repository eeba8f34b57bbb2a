#pragma once
// What the network library does when its module is loaded and unloaded,
// apart from objects made on first use; and the UTF-8 decoder of the base
// library's text conversion.

#include <cstdint>

namespace wirekits {

// Sockets need no start-up here; the default headers start empty.
void module_load();
// Reverse order of the load steps: the cookie jar is emptied under its
// lock, the default headers are dropped.
void module_unload();

// Decodes zero-terminated UTF-8 into a new array of 16-bit units ending in 0
// (free it with delete[]); characters above U+FFFF become surrogate pairs.
// `count` is the number of units without the terminator. False for null input.
bool utf8_to_utf16(const char* bytes, char16_t** out, uint32_t* count);

} // namespace wirekits
