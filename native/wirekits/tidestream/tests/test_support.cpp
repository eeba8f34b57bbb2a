/*
 * Lets tests observe and steer code that runs on other threads. Log lines and the tick clock go
 * through process-wide hooks that an object's constructor installs and its destructor removes,
 * with the state in globals because the hooks are plain functions. The loopback peer runs a test's
 * script on a thread per accepted connection, and the recorder keeps stream events so that a test
 * can wait for them or count them later. Whatever crosses threads is guarded by a mutex or is
 * atomic.
 */
#include "test_support.h"

#include "plinth/module_log.h"
#include "plinth/tick.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tidestream::test {

namespace {

std::mutex g_logMutex;
std::vector<std::string> g_logLines;

// Stores the level, a space and the text, so level 2 with "x" becomes "2 x". A null text counts as
// empty.
void captureSink(uint32_t level, const char* text)
{
    std::lock_guard guard(g_logMutex);
    g_logLines.push_back(std::to_string(level) + " " + (text ? text : ""));
}

std::atomic<uint64_t> g_drivenNow{0};

uint64_t drivenTick()
{
    return g_drivenNow.load();
}

} // namespace

// Clears the lines before installing the sink; the other way round, early lines could be lost.
// Captures share one store, so they must not overlap.
LogCapture::LogCapture()
{
    {
        std::lock_guard guard(g_logMutex);
        g_logLines.clear();
    }
    plinth::set_log_sink(&captureSink);
}

LogCapture::~LogCapture()
{
    plinth::set_log_sink(nullptr);
}

std::vector<std::string> LogCapture::lines() const
{
    std::lock_guard guard(g_logMutex);
    return g_logLines;
}

bool LogCapture::contains(const std::string& part) const
{
    return count(part) > 0;
}

// Counts matching lines, not matches: a line holding the part twice adds one.
int LogCapture::count(const std::string& part) const
{
    std::lock_guard guard(g_logMutex);
    int found = 0;
    for (const auto& line : g_logLines)
        found += line.find(part) != std::string::npos ? 1 : 0;
    return found;
}

bool LogCapture::waitFor(const std::string& part, int timeoutMs) const
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Looks before checking the time, so even a zero timeout finds a line that is already there.
    while (!contains(part)) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

DrivenTick::DrivenTick(uint64_t start)
{
    // The start value is in place before the hook is, so the first reading already sees it.
    g_drivenNow = start;
    plinth::set_tick_function(&drivenTick);
}

DrivenTick::~DrivenTick()
{
    plinth::set_tick_function(nullptr);
}

void DrivenTick::advance(uint64_t ms)
{
    g_drivenNow += ms;
}

uint64_t DrivenTick::now() const
{
    return g_drivenNow.load();
}

LoopbackPeer::LoopbackPeer(int family, Script script, int receiveBuffer) : family_(family), script_(std::move(script))
{
    const int s = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return;
    const int on = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // Set before listen, so that accepted connections inherit the size.
    if (receiveBuffer > 0)
        ::setsockopt(s, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    // The port stays 0, which lets the system pick a free one; getsockname then reads it back.
    sockaddr_storage address{};
    socklen_t length = 0;
    if (family == AF_INET6) {
        auto& in6 = reinterpret_cast<sockaddr_in6&>(address);
        in6.sin6_family = AF_INET6;
        in6.sin6_addr = in6addr_loopback;
        length = sizeof in6;
    } else {
        auto& in = reinterpret_cast<sockaddr_in&>(address);
        in.sin_family = AF_INET;
        in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        length = sizeof in;
    }
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(s, 64) != 0) {
        ::close(s);
        return;
    }
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(address).sin6_port
                                     : reinterpret_cast<sockaddr_in&>(address).sin_port);
    // Stored before the thread starts, because the accept loop reads it.
    listener_ = s;
    acceptor_ = std::thread([this] { acceptLoop(); });
}

