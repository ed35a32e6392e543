#include "gaming/client/framework/OutputRedirector.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <iostream>
#include <string_view>

#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

bool OutputRedirector::isPlainFileName(const std::string& name) {
    if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
    }
    return true;
}

namespace {
// Every file the client keeps beside itself ends so: the user data, notes, account and start-up
// files, the language file and the helper programs (".dat"), the crash and warning files (".jex"),
// the client, the updater and the detector (".exe"), the movie engine's module (".so"), the
// settings (".settings"), and the patches an update applies (".patch").
constexpr std::array<std::string_view, 6> kClientFileEndings = {".dat", ".jex",   ".exe",
                                                                ".so",  ".patch", ".settings"};
// The update writes its new files under this prefix before it moves them in place.
constexpr std::string_view kUpdateTempPrefix = "_tmp_";

// Opens the file for appending when it is new (it then gets the header) or was made by the
// redirect; -1 otherwise.
int openOwnLog(const std::string& path) {
    const std::string_view header = OutputRedirector::HEADER;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        if (::write(fd, header.data(), header.size()) == static_cast<ssize_t>(header.size())) return fd;
        ::close(fd);
        return -1;
    }
    if (errno != EEXIST) return -1;
    fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    std::string first(header.size(), '\0');
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        ::pread(fd, first.data(), first.size(), 0) != static_cast<ssize_t>(first.size()) || first != header) {
        ::close(fd);
        return -1;
    }
    return fd;
}
}  // namespace

bool OutputRedirector::isClientFileName(const std::string& name) {
    for (auto ending : kClientFileEndings)
        if (StringUtils::endsWithIgnoreCase(name, ending)) return true;
    // A versioned library ("libx.so.6").
    if (StringUtils::containsIgnoreCase(name, ".so.")) return true;
    return StringUtils::startsWithIgnoreCase(name, kUpdateTempPrefix);
}

bool OutputRedirector::redirect(const std::string& fileName, const std::filesystem::path& directory) {
    if (!isPlainFileName(fileName) || isClientFileName(fileName)) return false;
    const int fd = openOwnLog((directory / fileName).string());
    if (fd < 0) return false;
    std::cout.flush();
    std::cerr.flush();
    std::fflush(stdout);
    std::fflush(stderr);
    bool ok = ::dup2(fd, STDOUT_FILENO) >= 0 && ::dup2(fd, STDERR_FILENO) >= 0;
    ::close(fd);
    return ok;
}

}  // namespace gaming::client
