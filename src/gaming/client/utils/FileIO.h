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

    // Opens a plain file for reading (flags O_RDONLY) or writing: a symbolic link under the name is
    // not followed, and a FIFO, device or socket is refused at once rather than waited on, so a
    // file planted in the client's folder can neither hand its reader another file's bytes nor
    // hang it. The descriptor is blocking again when returned; -1 (errno set) when refused.
    static int openPlain(const std::string& path, int flags, unsigned mode = 0600);

    // The plain file's bytes (openPlain); nothing when it cannot be opened or read to its end.
    static std::optional<std::string> readAll(const std::string& path);

    // Writes all of `data` at the descriptor's position; false on an error
    // (what was written before it stays).
    static bool writeAll(int fd, std::string_view data);

    // Creates or truncates the plain file (openPlain) with `mode` (for a new
    // file), writes all of `data` and syncs it to the disk; false when any
    // step fails.
    static bool writeSynced(const std::string& path, std::string_view data, unsigned mode);

    // Syncs a written file's contents to the disk.
    static bool sync(const std::string& path);
};

}  // namespace gaming::client
