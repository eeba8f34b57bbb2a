#include "scripted_http_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace http::test {

namespace {

// Content-Length of a request head, 0 when absent.
std::size_t content_length_of(const std::string& head)
{
    const std::string name = "\r\nContent-Length: ";
    const std::size_t at = head.find(name);
    return at == std::string::npos ? 0 : std::strtoul(head.c_str() + at + name.size(), nullptr, 10);
}

} // namespace

std::string response(const std::string& status, const std::string& body, const std::string& headers)
{
    return "HTTP/1.1 " + status + "\r\n" + headers + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

ScriptedHttpServer::ScriptedHttpServer(Responder responder) : m_responder(std::move(responder))
{
    m_peer = std::make_unique<tidestream::test::LoopbackPeer>(AF_INET, [this](int fd) { session(fd); });
}

ScriptedHttpServer::~ScriptedHttpServer()
{
    m_stop = true;
    m_peer.reset();
}

uint16_t ScriptedHttpServer::port() const
{
    return m_peer->port();
}

std::string ScriptedHttpServer::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(port()) + path;
}

std::vector<SeenRequest> ScriptedHttpServer::requests() const
{
    std::lock_guard guard(m_mutex);
    return m_requests;
}

bool ScriptedHttpServer::waitForRequests(std::size_t count, int timeoutMs) const
{
    std::unique_lock guard(m_mutex);
    return m_cv.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return m_requests.size() >= count; });
}

void ScriptedHttpServer::session(int fd)
{
    const int connection = ++m_accepts;
    std::string pending;
    char chunk[8192];
    while (!m_stop) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) != 1)
            continue;
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            return;
        pending.append(chunk, static_cast<std::size_t>(n));
        for (;;) {
            const std::size_t headEnd = pending.find("\r\n\r\n");
            if (headEnd == std::string::npos)
                break;
            const std::size_t total = headEnd + 4 + content_length_of(pending.substr(0, headEnd + 2));
            if (pending.size() < total)
                break;
            SeenRequest seen;
            seen.raw = pending.substr(0, total);
            seen.line = pending.substr(0, pending.find("\r\n"));
            seen.body = pending.substr(headEnd + 4, total - headEnd - 4);
            seen.connection = connection;
            pending.erase(0, total);
            int index = 0;
            {
                std::lock_guard guard(m_mutex);
                index = static_cast<int>(m_requests.size());
                m_requests.push_back(seen);
            }
            m_cv.notify_all();
            const ScriptedAnswer answer = m_responder ? m_responder(seen, index) : ScriptedAnswer{};
            if (answer.action == ScriptedAnswer::kCloseWithoutAnswer)
                return;
            if (answer.delayMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(answer.delayMs));
            if (answer.action == ScriptedAnswer::kAnswer)
                tidestream::test::sendAll(fd, answer.bytes.data(), answer.bytes.size());
            if (answer.closeAfter)
                return;
        }
    }
}

} // namespace http::test
