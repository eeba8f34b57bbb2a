// Fuzz entry of the response parser. The first byte picks the piece size;
// the rest is fed as one or more responses, and the handler's findings are
// checked for consistency.

#include "http/http_parser.h"
#include "http/respond_handler.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t piece = static_cast<std::size_t>(data[0] % 64) + 1;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const std::size_t length = size - 1;
    http::CRespondHandler handler;
    http::CHttpParser parser(&handler);
    for (std::size_t at = 0; at < length; at += piece) {
        const std::size_t n = piece < length - at ? piece : length - at;
        const char* end = parser.feed(bytes + at, n);
        // The position returned always lies inside the piece given.
        if (end < bytes + at || end > bytes + at + n)
            std::abort();
        const int32_t state = parser.state();
        if (state < 0 || state > 5)
            std::abort();
    }
    if (handler.body_length() > length)
        std::abort();
    parser.reset();
    return 0;
}
