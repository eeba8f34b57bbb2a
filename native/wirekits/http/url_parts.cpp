#include "http/url_parts.h"

#include "plinth/text.h"

#include <json/json.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace http {

url_parts::url_parts(const std::string& url) : m_text(url)
{
    // Every call splits its URL a few times; views keep that to the part copies.
    std::replace(m_text.begin(), m_text.end(), '\\', '/');
    const std::string_view text(m_text);
    constexpr auto npos = std::string_view::npos;
    std::size_t authorityStart = 0;
    if (const std::size_t sep = text.find("://"); sep != npos) {
        m_parts[kScheme] = text.substr(0, sep);
        authorityStart = sep + 3;
    }
    const std::size_t slash = text.find('/', authorityStart);
    const std::string_view authority = text.substr(authorityStart, slash == npos ? npos : slash - authorityStart);
    if (slash != npos) {
        const std::string_view pathText = text.substr(slash);
        const std::size_t question = pathText.find('?');
        if (question == npos) {
            m_parts[kPath] = pathText;
        } else {
            m_parts[kPath] = pathText.substr(0, question);
            const std::size_t hash = pathText.find('#', question + 1);
            if (hash == npos) {
                m_parts[kQuery] = pathText.substr(question + 1);
            } else {
                m_parts[kQuery] = pathText.substr(question + 1, hash - question - 1);
                m_parts[kFragment] = pathText.substr(hash + 1);
            }
        }
    }
    std::string_view hostPort = authority;
    if (const std::size_t at = authority.find('@'); at != npos) {
        const std::string_view userInfo = authority.substr(0, at);
        const std::size_t colon = userInfo.find(':');
        m_parts[kUser] = userInfo.substr(0, colon);
        if (colon != npos)
            m_parts[kPassword] = userInfo.substr(colon + 1);
        hostPort = authority.substr(at + 1);
    }
    const std::size_t colon = hostPort.find(':');
    m_parts[kHost] = hostPort.substr(0, colon);
    if (colon != npos)
        m_parts[kPort] = hostPort.substr(colon + 1);
}

const std::string& url_parts::part(int index) const
{
    static const std::string kEmpty;
    return index < 0 || index >= kPartCount ? kEmpty : m_parts[static_cast<std::size_t>(index)];
}

bool is_https(const std::string& scheme)
{
    return strcasecmp(scheme.c_str(), "https") == 0;
}

namespace {

bool has_scheme(const std::string& text)
{
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0])))
        return false;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ':')
            return true;
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return false;
}

// The path with "." and ".." segments taken out.
std::string without_dot_segments(const std::string& path)
{
    std::vector<std::string> kept;
    std::size_t start = 1;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string segment = path.substr(start, end - start);
        const bool last = end == path.size();
        if (segment == "..") {
            if (!kept.empty())
                kept.pop_back();
            if (last)
                kept.emplace_back();
        } else if (segment == ".") {
            if (last)
                kept.emplace_back();
        } else {
            kept.push_back(segment);
        }
        start = end + 1;
    }
    std::string out;
    for (const std::string& segment : kept)
        out += "/" + segment;
    return out.empty() ? "/" : out;
}

} // namespace

std::string resolve_location(const std::string& base, const std::string& location)
{
    if (location.empty() || has_scheme(location))
        return location;
    const std::size_t schemeEnd = base.find("://");
    if (schemeEnd == std::string::npos)
        return location;
    const std::string scheme = base.substr(0, schemeEnd);
    if (location.rfind("//", 0) == 0)
        return scheme + ":" + location;
    const std::size_t pathStart = base.find_first_of("/?#", schemeEnd + 3);
    const std::string origin = base.substr(0, pathStart);
    if (location[0] == '/')
        return origin + without_dot_segments(location.substr(0, location.find_first_of("?#"))) +
               (location.find_first_of("?#") == std::string::npos ? std::string()
                                                                   : location.substr(location.find_first_of("?#")));
    std::string basePath = pathStart == std::string::npos ? std::string("/") : base.substr(pathStart);
    basePath = basePath.substr(0, basePath.find_first_of("?#"));
    if (basePath.empty() || basePath[0] != '/')
        basePath = "/" + basePath;
    if (location[0] == '?' || location[0] == '#')
        return origin + basePath + location;
    const std::size_t split = location.find_first_of("?#");
    const std::string directory = basePath.substr(0, basePath.rfind('/') + 1);
    return origin + without_dot_segments(directory + location.substr(0, split)) +
           (split == std::string::npos ? std::string() : location.substr(split));
}

std::string origin_key(const std::string& url)
{
    if (url.empty())
        return {};
    return origin_key(url_parts(url));
}

std::string origin_key(const url_parts& parts)
{
    std::string scheme = parts.part(url_parts::kScheme);
    // One origin however the scheme is spelled, so cookies and connections are shared.
    for (char& c : scheme)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string key = scheme + "://" + parts.part(url_parts::kHost);
    if (!parts.part(url_parts::kPort).empty())
        key += ":" + parts.part(url_parts::kPort);
    else
        key += is_https(scheme) ? ":443" : ":80";
    return key;
}

