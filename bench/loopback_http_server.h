/*
 * The constructor does all the setup on the caller's thread: the TLS context if wanted, the
 * listening socket, then the accept thread; a caller checks ok() before it uses url(). The accept
 * thread gives each new socket a session thread, which collects bytes in a buffer, cuts complete
 * requests off its front and answers them in order. The body size, the filler block and the TLS
 * context are set before the first thread starts and only read while sessions run, so those use
 * them without the lock. Teardown goes the other way: accept thread, sockets, sessions,
 * descriptors.
 */
#pragma once
// HTTP/1.1 peer on 127.0.0.1 for the client benchmarks, plain or TLS, with
// one thread per connection and every connection kept alive. Every request
// gets the 2-byte answer "ok", except GET /big, which gets `bigSize` bytes.
// The TLS side uses a throw-away self-signed P-256 certificate for
// "localhost"; clients of the benchmarks do not check it.

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vn_bench {

class LoopbackHttpServer {
public:
    static constexpr std::size_t kDefaultBig = 64u << 20;

    explicit LoopbackHttpServer(bool tls, std::size_t bigSize = kDefaultBig) : m_big(bigSize)
    {
        if (tls && !makeContext())
            return;
        // Close-on-exec keeps the socket out of child processes. If the call fails, the descriptor
        // is -1 and bind below fails in turn, so one check covers both.
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in in{};
        in.sin_family = AF_INET;
        in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // sin_port is still zero here, so the kernel picks a free port, and getsockname below
        // reads back which one.
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&in), sizeof in) != 0 || ::listen(m_listener, 64) != 0)
            return;
        socklen_t length = sizeof in;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&in), &length);
        m_port = ntohs(in.sin_port);
        // Has to be filled before the accept thread starts, because sessions read it without a
        // lock.
        m_block.assign(1u << 20, 'x');
        m_acceptor = std::thread([this] { acceptLoop(); });
    }

    ~LoopbackHttpServer()
    {
        // The accept thread must be gone before m_fds and m_sessions are walked, as it is the one
        // that appends to them. It notices the flag within one poll timeout, about 20 ms.
        m_stop = true;
        if (m_acceptor.joinable())
            m_acceptor.join();
        {
            std::lock_guard guard(m_lock);
            // Shutting a socket down wakes a session blocked in a read or write, which joining
            // alone would wait on for as long as the client stays connected.
            for (const int fd : m_fds)
                ::shutdown(fd, SHUT_RDWR);
        }
        for (auto& t : m_sessions)
            t.join();
        for (const int fd : m_fds)
            ::close(fd);
        if (m_listener >= 0)
            ::close(m_listener);
        if (m_ctx)
            SSL_CTX_free(m_ctx);
    }

    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // The port is stored only after the TLS setup, bind and listen have succeeded, so zero stands
    // for a failure in any of them.
    bool ok() const { return m_port != 0; }
    uint16_t port() const { return m_port; }
    // Counts connections, not requests: 100 requests over one kept-alive connection leave it at 1.
    // It rises before the TLS handshake, so a failed handshake counts too.
    int accepts() const { return m_accepts.load(); }
    std::string url(const std::string& path) const
    {
        return std::string(m_ctx ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_port) + path;
    }

