#include "http/call_sync.h"

#include "http/cookie_jar.h"
#include "http/http_handler.h"
#include "http/url_parts.h"

#include "plinth/crt_section.h"
#include "plinth/module_log.h"

#include <arpa/inet.h>
#include <strings.h>

#include <list>
#include <utility>

namespace http {

namespace {

struct pool_entry {
    std::string key;
    plinth::CRefObj<pexa::istream> stream;
};

plinth::CCrtSection& pool_lock()
{
    static plinth::CCrtSection lock;
    return lock;
}

std::list<pool_entry>& pool()
{
    static std::list<pool_entry> entries;
    return entries;
}

void close_stream(plinth::CRefObj<pexa::istream>& stream)
{
    if (stream && stream->bottom)
        stream->bottom->close(0);
    stream = nullptr;
}

std::string connect_address(ihttp_object* call, const std::string& host)
{
    const char* ip = call->server_ip();
    if (!ip)
        return host;
    in_addr address{};
    if (::inet_aton(ip, &address) == 0 || address.s_addr == 0 || address.s_addr == 0xFFFFFFFFu)
        return host;
    return ip;
}

std::string sync_call(ihttp_object* call, uint32_t timeoutMs, int32_t registerFlag, uint32_t hops);

std::string follow(ihttp_object* call, const http_handler& record, const std::string& location, uint32_t timeoutMs,
                   int32_t registerFlag, uint32_t hops)
{
    const std::size_t question = location.find('?');
    const std::string path = location.substr(0, question);
    const std::string query = question == std::string::npos ? std::string() : location.substr(question + 1);
    plinth::CRefObj<refer_object2> next(new refer_object2(call, path, query, call->method()));
    for (auto it = record.response.headers().lower_bound("Set-Cookie");
         it != record.response.headers().end() && it->first == "Set-Cookie"; ++it)
        cookie_jar_put(next->url(), it->second);
    next->set_proxy(call->get_proxy());
    std::string body = sync_call(next.get(), timeoutMs, registerFlag, hops + 1);
    next->set_content_text(body);
    return body;
}

std::string sync_call(ihttp_object* call, uint32_t timeoutMs, int32_t registerFlag, uint32_t hops)
{
    call_target target;
    if (!call || !call_url_parts(call, target) || target.host.empty())
        throw int32_t{-4};
    std::string cookie;
    cookie_jar_get(call->url(), cookie);
    const char* postData = call->post_data();
    plinth::CRefObj<http_handler> record(
        new http_handler(target.host, target.path, call->method(), postData ? postData : "", cookie));
    const std::string address = connect_address(call, target.host);
    plinth::module_log(8, "[http_call] attempt to connect server: %s%s", target.host.c_str(), target.path.c_str());
    const char* bindIp = call->bind_ip();
    const std::string bind = bindIp ? bindIp : "";
    const std::string& key = target.stream_key;

    plinth::CRefObj<pexa::istream> stream = keepalive_take(key);
    const bool pooled = static_cast<bool>(stream);
    if (pooled) {
        if (registerFlag && !key.empty())
            active_stream_put(origin_key(key), stream.get());
    } else {
        plinth::module_log(8, "[http_call] create new stream because alive streams is empty.");
        int32_t error = 0;
        const proxy_settings direct;
        stream = connect(address, target.port, target.tls, timeoutMs, error, &direct, bind, key, target.host, 1);
        if (error != 0) {
            plinth::module_log(4, "[http_call] connect %s failed", address.c_str());
            close_stream(stream);
            if (registerFlag)
                active_stream_remove(origin_key(key));
            throw error;
        }
    }
    int32_t error = record->call(stream.get(), timeoutMs);
    if (error != 0 && pooled) {
        // The server may have closed the idle connection meanwhile: one fresh attempt.
        close_stream(stream);
        plinth::module_log(8, "[http_call] create new stream");
        int32_t connectError = 0;
        stream = connect(address, target.port, target.tls, timeoutMs, connectError, bind, key, target.host, 1);
        if (connectError != 0) {
            plinth::module_log(4, "[http_call] connect %s failed", address.c_str());
            close_stream(stream);
            if (registerFlag)
                active_stream_remove(origin_key(key));
            throw connectError;
        }
        record = new http_handler(target.host, target.path, call->method(), postData ? postData : "", cookie);
        error = record->call(stream.get(), timeoutMs);
    }
    if (error != 0)
        plinth::module_log(4, "[http_call] call %s failed, errorcode=%d", call->url(), static_cast<int>(error));

    std::string result;
    bool keepAlive = false;
    bool redirected = false;
    if (error == 0) {
        trace_exchange(*record);
        call->set_content(record->response.body());
        const std::string* connection = record->response.get_header("Connection", 0);
        keepAlive = connection && strcasecmp(connection->c_str(), "keep-alive") == 0;
        for (auto it = record->response.headers().lower_bound("Set-Cookie");
             it != record->response.headers().end() && it->first == "Set-Cookie"; ++it)
            cookie_jar_put(call->url(), it->second);
        const int32_t status = static_cast<int32_t>(record->response.status());
        call->set_status(status);
        const std::string* location = record->response.get_header("Location", 0);
        if (status <= 0) {
            error = -8;
        } else if (status >= 200 && status <= 299) {
            result = record->response.body();
        } else if (status >= 300 && status <= 399 && location && hops < kMaxSyncRedirects) {
            redirected = true;
        } else {
            error = status;
        }
    }
    if (registerFlag)
        active_stream_remove(origin_key(key));
    // A redirected call's stream is never pooled.
    if (!keepAlive || error != 0 || redirected) {
        close_stream(stream);
        if (error != 0)
            throw error;
    } else {
        keepalive_put(key, stream.get());
    }
    if (redirected) {
        const std::string* location = record->response.get_header("Location", 0);
        // A relative Location is taken against the URL it answered.
        return follow(call, *record, resolve_location(call->url(), *location), timeoutMs, registerFlag, hops);
    }
    return result;
}

} // namespace

std::string call_sync(ihttp_object* call, uint32_t timeoutMs, int32_t registerFlag)
{
    return sync_call(call, timeoutMs, registerFlag, 0);
}

plinth::CRefObj<pexa::istream> keepalive_take(const std::string& key)
{
    plinth::CRefObj<pexa::istream> found;
    pool_lock().Lock();
    for (auto it = pool().begin(); it != pool().end();) {
        if (it->key == key) {
            if (!found)
                found = it->stream;
            it = pool().erase(it);
        } else {
            ++it;
        }
    }
    pool_lock().Unlock();
    return found;
}

void keepalive_put(const std::string& key, pexa::istream* stream)
{
    pool_lock().Lock();
    pool().remove_if([&key](const pool_entry& entry) { return entry.key == key; });
    pool().push_back(pool_entry{key, plinth::CRefObj<pexa::istream>(stream)});
    pool_lock().Unlock();
}

void keepalive_clear()
{
    std::list<pool_entry> dropped;
    pool_lock().Lock();
    dropped.swap(pool());
    pool_lock().Unlock();
}

std::size_t keepalive_size()
{
    pool_lock().Lock();
    const std::size_t size = pool().size();
    pool_lock().Unlock();
    return size;
}

} // namespace http
