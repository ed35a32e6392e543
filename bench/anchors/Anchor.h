#pragma once
// Runs one side of an anchor comparison, ours (anchor_ours) or the tool's, as a fresh process
// from the small launcher (bench_launch), and reads the processor time and peak memory of that
// process alone. Both sides are timed the same way: user plus system CPU of the program, its
// start included, never the wall clock of a shared machine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/Process.h"

namespace anchor {

// A side's output, to compare with the other's.
inline std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline const std::string LAUNCHER = GC_BENCH_DIR "/bench_launch";
inline const std::string OURS = GC_BENCH_DIR "/anchor_ours";

struct Run {
    bool ok = false;
    double cpuSeconds = 0;
    long peakKb = 0;
    std::string error;
};

// `program` with its standard output written to `output` (/dev/null when it is not compared).
inline Run run(const std::vector<std::string>& program, const std::string& output = "/dev/null") {
    std::vector<std::string> argv{LAUNCHER, output};
    argv.insert(argv.end(), program.begin(), program.end());
    const auto r = testsupport::runProcess(argv, "", 900);
    Run out;
    int status = -1;
    std::istringstream line(r.out);
    if (!r.exited || r.exitCode != 0 || !(line >> out.cpuSeconds >> out.peakKb >> status)) {
        out.error = "the launcher failed: " + r.err;
        return out;
    }
    out.ok = status == 0;
    if (!out.ok) out.error = program.front() + " ended with status " + std::to_string(status) + ": " + r.err;
    return out;
}

inline std::vector<std::string> ours(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), OURS);
    return arguments;
}

inline double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Both sides round by round: each iteration runs ours and the tool back to back (which goes first
// alternates), so that both meet the same minute of a shared machine whose speed changes from one
// minute to the next; medians of benchmarks run minutes apart would compare a slow minute with a
// fast one. "ratio" is the median over the rounds of ours over the tool; "ours_ms" and "tool_ms"
// the medians of each side's processor time, and the peaks each side's highest peak memory. The
// iteration's time is the pair's.
inline void pairs(benchmark::State& state, const std::vector<std::string>& oursArgv,
                  const std::vector<std::string>& toolArgv) {
    std::vector<double> ratios, oursMs, toolMs;
    long oursPeakKb = 0, toolPeakKb = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        Run a, b;
        if (oursFirst) {
            a = run(oursArgv);
            b = run(toolArgv);
        } else {
            b = run(toolArgv);
            a = run(oursArgv);
        }
        oursFirst = !oursFirst;
        if (!a.ok || !b.ok) {
            state.SkipWithError((a.ok ? b.error : a.error).c_str());
            break;
        }
        state.SetIterationTime(a.cpuSeconds + b.cpuSeconds);
        ratios.push_back(a.cpuSeconds / b.cpuSeconds);
        oursMs.push_back(a.cpuSeconds * 1000.0);
        toolMs.push_back(b.cpuSeconds * 1000.0);
        oursPeakKb = std::max(oursPeakKb, a.peakKb);
        toolPeakKb = std::max(toolPeakKb, b.peakKb);
    }
    state.counters["ratio"] = median(ratios);
    state.counters["ours_ms"] = median(oursMs);
    state.counters["tool_ms"] = median(toolMs);
    state.counters["ours_peak_MB"] = static_cast<double>(oursPeakKb) / 1024.0;
    state.counters["tool_peak_MB"] = static_cast<double>(toolPeakKb) / 1024.0;
}

}  // namespace anchor
