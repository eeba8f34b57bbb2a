#pragma once
// Helpers shared by the tidestream tests: a log capture, a driven tick, a
// loopback peer and a stream-event recorder.

#include "tidestream/ibase_stream.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tidestream::test {

// Installs a log sink for its lifetime and keeps "<level> <text>" lines.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    std::vector<std::string> lines() const;
    bool contains(const std::string& part) const;
    int count(const std::string& part) const;
    // For lines written on another thread after the event a test waited for.
    bool waitFor(const std::string& part, int timeoutMs = 2000) const;
};

// Replaces the tick source for its lifetime; time moves only when told.
class DrivenTick {
public:
    explicit DrivenTick(uint64_t start = 1000000);
    ~DrivenTick();
    void advance(uint64_t ms);
    uint64_t now() const;
};

// One listening TCP socket on a loopback address; each accepted connection
// runs the script on its own thread with the connected descriptor.
class LoopbackPeer {
public:
    using Script = std::function<void(int fd)>;
    // family AF_INET (127.0.0.1) or AF_INET6 (::1).
    LoopbackPeer(int family, Script script, int receiveBuffer = 0);
    ~LoopbackPeer();
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    bool ok() const { return listener_ >= 0; }
    uint16_t port() const { return port_; }
    std::string address() const;

private:
    void acceptLoop();

    int family_;
    Script script_;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<std::thread> sessions_;
};

// A port on 127.0.0.1 that nothing listens on.
uint16_t closedLoopbackPort();
bool sendAll(int fd, const void* data, std::size_t length);
// Reads until the peer closes or the time passes; returns what arrived.
std::string readUntilClosed(int fd, int timeoutMs);

struct RecordedEvent {
    int32_t event;
    uint32_t length;
    std::string data; // buffer contents for receive, peek and send events
};

// Handler that records every event and lets a test wait for one.
class EventRecorder : public IBaseStream::IBaseHandler {
public:
    uint8_t Handle(IBaseStream* stream, int32_t event, plinth::IBuffer* buffer, uint32_t length) override;
    bool waitFor(int32_t event, int timeoutMs = 3000);
    std::vector<RecordedEvent> events() const;
    std::string summary() const; // "2(4) 2(6) 4(10)"
    int count(int32_t event) const;
    IBaseStream* lastSource() const { return lastSource_.load(); }

private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<RecordedEvent> events_;
    std::atomic<IBaseStream*> lastSource_{nullptr};
};

} // namespace tidestream::test