private:
    bool makeContext()
    {
        EVP_PKEY* key = EVP_EC_gen("P-256");
        X509* cert = X509_new();
        if (!key || !cert)
            return false;
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from an hour ago until a day from now, in seconds relative to the current time.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1,
                                   -1, 0);
        // Issuer equals subject and the key signs its own certificate, which makes it self-signed.
        // The signature covers the fields set above, so signing comes last.
        X509_set_issuer_name(cert, name);
        X509_sign(cert, key, EVP_sha256());
        m_ctx = SSL_CTX_new(TLS_server_method());
        const bool ok = m_ctx && SSL_CTX_use_certificate(m_ctx, cert) == 1 && SSL_CTX_use_PrivateKey(m_ctx, key) == 1;
        // The context holds its own references to both, so the local ones are released whether or
        // not the setup worked.
        X509_free(cert);
        EVP_PKEY_free(key);
        return ok;
    }

    void acceptLoop()
    {
        while (!m_stop) {
            pollfd p{m_listener, POLLIN, 0};
            // The short timeout brings the loop back to m_stop even when no client connects.
            if (::poll(&p, 1, 20) != 1)
                continue;
            const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            // Without this, a small write could be held back while earlier data is unacknowledged,
            // and the delay would show up in the measured times.
            const int on = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            ++m_accepts;
            std::lock_guard guard(m_lock);
            m_fds.push_back(fd);
            m_sessions.emplace_back([this, fd] { session(fd); });
        }
    }

    // One connection: plain reads and writes, or the same through SSL.
    struct Io {
        int fd;
        SSL* ssl;
        long read(char* to, std::size_t size) const
        {
            return ssl ? SSL_read(ssl, to, static_cast<int>(size)) : ::recv(fd, to, size, 0);
        }
        bool write(const char* from, std::size_t size) const
        {
            while (size > 0) {
                // One send may take only part of the data, so the loop goes on from where it
                // stopped. MSG_NOSIGNAL turns a write to a closed plain connection into an error
                // return instead of a SIGPIPE that ends the process.
                const long n = ssl ? SSL_write(ssl, from, static_cast<int>(size)) : ::send(fd, from, size, MSG_NOSIGNAL);
                if (n <= 0)
                    return false;
                from += n;
                size -= static_cast<std::size_t>(n);
            }
            return true;
        }
    };

    void session(int fd)
    {
        SSL* ssl = nullptr;
        if (m_ctx) {
            ssl = SSL_new(m_ctx);
            SSL_set_fd(ssl, fd);
            if (SSL_accept(ssl) != 1) {
                SSL_free(ssl);
                return;
            }
        }
        const Io io{fd, ssl};
        std::string pending;
        std::vector<char> chunk(65536);
        static const std::string kSmall = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
        const std::string bigHead = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(m_big) + "\r\n\r\n";
        while (!m_stop) {
            const long n = io.read(chunk.data(), chunk.size());
            if (n <= 0)
                break;
            pending.append(chunk.data(), static_cast<std::size_t>(n));
            bool failed = false;
            // One read can bring several requests or part of one; this answers every complete one
            // and leaves the rest in pending for the next read.
            for (;;) {
                const std::size_t head = pending.find("\r\n\r\n");
                if (head == std::string::npos)
                    break;
                const std::size_t at = pending.find("Content-Length: ");
                // The header name with its colon and space is 16 characters. If it is missing,
                // find gives npos, which is not below head, so the body length is 0. For "POST /
                // HTTP/1.1", "Content-Length: 5" and the body "hello", head is 34 and the request
                // ends after 34 + 4 + 5 = 43 bytes.
                const std::size_t body = at < head ? std::strtoul(pending.c_str() + at + 16, nullptr, 10) : 0;
                if (pending.size() < head + 4 + body)
                    break;
                // The trailing space ends the path, so "/bigger" gets the small answer.
                const bool big = pending.compare(0, 9, "GET /big ") == 0;
                pending.erase(0, head + 4 + body);
                if (big) {
                    failed = !io.write(bigHead.data(), bigHead.size());
                    for (std::size_t left = m_big; !failed && left > 0;) {
                        // The body goes out in blocks of at most 1 MiB: a size of 2.5 MiB takes
                        // pieces of 1, 1 and 0.5 MiB.
                        const std::size_t piece = std::min(left, m_block.size());
                        failed = !io.write(m_block.data(), piece);
                        left -= piece;
                    }
                } else {
                    failed = !io.write(kSmall.data(), kSmall.size());
                }
                if (failed)
                    break;
            }
            if (failed)
                break;
        }
        if (ssl)
            SSL_free(ssl);
        // The descriptor stays open until the server ends, so its number is never reused under the shutdown above.
        ::shutdown(fd, SHUT_RDWR);
    }

    std::size_t m_big;
    std::string m_block;
    SSL_CTX* m_ctx = nullptr;
    int m_listener = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_accepts{0};
    std::thread m_acceptor;
    std::mutex m_lock;
    std::vector<int> m_fds;
    std::vector<std::thread> m_sessions;
};

} // namespace vn_bench
