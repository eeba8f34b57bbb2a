#pragma once
// What the interop tests of the HTTP client share: a call object with its own URL and body, one
// run of a call on either path, and bodies with their digests.

#include "http/http_object.h"

#include <cstdint>
#include <string>

namespace http::interop {

class InteropCall : public http::call_class {
public:
    InteropCall(std::string url, std::string body) : m_url(std::move(url)), m_body(std::move(body)) {}
    const char* url() override { return m_url.c_str(); }
    const char* post_data() override { return m_body.c_str(); }

private:
    std::string m_url;
    std::string m_body;
};

struct Outcome {
    int32_t code = 0;   // 0, the library's negative codes, or an HTTP status
    int32_t status = 0; // the status of the last answer
    std::string content;
    uint32_t reason = 0; // the stream's close reason a managed call kept (user value)
};

enum class Path { managed, blocking };

// GET, or POST with `body` when `post` is set.
Outcome run(Path path, const std::string& url, bool post = false, const std::string& body = {},
            uint32_t timeoutMs = 30000, const proxy_settings* proxy = nullptr);

// `size` printable bytes that differ from position to position.
std::string patternBody(std::size_t size, unsigned seed = 1);
std::string sha256Hex(const std::string& data);

} // namespace http::interop
