#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace gaming::client {

// Target locations from the manifest are paths relative to the installation
// root written with "\" separators. They come from the network, so they are
// held inside the root: no absolute path, drive letter, empty, "." or ".."
// component, NUL, and no symbolic link on the way.
class UpdatePaths {
public:
    // The location as a relative path with "/" separators, or none when it
    // would leave the root.
    static std::optional<std::filesystem::path> toRelative(std::string_view targetLocation);

    // True when no folder between root and root / relative (the file itself
    // excluded) is a symbolic link or something other than a folder. Folders
    // that do not exist yet are fine.
    static bool noLinksOnTheWay(const std::filesystem::path& root, const std::filesystem::path& relative);
};

}  // namespace gaming::client
