#pragma once
// Bounded, thread-safe queue of counted work items. Any thread pushes; the
// worker pops without waiting. Push blocks only while the queue is full and
// open; Close wakes every blocked Push with false.

#include "plinth/crt_section.h"
#include "plinth/ref_obj.h"
#include "plinth/task.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>

namespace plinth {

class CTaskQueue : public CCrtSection {
public:
    static constexpr int32_t kMaxCount = 0x7FFFFFFF;

    CTaskQueue() = default;
    ~CTaskQueue() override;

    // Capacity 0 means kMaxCount. False when already open.
    bool Open(int32_t capacity);
    bool Push(const CRefObj<ITask>& item, bool atBack = true);
    bool Pop(CRefObj<ITask>& out);
    // Releases every queued item without running it. False when not open.
    bool Close();

    int32_t count() const { return count_; }
    bool isOpen() const { return opened_; }

private:
    int32_t count_ = 0;
    std::list<CRefObj<ITask>> items_;
    std::atomic<bool> opened_{false};
    bool closed_ = false;

    // The free-place and queued-item counts and the close signal; they exist
    // only while the queue is open.
    std::mutex waitMutex_;
    std::condition_variable spaceFreed_;
    int64_t spaceCount_ = 0;
    int64_t itemCount_ = 0;
    bool closeSignalled_ = false;
    bool waitObjectsLive_ = false;
    uint64_t generation_ = 0; // a Close ends every wait begun before it
};

} // namespace plinth
