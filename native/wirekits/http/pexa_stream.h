#pragma once
// Blocking byte streams of the older call path. A connection is a stack:
// a tcp_stream at the bottom, at most one proxy layer, at most one TLS layer
// on top. tcp_connect on the bottom connects and opens the layers above it,
// bottom first; reads and writes then go through the top layer.

#include "plinth/ref_obj.h"
#include "plinth/reference.h"

#include <cstdint>
#include <string>

#include <sys/socket.h>

struct ssl_st;
struct ssl_ctx_st;
struct bio_st;

namespace pexa {

class tcp_stream;

class istream : public plinth::CReference {
public:
    // Bytes received, 0 when the peer closed, negative on error.
    virtual int32_t read(void* buffer, int32_t size) = 0;
    // Bytes sent, negative on error.
    virtual int32_t write(const void* data, int32_t length) = 0;
    virtual int socket() = 0;
    // Opens this layer and the layers above it; 0 when all of them opened.
    virtual int32_t open() { return m_status; }
    virtual int32_t close(int32_t /*code*/) { return m_status; }
    virtual int32_t reserved() { return 0; }
    virtual int32_t status() { return m_status; }

    tcp_stream* bottom = nullptr; // not counted
    istream* upper = nullptr;     // not counted

protected:
    ~istream() override = default;
    int32_t m_status = 0;
};

class tcp_stream : public istream {
public:
    // family: plinth::kFamilyIPv4 or kFamilyIPv6 of the address the stack connects to.
    explicit tcp_stream(int32_t family);

    int32_t read(void* buffer, int32_t size) override;
    int32_t write(const void* data, int32_t length) override;
    int socket() override { return m_socket; }
    int32_t open() override;
    // Shuts the connection down; the stream holds no usable socket afterwards.
    int32_t close(int32_t code) override;

    // 0 connected and the layers above opened, -1 failure, -2 time-out,
    // -3 the connect failed at once; else the failing layer's result.
    int32_t tcp_connect(const std::string& host, uint16_t port, uint32_t timeoutMs);

protected:
    ~tcp_stream() override;

private:
    int m_socket = -1;
};

// Proxy layers: read, write and socket pass to the layer below.
class proxy_layer : public istream {
public:
    int32_t read(void* buffer, int32_t size) override { return m_lower->read(buffer, size); }
    int32_t write(const void* data, int32_t length) override { return m_lower->write(data, length); }
    int socket() override { return m_lower->socket(); }

protected:
    explicit proxy_layer(istream* lower);
    ~proxy_layer() override = default;
    // Closes the bottom connection and reports the failed handshake.
    int32_t fail(int32_t code);
    // The layers above, once this one has its tunnel.
    int32_t open_upper();

    plinth::CRefObj<istream> m_lower;
    std::string m_host;
};

class http1proxy_stream : public proxy_layer {
public:
    http1proxy_stream(istream* lower, const std::string& host, int32_t port, const std::string& user,
                      const std::string& password);
    int32_t open() override;

private:
    int32_t m_port;
    std::string m_user;
    std::string m_password;
};

class socks4proxy_stream : public proxy_layer {
public:
    socks4proxy_stream(istream* lower, const std::string& host, uint16_t port);
    int32_t open() override;

private:
    uint16_t m_port;
};

class socks5proxy_stream : public proxy_layer {
public:
    socks5proxy_stream(istream* lower, const std::string& host, int32_t port, const std::string& extra,
                       const std::string& user, const std::string& password);
    int32_t open() override;

private:
    int32_t m_port;
    std::string m_extra; // kept with the proxy settings; no step reads it
    std::string m_user;
    std::string m_password;
};

class ssl_stream : public istream {
public:
    ssl_stream(istream* lower, const std::string& hostName);

    // Without a TLS connection both answer -1.
    int32_t read(void* buffer, int32_t size) override;
    int32_t write(const void* data, int32_t length) override;
    int socket() override { return m_lower->socket(); }
    // The TLS handshake with server name, chain and host-name checks.
    int32_t open() override;

    bool handshake_done() const { return m_done; }
    istream* lower() const { return m_lower.get(); }

protected:
    ~ssl_stream() override;

private:
    plinth::CRefObj<istream> m_lower;
    bool m_done = false;
    ssl_ctx_st* m_ctx = nullptr;
    ssl_st* m_ssl = nullptr;
    std::string m_hostName;
};

plinth::CRefObj<istream> make_http1proxy_stream(istream* lower, const std::string& host, int32_t port,
                                                const std::string& user, const std::string& password);
plinth::CRefObj<istream> make_socks4proxy_stream(istream* lower, const std::string& host, uint16_t port);
plinth::CRefObj<istream> make_socks5proxy_stream(istream* lower, const std::string& host, int32_t port,
                                                 const std::string& extra, const std::string& user,
                                                 const std::string& password);
plinth::CRefObj<istream> make_ssl_stream(istream* lower, const std::string& hostName);

// 0 connected, -1 failure, -2 time-out, -3 the connect failed at once.
int32_t connect_timed(int socket, const sockaddr_storage& address, int addressLength, uint32_t timeoutMs);
// Above 0 ready, 0 time-out, negative error. kind: 1 writable, 2 exceptional, else readable.
int wait_socket(int socket, uint32_t timeoutMs, int kind);
int wait_readable(int socket, uint32_t timeoutMs);
// Sends the request and reads the reply (one read). With `untilHeadEnd`
// reading goes on within the same wait until the reply head ends or 1024
// bytes have come. Byte count of the reply, 0 or less on failure.
int32_t proxy_exchange(istream* layer, const std::string& request, std::string& reply, bool untilHeadEnd = false);

} // namespace pexa
