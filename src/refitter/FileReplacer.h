#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace refitter {

// Puts a file's content in place of another one so that, whatever happens on
// the way (a crash, a kill, a full disk), the target holds either its old or
// its new content: the copy is written beside the target under a hidden
// name, flushed, given the old file's mode (an executable stays executable)
// and renamed over the target.
class FileReplacer {
public:
    // Suffix of the hidden work copies; a leftover one is stale once the
    // waiting files of its directory have been handled.
    static constexpr std::string_view WORK_SUFFIX = ".refitting";

    // Copies source over target. The source must be a regular file; a
    // symbolic link at the target is replaced, never followed. Returns false
    // (and leaves the target as it was) on any failure; error tells why.
    static bool replace(const std::filesystem::path& source, const std::filesystem::path& target,
                        std::string* error = nullptr);

    // The hidden work copy used for a target's name.
    static std::string workName(std::string_view targetName);
    static bool isWorkName(std::string_view name);
};

}  // namespace refitter
