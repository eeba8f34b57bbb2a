#include "analytics_sender.h"

#include "http/rest_client.h"
#include "plinth/base64.h"

#include <zlib.h>

#include <cstdio>

namespace sensors_analytics {

namespace {

constexpr std::size_t kChunk = 32768;

} // namespace

AnalyticsSender::AnalyticsSender(std::string url, std::string trackParameter)
    : m_url(std::move(url)), m_trackParameter(std::move(trackParameter))
{
}

bool AnalyticsSender::Gzip(const std::string& text, std::string& out)
{
    z_stream stream{};
    if (deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        std::fputs("deflateInit2 failed while compressing.", stderr);
        return false;
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    out.clear();
    int result = Z_OK;
    char chunk[kChunk];
    do {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = kChunk;
        result = deflate(&stream, Z_FINISH);
        out.append(chunk, kChunk - stream.avail_out);
    } while (result == Z_OK);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) {
        std::fprintf(stderr, "Exception during zlib compression: (%d) %s", result, stream.msg ? stream.msg : "");
        return false;
    }
    return true;
}

std::string AnalyticsSender::Base64(const std::string& bytes)
{
    std::string out((bytes.size() + 2) / 3 * 4 + 1, '\0');
    const std::size_t written = plinth::base64_encode(bytes.data(), bytes.size(), out.data(), out.size());
    out.resize(written);
    return out;
}

std::string AnalyticsSender::UrlEncode(const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

bool AnalyticsSender::BuildBody(const std::string& batchText, std::string& body) const
{
    std::string compressed;
    if (!Gzip(batchText, compressed))
        return false;
    body = "data_list=" + UrlEncode(Base64(compressed)) + "&gzip=1";
    if (!m_trackParameter.empty())
        body += "&track=" + m_trackParameter;
    return true;
}

bool AnalyticsSender::Send(const std::string& batchText)
{
    std::string body;
    if (!BuildBody(batchText, body))
        return false;
    // The per-call agent replaces the connection's own.
    std::vector<std::pair<std::string, std::string>> headers = m_extraHeaders;
    headers.emplace_back("User-Agent", kUserAgent);
    const rest_client::Response response = rest_client::post_request(m_url, std::string(), body, kTimeoutSeconds, headers);
    if (response.status != 200) {
        std::fprintf(stderr, "SensorsAnalytics SDK send failed: %s\n", response.body.c_str());
        return false;
    }
    return true;
}

} // namespace sensors_analytics
