#pragma once

#include <filesystem>
#include <fstream>

namespace gaming::client {

// Writes a file through a temporary file beside it that replaces the target
// only on commit(), so a crash or failure never leaves a half-written file.
// Without commit() the temporary file is removed and the target is untouched.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::filesystem::path target);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    std::ostream& stream() { return out_; }
    // Flushes, syncs and renames over the target; throws std::runtime_error
    // when any step fails (the target then keeps its old contents).
    void commit();

    // Replaces a file's contents in one step.
    static void writeFile(const std::filesystem::path& target, std::string_view data);

private:
    std::filesystem::path target_;
    std::filesystem::path temp_;
    std::ofstream out_;
    bool committed_ = false;
};

}  // namespace gaming::client
