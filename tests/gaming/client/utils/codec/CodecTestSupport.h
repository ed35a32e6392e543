/*
 * Gives a test a folder that vanishes with its object, moves whole files as binary strings and
 * converts between strings and byte vectors unchanged. A typical test writes a literal or
 * sampleData into a TempDir, starts a tool found by toolPath through run, and compares what
 * readFile or the tool's output brings back.
 */
#pragma once
// Small helpers shared by the codec tests: temporary folders, whole-file
// reads and writes, running the independent command-line tools.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/Process.h"

namespace codectest {

namespace fs = std::filesystem;

class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "codec-test-XXXXXX").string();
        // mkdtemp replaces the six X in place, so it needs a writable buffer that ends in a zero
        // byte.
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        path_ = ::mkdtemp(name.data());
    }
    ~TempDir() {
        // With an error code remove_all reports failure without throwing, which a destructor must
        // not do.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

inline std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeFile(const fs::path& p, const std::string& data) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

inline std::vector<uint8_t> bytes(const std::string& s) {
    return {s.begin(), s.end()};
}
inline std::string text(const std::vector<uint8_t>& b) {
    return {b.begin(), b.end()};
}

// Mixed data: compressible runs and random bytes.
inline std::string sampleData(size_t n, unsigned seed = 7) {
    // A fixed seed repeats the same data, so a failure can be reproduced.
    std::mt19937 rng(seed);
    std::string s;
    s.reserve(n);
    while (s.size() < n) {
        if (rng() % 2) {
            // Runs are 20 to 79 letters long but cut to what is still missing, so the result has
            // exactly n bytes.
            s.append(std::min<size_t>(n - s.size(), 20 + rng() % 60), static_cast<char>('a' + rng() % 26));
        } else {
            for (int i = 0; i < 40 && s.size() < n; ++i) s.push_back(static_cast<char>(rng()));
        }
    }
    return s;
}

// Runs a tool with a time-out generous enough for a loaded machine.
inline testsupport::ProcessResult run(const std::vector<std::string>& argv, const std::string& dir = "",
                                      const std::vector<std::string>& env = {}) {
    return testsupport::runProcess(argv, dir, 60, env);
}

// Tries the usual folders first and then PATH. The bare name is the last resort and leaves the
// failure to the start of the tool.
inline std::string toolPath(const std::string& name) {
    for (const char* d : {"/usr/bin/", "/bin/", "/usr/local/bin/", "/usr/sbin/"}) {
        if (fs::exists(std::string(d) + name)) return std::string(d) + name;
    }
    if (const char* path = std::getenv("PATH")) {
        std::stringstream ss(path);
        std::string dir;
        while (std::getline(ss, dir, ':')) {
            if (!dir.empty() && fs::exists(fs::path(dir) / name)) return (fs::path(dir) / name).string();
        }
    }
    return name;
}

}  // namespace codectest
