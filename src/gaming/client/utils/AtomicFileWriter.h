#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace gaming::client {

// Writes a file through a temporary file beside it that replaces the target
// only on commit(), so a crash or failure never leaves a half-written file.
// Without commit() the temporary file is removed and the target is untouched.
class AtomicFileWriter {
public:
    // Owner read and write only: for files that hold the user's data.
    static constexpr unsigned PRIVATE_MODE = 0600;

    // Without a mode the file keeps the target's present mode, or a new one
    // gets the usual 0666 less the umask; with one it always gets that mode.
    // The temporary file is "." + tempStem + ".XXXXXX" beside the target
    // (tempStem defaults to the target's name). The writer holds a lock on it
    // for its life; the first writer of a stem in a folder in each process
    // removes the ones a killed writer left behind (removeStale).
    explicit AtomicFileWriter(std::filesystem::path target, std::optional<unsigned> mode = std::nullopt,
                              std::string tempStem = {});
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    std::ostream& stream() { return out_; }
    // The temporary file that commit() renames over the target.
    const std::filesystem::path& tempPath() const { return temp_; }
    // Flushes, syncs and renames over the target; throws std::runtime_error
    // when any step fails (the target then keeps its old contents).
    void commit();

    // Replaces a file's contents in one step.
    static void writeFile(const std::filesystem::path& target, std::string_view data,
                          std::optional<unsigned> mode = std::nullopt);

    // A temporary file of a writer that died before it committed: older than
    // this, and no writer holds its lock.
    static constexpr std::chrono::seconds STALE_AFTER{600};
    // Removes the temporary files of `tempStem` in `dir` that are stale: plain
    // files only, named exactly as this writer names them, unlocked and older
    // than STALE_AFTER (a live writer holds its lock; a file this new may be
    // one that was just made and is not locked yet). Returns how many went.
    static size_t removeStale(const std::filesystem::path& dir, std::string_view tempStem);

private:
    std::filesystem::path target_;
    std::filesystem::path temp_;
    std::ofstream out_;
    int lockFd_ = -1;  // holds the temporary file's lock until it is renamed or removed
    bool committed_ = false;
};

}  // namespace gaming::client
