// Errors, handles, events, threads, waits and the clock seam.
#include "handle_table.h"
#include "win/win_api.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <thread>

namespace vnwin {

namespace {

thread_local DWORD t_lastError = 0;

std::mutex g_tableMutex;
std::map<uintptr_t, std::shared_ptr<KernelObject>> g_table;
uintptr_t g_nextHandle = 0x100;

uint64_t monotonicMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

std::atomic<uint64_t> g_clockOffset{0};
uint64_t defaultTick()
{
    return monotonicMs() + g_clockOffset.load();
}
void defaultSleep(DWORD ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
std::atomic<vnwin_tick_fn> g_tick{&defaultTick};
std::atomic<vnwin_sleep_fn> g_sleep{&defaultSleep};
std::atomic<UINT> g_minPeriod{1};

std::atomic<bool> g_processEnding{false};

std::atomic<vnwin_exit_fn> g_exitCallback{nullptr};

void markProcessEnding()
{
    g_processEnding = true;
    if (vnwin_exit_fn callback = g_exitCallback.exchange(nullptr))
        callback();
}

std::once_flag g_exitWatch;

struct ThreadObject : EventObject {
    ThreadObject() : EventObject(Kind::Thread) {}
};

} // namespace

EventObject::EventObject(bool manual, bool initial) : KernelObject(Kind::Event), manualReset(manual)
{
    wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (initial)
        set();
}

EventObject::EventObject(Kind k) : KernelObject(k), manualReset(true)
{
    wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

EventObject::~EventObject()
{
    for (auto& op : ops)
        op->cancel();
    if (wakeFd >= 0)
        ::close(wakeFd);
}

void EventObject::set()
{
    std::lock_guard guard(mutex);
    if (!signalled) {
        signalled = true;
        const uint64_t one = 1;
        [[maybe_unused]] auto n = ::write(wakeFd, &one, sizeof one);
    }
}

void EventObject::reset()
{
    std::lock_guard guard(mutex);
    signalled = false;
    uint64_t value = 0;
    [[maybe_unused]] auto n = ::read(wakeFd, &value, sizeof value);
}

bool EventObject::tryConsume()
{
    std::lock_guard guard(mutex);
    if (!signalled)
        return false;
    if (!manualReset) {
        signalled = false;
        uint64_t value = 0;
        [[maybe_unused]] auto n = ::read(wakeFd, &value, sizeof value);
    }
    return true;
}

void EventObject::addOp(std::shared_ptr<PendingOp> op)
{
    std::lock_guard guard(mutex);
    ops.push_back(std::move(op));
}

void EventObject::progressOps()
{
    std::vector<std::shared_ptr<PendingOp>> current;
    {
        std::lock_guard guard(mutex);
        current = ops;
    }
    for (auto& op : current) {
        bool finished = false;
        {
            std::lock_guard opGuard(op->mutex);
            finished = op->cancelled || op->progress();
            if (!op->cancelled && finished) {
                op->cancelled = true;  // done: never run again
                set();
            }
        }
        if (finished) {
            std::lock_guard guard(mutex);
            ops.erase(std::remove(ops.begin(), ops.end(), op), ops.end());
        }
    }
}

void EventObject::collectPollFds(std::vector<pollfd>& fds)
{
    std::lock_guard guard(mutex);
    fds.push_back({wakeFd, POLLIN, 0});
    for (auto& op : ops)
        fds.push_back({op->fd, op->events, 0});
}

HANDLE addHandle(std::shared_ptr<KernelObject> object)
{
    std::lock_guard guard(g_tableMutex);
    const uintptr_t value = g_nextHandle;
    g_nextHandle += 4;
    g_table.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> lookup(HANDLE handle)
{
    std::lock_guard guard(g_tableMutex);
    auto it = g_table.find(reinterpret_cast<uintptr_t>(handle));
    return it == g_table.end() ? nullptr : it->second;
}

std::shared_ptr<KernelObject> removeHandle(HANDLE handle)
{
    std::lock_guard guard(g_tableMutex);
    auto it = g_table.find(reinterpret_cast<uintptr_t>(handle));
    if (it == g_table.end())
        return nullptr;
    auto object = std::move(it->second);
    g_table.erase(it);
    return object;
}

uint64_t nowTicks()
{
    return g_tick.load()();
}

} // namespace vnwin

using namespace vnwin;

DWORD GetLastError()
{
    return t_lastError;
}

void SetLastError(DWORD error)
{
    t_lastError = error;
}

BOOL CloseHandle(HANDLE handle)
{
    auto object = removeHandle(handle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

HANDLE GetCurrentProcess()
{
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
}

DWORD GetCurrentProcessId()
{
    return static_cast<DWORD>(getpid());
}

DWORD GetCurrentThreadId()
{
    return static_cast<DWORD>(syscall(SYS_gettid));
}

BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, HANDLE* target, DWORD, BOOL,
                     DWORD)
{
    if (sourceProcess != GetCurrentProcess() || targetProcess != GetCurrentProcess() || !target) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto object = lookup(source);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    *target = addHandle(std::move(object));
    return TRUE;
}

HANDLE CreateEventA(SECURITY_ATTRIBUTES*, BOOL manualReset, BOOL initialState, LPCSTR name)
{
    // Named events would be claimable by other processes; the native files use none.
    if (name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return addHandle(std::make_shared<EventObject>(manualReset != 0, initialState != 0));
}

BOOL SetEvent(HANDLE event)
{
    auto object = lookupAs<EventObject>(event, Kind::Event);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    object->set();
    return TRUE;
}

BOOL ResetEvent(HANDLE event)
{
    auto object = lookupAs<EventObject>(event, Kind::Event);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    object->reset();
    return TRUE;
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds)
{
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles || waitAll) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    std::vector<std::shared_ptr<EventObject>> events;
    for (DWORD i = 0; i < count; ++i) {
        auto object = lookup(handles[i]);
        if (!object || (object->kind != Kind::Event && object->kind != Kind::Thread)) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        events.push_back(std::static_pointer_cast<EventObject>(object));
    }
    // Real time, not the seam: a wait must end even when a test freezes the clock.
    const uint64_t start = monotonicMs();
    std::vector<pollfd> fds;
    for (;;) {
        for (auto& event : events)
            event->progressOps();
        for (DWORD i = 0; i < count; ++i)
            if (events[i]->tryConsume())
                return WAIT_OBJECT_0 + i;
        int timeout = -1;
        if (milliseconds != INFINITE) {
            const uint64_t elapsed = monotonicMs() - start;
            if (elapsed >= milliseconds)
                return WAIT_TIMEOUT;
            timeout = static_cast<int>(milliseconds - elapsed);
        }
        fds.clear();
        for (auto& event : events)
            event->collectPollFds(fds);
        ::poll(fds.data(), fds.size(), timeout);
    }
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}

HANDLE CreateThread(SECURITY_ATTRIBUTES*, size_t, LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD,
                    DWORD* threadId)
{
    auto object = std::make_shared<ThreadObject>();
    HANDLE handle = addHandle(object);
    try {
        std::thread worker([object, start, parameter] {
            start(parameter);
            object->set();
        });
        if (threadId)
            *threadId = 0;
        worker.detach();
    } catch (...) {
        CloseHandle(handle);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return handle;
}

void VnWinSetExitCallback(vnwin_exit_fn callback)
{
    // Registered at the first call, after the caller's static objects exist, so it runs before they go.
    std::call_once(g_exitWatch, [] { std::atexit(&markProcessEnding); });
    g_exitCallback = callback;
}

bool VnWinProcessEnding()
{
    return g_processEnding.load();
}

DWORD GetTickCount()
{
    return static_cast<DWORD>(nowTicks());
}

void Sleep(DWORD milliseconds)
{
    g_sleep.load()(milliseconds);
}

UINT timeBeginPeriod(UINT period)
{
    return period < g_minPeriod.load() ? TIMERR_NOCANDO : TIMERR_NOERROR;
}

UINT timeEndPeriod(UINT period)
{
    return period < g_minPeriod.load() ? TIMERR_NOCANDO : TIMERR_NOERROR;
}

void VnWinSetClock(vnwin_tick_fn tick, vnwin_sleep_fn sleep)
{
    g_tick = tick ? tick : &defaultTick;
    g_sleep = sleep ? sleep : &defaultSleep;
}

void VnWinAdvanceClock(DWORD milliseconds)
{
    g_clockOffset += milliseconds;
}

void VnWinSetMinTimerPeriod(UINT period)
{
    g_minPeriod = period;
}
