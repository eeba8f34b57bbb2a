/*
 * Keeps timed tasks in a heap ordered by due time. AddTimer pushes onto an atomic arrival list
 * without taking the queue's lock; the other public operations take the lock and first move the
 * arrivals into the heap and the task index. A worker can ask NextTimeout how long to sleep and
 * then call PopDue, which hands out one task per call.
 */
#include "plinth/timer_queue.h"

#include "plinth/tick.h"

#include <algorithm>
#include <memory>

namespace plinth {

namespace {

// std heap functions keep the largest first; "later" makes that the earliest timer.
bool firesLater(const TimerItem* a, const TimerItem* b)
{
    // Timers due at the same tick fire in the order of their sequence numbers.
    if (a->due != b->due)
        return a->due > b->due;
    return a->sequence > b->sequence;
}

} // namespace

CTimerQueue::~CTimerQueue()
{
    Clear();
}

void CTimerQueue::pushHeap(TimerItem* item)
{
    heap_.push_back(item);
    std::push_heap(heap_.begin(), heap_.end(), firesLater);
}

TimerItem* CTimerQueue::popHeap()
{
    std::pop_heap(heap_.begin(), heap_.end(), firesLater);
    TimerItem* item = heap_.back();
    heap_.pop_back();
    return item;
}

void CTimerQueue::AddTimer(const CRefObj<ITask>& task, uint64_t interval, bool once)
{
    if (!task)
        return; // a timer without a task would hand the worker a null task
    auto* item = new TimerItem();
    item->once = once;
    item->interval = interval;
    item->task = task;
    item->sequence = nextSequence_.fetch_add(1);
    item->due = tick_count() + interval;
    TimerItem* head = arrivals_.load(std::memory_order_relaxed);
    do {
        // Release ordering publishes the filled item to the exchange that adopts it. On failure
        // head is reloaded, so the link is set again.
        item->nextArrival = head;
    } while (!arrivals_.compare_exchange_weak(head, item, std::memory_order_release, std::memory_order_relaxed));
}

void CTimerQueue::adoptArrivals()
{
    // Takes the whole list at once. It comes out newest first, which does no harm because the heap
    // orders by due time and sequence.
    TimerItem* item = arrivals_.exchange(nullptr, std::memory_order_acquire);
    while (item) {
        TimerItem* next = item->nextArrival;
        item->nextArrival = nullptr;
        pushHeap(item);
        byTask_.emplace(item->task.get(), item);
        item = next;
    }
}

void CTimerQueue::RemoveTimers(ITask* task)
{
    CAutoLock guard(*this);
    adoptArrivals();
    auto [first, last] = byTask_.equal_range(task);
    for (auto it = first; it != last; ++it) {
        // The entry stays in the heap, since taking it from the middle would mean rebuilding the
        // order. It gives up its task now and is deleted when it reaches the top in PopDue, or by
        // Clear.
        it->second->task = nullptr;
        it->second->cancelled = true;
    }
    byTask_.erase(first, last);
}

bool CTimerQueue::PopDue(CRefObj<ITask>& out)
{
    // A fired once-timer is freed after the lock is left (declared first, destroyed last).
    std::unique_ptr<TimerItem> fired;
    // Like the fired timer, the extracted index entry is freed after the lock is left.
    TaskMap::node_type firedEntry;
    CAutoLock guard(*this);
    adoptArrivals();
    while (!heap_.empty() && heap_.front()->cancelled)
        delete popHeap();
    if (heap_.empty())
        return false;
    if (tick_count() < heap_.front()->due)
        return false;
    TimerItem* item = popHeap();
    if (item->once) {
        auto [first, last] = byTask_.equal_range(item->task.get());
        for (auto it = first; it != last; ++it) {
            // One task may have several timers, so the entry is matched by item and not just by
            // task.
            if (it->second == item) {
                firedEntry = byTask_.extract(it);
                break;
            }
        }
        // Must follow the index lookup, which still needs the task pointer.
        out = std::move(item->task);
        fired.reset(item);
    } else {
        out = item->task;
        item->sequence = nextSequence_.fetch_add(1);
        // Counted from now, not from the missed due time: a timer due at 100 with interval 50 that
        // is popped at 130 is next due at 180, so delays cause no burst of catch-up calls.
        item->due = tick_count() + item->interval;
        pushHeap(item);
    }
    return true;
}

uint32_t CTimerQueue::NextTimeout()
{
    CAutoLock guard(*this);
    adoptArrivals();
    if (heap_.empty())
        return 0xFFFFFFFFu;
    const uint64_t now = tick_count();
    const uint64_t due = heap_.front()->due;
    if (due <= now)
        return 0;
    const uint64_t wait = due - now;
    // A wait that does not fit is clamped just below "no timer".
    return wait >= 0xFFFFFFFFu ? 0xFFFFFFFEu : static_cast<uint32_t>(wait);
}

void CTimerQueue::Clear()
{
    CAutoLock guard(*this);
    // Timers still on the arrival list are adopted first, so they are freed as well.
    adoptArrivals();
    byTask_.clear();
    while (!heap_.empty())
        delete popHeap();
}

std::size_t CTimerQueue::size()
{
    CAutoLock guard(*this);
    adoptArrivals();
    return heap_.size();
}

} // namespace plinth
