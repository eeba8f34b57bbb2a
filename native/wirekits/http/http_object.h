#pragma once
// Call objects of the HTTP client: a caller describes one request as a
// counted object (URL, method, parameters, headers, proxy, time-out, flags)
// and reads status, body, error code and text from the same object after
// the end. The interfaces grow by versions: ihttp_object .. ihttp_object4;
// call_class is the ready implementation callers derive from.

#include "tidestream/ibase_stream.h"
#include "tidestream/proxy_settings.h"

#include "plinth/event.h"
#include "plinth/ref_obj.h"
#include "plinth/reference.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace http {

using proxy_settings = tidestream::proxy_settings;
// Ordered by name byte-wise; names are case-sensitive.
using header_map = std::map<std::string, std::string>;

enum method_code : int32_t { kGet = 0, kPost = 1, kPut = 2, kDelete = 3, kPatch = 4 };

// The process-wide headers every request of either path sends. Set before calls start.
header_map& default_headers();

// One file of a multipart upload, with its reading state.
class file_part : public plinth::CReference {
public:
    file_part(std::string field, std::string filePath, uint64_t fileSize)
        : name(std::move(field)), path(std::move(filePath)), size(fileSize)
    {
    }
    std::string name;
    std::string path; // UTF-8
    uint64_t size = 0;
    uint64_t read = 0;
    std::FILE* file = nullptr;

protected:
    ~file_part() override
    {
        if (file)
            std::fclose(file);
    }
};

class parameters : public plinth::CReference {
public:
    parameters() = default;
    void add(const std::string& name, const std::string& value) { pairs.emplace_back(name, value); }
    // Adds a file part (its size read now, 0 when the file cannot be found)
    // and turns the parameters into a multipart form.
    void add_file(const std::string& field, const std::string& path);
    std::string encode(const char* contentType) const;

    std::vector<std::pair<std::string, std::string>> pairs;
    std::vector<plinth::CRefObj<file_part>> files;
    std::size_t cursor = 0;
    bool cursor_started = false;
    bool multipart = false;

protected:
    ~parameters() override = default;
};

// The caller's callback object: told once when a call has ended.
class icall_receiver : public virtual plinth::IReference {
public:
    virtual void on_call_end() = 0;
};

class ihttp_object : public virtual plinth::IReference {
public:
    virtual const char* url() = 0;
    virtual const char* bind_ip() { return nullptr; }
    virtual const char* post_data() { return nullptr; }
    virtual int32_t method() { return m_method; }
    virtual void set_method(int32_t method) { m_method = method; }
    virtual const char* reserved_text_a() { return ""; }
    virtual const char* server_ip() { return nullptr; }
    virtual const char* reserved_text_b() { return ""; }
    virtual const std::string& content() { return m_content; }
    virtual void set_content(const std::string& text) { m_content = text; }
    virtual void reserved_hook(const std::string&) {}
    virtual void set_proxy(const proxy_settings& proxy) { m_proxy = proxy; }
    virtual proxy_settings get_proxy() { return m_proxy; }
    virtual void set_stream(const plinth::CRefObj<tidestream::IBaseStream>& stream) { m_stream = stream; }
    virtual plinth::CRefObj<tidestream::IBaseStream> get_stream() { return m_stream; }
    virtual void set_status(int32_t status) { m_status = status; }
    virtual int32_t status() { return m_status; }
    virtual void set_extra_text(const std::string& text) { m_extraText = text; }
    virtual const std::string& extra_text() { return m_extraText; }

protected:
    ihttp_object() = default;
    ~ihttp_object() override = default;

    std::string m_content;
    plinth::CRefObj<tidestream::IBaseStream> m_stream;
    proxy_settings m_proxy;
    int32_t m_method = kGet;
    int32_t m_status = 0;
    std::string m_extraText;
};

class ihttp_object2 : public ihttp_object {
public:
    virtual void on_content(const std::string& content) = 0;
    // A non-empty text replaces the stored one.
    virtual const std::string& error_text(const char* text) = 0;
    // A non-null value replaces the stored one.
    virtual int32_t error_code(const int32_t* code) = 0;
    virtual uint32_t user_value(const uint32_t* value)
    {
        if (value)
            m_userValue = *value;
        return m_userValue;
    }

protected:
    uint32_t m_userValue = 0;
};

