#pragma once
// Base64 (standard alphabet, "=" padding) into a caller's fixed buffer.

#include <cstddef>

namespace plinth {

// Writes at most `size` characters and stops there, even inside a group of
// four; a terminating zero follows only when room is left after the last
// group. Returns the number of characters written (without the zero).
std::size_t base64_encode(const void* data, std::size_t length, char* out, std::size_t size);

} // namespace plinth
