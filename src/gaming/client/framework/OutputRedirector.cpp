#include "gaming/client/framework/OutputRedirector.h"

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
// the client, the updater and the detector (".exe").
constexpr std::array<std::string_view, 3> kClientFileEndings = {".dat", ".jex", ".exe"};
// The update writes its new files under this prefix before it moves them in place.
constexpr std::string_view kUpdateTempPrefix = "_tmp_";
}  // namespace

bool OutputRedirector::isClientFileName(const std::string& name) {
    for (auto ending : kClientFileEndings)
        if (StringUtils::endsWithIgnoreCase(name, ending)) return true;
    return StringUtils::startsWithIgnoreCase(name, kUpdateTempPrefix);
}

bool OutputRedirector::redirect(const std::string& fileName, const std::filesystem::path& directory) {
    if (!isPlainFileName(fileName) || isClientFileName(fileName)) return false;
    std::string path = (directory / fileName).string();
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    std::cout.flush();
    std::cerr.flush();
    std::fflush(stdout);
    std::fflush(stderr);
    bool ok = ::dup2(fd, STDOUT_FILENO) >= 0 && ::dup2(fd, STDERR_FILENO) >= 0;
    ::close(fd);
    return ok;
}

}  // namespace gaming::client
