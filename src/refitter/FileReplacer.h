#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace refitter {

// Puts a file's content in place of another one in two steps, so that a run
// cut short anywhere leaves each target with its old or its new content: the
// copy is first written beside the target under a hidden name, flushed and
// given the old file's mode (an executable stays executable), and only then
// renamed over the target.
class FileReplacer {
public:
    // Suffix of the hidden work copies; a work copy that no journal names is
    // stale once the waiting files of its directory have been handled.
    static constexpr std::string_view WORK_SUFFIX = ".refitting";

    // Writes the work copy of target from source. The source must be a
    // regular file; the target must not be a directory (a symbolic link is
    // replaced, never followed). Returns false on any failure, with no work
    // copy left; error tells why.
    static bool stage(const std::filesystem::path& source, const std::filesystem::path& target,
                      std::string* error = nullptr);

    // Renames target's work copy over it. Returns false (error tells why)
    // when that fails, also when there is no work copy.
    static bool commit(const std::filesystem::path& target, std::string* error = nullptr);

    // Flushes a directory's entries: the renames in it survive a power cut.
    static void syncDirectory(const std::filesystem::path& dir);

    // The hidden work copy used for a target.
    static std::filesystem::path workPath(const std::filesystem::path& target);
    static std::string workName(std::string_view targetName);
    static bool isWorkName(std::string_view name);
};

}  // namespace refitter
