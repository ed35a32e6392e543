/*
 * Lets one holder at a time own a named marker file, using a POSIX write lock on it. markerFile
 * builds the path, tryAcquire opens and locks the file, and release or the destructor gives it up.
 * Such locks belong to the process and do not keep two objects within it apart, so a process-wide
 * set of held files does that part.
 */
#include "gaming/client/SingleInstanceLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QStandardPaths>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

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
    // An empty path makes tryAcquire answer Unavailable; joining the name to an empty folder would
    // put the marker in the working directory.
    if (folder.empty()) return {};
    return folder / std::string(identifier);
}

namespace {

// The markers this process holds, by device and inode.
std::mutex& heldLock() {
    static std::mutex m;
    return m;
}
std::set<std::pair<dev_t, ino_t>>& heldFiles() {
    static std::set<std::pair<dev_t, ino_t>> files;
    return files;
}

}  // namespace

SingleInstanceLock::Result SingleInstanceLock::tryAcquire(const std::filesystem::path& markerFile,
                                                          std::string* error) {
    // An object holds one marker at a time, and a repeated call keeps it.
    if (fd >= 0) return Result::Acquired;
    // The message is built from errno, so each caller must have it set to the real cause.
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + " " + markerFile.string() + ": " + std::strerror(errno);
        return Result::Unavailable;
    };
    if (markerFile.empty()) {
        errno = ENOENT;
        return fail("No folder for the instance marker");
    }
    std::lock_guard guard(heldLock());
    // Opening a marker this process holds, and closing it again, would drop its lock.
    struct stat seen {};
    // lstat does not follow a symbolic link, in line with O_NOFOLLOW below.
    if (::lstat(markerFile.c_str(), &seen) == 0 && heldFiles().count({seen.st_dev, seen.st_ino}))
        return Result::HeldElsewhere;
    int f = ::open(markerFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (f < 0) return fail("Cannot open the instance marker");
    // A start and length of zero cover the file to its end, whatever its size, so an empty marker
    // can be locked.
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (::fcntl(f, F_SETLK, &whole) != 0) {
        // close may change errno, so the cause is saved and put back for the message.
        const int cause = errno;
        ::close(f);
        errno = cause;
        // POSIX allows either code for a lock held by another process.
        if (cause == EAGAIN || cause == EACCES) return Result::HeldElsewhere;
        return fail("Cannot lock the instance marker");
    }
    struct stat opened {};
    if (::fstat(f, &opened) != 0) {
        const int cause = errno;
        ::close(f);
        errno = cause;
        return fail("Cannot read the instance marker");
    }
    // Taken from the open descriptor, not the path, so release erases exactly this entry even if
    // the path has since been replaced.
    heldFile = {opened.st_dev, opened.st_ino};
    heldFiles().insert(heldFile);
    fd = f;
    return Result::Acquired;
}

// The marker file stays on disk; its lock, not its presence, says that it is held.
void SingleInstanceLock::release() {
    if (fd < 0) return;
    std::lock_guard guard(heldLock());
    struct flock whole {};
    whole.l_type = F_UNLCK;
    whole.l_whence = SEEK_SET;
    ::fcntl(fd, F_SETLK, &whole);
    ::close(fd);
    fd = -1;
    heldFiles().erase(heldFile);
}

}  // namespace gaming::client
