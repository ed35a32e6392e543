/*
 * Stores the pending renames as zero-terminated path pairs in one file in the tree's root, and
 * reads them back after an interrupted run. Writing goes through a temporary file that is flushed
 * and then renamed, so a reader finds either the complete new list or whatever was there before.
 * Reading takes the whole file first and then checks it, handing out entries only if every pair
 * passes.
 */
#include "refitter/ReplacementJournal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "refitter/FileReplacer.h"
#include "refitter/WaitingFileName.h"

namespace refitter {

namespace {

std::filesystem::path temporaryIn(const std::filesystem::path& root) {
    // Same directory as the journal, so the rename stays within one directory; the leading dot
    // makes WaitingFileName::isSkipped true for it.
    return root / (std::string(WaitingFileName::JOURNAL) + ".new");
}

// A path the journal may name: relative, inside the root.
bool staysInside(const std::filesystem::path& p) {
    if (p.empty() || p.is_absolute()) return false;
    // Compares whole components: "sub/../x" is refused even though it resolves inside the root,
    // while "a..b" passes.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

}  // namespace

std::filesystem::path ReplacementJournal::fileIn(const std::filesystem::path& root) {
    return root / std::string(WaitingFileName::JOURNAL);
}

bool ReplacementJournal::write(const std::filesystem::path& root, const std::vector<Entry>& entries,
                               std::string* error) {
    // The pair "_tmp_a", "a" becomes nine bytes: six, a zero, one, a zero.
    std::string text;
    for (const Entry& e : entries) {
        text += e.waiting.string();
        text.push_back('\0');
        text += e.target.string();
        text.push_back('\0');
    }
    const std::filesystem::path temporary = temporaryIn(root);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    bool ok = fd >= 0;
    // A write may take only part of the text, so done advances by what was accepted; a result of
    // zero counts as failure, which keeps the loop from spinning.
    for (size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    // Flushed before the rename, so that after a crash the final name does not point at contents
    // that never reached the disk.
    ok = ok && ::fsync(fd) == 0;
    if (fd >= 0 && ::close(fd) != 0) ok = false;
    ok = ok && ::rename(temporary.c_str(), fileIn(root).c_str()) == 0;
    if (!ok) {
        if (error) *error = "write " + fileIn(root).string() + ": " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    FileReplacer::syncDirectory(root);
    return true;
}

ReplacementJournal::Found ReplacementJournal::read(const std::filesystem::path& root) {
    Found found;
    const std::filesystem::path file = fileIn(root);
    auto unreadable = [&](const std::string& why) {
        found.state = Found::State::Unreadable;
        found.error = "read " + file.string() + ": " + why;
        return found;
    };
    // Non-blocking, so that a FIFO under the name cannot hang the updater.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Only a missing file means None; a symbolic link, refused by O_NOFOLLOW, ends up
        // Unreadable.
        if (errno == ENOENT) return found;
        return unreadable(std::strerror(errno));
    }
    std::string text;
    struct stat st {};
    // Checks the opened descriptor, not the path, so the answer holds for the very file read
    // below.
    const bool plain = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    char buffer[4096];
    int readError = 0;
    while (plain) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) readError = errno;
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    if (!plain) return unreadable(S_ISDIR(st.st_mode) ? "a directory" : "not a plain file");
    if (readError != 0) return unreadable(std::strerror(readError));

    found.state = Found::State::Entries;
    std::vector<std::string> fields;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\0', at);
        // A last field without its zero byte means a truncated list, so the state stays Entries
        // with nothing in it.
        if (end == std::string::npos) return found;
        fields.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    if (fields.size() % 2 != 0) return found;
    std::vector<Entry> entries;
    for (size_t i = 0; i < fields.size(); i += 2) {
        Entry e{fields[i], fields[i + 1]};
        if (!staysInside(e.waiting) || !staysInside(e.target)) return found;
        entries.push_back(std::move(e));
    }
    // Assigned only here, so one bad path drops the whole list instead of leaving half of it.
    found.entries = std::move(entries);
    return found;
}

bool ReplacementJournal::remove(const std::filesystem::path& root, std::string* error) {
    bool removed = true;
    // An absent journal counts as removed, so calling this again succeeds.
    if (::unlink(fileIn(root).c_str()) != 0 && errno != ENOENT) {
        if (error) *error = "remove " + fileIn(root).string() + ": " + std::strerror(errno);
        removed = false;
    }
    ::unlink(temporaryIn(root).c_str());
    FileReplacer::syncDirectory(root);
    return removed;
}

}  // namespace refitter
