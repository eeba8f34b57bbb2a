#pragma once
// The built-in trusted root certificates, DER-encoded. The table is a
// generated source of its own, so that test programs can link one with a
// test authority added while the shipped library never carries it.

#include <cstddef>
#include <cstdint>

namespace tidestream {

struct SslRoot {
    const uint8_t* der;
    std::size_t length;
};

// The roots in their fixed order.
const SslRoot* ssl_builtin_roots(std::size_t* count);

} // namespace tidestream
