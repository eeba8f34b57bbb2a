#pragma once
// Reads a batch request body back: URL-decoding, Base64, gunzip.

#include <string>

namespace usage_stats::test {

// The value of `name` in an "a=b&c=d" body, still URL-encoded.
std::string form_field(const std::string& body, const std::string& name);
std::string url_decode(const std::string& text);
std::string base64_decode(const std::string& text);
// Empty on a broken stream.
std::string gunzip(const std::string& bytes);
// data_list of the body, fully decoded.
std::string decode_batch(const std::string& body);

} // namespace usage_stats::test
