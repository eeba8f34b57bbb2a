#pragma once
// Short busy waits. A thread that sleeps and is woken by another costs tens
// of microseconds on a virtual machine (the idle processor has to be brought
// back), more than many hand-overs between two threads take; looking for the
// work for a few microseconds first spares that. Only worth it with another
// processor to do the work meanwhile.

#include <chrono>
#include <cstdint>
#include <thread>

namespace plinth {

inline void cpu_relax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield" ::: "memory");
#endif
}

// False on a single processor, where a spinning thread only keeps the one it
// waits for from running.
inline bool spinning_pays()
{
    static const bool pays = std::thread::hardware_concurrency() > 1;
    return pays;
}

// Microseconds of a monotonic clock, for spin deadlines.
inline int64_t spin_clock_us()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace plinth
