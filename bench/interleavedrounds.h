#pragma once

// Benchmarks measured beside their floors in interleaved rounds, in one
// process, so that the ratios compare like with like on a machine whose speed
// drifts; the medians of the rounds are printed as a table with the ratios
// and their targets.

#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vdrbench {

// Collects the time per iteration (ns) of every benchmark, round after round.
class RoundCollector : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }
    // One call per benchmark: its runs of this round. With repetitions the
    // median of them stands for the round, or each repetition when only
    // those are reported.
    void ReportRuns(const std::vector<Run>& runs) override {
        const bool withMedian = std::any_of(runs.begin(), runs.end(), [](const Run& run) {
            return run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        });
        for (const Run& run : runs) {
            const std::string name = run.run_name.str();
            if (run.error_occurred)
                errors[name] = run.error_message;
            else if (withMedian
                         ? run.run_type == Run::RT_Aggregate && run.aggregate_name == "median"
                         : run.run_type == Run::RT_Iteration)
                times[name].push_back(run.GetAdjustedRealTime());
        }
    }
    void Finalize() override {}

    double median(const std::string& name) const {
        const auto it = times.find(name);
        if (it == times.end() || it->second.empty())
            return -1;
        std::vector<double> sorted = it->second;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }

    std::map<std::string, std::vector<double>> times;
    std::map<std::string, std::string> errors;
};

struct Row {
    const char* path;
    const char* name;
    const char* floorPath;
    const char* floor;
    double target;
    int pushesPerIteration;
};

inline std::string formatTime(double ns) {
    char text[32];
    if (ns < 0)
        return "—";
    if (ns >= 1e6)
        std::snprintf(text, sizeof text, "%.2f ms", ns / 1e6);
    else if (ns >= 1e3)
        std::snprintf(text, sizeof text, "%.2f µs", ns / 1e3);
    else
        std::snprintf(text, sizeof text, "%.0f ns", ns);
    return text;
}

template <std::size_t N>
void printTable(const RoundCollector& collector, int rounds, const Row (&rows)[N]) {
    const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    std::printf("\nEvent dispatcher %s; medians of %d interleaved rounds.\n\n",
                dispatcher ? dispatcher->metaObject()->className() : "none", rounds);
    std::printf("| path | time | floor it rides on | floor | ratio | target |\n");
    std::printf("|---|---:|---|---:|---:|---:|\n");
    for (const Row& row : rows) {
        // Per push: a worker benchmark's iteration is a whole batch.
        const double time = collector.median(row.name) / row.pushesPerIteration;
        const double floor = collector.median(row.floor) / row.pushesPerIteration;
        char ratio[32] = "—";
        if (time > 0 && floor > 0)
            std::snprintf(ratio, sizeof ratio, "%.2f×%s", time / floor,
                          time / floor <= row.target ? "" : " (missed)");
        std::printf("| %s | %s | %s | %s | %s | ≤ %.1f× |\n", row.path, formatTime(time).c_str(),
                    row.floorPath, formatTime(floor).c_str(), ratio, row.target);
    }
    for (const auto& error : collector.errors)
        std::printf("ERROR %s: %s\n", error.first.c_str(), error.second.c_str());
}

// --rounds=N (default 5) is ours; everything else goes to Google Benchmark.
inline int takeRounds(int& argc, char** argv) {
    int rounds = 5;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            rounds = std::max(1, std::atoi(argv[i] + 9));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return rounds;
}

// Runs every benchmark once per round, then prints the table; the exit code
// tells whether any of them failed.
template <std::size_t N>
int runRounds(int rounds, const Row (&rows)[N]) {
    RoundCollector collector;
    for (int round = 1; round <= rounds; ++round) {
        std::fprintf(stderr, "round %d of %d\n", round, rounds);
        benchmark::RunSpecifiedBenchmarks(&collector);
    }
    printTable(collector, rounds, rows);
    return collector.errors.empty() ? 0 : 1;
}

} // namespace vdrbench