class refer_object3;

class ihttp_object3 : public ihttp_object2 {
public:
    const char* post_data() override;
    void on_content(const std::string&) override {}
    virtual void add_parameter(const std::string& name, const std::string& value);

    bool async = true;
    bool fresh_connection = false;
    bool follow_redirects = true;
    std::atomic<bool> canceled{false};
    uint64_t timeout = 30000;
    plinth::CRefObj<icall_receiver> receiver;
    refer_object3* redirect_link = nullptr;
    plinth::event_handle completion_event = nullptr;
    std::string body_cache;
    const uint32_t call_id;
    bool manager_flag = false;
    bool default_content_type = true;
    bool tls_mode = false;
    header_map response_headers;
    bool skip_bind = false;
    uint32_t speed_limit = 0;
    bool verify_override = false;
    bool verify_value = false;
    plinth::CRefObj<parameters> params;
    header_map headers;

    // Kept by the call manager: a synchronous caller gave up (nothing may
    // write results any more), or the call has ended and its waiter may go.
    bool abandoned = false;
    bool ended = false;
    // While a synchronous caller reads its own answer: what it waits on beside its socket, told
    // when the call ends elsewhere (a redirect's follow-up, a retry on a new connection).
    int caller_wake = -1;
    // This object when it is a redirect's follow-up call, else null: the
    // manager asks several times per request, and a dynamic_cast through
    // the virtual bases showed in its profile.
    refer_object3* follow_up_self = nullptr;

protected:
    ihttp_object3();
    ~ihttp_object3() override;
};

class ihttp_object4 : public ihttp_object3 {
protected:
    ihttp_object4() = default;
    ~ihttp_object4() override = default;

    plinth::CRefObj<plinth::IReference> m_refA;
    plinth::CRefObj<plinth::IReference> m_refB;
};

class call_class : public ihttp_object4, public plinth::CReference {
public:
    const std::string& error_text(const char* text) override;
    int32_t error_code(const int32_t* code) override;

protected:
    call_class() = default;
    ~call_class() override = default;

    std::string m_text;
    std::string m_errorText;
    int32_t m_errorCode = 0;
};

// A ready call_class with its own URL, for callers that need nothing more.
class url_call : public call_class {
public:
    explicit url_call(std::string url) : m_url(std::move(url)) {}
    const char* url() override { return m_url.c_str(); }

protected:
    ~url_call() override = default;

private:
    std::string m_url;
};

// Redirect object of the older path.
class refer_object : public ihttp_object, public plinth::CReference {
public:
    const char* url() override { return m_url.c_str(); }
    const char* post_data() override { return m_query.c_str(); }
    int32_t method() override { return m_referMethod; }
    void set_status(int32_t status) override { m_referStatus = status; }
    int32_t status() override { return m_referStatus; }

protected:
    refer_object() = default;
    ~refer_object() override = default;

    std::string m_url;
    std::string m_query;
    int32_t m_referStatus = -1;
    int32_t m_referMethod = kGet;
};

class refer_object2 : public refer_object {
public:
    refer_object2(ihttp_object* owner, const std::string& path, const std::string& query, int32_t method);
    void set_status(int32_t status) override;
    virtual void set_content_text(const std::string& text);

protected:
    ~refer_object2() override = default;

private:
    ihttp_object* m_owner;
};

// The managed path's follow-up call: it reports status, error and content
// to the call it redirects.
class refer_object3 : public ihttp_object3, public plinth::CReference {
public:
    refer_object3(const std::string& location, ihttp_object3* source);

    const char* url() override { return m_url.c_str(); }
    const char* post_data() override;
    int32_t method() override;
    const char* server_ip() override;
    void set_status(int32_t status) override;
    int32_t status() override;
    void on_content(const std::string& content) override;
    const std::string& error_text(const char* text) override;
    int32_t error_code(const int32_t* code) override;

    ihttp_object3* source() const { return m_source.get(); }
    // The first call of the chain, whose caller waits.
    ihttp_object3* root();
    // Follow-ups made so far in this chain, this one included.
    uint32_t hops = 1;

protected:
    ~refer_object3() override;

private:
    std::string m_url;
    std::string m_body;
    plinth::CRefObj<ihttp_object3> m_source;
};

} // namespace http
