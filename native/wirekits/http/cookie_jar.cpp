#include "http/cookie_jar.h"

#include "http/url_parts.h"

#include "tidestream/system_proxy.h"

#include "plinth/crt_section.h"
#include "plinth/text.h"

#include <mutex>

namespace http {

namespace {

struct CookieJar {
    plinth::CCrtSection lock;
    std::map<std::string, cookie_set> sets;
};

CookieJar& jar()
{
    static CookieJar instance;
    return instance;
}

class JarGuard {
public:
    JarGuard() { jar().lock.Lock(); }
    ~JarGuard() { jar().lock.Unlock(); }
    JarGuard(const JarGuard&) = delete;
    JarGuard& operator=(const JarGuard&) = delete;
};

cookie_set* find_cookie_set(const std::string& origin, bool create)
{
    if (origin.empty())
        return nullptr;
    auto& sets = jar().sets;
    auto it = sets.find(origin);
    if (it != sets.end())
        return &it->second;
    if (!create)
        return nullptr;
    return &sets[origin];
}

} // namespace

const char* name_of(int32_t code)
{
    switch (code) {
    case 0: return "ok";
    case -1: return "net error";
    case -4: return "invalid argument";
    case -6: return "net timeout";
    case -7: return "invalid ssl";
    case -8: return "invalid response";
    case -9: return "peer close connection";
    case -11: return "bad client ca";
    default: return "unkown error";
    }
}

void store_set_cookie(cookie_set& set, const std::string& value)
{
    const tidestream::KeyValueList items = tidestream::split_key_values(value, ';', '=');
    for (const auto& [rawName, itemValue] : items) {
        const std::string name = plinth::string_trim(rawName, " ");
        if (name.empty() || name == "expires" || name == "path" || name == "httponly")
            continue;
        set[name] = itemValue;
    }
}

std::string cookie_header_text(const cookie_set& set)
{
    std::string text;
    for (const auto& [name, value] : set) {
        if (!text.empty())
            text += "; ";
        text += name + "=" + value;
    }
    return text;
}

void cookie_jar_put(const std::string& url, const std::string& setCookie)
{
    cookie_jar_put_origin(origin_key(url), setCookie);
}

void cookie_jar_get(const std::string& url, std::string& out)
{
    cookie_jar_get_origin(origin_key(url), out);
}

void cookie_jar_put_origin(const std::string& origin, const std::string& setCookie)
{
    const JarGuard guard;
    if (cookie_set* set = find_cookie_set(origin, true))
        store_set_cookie(*set, setCookie);
}

void cookie_jar_get_origin(const std::string& origin, std::string& out)
{
    const JarGuard guard;
    const cookie_set* set = find_cookie_set(origin, true);
    out = set ? cookie_header_text(*set) : std::string();
}

void store_cookie(ihttp_object* call, const std::string& setCookie)
{
    const char* url = call ? call->url() : nullptr;
    cookie_jar_put(url ? url : "", setCookie);
}

void cookie_header(ihttp_object* call, std::string& out)
{
    const char* url = call ? call->url() : nullptr;
    cookie_jar_get(url ? url : "", out);
}

void cookie_jar_clear()
{
    const JarGuard guard;
    jar().sets.clear();
}

std::size_t cookie_jar_size()
{
    const JarGuard guard;
    return jar().sets.size();
}

} // namespace http
