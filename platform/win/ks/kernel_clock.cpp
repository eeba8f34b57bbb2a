// Performance counter and high-resolution timers of the kernel stand-in. Timer callbacks run
// one at a time, as DPCs on one processor would: on a timer thread with the real clock, on the
// thread that advances the stepped clock otherwise.
#include "ks/kernel.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <list>
#include <thread>

struct EX_TIMER {
    PEXT_CALLBACK callback = nullptr;
    void* context = nullptr;
    bool armed = false;
    LONGLONG due = 0;     // counter value
    LONGLONG period = 0;  // 100 ns
};

namespace {

constexpr LONGLONG kFrequency = 10'000'000;

std::mutex g_clockMutex;  // guards the timer list and the stepped counter
std::condition_variable g_clockWake;
std::list<EX_TIMER*> g_timers;
bool g_stepped = false;
LONGLONG g_steppedNow = 0;
std::recursive_mutex g_dpcMutex;  // held while a callback runs
std::thread g_timerThread;
bool g_threadRunning = false;

LONGLONG realNow()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count() / 100;
}

LONGLONG nowLocked() { return g_stepped ? g_steppedNow : realNow(); }

// Runs every timer due at `now`; called without g_clockMutex held.
void runDue(LONGLONG now)
{
    for (;;) {
        EX_TIMER* due = nullptr;
        {
            std::lock_guard guard(g_clockMutex);
            for (EX_TIMER* timer : g_timers)
                if (timer->armed && timer->due <= now && (!due || timer->due < due->due))
                    due = timer;
            if (!due)
                return;
            if (due->period > 0)
                due->due += due->period * std::max<LONGLONG>(1, (now - due->due) / due->period + 1);
            else
                due->armed = false;
        }
        std::lock_guard dpc(g_dpcMutex);
        {
            // Re-check: the timer may have been cancelled or deleted since it was picked.
            std::lock_guard guard(g_clockMutex);
            if (std::find(g_timers.begin(), g_timers.end(), due) == g_timers.end())
                continue;
        }
        due->callback(due, due->context);
    }
}

void timerThread()
{
    std::unique_lock lock(g_clockMutex);
    while (g_threadRunning) {
        if (g_stepped) {
            g_clockWake.wait(lock);
            continue;
        }
        lock.unlock();
        runDue(realNow());
        lock.lock();
        g_clockWake.wait_for(lock, std::chrono::microseconds(500));
    }
}

struct TimerThreadOwner {
    ~TimerThreadOwner()
    {
        {
            std::lock_guard guard(g_clockMutex);
            g_threadRunning = false;
        }
        g_clockWake.notify_all();
        if (g_timerThread.joinable())
            g_timerThread.join();
    }
} g_timerThreadOwner;

void ensureThread()
{
    if (!g_threadRunning) {
        g_threadRunning = true;
        g_timerThread = std::thread(timerThread);
    }
}

} // namespace

LONGLONG KeQueryPerformanceCounter(LONGLONG* frequency)
{
    if (frequency)
        *frequency = kFrequency;
    std::lock_guard guard(g_clockMutex);
    return nowLocked();
}

void VnKsUseSteppedClock(bool stepped)
{
    {
        std::lock_guard guard(g_clockMutex);
        if (stepped && !g_stepped)
            g_steppedNow = 1'000'000'000;
        g_stepped = stepped;
    }
    g_clockWake.notify_all();
}

void VnKsAdvanceClock(LONGLONG hundredNs)
{
    while (hundredNs > 0) {
        const LONGLONG step = std::min<LONGLONG>(hundredNs, 10'000);
        LONGLONG now;
        {
            std::lock_guard guard(g_clockMutex);
            g_steppedNow += step;
            now = g_steppedNow;
        }
        hundredNs -= step;
        runDue(now);
    }
}

PEX_TIMER ExAllocateTimer(PEXT_CALLBACK callback, void* context, ULONG)
{
    auto* timer = new EX_TIMER;
    timer->callback = callback;
    timer->context = context;
    std::lock_guard guard(g_clockMutex);
    ensureThread();
    g_timers.push_back(timer);
    return timer;
}

bool ExSetTimer(PEX_TIMER timer, LONGLONG dueTime, LONGLONG period, void*)
{
    bool wasArmed;
    {
        std::lock_guard guard(g_clockMutex);
        wasArmed = timer->armed;
        const LONGLONG now = nowLocked();
        timer->due = dueTime < 0 ? now - dueTime : dueTime;
        timer->period = period;
        timer->armed = true;
    }
    g_clockWake.notify_all();
    return wasArmed;
}

bool ExCancelTimer(PEX_TIMER timer, void*)
{
    std::lock_guard guard(g_clockMutex);
    const bool wasArmed = timer->armed;
    timer->armed = false;
    return wasArmed;
}

bool ExDeleteTimer(PEX_TIMER timer, bool, bool, void*)
{
    bool wasArmed;
    {
        std::lock_guard guard(g_clockMutex);
        wasArmed = timer->armed;
        g_timers.remove(timer);
    }
    // A callback already picked finishes before the timer's memory goes.
    { std::lock_guard dpc(g_dpcMutex); }
    delete timer;
    return wasArmed;
}

void KeFlushQueuedDpcs()
{
    std::lock_guard dpc(g_dpcMutex);
}
