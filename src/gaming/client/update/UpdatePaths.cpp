/*
 * Turns a manifest's target location into a relative path, then checks the existing folders that
 * lead to it; only the second step looks at the disk.
 */
#include "gaming/client/update/UpdatePaths.h"

#include <sys/stat.h>

#include <cerrno>

namespace gaming::client {

std::optional<std::filesystem::path> UpdatePaths::toRelative(std::string_view location) {
    if (location.empty() || location.find('\0') != std::string_view::npos) return std::nullopt;
    std::string text(location);
    for (char& c : text)
        if (c == '\\') c = '/';
    if (text.front() == '/') return std::nullopt;
    // "C:" and the like: a drive, not a file in the root.
    if (text.size() >= 2 && text[1] == ':') return std::nullopt;
    std::filesystem::path result;
    size_t start = 0;
    while (true) {
        size_t end = text.find('/', start);
        std::string_view part(text.data() + start, (end == std::string::npos ? text.size() : end) - start);
        // A doubled or trailing separator gives an empty part, so "a//b" and "a/" are refused
        // rather than tidied up.
        if (part.empty() || part == "." || part == "..") return std::nullopt;
        result /= std::string(part);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return result;
}

bool UpdatePaths::noLinksOnTheWay(const std::filesystem::path& root, const std::filesystem::path& relative) {
    std::filesystem::path current = root;
    for (const auto& part : relative.parent_path()) {
        current /= part;
        struct stat st {};
        // lstat reports a link itself, so even a link to a folder fails the test below. A missing
        // folder ends the walk with true, since nothing can exist beneath it; other errors give
        // false.
        if (::lstat(current.c_str(), &st) != 0) return errno == ENOENT;
        if (!S_ISDIR(st.st_mode)) return false;
    }
    return true;
}

}  // namespace gaming::client
