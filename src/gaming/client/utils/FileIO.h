#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gaming::client {

// Whole-file reads and writes on the descriptors themselves: a call the
// system interrupts is made again and a short write goes on where it
// stopped, so no caller has to write those loops again.
class FileIO {
public:
    FileIO() = delete;

    // The file's bytes; nothing when it cannot be opened or read to its end.
    static std::optional<std::string> readAll(const std::string& path);

    // Writes all of `data` at the descriptor's position; false on an error
    // (what was written before it stays).
    static bool writeAll(int fd, std::string_view data);

    // Creates or truncates the file with `mode` (for a new file), writes all
    // of `data` and syncs it to the disk; false when any step fails.
    static bool writeSynced(const std::string& path, std::string_view data, unsigned mode);

    // Syncs a written file's contents to the disk.
    static bool sync(const std::string& path);
};

}  // namespace gaming::client
