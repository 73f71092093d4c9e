#pragma once
// What a benchmark prints at its end: the project's figure beside its reference from the same
// run, their ratio and the target. MedianReporter keeps the median CPU time of every benchmark
// by name (its runs repeated, so one noisy run on a shared machine does not decide; CPU time,
// as the wall clock of a shared machine also counts the time others had the core).

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

class MedianReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            const double seconds =
                run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            const std::string name = run.run_name.function_name +
                                     (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_seconds[name] = seconds;
            else if (run.run_type == Run::RT_Iteration && run.repetitions <= 1)
                m_seconds[name] = seconds;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Median CPU seconds per iteration of the benchmark "BM_Name" or "BM_Name/arg"; 0 when it
    // did not run.
    double seconds(const std::string &name) const
    {
        const auto it = m_seconds.find(name);
        return it == m_seconds.end() ? 0 : it->second;
    }

private:
    std::map<std::string, double> m_seconds;
};

// Runs the benchmarks the command line selects, reporting to reporter; false when the command
// line holds something else.
inline bool RunBenchmarks(int &argc, char **argv, MedianReporter &reporter)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return false;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\n");
    return true;
}

// One line: "what: figure unit, reference (what it is): figure unit, ratio; target".
inline void PrintComparison(const char *what, double figure, const char *reference,
                            double referenceFigure, const char *unit, const char *target)
{
    std::printf("%s: %.4g %s; reference, %s: %.4g %s; ratio %.3f; target %s\n", what, figure, unit,
                reference, referenceFigure, unit,
                referenceFigure > 0 ? figure / referenceFigure : 0.0, target);
}
