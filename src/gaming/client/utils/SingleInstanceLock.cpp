#include "gaming/client/utils/SingleInstanceLock.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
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

namespace {

struct flock wholeFile(short type) {
    struct flock whole {};
    whole.l_type = type;
    whole.l_whence = SEEK_SET;
    return whole;  // l_start 0, l_len 0 (to the end), l_pid 0 as OFD locks want
}

std::string describe(const char* what, const std::filesystem::path& file, int cause) {
    return std::string(what) + " " + file.string() + ": " + std::strerror(cause);
}

size_t pageSize() {
    return static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

// Closes the descriptor and keeps errno.
void closeKeepingCause(int f) {
    const int cause = errno;
    ::close(f);
    errno = cause;
}

}  // namespace

SingleInstanceLock::Result SingleInstanceLock::tryAcquire(const std::filesystem::path& markerFile,
                                                          std::string* error, Mode mode) {
    if (isHeld()) return Result::Acquired;
    auto fail = [&](const char* what) {
        if (error) *error = describe(what, markerFile, errno);
        return Result::Unavailable;
    };
    if (markerFile.empty()) {
        errno = ENOENT;
        return fail("No folder for the instance marker");
    }
    const int f = ::open(markerFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (f < 0) return fail("Cannot open the instance marker");
    struct flock whole = wholeFile(mode == Mode::Shared ? F_RDLCK : F_WRLCK);
    if (::fcntl(f, F_OFD_SETLK, &whole) != 0) {
        closeKeepingCause(f);
        if (errno == EAGAIN || errno == EACCES) return Result::HeldElsewhere;
        return fail("Cannot lock the instance marker");
    }
    // The desktop's runtime folder may clear files that are neither used nor sticky; the
    // marker of a long session must stay where the next start looks.
    if (mode == Mode::Exclusive) ::fchmod(f, S_ISVTX | S_IRUSR | S_IWUSR);
    void* mapped = ::mmap(nullptr, pageSize(), PROT_NONE, MAP_SHARED, f, 0);
    if (mapped != MAP_FAILED && ::madvise(mapped, pageSize(), MADV_DONTFORK) == 0) {
        holder = mapped;
        ::close(f);
    } else {
        // A file system that cannot map the marker: the descriptor keeps the lock, which only a
        // child forked at the client's very end could then keep a little longer.
        if (mapped != MAP_FAILED) ::munmap(mapped, pageSize());
        fd = f;
    }
    return Result::Acquired;
}

void SingleInstanceLock::release() {
    // The lock goes with the description's last reference.
    if (holder) {
        ::munmap(holder, pageSize());
        holder = nullptr;
    }
    if (fd >= 0) {
        struct flock whole = wholeFile(F_UNLCK);
        ::fcntl(fd, F_OFD_SETLK, &whole);
        ::close(fd);
        fd = -1;
    }
}

std::optional<bool> SingleInstanceLock::probe(const std::filesystem::path& markerFile, std::string* error) {
    if (markerFile.empty()) {
        if (error) *error = describe("No folder for the instance marker", markerFile, ENOENT);
        return std::nullopt;
    }
    // A description of its own, never the holder's: closing it drops nothing.
    const int f = ::open(markerFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (f < 0) {
        if (errno == ENOENT) return false;  // no marker: no client has held it here
        if (error) *error = describe("Cannot open the instance marker", markerFile, errno);
        return std::nullopt;
    }
    struct flock whole = wholeFile(F_WRLCK);
    const bool asked = ::fcntl(f, F_OFD_GETLK, &whole) == 0;
    closeKeepingCause(f);
    if (!asked) {
        if (error) *error = describe("Cannot ask for the instance marker's lock", markerFile, errno);
        return std::nullopt;
    }
    // F_OFD_GETLK also sees the record locks of clients that marked themselves so.
    return whole.l_type != F_UNLCK;
}

}  // namespace gaming::client
