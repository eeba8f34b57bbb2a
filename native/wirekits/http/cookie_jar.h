#pragma once
// The process-wide cookie jar (cookies per origin key, kept until unload)
// and the error texts of the managed call path.

#include "http/http_object.h"

#include <cstdint>
#include <map>
#include <string>

namespace http {

const char* name_of(int32_t code);

using cookie_set = std::map<std::string, std::string>;

// Stores one Set-Cookie value into a set: "expires", "path" and "httponly"
// (exact, lower case) are skipped, everything else set by name.
void store_set_cookie(cookie_set& set, const std::string& value);
// name "=" value joined by "; ".
std::string cookie_header_text(const cookie_set& set);

void cookie_jar_put(const std::string& url, const std::string& setCookie);
void cookie_jar_get(const std::string& url, std::string& out);
// The same for an origin key already made (origin_key of the URL).
void cookie_jar_put_origin(const std::string& origin, const std::string& setCookie);
void cookie_jar_get_origin(const std::string& origin, std::string& out);
void store_cookie(ihttp_object* call, const std::string& setCookie);
void cookie_header(ihttp_object* call, std::string& out);
// Frees every set; runs at unload under the jar's lock.
void cookie_jar_clear();
std::size_t cookie_jar_size();

} // namespace http