LoopbackPeer::~LoopbackPeer()
{
    // The order matters: the acceptor ends first, so the listener is no longer polled when it is
    // closed and no session can be added while the sessions are joined. Joining waits for each
    // script to return.
    stop_ = true;
    if (acceptor_.joinable())
        acceptor_.join();
    if (listener_ >= 0)
        ::close(listener_);
    std::lock_guard guard(mutex_);
    for (auto& session : sessions_)
        session.join();
}

std::string LoopbackPeer::address() const
{
    return (family_ == AF_INET6 ? std::string("[::1]:") : std::string("127.0.0.1:")) + std::to_string(port_);
}

void LoopbackPeer::acceptLoop()
{
    while (!stop_) {
        pollfd fd{listener_, POLLIN, 0};
        // The 20 ms limit lets the loop notice the stop flag when nobody connects.
        if (::poll(&fd, 1, 20) != 1)
            continue;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        std::lock_guard guard(mutex_);
        // The session closes the socket after the script, so a script must not close it itself.
        // Without a script the connection is closed right after the accept. Scripts of several
        // connections may run at the same time.
        sessions_.emplace_back([this, client] {
            if (script_)
                script_(client);
            ::close(client);
        });
    }
}

// Binds to a port the system picks and closes the socket without listening, which yields a port
// number where a connect should be refused.
uint16_t closedLoopbackPort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&in), sizeof in);
    socklen_t length = sizeof in;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&in), &length);
    ::close(s);
    return ntohs(in.sin_port);
}

bool sendAll(int fd, const void* data, std::size_t length)
{
    const auto* at = static_cast<const char*>(data);
    while (length > 0) {
        // MSG_NOSIGNAL makes a closed peer show as a failed send instead of a signal that would
        // end the test process. A send may take only part of the data, hence the loop.
        const ssize_t sent = ::send(fd, at, length, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        at += sent;
        length -= static_cast<std::size_t>(sent);
    }
    return true;
}

// Returns what has arrived when the peer closes, an error occurs or the time is up; the result
// does not tell which.
std::string readUntilClosed(int fd, int timeoutMs)
{
    std::string got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    char chunk[4096];
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) != 1)
            continue;
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            break;
        got.append(chunk, static_cast<std::size_t>(n));
    }
    return got;
}

uint8_t EventRecorder::Handle(IBaseStream* stream, int32_t event, plinth::IBuffer* buffer, uint32_t length)
{
    RecordedEvent recorded{event, length, {}};
    if (buffer && event != kEventClosed && event != kEventConnected)
        recorded.data.assign(reinterpret_cast<const char*>(buffer->GetBuffer()), buffer->GetLength());
    // Recorded and notified in one step under the lock, as the last thing
    // done: a waiter that sees the event may destroy this recorder at once.
    std::lock_guard guard(mutex_);
    lastSource_ = stream;
    events_.push_back(recorded);
    cv_.notify_all();
    return 1;
}

// Searches all events recorded so far, so one that came before the call counts. Waiting for a
// second event of the same kind therefore returns at once.
bool EventRecorder::waitFor(int32_t event, int timeoutMs)
{
    std::unique_lock guard(mutex_);
    return cv_.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] {
        for (const auto& e : events_)
            if (e.event == event)
                return true;
        return false;
    });
}

std::vector<RecordedEvent> EventRecorder::events() const
{
    std::lock_guard guard(mutex_);
    return events_;
}

// Lists events in order as number(length), for example "0(0) 3(5)", for use in failure messages.
std::string EventRecorder::summary() const
{
    std::lock_guard guard(mutex_);
    std::string text;
    for (const auto& e : events_) {
        if (!text.empty())
            text += ' ';
        text += std::to_string(e.event) + "(" + std::to_string(e.length) + ")";
    }
    return text;
}

int EventRecorder::count(int32_t event) const
{
    std::lock_guard guard(mutex_);
    int found = 0;
    for (const auto& e : events_)
        found += e.event == event ? 1 : 0;
    return found;
}

} // namespace tidestream::test
