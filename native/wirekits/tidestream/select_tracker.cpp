#include "tidestream/select_tracker.h"

#include "plinth/module_log.h"
#include "plinth/spin.h"
#include "plinth/tick.h"

#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <new>

namespace tidestream {

// Named rather than anonymous: the template below holds these types, and a
// unity build would otherwise give them internal linkage inside it.
namespace select_tracker_detail {

// The wait of one cycle: a poll set built like the read, write and error sets
// of a select call, so no descriptor ever has to fit an fd_set.
// Entries are written as they are added: every cycle of a busy worker builds
// these, and filling the whole capacity each time showed in its profile.
class TrackerPollSet {
public:
    static constexpr uint32_t kCapacity = 64;

    int add(int fd, short events)
    {
        for (uint32_t i = 0; i < count_; ++i) {
            if (fds_[i].fd == fd) {
                fds_[i].events = static_cast<short>(fds_[i].events | events);
                return static_cast<int>(i);
            }
        }
        if (count_ == kCapacity)
            return -1;
        fds_[count_] = pollfd{fd, events, 0};
        return static_cast<int>(count_++);
    }
    short revents(int index) const { return index < 0 ? short(0) : fds_[static_cast<uint32_t>(index)].revents; }
    pollfd* data() { return fds_; }
    nfds_t size() const { return count_; }

private:
    pollfd fds_[kCapacity];
    uint32_t count_ = 0;
};

template <class TTask>
struct WatchedTask {
    plinth::CRefObj<TTask> task;
    int index = -1;
};

// Holds at most one cycle's share of waits; only the entries pushed are
// ever constructed or destroyed.
template <class TTask>
class TaskList {
public:
    static constexpr uint32_t kCapacity = select_tracker<TTask>::kMaxTasksPerCycle;

