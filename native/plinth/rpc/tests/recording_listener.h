/*
 * Gives the pipe tests a listener that stores each callback as an Event and a fixture that sets up
 * a private folder and log per test. Callbacks append under one mutex and then signal a condition
 * variable. The test thread blocks in waitFor until its predicate holds over the recorded events,
 * or takes copies of what has arrived so far.
 */
#pragma once
// Records the events of the pipe service for a test, which waits on them.

#include "plinth/logger/flogger.h"
#include "plinth/rpc/rpc_service.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <vector>

namespace rpctest {

struct Event {
    std::string kind;
    uint64_t id;
    uint32_t value;  // error or length
};

class RecordingListener : public plinth::CRpcEventListener, public plinth::CRpcTimerListener {
public:
    void OnRpcAccept(uint64_t id) override { add({"accept", id, 0}); }
    void OnRpcConnect(uint64_t id, uint32_t error) override { add({"connect", id, error}); }
    void OnRpcClose(uint64_t id, uint32_t error) override { add({"close", id, error}); }
    void OnRpcData(uint64_t id, const char* data, uint32_t length) override
    {
        {
            // The bytes are stored before the event is added, so a test that has seen a "data"
            // event finds its bytes already in received_.
            std::lock_guard guard(mutex_);
            received_.append(data, length);
        }
        add({"data", id, length});
    }
    void OnTimer(uint64_t timerId) override { add({"timer", timerId, 0}); }

    // Waits up to two seconds for an event matching the test.
    bool waitFor(const std::function<bool(const std::vector<Event>&)>& test)
    {
        std::unique_lock lock(mutex_);
        // The predicate runs with mutex_ held, so it must use the vector it is given; calling
        // events() or received() from it would lock the same mutex twice.
        return changed_.wait_for(lock, std::chrono::seconds(2), [&] { return test(events_); });
    }
    // Counts from the start of the recording, not from the call: after one "data" event,
    // waitKind("data", 2) waits for one more.
    bool waitKind(const std::string& kind, size_t count = 1)
    {
        return waitFor([&](const std::vector<Event>& events) {
            size_t n = 0;
            for (const auto& e : events)
                n += e.kind == kind;
            return n >= count;
        });
    }
    std::vector<Event> events()
    {
        std::lock_guard guard(mutex_);
        return events_;
    }
    std::string received()
    {
        std::lock_guard guard(mutex_);
        return received_;
    }

private:
    void add(Event e)
    {
        {
            std::lock_guard guard(mutex_);
            events_.push_back(std::move(e));
        }
        // Signalled after the lock is released, so a woken waiter can take the mutex at once.
        changed_.notify_all();
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Event> events_;
    std::string received_;
};

// A fresh runtime folder and the process logger writing into it.
class PipeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name into this array, so it cannot be a string literal.
        char pattern[] = "/tmp/vnrpcXXXXXX";
        dir_ = mkdtemp(pattern);
        setenv("VN_RUNTIME_DIR", dir_.c_str(), 1);
        auto& log = plinth::flogger_instance();
        log.close_log();
        log.set_path((dir_ / "logs").c_str());
        log.set_mask(-1);
        log.open_log("rpc", 0);
    }
    void TearDown() override
    {
        plinth::flogger_instance().close_log();
        unsetenv("VN_RUNTIME_DIR");
        std::filesystem::remove_all(dir_);
    }
    std::string logText()
    {
        const auto file = plinth::flogger_instance().current_file();
        // Binary mode keeps the "\r\n" line ends, which tests match on.
        std::ifstream in(file, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    std::filesystem::path dir_;
};

} // namespace rpctest
