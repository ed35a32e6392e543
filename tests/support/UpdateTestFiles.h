#pragma once
// Small file helpers shared by the resource-update tests.

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/Process.h"

namespace testsupport {

// A folder under /tmp removed with everything in it at the end.
class UpdateTempDir {
public:
    UpdateTempDir() {
        char pattern[] = "/tmp/update-test-XXXXXX";
        path_ = std::filesystem::canonical(::mkdtemp(pattern));
    }
    ~UpdateTempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    UpdateTempDir(const UpdateTempDir&) = delete;
    UpdateTempDir& operator=(const UpdateTempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& rel) const { return path_ / rel; }

private:
    std::filesystem::path path_;
};

inline void updateWriteFile(const std::filesystem::path& p, const std::string& content) {
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << content;
}

inline std::string updateReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Deterministic bytes that compress poorly.
inline std::string updateRandomBytes(size_t n, uint32_t seed) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>(gen() & 0xFF);
    return s;
}

// The MD5 as the md5sum tool computes it.
inline std::string md5sumOf(const std::filesystem::path& p) {
    auto r = runProcess({"/usr/bin/md5sum", "-b", p.string()}, "", 120);
    return r.out.substr(0, 32);
}

// Runs a tool and insists on its success.
inline bool updateRunTool(const std::vector<std::string>& argv, const std::string& dir = "") {
    auto r = runProcess(argv, dir, 300);
    return r.exited && r.exitCode == 0;
}

}  // namespace testsupport
