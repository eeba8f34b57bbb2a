/*
 * Checks how many processors a thread may use and whether spinning pays on them. Most tests point
 * the code at a temporary folder laid out like "/", holding just the cgroup and stat files they
 * write. Affinity is either passed in as a mask or set on a short-lived thread, so the test thread
 * keeps its own. The root folder and the forced answer for spinning are process-wide, and the
 * SpinningPays fixture resets both after each test.
 */
#include "plinth/allowed_processors.h"
#include "plinth/spin.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace plinth;

namespace {

namespace fs = std::filesystem;

// A folder standing for "/", with the files a test writes below it.
class FakeRoot {
public:
    FakeRoot()
    {
        std::string pattern = (fs::temp_directory_path() / "vn-cpus-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs the string's writable buffer. On
        // failure m_path stays empty.
        if (::mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~FakeRoot()
    {
        // The overload taking an error code does not throw on a file error, which matters in a
        // destructor.
        std::error_code ignored;
        if (!m_path.empty())
            fs::remove_all(m_path, ignored);
    }
    // A copy would remove the same folder a second time, possibly while the other object still
    // uses it.
    FakeRoot(const FakeRoot&) = delete;
    FakeRoot& operator=(const FakeRoot&) = delete;

    // relative must not begin with a slash: joining an absolute path drops m_path, and the file
    // would land outside the folder. Writing again replaces the old contents, and the stream is
    // closed before the call returns, so the next reader sees the whole text.
    void write(const std::string& relative, const std::string& text) const
    {
        const fs::path file = fs::path(m_path) / relative;
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// mask_of(3) sets processors 0, 2 and 4. They need not exist on the machine, since the mask is
// passed in and not applied to a thread.
cpu_set_t mask_of(int count)
{
    cpu_set_t mask;
    CPU_ZERO(&mask);
    for (int cpu = 0; cpu < count; ++cpu)
        CPU_SET(cpu * 2, &mask); // not the first ones only: the count is what matters
    return mask;
}

TEST(AllowedProcessors, TheSmallerOfAffinityAndRoundedUpQuota)
{
    struct Case {
        const char* name;
        int affinity;
        const char* cgroup; // contents of /proc/self/cgroup, null for no file
        const char* cpuMax; // contents of the cgroup's cpu.max, null for no file
        int expected;
    };
    // The quota is time divided by period, rounded up: 150000 / 100000 is 1.5 and gives 2, 1000 /
    // 100000 is 0.01 and gives 1. A quota that is missing or malformed counts as no limit, so the
    // mask's count stands.
    const Case cases[] = {
        {"no quota", 8, "0::/job\n", "max 100000\n", 8},
        {"two processors of time", 8, "0::/job\n", "200000 100000\n", 2},
        {"one and a half rounds up", 8, "0::/job\n", "150000 100000\n", 2},
        {"a sliver still runs", 8, "0::/job\n", "1000 100000\n", 1},
        {"the mask is smaller", 1, "0::/job\n", "400000 100000\n", 1},
        {"two of many cores", 2, "0::/job\n", "max 100000\n", 2},
        {"no cpu.max", 4, "0::/job\n", nullptr, 4},
        {"no cgroup file", 4, nullptr, nullptr, 4},
        {"cgroup v1 only", 4, "4:cpu:/job\n", "100000 100000\n", 4},
        {"garbage", 4, "0::/job\n", "lots\n", 4},
        {"garbage number", 4, "0::/job\n", "12abc 100000\n", 4},
        {"zero period", 4, "0::/job\n", "100000 0\n", 4},
        {"negative quota", 4, "0::/job\n", "-1 100000\n", 4},
        {"empty file", 4, "0::/job\n", "", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each row, so that a row without a file does not find the one from the
        // row before.
        const FakeRoot root;
        ASSERT_FALSE(root.path().empty());
        if (c.cgroup)
            root.write("proc/self/cgroup", c.cgroup);
        if (c.cpuMax)
            root.write("sys/fs/cgroup/job/cpu.max", c.cpuMax);
        const cpu_set_t mask = mask_of(c.affinity);
        EXPECT_EQ(allowed_processors({root.path(), &mask}), c.expected);
    }
}

TEST(AllowedProcessors, AQuotaAboveTheProcessCgroupHoldsToo)
{
    const FakeRoot root;
    // Each level up to the top can hold a limit, and the tightest counts: none for inner, 3 for
    // outer, 5 at the top, 8 in the mask, hence 3. The path's trailing slash must not upset the
    // walk.
    root.write("proc/self/cgroup", "0::/outer/inner/\n");
    root.write("sys/fs/cgroup/outer/inner/cpu.max", "max 100000\n");
    root.write("sys/fs/cgroup/outer/cpu.max", "300000 100000\n");
    root.write("sys/fs/cgroup/cpu.max", "500000 100000\n");
    const cpu_set_t mask = mask_of(8);
    EXPECT_EQ(allowed_processors({root.path(), &mask}), 3);
    EXPECT_EQ(cgroup_quota_processors(root.path()), 3);
}

TEST(AllowedProcessors, ReadsTheCallingThreadsMask)
{
    cpu_set_t own;
    ASSERT_EQ(::sched_getaffinity(0, sizeof own, &own), 0);
    const FakeRoot root; // no cgroup files: the mask alone counts
    int seen = 0;
    // Affinity belongs to a thread, so the pinning happens on one that ends right after.
    std::thread pinned([&] {
        cpu_set_t one;
        CPU_ZERO(&one);
        // Takes a processor from the current mask, because the kernel refuses a mask with no
        // processor the thread may use.
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &own)) {
                CPU_SET(cpu, &one);
                break;
            }
        // A null mask asks for the calling thread's own. If pinning fails, seen stays 0 and the
        // check below reports it.
        if (::sched_setaffinity(0, sizeof one, &one) == 0)
            seen = allowed_processors({root.path(), nullptr});
    });
    pinned.join();
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(allowed_processors({root.path(), nullptr}), CPU_COUNT(&own)) << "the test thread keeps its own mask";
}

// The first `count` processors of this thread's mask, or an empty set when it has fewer.
cpu_set_t first_allowed(int count)
{
    cpu_set_t own;
    cpu_set_t chosen;
    CPU_ZERO(&chosen);
    if (::sched_getaffinity(0, sizeof own, &own) != 0)
        return chosen;
    for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&chosen) < count; ++cpu)
        if (CPU_ISSET(cpu, &own))
            CPU_SET(cpu, &chosen);
    // All or nothing: a partial set becomes empty, so callers need just one look at the count.
    if (CPU_COUNT(&chosen) < count)
        CPU_ZERO(&chosen);
    return chosen;
}

// Runs `body` on a thread pinned to `mask` and gives back what it answered.
template <class Body>
bool pinned_answer(const cpu_set_t& mask, Body body)
{
    // Written by the thread and read after join, so no lock is needed. When pinning fails, body
    // does not run and the answer stays false.
    bool answer = false;
    std::thread thread([&] {
        if (::sched_setaffinity(0, sizeof mask, &mask) == 0)
            answer = body();
    });
    thread.join();
    return answer;
}

// Builds /proc/stat text in which the first processor of the mask gets busy0 and idle0 and the
// others get busy1 and idle1. Busy time goes in the first column, idle time in the fourth.
std::string stat_of(const cpu_set_t& mask, long long busy0, long long idle0, long long busy1, long long idle1)
{
    // The line for the whole machine is the same at every look, so the expected answers can come
    // just from the lines of single processors.
    std::string text = "cpu  1 2 3 4 5 6 7 8 0 0\n";
    int nth = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (!CPU_ISSET(cpu, &mask))
            continue;
        const long long busy = nth == 0 ? busy0 : busy1;
        const long long idle = nth == 0 ? idle0 : idle1;
        text += "cpu" + std::to_string(cpu) + " " + std::to_string(busy) + " 0 0 " + std::to_string(idle) + " 0 0 0 0 0 0\n";
        ++nth;
    }
    return text + "intr 0\n";
}

class SpinningPays : public ::testing::Test {
protected:
    void TearDown() override
    {
        set_spinning_root("");
        force_spinning(-1);
    }
};

TEST_F(SpinningPays, NeverOnOneAllowedProcessor)
{
    const cpu_set_t one = first_allowed(1);
    ASSERT_EQ(CPU_COUNT(&one), 1);
    // Forcing a yes does not override the limit of one processor.
    force_spinning(1);
    EXPECT_FALSE(pinned_answer(one, [] { return spinning_pays(); })) << "even when forced";
    force_spinning(-1);
    EXPECT_FALSE(pinned_answer(one, [] { return spinning_pays(); }));
}

TEST_F(SpinningPays, NeverOnAQuotaOfOneProcessor)
{
    const cpu_set_t two = first_allowed(2);
    if (CPU_COUNT(&two) < 2)
        GTEST_SKIP() << "needs two processors";
    const FakeRoot root;
    root.write("proc/self/cgroup", "0::/job\n");
    root.write("sys/fs/cgroup/job/cpu.max", "100000 100000\n");
    set_spinning_root(root.path());
    // The mask holds two processors and the answer is forced to yes, so the quota alone can cause
    // the no.
    force_spinning(1);
    EXPECT_FALSE(pinned_answer(two, [] { return spinning_pays(); }));
    root.write("sys/fs/cgroup/job/cpu.max", "max 100000\n");
    // Forced again after the file changed, because this call also makes the next question look
    // afresh.
    force_spinning(1);
    EXPECT_TRUE(pinned_answer(two, [] { return spinning_pays(); }));
}

// Two looks at a /proc/stat that the test writes: the second sees the work
// done between them on the thread's two processors.
TEST_F(SpinningPays, FollowsOtherWorkOnTheAllowedProcessors)
{
    const cpu_set_t two = first_allowed(2);
    if (CPU_COUNT(&two) < 2)
        GTEST_SKIP() << "needs two processors";
    struct Case {
        const char* name;
        // The busy share of both processors together decides: 5 + 3 of 200 jiffies still pays,
        // while 50 + 50 does not, the same total as one processor fully busy.
        long long busy0, idle0, busy1, idle1; // jiffies between the looks
        bool expected;
    };
    const Case cases[] = {
        {"both idle", 0, 100, 0, 100, true},
        {"a few interrupts", 5, 95, 3, 97, true},
        {"one busy neighbour", 100, 0, 0, 100, false},
        {"a neighbour moving between them", 50, 50, 50, 50, false},
        {"both busy", 100, 0, 100, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FakeRoot root;
        // The counters are running totals, so they start at 1000 and the code has to work from
        // differences. For "one busy neighbour" the first processor goes from 1000 busy to 1100
        // while its idle time stays at 1000.
        root.write("proc/stat", stat_of(two, 1000, 1000, 1000, 1000));
        set_spinning_root(root.path());
        const bool answer = pinned_answer(two, [&] {
            spinning_pays(); // the first look
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            root.write("proc/stat", stat_of(two, 1000 + c.busy0, 1000 + c.idle0, 1000 + c.busy1, 1000 + c.idle1));
            force_spinning(-1); // look again now
            return spinning_pays();
        });
        EXPECT_EQ(answer, c.expected);
    }
}

} // namespace
