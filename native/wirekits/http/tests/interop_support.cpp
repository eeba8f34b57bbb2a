#include "interop_support.h"

#include "http/call_sync.h"
#include "http/http_callmgr.h"

#include <openssl/evp.h>

#include <cstdio>

namespace http::interop {

Outcome run(Path path, const std::string& url, bool post, const std::string& body, uint32_t timeoutMs,
            const proxy_settings* proxy)
{
    plinth::CRefObj<InteropCall> call(new InteropCall(url, body));
    call->set_method(post ? kPost : kGet);
    if (proxy)
        call->set_proxy(*proxy);
    Outcome outcome;
    if (path == Path::managed) {
        call->async = false;
        call->timeout = timeoutMs;
        http::call3(call.get(), nullptr);
        outcome.code = call->error_code(nullptr);
        outcome.content = call->content();
        outcome.reason = call->user_value(nullptr);
    } else {
        try {
            outcome.content = http::call_sync(call.get(), timeoutMs, 0);
        } catch (int32_t code) {
            outcome.code = code;
            outcome.content = call->content();
        }
    }
    outcome.status = call->status();
    return outcome;
}

std::string patternBody(std::size_t size, unsigned seed)
{
    static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_";
    std::string body(size, '\0');
    uint32_t state = seed * 2654435761u + 1;
    for (std::size_t i = 0; i < size; ++i) {
        state = state * 1664525u + 1013904223u;
        body[i] = kAlphabet[(state >> 24) & 63];
    }
    return body;
}

std::string sha256Hex(const std::string& data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr);
    std::string hex;
    char pair[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

} // namespace http::interop
