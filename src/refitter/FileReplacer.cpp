/*
 * Replaces files through a hidden copy in the target's own directory, so that the final rename
 * stays within one directory. stage must succeed before commit is called for the same target; both
 * find the copy through workPath, as no state is kept between them. syncDirectory comes after the
 * renames. Failures travel as false plus a text built from errno, so errno has to survive until
 * fail reads it.
 */
#include "refitter/FileReplacer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace refitter {

namespace {

// Owns one descriptor and closes it on every return path; a negative value means there is none.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() {
        int f = fd_;
        fd_ = -1;
        return f;
    }

private:
    int fd_;
};

// Where no system call has failed, the caller sets errno itself first.
bool fail(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
}

// Both loops use the descriptors' own offsets, so the fallback goes on where copy_file_range
// stopped instead of starting over.
bool copyAll(int in, int out) {
    // copy_file_range lets the kernel do the copy; fall back to plain reads
    // and writes where it is not supported between these files.
    while (true) {
        ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
        if (n == 0) return true;
        if (n > 0) continue;
        if (errno == EINTR) continue;
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) return false;
        break;
    }
    std::vector<char> buffer(1 << 16);
    while (true) {
        ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // write may take fewer bytes than asked; done keeps the position until the whole block is
        // out.
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(out, buffer.data() + done, static_cast<size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            done += w;
        }
    }
}

}  // namespace

std::string FileReplacer::workName(std::string_view targetName) {
    return "." + std::string(targetName) + std::string(WORK_SUFFIX);
}

bool FileReplacer::isWorkName(std::string_view name) {
    // At least one character must stand between the dot and the suffix: ".a.refitting" passes,
    // "..refitting" does not.
    return name.size() > WORK_SUFFIX.size() + 1 && name.front() == '.' &&
           name.substr(name.size() - WORK_SUFFIX.size()) == WORK_SUFFIX;
}

std::filesystem::path FileReplacer::workPath(const std::filesystem::path& target) {
    std::filesystem::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    return dir / workName(target.filename().string());
}

bool FileReplacer::stage(const std::filesystem::path& source, const std::filesystem::path& target,
                         std::string* error) {
    Fd in(::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (in.get() < 0) return fail(error, "open " + source.string());
    struct stat sourceStat {};
    if (::fstat(in.get(), &sourceStat) != 0) return fail(error, "stat " + source.string());
    if (!S_ISREG(sourceStat.st_mode)) {
        errno = EINVAL;
        return fail(error, "not a regular file: " + source.string());
    }

    // The old file's permissions win; a new file takes the waiting file's.
    mode_t mode = sourceStat.st_mode & 07777;
    struct stat targetStat {};
    if (::lstat(target.c_str(), &targetStat) == 0) {
        if (S_ISDIR(targetStat.st_mode)) {
            errno = EISDIR;
            return fail(error, "target is a directory: " + target.string());
        }
        // With a target of 0755 and a waiting file of 0644 the copy gets 0755; a symbolic link's
        // own mode is not used.
        if (S_ISREG(targetStat.st_mode)) mode = targetStat.st_mode & 07777;
    } else if (errno != ENOENT) {
        return fail(error, "stat " + target.string());
    }

    const std::filesystem::path work = workPath(target);
    // O_TRUNC reuses a copy left by an earlier run. The mode stays private until fchmod, which,
    // unlike open, ignores the umask.
    Fd out(::open(work.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (out.get() < 0) return fail(error, "create " + work.string());
    bool ok = copyAll(in.get(), out.get()) && ::fchmod(out.get(), mode) == 0 && ::fsync(out.get()) == 0;
    // close can still report a write error. Releasing first keeps the destructor from closing the
    // same number again.
    if (ok) ok = ::close(out.release()) == 0;
    if (!ok) {
        // unlink may overwrite errno, which has to name the first failure.
        int saved = errno;
        ::unlink(work.c_str());
        errno = saved;
        return fail(error, "write " + work.string());
    }
    return true;
}

bool FileReplacer::commit(const std::filesystem::path& target, std::string* error) {
    const std::filesystem::path work = workPath(target);
    if (::rename(work.c_str(), target.c_str()) != 0) return fail(error, "rename over " + target.string());
    return true;
}

// Best effort: a directory that cannot be opened or flushed is not reported.
void FileReplacer::syncDirectory(const std::filesystem::path& dir) {
    Fd dirFd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd.get() >= 0) ::fsync(dirFd.get());
}

}  // namespace refitter
