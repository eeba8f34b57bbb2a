#pragma once
// Short busy waits. A thread that sleeps and is woken by another costs tens
// of microseconds on a virtual machine (the idle processor has to be brought
// back), more than many hand-overs between two threads take; looking for the
// work for a few microseconds first spares that. Only worth it with another
// processor to do the work meanwhile.

#include <chrono>
#include <cstdint>
#include <string>

namespace plinth {

inline void cpu_relax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield" ::: "memory");
#endif
}

// False with a single processor to run on (the thread's affinity mask and the
// cgroup's quota, see allowed_processors.h), where a spinning thread only
// keeps the one it waits for from running, and while other processes' work on
// those processors leaves fewer than two of them to this one: then the spin
// takes the processor from the very thread it waits for.
// The processors and their load are looked at once a second.
bool spinning_pays();
// For tests: 1 spins whatever the load, 0 never, -1 back to the rule above;
// each looks at the processors again at the next call.
void force_spinning(int mode);
// For tests: reads "/proc" and "/sys" below `root` ("" the real ones) from the
// next call on.
void set_spinning_root(const std::string& root);

// Microseconds of a monotonic clock, for spin deadlines.
inline int64_t spin_clock_us()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace plinth
