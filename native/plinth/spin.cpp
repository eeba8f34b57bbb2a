#include "plinth/spin.h"

#include <atomic>
#include <cstdlib>
#include <thread>

namespace plinth {

namespace {

std::atomic<int> g_forced{-1};
std::atomic<int64_t> g_checkedAt{0};
std::atomic<bool> g_loadAllows{true};

} // namespace

bool spinning_pays()
{
    static const unsigned cpus = std::thread::hardware_concurrency();
    const int forced = g_forced.load(std::memory_order_relaxed);
    if (forced >= 0)
        return forced != 0 && cpus > 1;
    if (cpus < 2)
        return false;
    const int64_t now = spin_clock_us();
    int64_t last = g_checkedAt.load(std::memory_order_relaxed);
    if (now - last >= 1000000 && g_checkedAt.compare_exchange_strong(last, now)) {
        double load = 0;
        // As many ready threads as processors on average: the spin would mostly wait for a turn.
        g_loadAllows.store(::getloadavg(&load, 1) != 1 || load < static_cast<double>(cpus),
                           std::memory_order_relaxed);
    }
    return g_loadAllows.load(std::memory_order_relaxed);
}

void force_spinning(int mode)
{
    g_forced.store(mode < 0 ? -1 : (mode != 0 ? 1 : 0));
}

} // namespace plinth
