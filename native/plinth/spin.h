#pragma once
// Short busy waits. A thread that sleeps and is woken by another costs tens
// of microseconds on a virtual machine (the idle processor has to be brought
// back), more than many hand-overs between two threads take; looking for the
// work for a few microseconds first spares that. Only worth it with another
// processor to do the work meanwhile.

#include <chrono>
#include <cstdint>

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
// waits for from running, and while the machine's load leaves no processor
// idle (as many ready threads as processors on average): then the spin takes
// the processor from the very thread it waits for.
// The load is looked at once a second.
bool spinning_pays();
// For tests: 1 spins whatever the load, 0 never, -1 back to the rule above.
void force_spinning(int mode);

// Microseconds of a monotonic clock, for spin deadlines.
inline int64_t spin_clock_us()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace plinth
