#pragma once
// Temporary folders and the standard tools that check what the crash code writes.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/Process.h"

namespace crashtest {

class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "gc-crash-XXXXXX").string();
        path_ = ::mkdtemp(tmpl.data()) ? tmpl : std::string();
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return (std::filesystem::path(path_) / name).string(); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

inline std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void spit(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Runs a shell pipeline (tests only) and returns its standard output.
inline testsupport::ProcessResult shell(const std::string& script, const std::string& dir) {
    return testsupport::runProcess({"/bin/sh", "-c", script}, dir, 60);
}

// Deciphers a whole file with the openssl tool as one triple-DES ECB stream.
inline testsupport::ProcessResult opensslDecipher(const std::string& file, const std::string& key) {
    return testsupport::runProcess(
        {"/usr/bin/openssl", "enc", "-d", "-des-ede3", "-K", hex(key), "-in", file}, "", 60);
}

}  // namespace crashtest