    TaskList() = default;
    TaskList(const TaskList&) = delete;
    TaskList& operator=(const TaskList&) = delete;
    ~TaskList()
    {
        for (uint32_t i = 0; i < count_; ++i)
            (*this)[i].~WatchedTask<TTask>();
    }
    void push(plinth::CRefObj<TTask> task, int index = -1)
    {
        new (&storage_[count_]) WatchedTask<TTask>{std::move(task), index};
        ++count_;
    }
    uint32_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    WatchedTask<TTask>& operator[](uint32_t i) { return *std::launder(reinterpret_cast<WatchedTask<TTask>*>(&storage_[i])); }

private:
    struct alignas(WatchedTask<TTask>) Slot {
        unsigned char bytes[sizeof(WatchedTask<TTask>)];
    };
    Slot storage_[kCapacity];
    uint32_t count_ = 0;
};

constexpr short kErrorEvents = POLLERR | POLLHUP;

// Wake-up codes are read in batches: a wake-up used to cost one read for
// its code and one more to find the socket empty.
constexpr uint32_t kCodeBatch = 16;

} // namespace select_tracker_detail


template <class TTask>
select_tracker<TTask>::select_tracker() : m_wakeEvent(plinth::event_create(false, false))
{
}

template <class TTask>
select_tracker<TTask>::~select_tracker()
{
    StopTracker();
    m_loopback.Close();
    plinth::event_close(m_wakeEvent);
    m_wakeEvent = nullptr;
}

template <class TTask>
bool select_tracker<TTask>::SetTimer(plinth::ITask* task, uint64_t interval, bool once)
{
    if (IsStopped())
        plinth::module_log(4,
                           "[select_tracker] set timer while stopped, task=%p, interval=%llu, timer will never run, "
                           "name=%s, this=%p",
                           static_cast<void*>(task), static_cast<unsigned long long>(interval), m_name.c_str(),
                           static_cast<void*>(this));
    m_timers.AddTimer(plinth::CRefObj<plinth::ITask>(task), interval, once);
    Notify(kWakeTimerSet);
    return true;
}

template <class TTask>
bool select_tracker<TTask>::KillTimer(plinth::ITask* task)
{
    m_timers.RemoveTimers(task);
    Notify(kWakeTimerKilled);
    return true;
}

template <class TTask>
bool select_tracker<TTask>::AddPending(TTask* task)
{
    if (IsStopped() || !LoopbackOk())
        return false;
    if (!m_pending.Push(plinth::CRefObj<TTask>(task)))
        return false;
    Notify(kWakeTaskAdded);
    return true;
}

template <class TTask>
bool select_tracker<TTask>::Start()
{
    const void* self = this;
    if (!IsStopped()) {
        plinth::module_log(4, "[select_tracker] is already started when call Start, name=%s, this=%p", m_name.c_str(),
                           self);
        return false;
    }
    if (!m_pending.Open(0)) {
        plinth::module_log(4, "[select_tracker] open uncompleted queue failed, name=%s, this=%p", m_name.c_str(), self);
        return false;
    }
    if (!m_completed.Open(0)) {
        plinth::module_log(4, "[select_tracker] open completed queue failed, name=%s, this=%p", m_name.c_str(), self);
        m_pending.Close();
        return false;
    }
    m_loopbackOk = m_loopback.Open() ? 1 : 0;
    if (!LoopbackOk()) {
        plinth::module_log(4, "[select_tracker] create udp loopback failed, degrade to timer-only mode, name=%s, this=%p",
                           m_name.c_str(), self);
    } else if (WakeSelfTest()) {
        m_wakeReliable = 1;
    } else {
        m_wakeReliable = 0;
        plinth::module_log(4,
                           "[select_tracker] loopback wake self-test FAILED, degrade to bounded wait (select max %ums), "
                           "name=%s, this=%p",
                           kDegradedWaitMs, m_name.c_str(), self);
    }
    m_lastCheckTick = plinth::tick_count();
    m_timers.Clear();
    m_stopped = 0;
    plinth::module_log(8, "[select_tracker] run ok, name=%s, loopback_ok=%d, wake_reliable=%d, this=%p", m_name.c_str(),
                       LoopbackOk() ? 1 : 0, WakeReliable() ? 1 : 0, self);
    return true;
}

template <class TTask>
bool select_tracker<TTask>::WakeSelfTest()
{
    if (!LoopbackOk())
        return false;
    const uint32_t code = kWakeTimerSet;
    if (m_loopback.Send(&code, sizeof code) < static_cast<int>(sizeof code))
        return false;
    pollfd fd{m_loopback.GetSocket(), POLLIN, 0};
    if (::poll(&fd, 1, 100) != 1 || !(fd.revents & POLLIN))
        return false;
    uint32_t echoed = 0;
    m_loopback.Receive(&echoed, sizeof echoed);
    return !m_forceSelfTestFailure.load();
}

template <class TTask>
bool select_tracker<TTask>::Notify(uint32_t code)
{
    // Pairs with the fence after a worker enters its wait: either the worker
    // sees what the caller queued before it, or the caller sees the worker.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (code != kWakeStop && (m_inWait.load() == 0 || m_wakeSent.exchange(1) != 0))
        return true;
    const bool eventFailed = plinth::event_set(m_wakeEvent) != 0;
    const int eventError = eventFailed ? errno : 0;
    if (!LoopbackOk())
        return true;
    const int sent = m_loopback.Send(&code, sizeof code);
    if (sent < static_cast<int>(sizeof code)) {
        const int udpError = sent < 0 ? errno : 0;
        m_wakeLost = 1;
        m_wakeSent = 0; // nothing is on its way: the next caller tries again
        plinth::module_log(4,
                           "[select_tracker] notify event failed, type=%d event_result=%d event_error=%d udp_ret=%d "
                           "udp_error=%d, name=%s, this=%p",
                           static_cast<int>(code), eventFailed ? 1 : 0, eventError, sent, udpError, m_name.c_str(),
                           static_cast<void*>(this));
        return false;
    }
    return true;
}

template <class TTask>
void select_tracker<TTask>::StopTracker()
{
    if (m_stopped.exchange(1) != 0)
        return;
    Notify(kWakeStop);
    m_pending.Close();
    m_completed.Close();
    m_timers.Clear();
}

template <class TTask>
void select_tracker<TTask>::HealthCheck()
{
    if (!LoopbackOk())
        return;
    const uint64_t now = plinth::tick_count();
    const bool reliable = WakeReliable();
    if (now - m_lastCheckTick.load() < (reliable ? kReliableWaitMs : kDegradedWaitMs))
        return;
    m_lastCheckTick = now;
    const bool passed = WakeSelfTest();
    if (passed && !reliable) {
        m_wakeReliable = 1;
        plinth::module_log(1, "[select_tracker] loopback wake recovered, back to infinite wait, name=%s, this=%p",
                           m_name.c_str(), static_cast<void*>(this));
    } else if (!passed && reliable) {
        m_wakeReliable = 0;
        plinth::module_log(4,
                           "[select_tracker] loopback wake lost at runtime, degrade to bounded wait (select max %ums), "
                           "name=%s, this=%p",
                           kDegradedWaitMs, m_name.c_str(), static_cast<void*>(this));
    }
}

template <class TTask>
void select_tracker<TTask>::DrainLoopback()
{
    constexpr uint32_t batch = select_tracker_detail::kCodeBatch;
    uint32_t codes[batch];
    int lengths[batch];
    while (m_loopback.ReceiveCodes(codes, lengths, batch) == static_cast<int>(batch)) {
    }
}

template <class TTask>
bool select_tracker<TTask>::Poll(plinth::CRefObj<TTask>& out)
{
    out = nullptr;
    if (IsStopped())
        return false;
    HealthCheck();
    const bool spinning = StayAwake();
    if (m_completed.TryPop(out)) {
        m_busyUntil.store(plinth::spin_clock_us() + kBusyWindowUs);
        return true;
    }
    bool ranTimer = false;
    const bool result = PollCycle(out, spinning, ranTimer);
    if (result && (out || ranTimer))
        m_busyUntil.store(plinth::spin_clock_us() + kBusyWindowUs);
    return result;
}

template <class TTask>
void select_tracker<TTask>::ReleaseAwake()
{
    m_lastRelease.store(plinth::spin_clock_us());
    m_awakeHolds.fetch_sub(1);
}

template <class TTask>
bool select_tracker<TTask>::StayAwake() const
{
    if (!plinth::spinning_pays())
        return false;
    const int64_t now = plinth::spin_clock_us();
    if (now >= m_busyUntil.load())
        return false;
    return m_awakeHolds.load() != 0 || now - m_lastRelease.load() < kBusyWindowUs;
}

template <class TTask>
bool select_tracker<TTask>::PollCycle(plinth::CRefObj<TTask>& out, bool spinning, bool& ranTimer)
{
    for (plinth::CRefObj<plinth::ITask> due; m_timers.PopDue(due); due = nullptr) {
        due->Run();
        ranTimer = true;
    }

    // From here until the wait ends, work queued by others must wake this
    // worker. A busy worker's cycle waits 0: what others queue meanwhile is
    // found by the next cycle without being announced.
    if (!spinning) {
        m_inWait.fetch_add(1);
        std::atomic_thread_fence(std::memory_order_seq_cst);
    }
    struct LeaveWait {
        std::atomic<uint32_t>& count;
        std::atomic<uint8_t>& sent;
        bool left = false;
        void leave()
        {
            if (!left) {
                count.fetch_sub(1);
                sent.store(0);
            }
            left = true;
        }
        ~LeaveWait() { leave(); }
    } inWait{m_inWait, m_wakeSent, spinning};

    select_tracker_detail::TaskList<TTask> finished;
    select_tracker_detail::TaskList<TTask> readList;
    select_tracker_detail::TaskList<TTask> writeList;
    select_tracker_detail::TrackerPollSet set;
    uint32_t smallestRemain = 0xFFFFFFFFu;
    if (LoopbackOk()) {
        for (uint32_t taken = 0; taken < kMaxTasksPerCycle; ++taken) {
            plinth::CRefObj<TTask> task;
            if (!m_pending.TryPop(task))
                break;
            if (task->Withdrawn())
                continue;
            if (task->timeout()) {
                finished.push(std::move(task));
                continue;
            }
            const uint32_t remain = task->GetRemainTime();
            if (remain < smallestRemain)
                smallestRemain = remain;
            if (task->direction == 0) {
                const int index = set.add(task->socket, POLLIN);
                readList.push(std::move(task), index);
            } else {
                const int index = set.add(task->socket, POLLOUT);
                writeList.push(std::move(task), index);
            }
        }
    }

    const bool reliable = WakeReliable();
    uint32_t wait = m_timers.NextTimeout();
    if (smallestRemain < wait)
        wait = smallestRemain;
    if (!finished.empty())
        wait = 0;
    else if (wait == 0xFFFFFFFFu)
        wait = m_wakeLost.exchange(0) != 0 ? kDegradedWaitMs : (reliable ? kReliableWaitMs : kDegradedWaitMs);
    const uint32_t longest = reliable ? kReliableWaitMs : kDegradedWaitMs;
    if (wait > longest)
        wait = longest;
    if (spinning)
        wait = 0;

    const auto completeFinished = [&] {
        for (uint32_t i = 0; i < finished.size(); ++i)
            m_completed.Push(finished[i].task);
    };

    if (readList.empty() && writeList.empty()) {
        completeFinished();
        if (finished.empty()) {
            if (plinth::event_wait(m_wakeEvent, wait) == 1 && wait != 0)
                m_timedOutWaits.fetch_add(1);
            inWait.leave();
            DrainLoopback();
            if (IsStopped())
                return false;
        }
        m_completed.TryPop(out);
        return true;
    }

    if (!m_loopback.EnsureOpen()) {
        plinth::module_log(4, "[select_tracker] udp loopback create failed");
        return false;
    }
    const int wakeIndex = set.add(m_loopback.GetSocket(), POLLIN);
    const int ready = ::poll(set.data(), set.size(), static_cast<int>(wait));
    const int pollError = ready < 0 ? errno : 0;
    inWait.leave();
    if (ready == 0 && wait != 0)
        m_timedOutWaits.fetch_add(1);

    // A descriptor that is no longer open stands for a socket that went away
    // under its wait: drop those waits, keep the others for the next cycle.
    bool invalidSeen = false;
    for (uint32_t i = 0; ready > 0 && i < set.size(); ++i)
        invalidSeen = invalidSeen || (set.data()[i].revents & POLLNVAL) != 0;
    if (ready < 0 || (invalidSeen && !(set.revents(wakeIndex) & POLLNVAL))) {
        const unsigned cause = ready < 0 ? static_cast<unsigned>(pollError) : static_cast<unsigned>(ENOTSOCK);
        plinth::module_log(8, "[select_tracker] select return %d, cause %u", ready < 0 ? ready : -1, cause);
        if (ready < 0 && pollError != EINTR && pollError != ENOTSOCK && pollError != EBADF)
            return false;
        for (auto* list : {&readList, &writeList}) {
            for (uint32_t i = 0; i < list->size(); ++i) {
                if (!(set.revents((*list)[i].index) & POLLNVAL))
                    m_pending.Push((*list)[i].task);
            }
        }
        completeFinished();
        m_completed.TryPop(out);
        return true;
    }

    if (IsStopped())
        return false;

    const short wakeEvents = set.revents(wakeIndex);
    if (wakeEvents & POLLIN) {
        // The first datagram is the code that woke this worker; the rest of
        // the batch is what the drain would read.
        constexpr uint32_t batch = select_tracker_detail::kCodeBatch;
        uint32_t codes[batch];
        int lengths[batch];
        const int read = m_loopback.ReceiveCodes(codes, lengths, batch);
        const int got = read > 0 ? lengths[0] : read;
        if (got < static_cast<int>(sizeof(uint32_t)))
            plinth::module_log(8, "[select_tracker] recv event failed, return %d", got);
        else if (codes[0] == kWakeStop) {
            m_stopped = 1;
            plinth::module_log(8, "[select_tracker] control event : Stop");
            return false;
        }
        if (read == static_cast<int>(batch))
            DrainLoopback();
    }
    if (wakeEvents & (select_tracker_detail::kErrorEvents | POLLNVAL)) {
        plinth::module_log(8, "[select_tracker] control event socket be closed");
        return false;
    }

    for (uint32_t i = 0; i < readList.size(); ++i) {
        auto& entry = readList[i];
        const short events = set.revents(entry.index);
        // Only a connect attempt lands in the error set; on a connected socket
        // an error or hang-up shows as readable and the read reports it.
        if (entry.task->kind == kTaskConnect && (events & select_tracker_detail::kErrorEvents)) {
            entry.task->kind = kTaskError;
            m_completed.Push(entry.task);
        } else if (events & (POLLIN | select_tracker_detail::kErrorEvents)) {
            m_completed.Push(entry.task);
        } else {
            m_pending.Push(entry.task);
        }
    }
    for (uint32_t i = 0; i < writeList.size(); ++i) {
        auto& entry = writeList[i];
        const short events = set.revents(entry.index);
        if (entry.task->kind == kTaskConnect) {
            if (events & select_tracker_detail::kErrorEvents) {
                entry.task->kind = kTaskError;
                m_completed.Push(entry.task);
            } else if (events & POLLOUT) {
                int error = 0;
                socklen_t length = sizeof error;
                if (::getsockopt(entry.task->socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
                    entry.task->kind = kTaskError;
                m_completed.Push(entry.task);
            } else {
                m_pending.Push(entry.task);
            }
        } else if (events & (POLLOUT | select_tracker_detail::kErrorEvents)) {
            m_completed.Push(entry.task);
        } else {
            m_pending.Push(entry.task);
        }
    }
    completeFinished();
    m_completed.TryPop(out);
    return true;
}

template class select_tracker<CTCPTask>;

} // namespace tidestream
