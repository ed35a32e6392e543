#pragma once
// Runs one side of an anchor comparison, ours (anchor_ours) or the tool's, as a fresh process
// from the small launcher (bench_launch), and reads the processor time and peak memory of that
// process alone. Both sides are timed the same way: user plus system CPU of the program, its
// start included, never the wall clock of a shared machine.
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

}  // namespace anchor
