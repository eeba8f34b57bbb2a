// Task and timer queues of the base library against a mutex-guarded standard
// container doing the same work, from one and from four threads.

#include "plinth/task_queue.h"
#include "plinth/tick.h"
#include "plinth/timer_queue.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <mutex>
#include <queue>
#include <vector>

namespace {

using namespace plinth;

struct NopTask final : CUnknownTask2 {
    void Run() override {}
};

CTaskQueue& sharedTaskQueue()
{
    static CTaskQueue* queue = [] {
        auto* q = new CTaskQueue();
        q->Open(0);
        return q;
    }();
    return *queue;
}

void BM_TaskQueuePushPop(benchmark::State& state)
{
    CTaskQueue& queue = sharedTaskQueue();
    CRefObj<ITask> task(new NopTask());
    CRefObj<ITask> out;
    for (auto _ : state) {
        queue.Push(task);
        queue.Pop(out);
        out = nullptr;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TaskQueuePushPop)->Threads(1)->Threads(4)->UseRealTime();

struct GuardedDeque {
    std::mutex mutex;
    std::deque<CRefObj<ITask>> items;
};

void BM_MutexDequePushPop(benchmark::State& state)
{
    static GuardedDeque shared;
    CRefObj<ITask> task(new NopTask());
    CRefObj<ITask> out;
    for (auto _ : state) {
        {
            std::lock_guard guard(shared.mutex);
            shared.items.push_back(task);
        }
        {
            std::lock_guard guard(shared.mutex);
            if (!shared.items.empty()) {
                out = std::move(shared.items.front());
                shared.items.pop_front();
            }
        }
        out = nullptr;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MutexDequePushPop)->Threads(1)->Threads(4)->UseRealTime();

void BM_TimerQueueAddPopDue(benchmark::State& state)
{
    static CTimerQueue queue;
    CRefObj<ITask> task(new NopTask());
    CRefObj<ITask> out;
    for (auto _ : state) {
        queue.AddTimer(task, 0, true);
        queue.PopDue(out);
        out = nullptr;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TimerQueueAddPopDue)->Threads(1)->Threads(4)->UseRealTime();

struct StdTimer {
    uint64_t due;
    uint64_t sequence;
    CRefObj<ITask> task;
    bool operator<(const StdTimer& o) const { return due != o.due ? due > o.due : sequence > o.sequence; }
};

struct GuardedHeap {
    std::mutex mutex;
    std::priority_queue<StdTimer> heap;
    uint64_t sequence = 0;
};

void BM_MutexPriorityQueueAddPopDue(benchmark::State& state)
{
    static GuardedHeap shared;
    CRefObj<ITask> task(new NopTask());
    CRefObj<ITask> out;
    for (auto _ : state) {
        const uint64_t now = tick_count();
        {
            std::lock_guard guard(shared.mutex);
            shared.heap.push(StdTimer{now, shared.sequence++, task});
        }
        {
            std::lock_guard guard(shared.mutex);
            if (!shared.heap.empty() && shared.heap.top().due <= tick_count()) {
                out = shared.heap.top().task;
                shared.heap.pop();
            }
        }
        out = nullptr;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MutexPriorityQueueAddPopDue)->Threads(1)->Threads(4)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
