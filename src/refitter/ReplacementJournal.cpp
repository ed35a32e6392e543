#include "refitter/ReplacementJournal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "refitter/FileReplacer.h"
#include "refitter/WaitingFileName.h"

namespace refitter {

namespace {

std::filesystem::path temporaryIn(const std::filesystem::path& root) {
    return root / (std::string(WaitingFileName::JOURNAL) + ".new");
}

// A path the journal may name: relative, inside the root.
bool staysInside(const std::filesystem::path& p) {
    if (p.empty() || p.is_absolute()) return false;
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
    for (size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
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

std::optional<std::vector<ReplacementJournal::Entry>> ReplacementJournal::read(
    const std::filesystem::path& root) {
    std::ifstream in(fileIn(root), std::ios::binary);
    if (!in) return std::nullopt;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> fields;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\0', at);
        if (end == std::string::npos) return std::vector<Entry>{};
        fields.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    if (fields.size() % 2 != 0) return std::vector<Entry>{};
    std::vector<Entry> entries;
    for (size_t i = 0; i < fields.size(); i += 2) {
        Entry e{fields[i], fields[i + 1]};
        if (!staysInside(e.waiting) || !staysInside(e.target)) return std::vector<Entry>{};
        entries.push_back(std::move(e));
    }
    return entries;
}

void ReplacementJournal::remove(const std::filesystem::path& root) {
    ::unlink(fileIn(root).c_str());
    ::unlink(temporaryIn(root).c_str());
    FileReplacer::syncDirectory(root);
}

}  // namespace refitter
