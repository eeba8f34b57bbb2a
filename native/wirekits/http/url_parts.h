#pragma once
// The text side of the HTTP client: URL parts, origin keys, body encodings,
// the multipart pieces and the request text of the blocking path.

#include "http/http_object.h"

#include <array>
#include <cstdint>
#include <string>

namespace http {

// Part indices: 0 scheme, 1 user, 2 password, 3 host, 4 port, 5 path, 6 query, 7 fragment.
class url_parts {
public:
    enum Part { kScheme = 0, kUser = 1, kPassword = 2, kHost = 3, kPort = 4, kPath = 5, kQuery = 6, kFragment = 7 };
    static constexpr int kPartCount = 8;
    explicit url_parts(const std::string& url);
    // Empty for a part the URL does not have.
    const std::string& part(int index) const;
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
    std::array<std::string, kPartCount> m_parts;
};

constexpr const char* kBoundary = "d280XPGGNXTXBPHNM";
constexpr const char* kDefaultUserAgent = "VNRC 1.0(window)";

// The scheme compared ignoring case.
bool is_https(const std::string& scheme);
// scheme "://" host ":" port; the default port follows the scheme. "" for an empty URL.
std::string origin_key(const std::string& url);
// The same key from a URL already split (never empty).
std::string origin_key(const url_parts& parts);

// A Location header's target as an absolute URL: a relative reference ("/p", "p", "?q", "//h/p")
// is resolved against `base`, the URL of the answered request; an absolute one is kept.
std::string resolve_location(const std::string& base, const std::string& location);

struct call_target {
    std::string host;
    uint16_t port = 0;
    std::string path;
    bool tls = false;
    std::string stream_key;
};
// The URL check of the blocking path: false unless the scheme is http or https.
bool call_url_parts(ihttp_object* call, call_target& out);

// True when the text holds CR, LF or NUL, which would end a request line or header early.
bool has_line_break(const std::string& text);

std::string encode_pair(const std::string& name, const std::string& value, bool multipart);
std::string multipart_file_header(const file_part& part);
std::string multipart_end();
uint64_t multipart_files_length(const std::vector<plinth::CRefObj<file_part>>& files);
std::string file_name_of(const std::string& path);
// Exact, case-sensitive; "" when absent.
std::string default_header(const std::string& name);
int to_int(const std::string& text, int fallback);
// Process-wide User-Agent of the blocking path; empty means the built-in one.
std::string& user_agent_override();

// The request of the blocking path.
struct http_request_record {
    std::string host;
    std::string path;
    int32_t method = kGet;
    std::string body;
    std::string cookie;
    std::string request;
};
std::string build_request(http_request_record& record);

} // namespace http
