#pragma once
// The older blocking call path: one request record with its send-and-read
// step, the stream set-up over the blocking layers and the registry of
// active streams.

#include "http/http_object.h"
#include "http/http_parser.h"
#include "http/pexa_stream.h"
#include "http/respond_handler.h"

#include "plinth/ref_obj.h"
#include "plinth/reference.h"

#include <cstdint>
#include <string>

namespace http {

class http_handler : public plinth::CReference {
public:
    http_handler(std::string host, std::string path, int32_t method, std::string body, std::string cookie);

    // 0 the answer is complete; -1 write or read error, -4 no stream,
    // -6 nothing within the time-out, -9 the peer closed early.
    int32_t call(pexa::istream* stream, uint32_t timeoutMs);

    CRespondHandler response;
    CHttpParser parser;
    std::string host;
    std::string path;
    std::string body;
    std::string cookie;
    std::string request_text;
    std::string reserved_text;
    int32_t method = kGet;

protected:
    ~http_handler() override = default;
};

// The top layer of a new blocking stack to host:port, connected or not:
// `error` says which (0, -1, -3, -6, or a layer's result). A null proxy
// record (or one not enabled) connects directly.
plinth::CRefObj<pexa::istream> connect(const std::string& host, uint16_t port, bool tls, uint32_t timeoutMs,
                                       int32_t& error, const proxy_settings* proxy, const std::string& bindAddress,
                                       const std::string& key, const std::string& tlsServerName, int32_t registerFlag);
plinth::CRefObj<pexa::istream> connect(const std::string& host, uint16_t port, bool tls, uint32_t timeoutMs,
                                       int32_t& error, const std::string& bindAddress, const std::string& key,
                                       const std::string& tlsServerName, int32_t registerFlag);

// 0 bound, -1 failed.
int bind_address(int socket, const std::string& address);

// Streams of calls in flight, by origin key; nothing reads it but the tests.
void active_stream_put(const std::string& key, pexa::istream* stream);
void active_stream_remove(const std::string& key);
std::size_t active_stream_count();

// Writes request and response to the trace file when a trace path is set;
// this library never sets one.
void trace_exchange(const http_handler& record);

} // namespace http
