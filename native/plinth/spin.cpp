#include "plinth/spin.h"

#include "plinth/allowed_processors.h"

#include <sched.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace plinth {

namespace {

std::atomic<int> g_forced{-1};
std::atomic<int64_t> g_checkedAt{0};
std::atomic<bool> g_loadAllows{true};
std::atomic<int> g_allowed{2};

// What the last look saw, to measure the next one against.
struct load_sample {
    std::vector<long long> busy;  // per processor of /proc/stat, jiffies
    std::vector<long long> total; // per processor, -1 where the file had no line
    int64_t processUs = 0;        // this process's processor time
    int64_t wallUs = 0;
    bool valid = false;
};

std::mutex g_sampleLock;
load_sample g_sample;
std::string g_root;

int64_t process_cpu_us()
{
    timespec ts{};
    if (::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts) != 0)
        return 0;
    return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

load_sample take_sample(const std::string& root, int64_t now)
{
    load_sample sample;
    std::ifstream in(root + "/proc/stat");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("cpu", 0) != 0 || line.size() < 4 || line[3] < '0' || line[3] > '9')
            continue;
        std::istringstream fields(line.substr(3));
        int cpu = -1;
        long long user = 0, nice = 0, system = 0, idle = 0, iowait = 0, irq = 0, softirq = 0, steal = 0;
        if (!(fields >> cpu >> user >> nice >> system >> idle) || cpu < 0 || cpu >= CPU_SETSIZE)
            continue;
        fields >> iowait >> irq >> softirq >> steal; // older kernels stop early
        if (static_cast<std::size_t>(cpu) >= sample.total.size()) {
            sample.busy.resize(cpu + 1, 0);
            sample.total.resize(cpu + 1, -1);
        }
        sample.busy[cpu] = user + nice + system + irq + softirq + steal;
        sample.total[cpu] = sample.busy[cpu] + idle + iowait;
    }
    sample.processUs = process_cpu_us();
    sample.wallUs = now;
    sample.valid = !sample.total.empty();
    return sample;
}

// Processors' worth of work that others (not this process) did on the
// processors in `mask` between two looks; negative when it cannot be told.
double others_load(const load_sample& before, const load_sample& after, const cpu_set_t& mask)
{
    if (!before.valid || !after.valid || after.wallUs <= before.wallUs)
        return -1;
    double busy = 0;
    bool seen = false;
    const std::size_t count = std::min(before.total.size(), after.total.size());
    for (std::size_t cpu = 0; cpu < count; ++cpu) {
        if (!CPU_ISSET(cpu, &mask) || before.total[cpu] < 0 || after.total[cpu] < 0)
            continue;
        const long long total = after.total[cpu] - before.total[cpu];
        if (total <= 0)
            continue;
        busy += static_cast<double>(after.busy[cpu] - before.busy[cpu]) / static_cast<double>(total);
        seen = true;
    }
    if (!seen)
        return -1;
    // Our own threads' time would otherwise count: a spin seen as load would stop the spin.
    const double own =
        static_cast<double>(after.processUs - before.processUs) / static_cast<double>(after.wallUs - before.wallUs);
    return busy > own ? busy - own : 0;
}

void look(int64_t now)
{
    const std::unique_lock lock(g_sampleLock, std::try_to_lock);
    if (!lock.owns_lock())
        return;
    cpu_set_t mask;
    CPU_ZERO(&mask);
    const bool haveMask = ::sched_getaffinity(0, sizeof mask, &mask) == 0;
    const int allowed = allowed_processors({g_root, haveMask ? &mask : nullptr});
    g_allowed.store(allowed, std::memory_order_relaxed);
    bool allows = allowed > 1;
    load_sample sample = take_sample(g_root, now);
    const double others = haveMask ? others_load(g_sample, sample, mask) : -1;
    if (others >= 0) {
        // A spin keeps one processor and the thread it waits for needs another: both must be
        // left over by the rest of the machine, give or take what a look cannot tell apart.
        allows = allows && static_cast<double>(allowed) - others >= 1.5;
    } else {
        double load = 0;
        // As many ready threads as processors on average: the spin would mostly wait for a turn.
        allows = allows && (::getloadavg(&load, 1) != 1 || load < static_cast<double>(allowed));
    }
    g_sample = std::move(sample);
    g_loadAllows.store(allows, std::memory_order_relaxed);
}

} // namespace

bool spinning_pays()
{
    const int forced = g_forced.load(std::memory_order_relaxed);
    const int64_t now = spin_clock_us();
    int64_t last = g_checkedAt.load(std::memory_order_relaxed);
    if ((last == 0 || now - last >= 1000000) && g_checkedAt.compare_exchange_strong(last, now))
        look(now);
    if (forced >= 0)
        return forced != 0 && g_allowed.load(std::memory_order_relaxed) > 1;
    return g_loadAllows.load(std::memory_order_relaxed);
}

void force_spinning(int mode)
{
    g_forced.store(mode < 0 ? -1 : (mode != 0 ? 1 : 0));
    g_checkedAt.store(0);
}

void set_spinning_root(const std::string& root)
{
    {
        const std::lock_guard lock(g_sampleLock);
        g_root = root;
        g_sample = load_sample{};
    }
    g_checkedAt.store(0);
}

} // namespace plinth
