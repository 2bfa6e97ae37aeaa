#pragma once
// RatioReporter: keeps Google Benchmark's console output and remembers each benchmark's
// fastest time per iteration, so a benchmark's main can print its ratio against the plain
// baseline measured in the same run.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> nsPerIteration;  // by benchmark function name

    // Runs the benchmarks the command line selects, reporting through this; false (after
    // saying so) on an argument the library does not know.
    bool RunAll(int* argc, char** argv) {
        benchmark::Initialize(argc, argv);
        if (benchmark::ReportUnrecognizedArguments(*argc, argv)) return false;
        benchmark::RunSpecifiedBenchmarks(this);
        benchmark::Shutdown();
        return true;
    }
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.iterations == 0) continue;
            auto [it, added] = nsPerIteration.emplace(r.run_name.function_name, r.GetAdjustedRealTime());
            if (!added) it->second = std::min(it->second, r.GetAdjustedRealTime());
        }
    }
};
