#include "plinth/allowed_processors.h"

#include <fstream>
#include <thread>

namespace plinth {

namespace {

// "200000 100000" -> 2, "150000 100000" -> 2, "max 100000" -> 0; anything
// else -> 0 (no limit known).
int quota_of(const std::string& file)
{
    std::ifstream in(file);
    std::string quota;
    long long period = 0;
    if (!(in >> quota >> period) || quota == "max" || period <= 0)
        return 0;
    std::size_t used = 0;
    long long amount = 0;
    try {
        amount = std::stoll(quota, &used);
    } catch (...) {
        return 0;
    }
    if (used != quota.size() || amount <= 0)
        return 0;
    return static_cast<int>((amount + period - 1) / period);
}

// The cgroup v2 path of this process ("0::/a/b" -> "/a/b"), empty without one.
std::string cgroup_path(const std::string& root)
{
    std::ifstream in(root + "/proc/self/cgroup");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("0::", 0) == 0)
            return line.substr(3);
    return {};
}

} // namespace

int cgroup_quota_processors(const std::string& root)
{
    std::string path = cgroup_path(root);
    if (path.empty() || path[0] != '/')
        return 0;
    // A parent's quota holds for every cgroup below it: the smallest on the way up wins.
    int smallest = 0;
    for (;;) {
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        const int here = quota_of(root + "/sys/fs/cgroup" + (path == "/" ? std::string() : path) + "/cpu.max");
        if (here > 0 && (smallest == 0 || here < smallest))
            smallest = here;
        if (path == "/")
            break;
        path.erase(path.rfind('/') == 0 ? 1 : path.rfind('/'));
    }
    return smallest;
}

int allowed_processors(const processor_source& source)
{
    int count = 0;
    if (source.affinity) {
        count = CPU_COUNT(source.affinity);
    } else {
        cpu_set_t mask;
        CPU_ZERO(&mask);
        if (::sched_getaffinity(0, sizeof mask, &mask) == 0)
            count = CPU_COUNT(&mask);
    }
    if (count < 1) // a mask larger than cpu_set_t: the machine's count is the best guess
        count = static_cast<int>(std::thread::hardware_concurrency());
    if (count < 1)
        count = 1;
    const int quota = cgroup_quota_processors(source.root);
    return quota > 0 && quota < count ? quota : count;
}

} // namespace plinth
