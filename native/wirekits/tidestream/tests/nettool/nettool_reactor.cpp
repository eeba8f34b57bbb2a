// nettool reactor: start, a timer scenario, stop.

#include "nettool.h"

#include "tidestream/reactor.h"

#include "plinth/task.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace nettool {

namespace {

class ScenarioTask final : public plinth::CUnknownTask2 {
public:
    ScenarioTask(char tag, std::string* order, std::mutex* mutex) : tag_(tag), order_(order), mutex_(mutex) {}
    void Run() override
    {
        std::lock_guard guard(*mutex_);
        order_->push_back(tag_);
        runs.fetch_add(1);
    }
    std::atomic<int> runs{0};

private:
    char tag_;
    std::string* order_;
    std::mutex* mutex_;
};

using Clock = std::chrono::steady_clock;

long long msSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

} // namespace

int runReactor(const Args& args)
{
    std::mutex mutex;
    std::string order;
    const auto make = [&](char tag) { return plinth::CRefObj<ScenarioTask>(new ScenarioTask(tag, &order, &mutex)); };
    const auto waitRuns = [](ScenarioTask* task, int runs, int limitMs) {
        const auto start = Clock::now();
        while (task->runs.load() < runs && msSince(start) < limitMs)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return task->runs.load() >= runs;
    };

    tidestream::CReactor reactor;
    reactor.name = args.get("name");
    if (args.has("fail-self-test"))
        reactor.ForceWakeSelfTestFailure(true);

    auto early = make('s');
    reactor.SetTimer(early.get(), 0, true);
    if (!reactor.Start(2)) {
        printLine("start failed");
        return 1;
    }
    printLine("started workers=" + std::to_string(reactor.WorkerCount()));

    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    auto posted = make('p');
    const auto postedAt = Clock::now();
    std::thread([&] { reactor.SetTimer(posted.get(), 0, true); }).join();
    const bool ran = waitRuns(posted.get(), 1, 10000);
    printLine(std::string("posted timer ") + (ran ? "ran" : "did not run") + " after " +
              std::to_string(msSince(postedAt)) + " ms");

    // The queue hands out timers due in one tick in the order they were armed; two workers may
    // still run them side by side, so the order is read on a reactor with one worker.
    tidestream::CReactor single;
    single.name = reactor.name + "-single";
    if (!single.Start(1)) {
        printLine("start failed");
        return 1;
    }
    auto first = make('a');
    auto second = make('b');
    single.SetTimer(first.get(), 20, true);
    single.SetTimer(second.get(), 20, true);
    waitRuns(second.get(), 1, 2000);
    waitRuns(first.get(), 1, 2000);
    single.Stop();
    {
        std::lock_guard guard(mutex);
        const std::size_t at = order.find('a');
        printLine("same-tick order=" + (at == std::string::npos ? std::string() : order.substr(at)));
    }
    printLine("timer set while stopped runs=" + std::to_string(early->runs.load()));

    const auto stopAt = Clock::now();
    const bool stopped = reactor.Stop();
    printLine(std::string("stop=") + (stopped ? "1" : "0") + " after " + std::to_string(msSince(stopAt)) + " ms");
    const auto againAt = Clock::now();
    const bool again = reactor.Stop();
    printLine(std::string("second stop=") + (again ? "1" : "0") + " after " + std::to_string(msSince(againAt)) + " ms");
    return 0;
}

} // namespace nettool
