#pragma once
// Core of the reactor: the queues of socket waits, the timers, the wake-up
// socket and one poll cycle. Several workers may run Poll at once; each cycle
// takes its own share (at most 63) of the pending waits.

#include "tidestream/tcp_task.h"
#include "tidestream/tcp_task_queue.h"
#include "tidestream/udp_loopback.h"

#include "plinth/event.h"
#include "plinth/ref_obj.h"
#include "plinth/timer_queue.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace tidestream {

// Control codes carried by the wake-up socket; only kWakeStop acts on the reader.
enum WakeCode : uint32_t {
    kWakeStop = 0,
    kWakeTimerSet = 1,
    kWakeTimerKilled = 2,
    kWakeTaskAdded = 3,
};

template <class TTask>
class select_tracker : public ITimer {
public:
    static constexpr uint32_t kMaxTasksPerCycle = 63;
    static constexpr uint32_t kReliableWaitMs = 10000;
    static constexpr uint32_t kDegradedWaitMs = 1000;
    // While a caller holds the reactor awake (and for this long after the
    // last one lets go), a worker that found work keeps looking for the next
    // without sleeping for this long: an answer on a local connection, or the
    // next call of a caller that waited for the last one, mostly comes sooner
    // than a sleeping worker can be woken.
    static constexpr int64_t kBusyWindowUs = 100;

    select_tracker();
    ~select_tracker() override;
    select_tracker(const select_tracker&) = delete;
    select_tracker& operator=(const select_tracker&) = delete;

    bool SetTimer(plinth::ITask* task, uint64_t interval, bool once) override;
    bool KillTimer(plinth::ITask* task) override;

    bool Start();
    // False only when the calling worker must end; true may come without a task.
    bool Poll(plinth::CRefObj<TTask>& out);
    bool Notify(uint32_t code);
    bool WakeSelfTest();

    // A caller about to wait for work it hands over (a synchronous call) holds the
    // reactor awake until it has its answer; holds nest across callers.
    void HoldAwake() { m_awakeHolds.fetch_add(1); }
    void ReleaseAwake();

    bool IsStopped() const { return m_stopped.load() != 0; }
    bool LoopbackOk() const { return m_loopbackOk.load() != 0; }
    bool WakeReliable() const { return m_wakeReliable.load() != 0; }

    // Test hook: makes every wake-up self-test report failure.
    void ForceWakeSelfTestFailure(bool fail) { m_forceSelfTestFailure.store(fail); }
    // Waits of the poll cycle that ended because their time ran out, not
    // because a socket, a timer's task or a wake-up code was ready. A worker
    // that serves ready sockets and posted work never adds to it.
    uint64_t TimedOutWaits() const { return m_timedOutWaits.load(); }

protected:
    // Marks the tracker stopped, wakes it and drops every queued wait and timer.
    void StopTracker();
    bool AddPending(TTask* task);

    std::atomic<uint8_t> m_stopped{1};
    std::string m_name;

private:
    void HealthCheck();
    void DrainLoopback();
    bool PollCycle(plinth::CRefObj<TTask>& out, bool spinning, bool& ranTimer);

    CTCPTaskQueue<TTask> m_pending;   // "uncompleted queue" in the log texts
    CTCPTaskQueue<TTask> m_completed;
    plinth::CTimerQueue m_timers;
    CUdpLoopback m_loopback;
    plinth::event_handle m_wakeEvent = nullptr;
    std::atomic<uint8_t> m_loopbackOk{0};
    std::atomic<uint8_t> m_wakeReliable{1};
    std::atomic<uint8_t> m_wakeLost{0};
    std::atomic<uint64_t> m_lastCheckTick{0};
    std::atomic<bool> m_forceSelfTestFailure{false};
    // Workers between gathering their waits and waking up. Only they can
    // miss new work; while none is there (the one worker is busy running
    // tasks, often the very task that adds the work) the next cycle picks it
    // up anyway, so Notify spares the wake-up datagram and its extra cycle.
    std::atomic<uint32_t> m_inWait{0};
    // A wake-up is already on its way to the waiting worker: callers that
    // queue more before it wakes need not send another.
    std::atomic<uint8_t> m_wakeSent{0};
    std::atomic<uint64_t> m_timedOutWaits{0};
    // Until then (monotonic microseconds) a cycle waits 0 and does not count
    // as waiting: callers queue work without a wake-up, the next cycle takes it.
    std::atomic<int64_t> m_busyUntil{0};
    std::atomic<uint32_t> m_awakeHolds{0};
    std::atomic<int64_t> m_lastRelease{0};
    bool StayAwake() const;
};

using CTCPTask = ITCPTask;
extern template class select_tracker<CTCPTask>;

} // namespace tidestream
