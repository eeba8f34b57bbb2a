#pragma once
// Main of the benchmarks that compare our code with a reference in the same
// run. Each pair runs as several repetitions in random interleaved order (so
// a busy neighbour slows both sides alike), and after the usual table the
// ratio of every pair is printed per repetition: the range and the median.
//
// A pair names two benchmarks by their full run name (as the table shows it).
// "rate" is the reference's time over ours: 1.0 is as fast as the reference,
// above 1.0 faster. "time" is its inverse.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace vn_bench {

struct Pair {
    const char* label;
    const char* ours;
    const char* reference;
};

class PairReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                m_times[run.benchmark_name()].push_back(run.GetAdjustedRealTime());
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintPairs(const std::vector<Pair>& pairs) const
    {
        std::printf("\nratios (rate = reference time / our time; repetitions in random interleaved order)\n");
        for (const Pair& pair : pairs) {
            const auto ours = m_times.find(pair.ours);
            const auto reference = m_times.find(pair.reference);
            if (ours == m_times.end() || reference == m_times.end()) {
                std::printf("  %-34s not run\n", pair.label);
                continue;
            }
            std::vector<double> rates;
            const std::size_t n = std::min(ours->second.size(), reference->second.size());
            for (std::size_t i = 0; i < n; ++i)
                if (ours->second[i] > 0)
                    rates.push_back(reference->second[i] / ours->second[i]);
            if (rates.empty()) {
                std::printf("  %-34s no result\n", pair.label);
                continue;
            }
            std::sort(rates.begin(), rates.end());
            const double median = rates[rates.size() / 2];
            std::printf("  %-34s rate %.2fx .. %.2fx (median %.2fx), time %.2fx .. %.2fx, %zu pairs\n", pair.label,
                        rates.front(), rates.back(), median, 1.0 / rates.back(), 1.0 / rates.front(), rates.size());
        }
    }

private:
    std::map<std::string, std::vector<double>> m_times;
};

// Runs the registered benchmarks with `repetitions` interleaved repetitions
// unless the command line chooses otherwise, then prints the pairs.
inline int run_with_pairs(int argc, char** argv, const std::vector<Pair>& pairs, int repetitions = 5)
{
    std::vector<char*> args(argv, argv + argc);
    std::string reps = "--benchmark_repetitions=" + std::to_string(repetitions);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    const auto given = [&](const char* flag) {
        for (int i = 1; i < argc; ++i)
            if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0)
                return true;
        return false;
    };
    if (!given("--benchmark_repetitions"))
        args.push_back(reps.data());
    if (!given("--benchmark_enable_random_interleaving"))
        args.push_back(interleave.data());
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    PairReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintPairs(pairs);
    benchmark::Shutdown();
    return 0;
}

} // namespace vn_bench
