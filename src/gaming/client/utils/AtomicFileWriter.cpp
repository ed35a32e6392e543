/*
 * Gives writers a temporary file next to the target and renames it into place on commit. The
 * constructor first clears leftovers of the same stem, then creates, locks and opens the new file;
 * the caller fills the stream and calls commit(). If commit() is not reached, the destructor
 * deletes the temporary file. The flock on it is what ties the parts together: the clean-up skips
 * a file whose lock is held, so writers and clean-ups in several processes can share a folder.
 */
#include "gaming/client/utils/AtomicFileWriter.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "gaming/client/utils/FileIO.h"

namespace gaming::client {

namespace {

// mkstemp creates its file with owner access only, so the wanted mode has to be worked out and set
// separately. With a umask of 022 a new target gets 0644.
mode_t creationMode(const std::filesystem::path& target) {
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
    // The umask can only be read by setting it, hence the second call that puts it back.
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

constexpr size_t RANDOM_PART = 6;  // the "XXXXXX" that mkstemp fills with letters and digits

std::string tempPrefix(std::string_view stem) {
    return "." + std::string(stem) + ".";
}

// For the stem "a.txt" the prefix is ".a.txt." and a match has exactly 13 characters, such as
// ".a.txt.Ab12Cd". The exact length keeps files of longer stems out.
bool isTempName(std::string_view name, std::string_view prefix) {
    if (name.size() != prefix.size() + RANDOM_PART || !name.starts_with(prefix)) return false;
    for (char c : name.substr(prefix.size()))
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

// Once per folder and stem in a process: a writer that was killed left its file before this
// process started, so later writes would only look again for nothing.
void removeStaleOnce(const std::filesystem::path& dir, const std::string& stem) {
    static std::mutex lock;
    static std::set<std::pair<std::string, std::string>> done;
    std::error_code ec;
    // Made absolute and normalized so that different spellings of one folder share an entry.
    const std::string key =
        std::filesystem::absolute(dir.empty() ? "." : dir, ec).lexically_normal().string();
    {
        std::lock_guard g(lock);
        // The entry is made before the scan, and the lock covers only the set, so other writers do
        // not wait for the folder to be read.
        if (!done.emplace(key, stem).second) return;
    }
    AtomicFileWriter::removeStale(dir, stem);
}

}  // namespace

size_t AtomicFileWriter::removeStale(const std::filesystem::path& dir, std::string_view tempStem) {
    const std::filesystem::path folder = dir.empty() ? std::filesystem::path(".") : dir;
    std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(folder.c_str()), ::closedir);
    // A folder that cannot be opened counts as having nothing to remove.
    if (!d) return 0;
    const std::string prefix = tempPrefix(tempStem);
    const auto now = std::chrono::system_clock::now();
    size_t removed = 0;
    while (const dirent* e = ::readdir(d.get())) {
        if (!isTempName(e->d_name, prefix)) continue;
        const std::string path = (folder / e->d_name).string();
        // A link or anything but a plain file is no file of ours.
        const int fd = FileIO::openPlain(path, O_RDONLY);
        if (fd < 0) continue;
        struct stat opened {
        }, named{};
        // The lock attempt does not block: failure means a writer is alive. flock conflicts
        // between separate opens even within one process, so this process's own writers are
        // respected too.
        bool stale =
            ::fstat(fd, &opened) == 0 &&
            now - std::chrono::system_clock::time_point(std::chrono::seconds(opened.st_mtim.tv_sec)) >=
                STALE_AFTER &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        // The name must still be the file that was looked at.
        stale = stale && ::lstat(path.c_str(), &named) == 0 && named.st_ino == opened.st_ino &&
                named.st_dev == opened.st_dev;
        // Unlinked while the lock is still held; closing the descriptor afterwards releases it.
        if (stale && ::unlink(path.c_str()) == 0) ++removed;
        ::close(fd);
    }
    return removed;
}

AtomicFileWriter::AtomicFileWriter(std::filesystem::path target, std::optional<unsigned> mode,
                                   std::string tempStem)
    : target_(std::move(target)) {
    std::filesystem::path dir = target_.parent_path();
    const std::string stem = tempStem.empty() ? target_.filename().string() : tempStem;
    removeStaleOnce(dir, stem);
    // Same folder as the target, since rename cannot cross file systems.
    std::string pattern = (dir / (tempPrefix(stem) + std::string(RANDOM_PART, 'X'))).string();
    // mkstemp overwrites the X's in place, so it needs a writable, null-terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) throw std::runtime_error("Unable to write to " + target_.string());
    // Held while this writer lives, so that no clean-up takes the file for a dead writer's.
    ::flock(fd, LOCK_EX);
    ::fchmod(fd, mode ? static_cast<mode_t>(*mode & 07777) : creationMode(target_));
    // The lock lasts as long as this descriptor, so it stays open although the stream opens the
    // file a second time by name.
    lockFd_ = fd;
    temp_ = name.data();
    out_.open(temp_, std::ios::binary | std::ios::trunc);
    if (!out_) {
        std::error_code ec;
        // The destructor does not run when a constructor throws, so the file and descriptor are
        // released here.
        std::filesystem::remove(temp_, ec);
        ::close(lockFd_);
        throw std::runtime_error("Unable to write to " + target_.string());
    }
}

AtomicFileWriter::~AtomicFileWriter() {
    if (!committed_) {
        out_.close();
        std::error_code ec;
        std::filesystem::remove(temp_, ec);
    }
    if (lockFd_ >= 0) ::close(lockFd_);
}

void AtomicFileWriter::commit() {
    out_.flush();
    bool ok = static_cast<bool>(out_);
    out_.close();
    ok = ok && !out_.fail();
    // Synced before the rename, so that the target's name does not come to stand for data that has
    // not reached the disk.
    ok = ok && FileIO::sync(temp_.string());
    if (!ok || ::rename(temp_.c_str(), target_.c_str()) != 0) {
        std::error_code ec;
        std::filesystem::remove(temp_, ec);
        // The temporary file is already dealt with, so the destructor must not remove it again.
        committed_ = true;
        throw std::runtime_error("Unable to write to " + target_.string());
    }
    committed_ = true;
}

void AtomicFileWriter::writeFile(const std::filesystem::path& target, std::string_view data,
                                 std::optional<unsigned> mode) {
    AtomicFileWriter w(target, mode);
    // A failed write is not checked here; it leaves the stream in a failed state, which makes
    // commit() throw.
    w.stream().write(data.data(), static_cast<std::streamsize>(data.size()));
    w.commit();
}

}  // namespace gaming::client
