#include "gaming/client/SingleInstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QStandardPaths>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "gaming/client/utils/ClientSettings.h"

namespace gaming::client {

SingleInstanceLock::~SingleInstanceLock() {
    release();
}

std::filesystem::path SingleInstanceLock::markerFolder() {
    if (auto folder = ClientSettings::find(FOLDER_SETTING); folder && !folder->empty()) return *folder;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) return runtime;
    // Without the desktop's runtime folder the toolkit makes a private one
    // for the user.
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation).toStdString();
}

std::filesystem::path SingleInstanceLock::markerFile(std::string_view identifier) {
    const std::filesystem::path folder = markerFolder();
    if (folder.empty()) return {};
    return folder / std::string(identifier);
}

SingleInstanceLock::Result SingleInstanceLock::tryAcquire(const std::filesystem::path& markerFile,
                                                          std::string* error) {
    if (fd >= 0) return Result::Acquired;
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + " " + markerFile.string() + ": " + std::strerror(errno);
        return Result::Unavailable;
    };
    if (markerFile.empty()) {
        errno = ENOENT;
        return fail("No folder for the instance marker");
    }
    int f = ::open(markerFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (f < 0) return fail("Cannot open the instance marker");
    if (::flock(f, LOCK_EX | LOCK_NB) != 0) {
        const int cause = errno;
        ::close(f);
        errno = cause;
        if (cause == EWOULDBLOCK) return Result::HeldElsewhere;
        return fail("Cannot lock the instance marker");
    }
    fd = f;
    return Result::Acquired;
}

void SingleInstanceLock::release() {
    if (fd < 0) return;
    ::flock(fd, LOCK_UN);
    ::close(fd);
    fd = -1;
}

}  // namespace gaming::client
