#pragma once
// Timers on the millisecond tick, ordered by due tick and then by the order in
// which they were (re)armed. Cancelled timers leave the heap lazily.

#include "plinth/crt_section.h"
#include "plinth/ref_obj.h"
#include "plinth/task.h"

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

    std::vector<TimerItem*> heap_;
    TaskMap byTask_;
    uint64_t nextSequence_ = 0;
};

struct TimerItem {
    bool once = false;
    uint64_t interval = 0;
    uint64_t due = 0;
    uint64_t sequence = 0;
    CRefObj<ITask> task;
    bool cancelled = false;
};

} // namespace plinth
