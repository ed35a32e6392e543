/*
 * Moves file contents through raw POSIX descriptors. readAll and writeSynced get their descriptor
 * from openPlain, which lets through regular files alone; writeSynced then goes through writeAll
 * and fsync, while sync reopens a path and flushes it. Failed system calls come back as -1, no
 * value or false, and whoever receives openPlain's descriptor must close it.
 */
#include "gaming/client/utils/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace gaming::client {

int FileIO::openPlain(const std::string& path, int flags, unsigned mode) {
    // Without O_NONBLOCK, opening a FIFO waits for its other end, which may never come.
    const int fd =
        ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) return -1;
    struct stat st {};
    // Checks the opened descriptor, not the path, so the answer holds even if the name is replaced
    // meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    const int fl = ::fcntl(fd, F_GETFL);
    if (fl < 0 || ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0) {
        // close may overwrite errno, and the caller needs the fcntl error.
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

std::optional<std::string> FileIO::readAll(const std::string& path) {
    const int fd = openPlain(path, O_RDONLY);
    if (fd < 0) return std::nullopt;
    std::string bytes;
    char buf[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return bytes;
}

bool FileIO::writeAll(int fd, std::string_view data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // Counts a zero return as failure, since retrying without progress could loop forever.
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool FileIO::writeSynced(const std::string& path, std::string_view data, unsigned mode) {
    const int fd = openPlain(path, O_WRONLY | O_CREAT | O_TRUNC, mode);
    if (fd < 0) return false;
    const bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
    // close comes first in the condition so that the descriptor is released even after a failed
    // write.
    return ::close(fd) == 0 && ok;
}

bool FileIO::sync(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace gaming::client
