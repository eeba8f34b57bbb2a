#pragma once
// How many processors this process may keep busy at once: those of the
// calling thread's affinity mask, fewer when the cgroup v2 quota ("cpu.max"
// of the process's cgroup or one above it) buys less time a period, rounded
// up. A process pinned to two of fifteen processors, or given two processors'
// worth of time, has two, whatever the machine counts.

#include <sched.h>

#include <string>

namespace plinth {

struct processor_source {
    // Folder standing for "/" when reading "/proc/self/cgroup" and
    // "/sys/fs/cgroup/..."; empty reads the real ones.
    std::string root;
    // Processors the thread may run on; null reads the calling thread's mask.
    const cpu_set_t* affinity = nullptr;
};

// At least 1.
int allowed_processors(const processor_source& source = {});

// The processors' worth of time the cgroup quota allows (rounded up), or 0
// without a quota ("max", no cgroup v2, or a file that cannot be read).
int cgroup_quota_processors(const std::string& root);

} // namespace plinth
