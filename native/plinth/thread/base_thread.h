#pragma once
// Base of every worker thread: the derived class supplies Run, one pass of
// its work; the loop ends when Run returns false or a stop is requested.
//
// States: idle (not started) -> running -> ended (loop left) -> idle again
// once Stop has joined the thread. Stopping is cooperative: Wait only raises
// the stop flag, so every Run must return within a bounded time. Owners call
// Stop before destroying the object; a thread still running at destruction
// is joined there, never left behind on a dead object.

#include "plinth/crt_section.h"

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

namespace plinth {

class CBaseThread {
public:
    CBaseThread() = default;
    virtual ~CBaseThread();
    CBaseThread(const CBaseThread&) = delete;
    CBaseThread& operator=(const CBaseThread&) = delete;

    bool Start() { return Start(false); }
    // True when the thread has ended within the time and was joined; false
    // leaves the thread started, so a later Stop can still join it.
    virtual bool Stop(uint32_t milliseconds);
    bool Stop() { return Stop(0xFFFFFFFFu); }
    // Already started: true, nothing changes. false when the thread could not be made.
    virtual bool Start(bool runOnce);
    virtual void SetThreadName(uint32_t threadId, const char* name);

    // A null text is ignored, an empty one clears the name.
    void SetName(const char* name);
    bool IsRunning() const { return started_.load() && !exited_.load(); }
    uint32_t threadId() const { return threadId_.load(); }
    bool stopRequested() const { return stopRequested_.load(); }

protected:
    virtual bool Run() = 0;
    // Raises the stop flag and waits up to the time for the thread to end.
    virtual bool Wait(uint32_t milliseconds);
    virtual void OnThreadExit() {}
    virtual void OnThreadStart() {}

private:
    static void* ThreadFunc(void* self);
    void threadMain();

    std::atomic<uint32_t> threadId_{0};
    pthread_t handle_{};
    bool hasHandle_ = false;
    CCrtSection section_;
    std::atomic<bool> started_{false};
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> exited_{false};
    bool runOnce_ = false;
    std::string name_;

    // Set as the thread's very last step, so a timed wait knows when a join cannot block.
    std::mutex doneMutex_;
    std::condition_variable doneCv_;
    bool done_ = false;
};

} // namespace plinth
