#pragma once
// Loopback HTTP peer for the client tests: records every request's raw bytes,
// counts accepted connections and answers each request as the test scripts it.

#include "../../tidestream/tests/test_support.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace http::test {

struct SeenRequest {
    std::string raw;  // head and body as received
    std::string line; // the request line
    std::string body;
    int connection = 0; // 1 for the first accepted connection
};

struct ScriptedAnswer {
    enum Action { kAnswer, kCloseWithoutAnswer, kNoAnswer };
    std::string bytes;
    Action action = kAnswer;
    bool closeAfter = false;
    int delayMs = 0;
};

// "HTTP/1.1 <status>" with the headers given, a Content-Length and the body.
std::string response(const std::string& status, const std::string& body, const std::string& headers = {});

class ScriptedHttpServer {
public:
    // index counts requests over all connections, from 0.
    using Responder = std::function<ScriptedAnswer(const SeenRequest&, int index)>;
    explicit ScriptedHttpServer(Responder responder);
    ~ScriptedHttpServer();

    uint16_t port() const;
    std::string url(const std::string& path) const;
    int accepts() const { return m_accepts.load(); }
    std::vector<SeenRequest> requests() const;
    bool waitForRequests(std::size_t count, int timeoutMs = 3000) const;

private:
    void session(int fd);

    Responder m_responder;
    std::atomic<int> m_accepts{0};
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_cv;
    std::vector<SeenRequest> m_requests;
    std::unique_ptr<tidestream::test::LoopbackPeer> m_peer;
};

} // namespace http::test
