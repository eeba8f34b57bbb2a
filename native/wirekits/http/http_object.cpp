/*
 * Builds the request body of a call and links redirect follow-ups to the call they came from. A
 * refer_object3 passes status, errors and content to its source, so in a chain a report climbs to
 * the first call. The link to the source is counted, while the one back to the follow-up is a
 * plain pointer that the follow-up clears when it is destroyed.
 */
#include "http/http_object.h"
#include "http/url_parts.h"

#include <sys/stat.h>

#include <cstring>

namespace http {

namespace {
// Atomic, so calls built on several threads at once still get different ids.
std::atomic<uint32_t> g_nextCallId{1};
} // namespace

header_map& default_headers()
{
    static header_map headers;
    return headers;
}

void parameters::add_file(const std::string& field, const std::string& path)
{
    struct stat info {};
    const uint64_t size = ::stat(path.c_str(), &info) == 0 ? static_cast<uint64_t>(info.st_size) : 0;
    files.emplace_back(new file_part(field, path, size));
    multipart = true;
}

ihttp_object3::ihttp_object3() : call_id(g_nextCallId.fetch_add(1)), params(new parameters)
{
}

ihttp_object3::~ihttp_object3()
{
    if (completion_event)
        plinth::event_close(completion_event);
}

const char* ihttp_object3::post_data()
{
    // The body is encoded on first use and then kept, so parameters have to be added before a
    // non-empty body is first asked for.
    if (body_cache.empty()) {
        std::string type;
        // The call's own Content-Type wins over the process-wide one; with neither, encode gets an
        // empty type.
        if (auto it = headers.find("Content-Type"); it != headers.end())
            type = it->second;
        else if (auto def = default_headers().find("Content-Type"); def != default_headers().end())
            type = def->second;
        body_cache = params ? params->encode(type.c_str()) : std::string();
    }
    return body_cache.c_str();
}

void ihttp_object3::add_parameter(const std::string& name, const std::string& value)
{
    if (params)
        params->add(name, value);
}

const std::string& call_class::error_text(const char* text)
{
    if (text && *text)
        m_errorText = text;
    return m_errorText;
}

int32_t call_class::error_code(const int32_t* code)
{
    if (code)
        m_errorCode = *code;
    return m_errorCode;
}

// The owner is a plain pointer and not counted, so it has to outlive this object.
refer_object2::refer_object2(ihttp_object* owner, const std::string& path, const std::string& query, int32_t method)
    : m_owner(owner)
{
    m_url = path;
    m_query = query;
    m_referMethod = method;
}

void refer_object2::set_status(int32_t status)
{
    if (m_owner)
        m_owner->set_status(status);
}

void refer_object2::set_content_text(const std::string& text)
{
    set_content(text);
    if (m_owner)
        m_owner->set_content(text);
}

refer_object3::refer_object3(const std::string& location, ihttp_object3* source) : m_source(source)
{
    const char* sourceBody = source ? source->post_data() : nullptr;
    const std::size_t question = location.find('?');
    // For a GET, the location /a?b=1 gives the URL /a and the body b=1. Otherwise the location
    // stays whole and the source's body is copied.
    if (!source || source->method() != kGet || question == std::string::npos) {
        m_url = location;
        m_body = sourceBody ? sourceBody : "";
    } else {
        m_url = location.substr(0, question);
        m_body = location.substr(question + 1);
    }
    if (source)
        source->redirect_link = this;
    follow_up_self = this;
}

refer_object3::~refer_object3()
{
    // A later follow-up of the same source may have replaced the link, and that one must stay.
    if (m_source && m_source->redirect_link == this)
        m_source->redirect_link = nullptr;
}

ihttp_object3* refer_object3::root()
{
    // A plain call has a null follow_up_self, which ends the walk: with first call A and
    // follow-ups B and C, C leads to B and then to A.
    ihttp_object3* call = this;
    while (refer_object3* refer = call->follow_up_self) {
        if (!refer->m_source)
            break;
        call = refer->m_source.get();
    }
    return call;
}

const char* refer_object3::post_data()
{
    if (!m_body.empty())
        return m_body.c_str();
    return m_source ? m_source->post_data() : "";
}

int32_t refer_object3::method()
{
    return m_source ? m_source->method() : m_method;
}

const char* refer_object3::server_ip()
{
    if (!m_source)
        return nullptr;
    // The source's server address is reused only when part 3 of both URLs is equal.
    const char* sourceUrl = m_source->url();
    if (url_parts(m_url).part(3) == url_parts(sourceUrl ? sourceUrl : "").part(3))
        return m_source->server_ip();
    return nullptr;
}

void refer_object3::set_status(int32_t status)
{
    if (m_source)
        m_source->set_status(status);
}

int32_t refer_object3::status()
{
    return m_source ? m_source->status() : m_status;
}

void refer_object3::on_content(const std::string& content)
{
    if (!m_source)
        return;
    // Stored first, so the source's on_content can already read it through content().
    m_source->set_content(content);
    m_source->on_content(content);
}

const std::string& refer_object3::error_text(const char* text)
{
    // The result is a reference, so the empty text needs static storage.
    static const std::string kEmpty;
    return m_source ? m_source->error_text(text) : kEmpty;
}

int32_t refer_object3::error_code(const int32_t* code)
{
    return m_source ? m_source->error_code(code) : 0;
}

} // namespace http
