#pragma once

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
    // (tempStem defaults to the target's name), so that a clean-up that
    // knows the stem can find what a crash left behind.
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

private:
    std::filesystem::path target_;
    std::filesystem::path temp_;
    std::ofstream out_;
    bool committed_ = false;
};

}  // namespace gaming::client