bool call_url_parts(ihttp_object* call, call_target& out)
{
    const char* url = call ? call->url() : nullptr;
    if (!url)
        return false;
    const url_parts parts(url);
    const std::string& scheme = parts.part(url_parts::kScheme);
    if (strcasecmp(scheme.c_str(), "http") != 0 && !is_https(scheme))
        return false;
    out.tls = is_https(scheme);
    out.host = parts.part(url_parts::kHost);
    out.path = parts.part(url_parts::kPath).empty() ? "/" : parts.part(url_parts::kPath);
    if (!parts.part(url_parts::kPort).empty())
        out.port = static_cast<uint16_t>(std::strtoul(parts.part(url_parts::kPort).c_str(), nullptr, 10));
    else
        out.port = out.tls ? 443 : 80;
    out.stream_key.clear();
    const std::string& text = parts.text();
    if (const std::size_t sep = text.find("://"); sep != std::string::npos)
        out.stream_key = text.substr(0, text.find('/', sep + 3));
    return true;
}

bool has_line_break(const std::string& text)
{
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

std::string encode_pair(const std::string& name, const std::string& value, bool multipart)
{
    if (!multipart)
        return name + "=" + plinth::url_encode(value.c_str()) + "&";
    return std::string("--") + kBoundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value +
           "\r\n";
}

std::string parameters::encode(const char* contentType) const
{
    if (contentType && strcasecmp(contentType, "application/json") == 0) {
        if (pairs.empty())
            return {};
        Json::Value object(Json::objectValue);
        for (const auto& [name, value] : pairs)
            object[name] = value;
        return object.toStyledString();
    }
    std::string body;
    for (const auto& [name, value] : pairs)
        body += encode_pair(name, value, multipart);
    return body;
}

std::string multipart_file_header(const file_part& part)
{
    return std::string("--") + kBoundary + "\r\nContent-Disposition: form-data; name=\"" + part.name +
           "\"; filename=\"" + file_name_of(part.path) + "\"\r\n\r\n";
}

std::string multipart_end()
{
    return std::string("--") + kBoundary + "--\r\n";
}

uint64_t multipart_files_length(const std::vector<plinth::CRefObj<file_part>>& files)
{
    uint64_t total = 0;
    for (const auto& part : files)
        total += multipart_file_header(*part).size() + part->size + 2;
    return total;
}

std::string file_name_of(const std::string& path)
{
    std::string text = path;
    for (char& c : text)
        if (c == '\\')
            c = '/';
    const std::size_t slash = text.rfind('/');
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

std::string default_header(const std::string& name)
{
    const auto it = default_headers().find(name);
    return it == default_headers().end() ? std::string() : it->second;
}

int to_int(const std::string& text, int fallback)
{
    if (text.empty())
        return fallback;
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

std::string& user_agent_override()
{
    static std::string agent;
    return agent;
}

std::string build_request(http_request_record& record)
{
    std::string target = record.path;
    if (record.method == kGet && !record.body.empty())
        target += "?" + record.body;
    const char* name = "POST";
    switch (record.method) {
    case kGet: name = "GET"; break;
    case kPut: name = "PUT"; break;
    case kPatch: name = "PATCH"; break;
    case kDelete: name = "DELETE"; break;
    default: break;
    }
    std::string text = std::string(name) + " " + target + " HTTP/1.1\r\n";
    bool hasHost = false, hasAccept = false, hasAgent = false, hasType = false;
    for (const auto& [key, value] : default_headers()) {
        text += key + ": " + value + "\r\n";
        hasHost |= key == "Host";
        hasAccept |= key == "Accept";
        hasAgent |= key == "User-Agent";
        hasType |= key == "Content-Type" && !value.empty();
    }
    if (!hasAccept)
        text += "Accept: */*\r\n";
    if (!hasHost)
        text += "Host: " + record.host + "\r\n";
    if (!hasAgent)
        text += "User-Agent: " + (user_agent_override().empty() ? std::string(kDefaultUserAgent) : user_agent_override()) +
                "\r\n";
    if (!hasType)
        text += "Content-Type: application/x-www-form-urlencoded\r\n";
    if (record.method == kPost)
        text += "Content-Length: " + std::to_string(record.body.size()) + "\r\n";
    const std::string fromDefaults = default_header("Cookie");
    if (!fromDefaults.empty() && !record.cookie.empty())
        text += "Cookie: " + fromDefaults + ";" + record.cookie + "\r\n";
    else if (!record.cookie.empty())
        text += "Cookie: " + record.cookie + "\r\n";
    else if (!fromDefaults.empty())
        text += "Cookie: " + fromDefaults + "\r\n";
    text += "\r\n";
    if (record.method == kPost)
        text += record.body;
    record.request = text;
    return text;
}

} // namespace http
