#pragma once
// Timers on the millisecond tick, ordered by due tick and then by the order in
// which they were (re)armed. Cancelled timers leave the heap lazily.
//
// Arming takes no lock: a new timer gets its due tick and sequence number at
// once and is pushed on a lock-free arrival list, which every other operation
// first moves into the heap and the task index under the lock. Threads that
// post work this way no longer queue behind each other or behind the worker.

#include "plinth/crt_section.h"
#include "plinth/ref_obj.h"
#include "plinth/task.h"

#include <atomic>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace plinth {

struct TimerItem;

class CTimerQueue : public CCrtSection {
public:
    CTimerQueue() = default;
    ~CTimerQueue() override;

    void AddTimer(const CRefObj<ITask>& task, uint64_t interval, bool once);
    // Cancels every timer of the task.
    void RemoveTimers(ITask* task);
    // At most one due task per call.
    bool PopDue(CRefObj<ITask>& out);
    // Milliseconds until the first timer (cancelled ones included), 0 when
    // already due, 0xFFFFFFFF when there is none.
    uint32_t NextTimeout();
    void Clear();

    std::size_t size();

private:
    // Hashed: posting work adds one entry per task, and an ordered tree of
    // tens of thousands of waiting posts made every insert walk it under the lock.
    using TaskMap = std::unordered_multimap<ITask*, TimerItem*>;

    void pushHeap(TimerItem* item);
    TimerItem* popHeap();
    // Under the lock: every timer armed so far joins the heap and the index.
    void adoptArrivals();

    std::vector<TimerItem*> heap_;
    TaskMap byTask_;
    std::atomic<uint64_t> nextSequence_{0};
    std::atomic<TimerItem*> arrivals_{nullptr}; // newest first
};

struct TimerItem {
    bool once = false;
    uint64_t interval = 0;
    uint64_t due = 0;
    uint64_t sequence = 0;
    CRefObj<ITask> task;
    bool cancelled = false;
    TimerItem* nextArrival = nullptr;
};

} // namespace plinth
