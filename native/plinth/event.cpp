#include "plinth/event.h"

#include "plinth/spin.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <ctime>
#include <new>

namespace plinth {

// One futex word: bit 0 is the signal, the bits above count the sleepers.
// A set with nobody asleep costs no system call and a wait wakes with one;
// synchronous calls wait on an event once per request, and a mutex with a
// condition variable cost several calls on that path. The set's last touch
// of the object is one atomic operation, so a woken waiter may free the
// event at once (the wake itself only names the address).
struct EventObject {
    std::atomic<uint32_t> word{0};
    bool manualReset = false;
};

namespace {

constexpr uint32_t kSignalled = 1;
constexpr uint32_t kSleeper = 2;

static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) && std::atomic<uint32_t>::is_always_lock_free,
              "the futex word is the atomic itself");

long futex(std::atomic<uint32_t>* word, int op, uint32_t value, const timespec* timeout)
{
    return ::syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), op | FUTEX_PRIVATE_FLAG, value, timeout,
                     nullptr, 0);
}

// Takes the signal when it is set (an auto-reset event gives it to one
// waiter only), removing `leaving` from the sleeper count in the same step.
bool take(EventObject& event, uint32_t leaving)
{
    uint32_t word = event.word.load();
    while (word & kSignalled) {
        const uint32_t next = (event.manualReset ? word : (word & ~kSignalled)) - leaving;
        if (event.word.compare_exchange_weak(word, next))
            return true;
    }
    return false;
}

} // namespace

event_handle event_create(bool manualReset, bool initiallySignalled)
{
    auto* event = new (std::nothrow) EventObject();
    if (!event)
        return nullptr;
    event->manualReset = manualReset;
    event->word.store(initiallySignalled ? kSignalled : 0);
    return event;
}

int event_set(event_handle event)
{
    if (!event)
        return 1;
    const bool manual = event->manualReset;
    std::atomic<uint32_t>* word = &event->word;
    if (word->fetch_or(kSignalled) >= kSleeper)
        futex(word, FUTEX_WAKE, manual ? INT_MAX : 1, nullptr);
    return 0;
}

int event_reset(event_handle event)
{
    if (!event)
        return 1;
    event->word.fetch_and(~kSignalled);
    return 0;
}

int event_wait(event_handle event, uint32_t milliseconds)
{
    if (!event)
        return -1;
    if (take(*event, 0))
        return 0;
    if (milliseconds == 0)
        return 1;
    using Clock = std::chrono::steady_clock;
    const bool forever = milliseconds == kInfinite;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(forever ? 0 : milliseconds);
    event->word.fetch_add(kSleeper);
    for (;;) {
        if (take(*event, kSleeper))
            return 0;
        timespec left{};
        if (!forever) {
            const auto rest = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now()).count();
            if (rest <= 0)
                break;
            left.tv_sec = static_cast<time_t>(rest / 1000000000);
            left.tv_nsec = static_cast<long>(rest % 1000000000);
        }
        // Asleep only while the word is as seen; a set or another sleeper
        // changes it, and the loop looks again.
        const uint32_t seen = event->word.load();
        if (seen & kSignalled)
            continue;
        futex(&event->word, FUTEX_WAIT, seen, forever ? nullptr : &left);
    }
    // Leaving at the deadline: a signal that came meanwhile is taken; one
    // that comes while leaving may have woken this sleeper instead of
    // another, so the wake is handed on.
    if (take(*event, kSleeper))
        return 0;
    const uint32_t after = event->word.fetch_sub(kSleeper) - kSleeper;
    if ((after & kSignalled) && after >= kSleeper)
        futex(&event->word, FUTEX_WAKE, 1, nullptr);
    return 1;
}

int event_wait_spinning(event_handle event, uint32_t milliseconds, uint32_t spinMicros)
{
    if (!event)
        return -1;
    if (milliseconds == 0 || spinMicros == 0 || !spinning_pays())
        return event_wait(event, milliseconds);
    const int64_t start = spin_clock_us();
    int64_t now = start;
    // Never past the caller's own limit.
    const int64_t limit = milliseconds == kInfinite ? int64_t(spinMicros)
                                                    : std::min<int64_t>(spinMicros, int64_t(milliseconds) * 1000);
    do {
        for (int i = 0; i < 16; ++i) {
            if (take(*event, 0))
                return 0;
            cpu_relax();
        }
        now = spin_clock_us();
    } while (now - start < limit);
    if (milliseconds == kInfinite)
        return event_wait(event, kInfinite);
    // What is left of the limit, rounded up: the spin never shortens it.
    const int64_t spentMs = (now - start) / 1000;
    const uint32_t rest = spentMs >= int64_t(milliseconds) ? 0 : milliseconds - static_cast<uint32_t>(spentMs);
    return event_wait(event, rest);
}

void event_close(event_handle event)
{
    delete event;
}

} // namespace plinth
