#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace gaming::client {

// Applies a patch of the update server's container to an installed file:
//
//   0   8 bytes  "jbdiff40"
//   8   8 bytes  control block length C   (signed, big-endian)
//   16  8 bytes  difference block length D (signed, big-endian)
//   24  8 bytes  new size N                 (signed, big-endian)
//   32  C bytes  triples (x, y, z) of signed big-endian 32-bit values
//   32+C D bytes  difference block, one GZIP stream
//   32+C+D ...    extra block, one GZIP stream
//
// Each triple adds x difference bytes to the old file's bytes at the old
// position, copies y extra bytes, then moves the old position by z.
//
// A patch that breaks the container's rules (another magic, negative
// lengths, blocks outside the file, a new size other than the one expected
// or above the bound, negative x or y, a triple outside the control block or
// past the new size, a data block that ends early or is damaged) is corrupt:
// nothing is written and the caller fetches the whole file instead.
class PatchApplier {
public:
    static constexpr char MAGIC[] = "jbdiff40";
    static constexpr int64_t HEADER_SIZE = 32;
    static constexpr int64_t TRIPLE_SIZE = 12;
    // The largest new file a patch may produce.
    static constexpr int64_t DEFAULT_MAX_NEW_SIZE = int64_t{1} << 30;

    struct Limits {
        // The size the new file must have; -1 accepts any size under the bound.
        int64_t expectedNewSize = -1;
        int64_t maxNewSize = DEFAULT_MAX_NEW_SIZE;
    };

    // In memory: the new file's bytes, or false (with the reason) for a
    // corrupt patch.
    static bool apply(std::span<const uint8_t> oldData, std::span<const uint8_t> patch, const Limits& limits,
                      std::vector<uint8_t>& newData, std::string* reason = nullptr);

    // Between files: the new file is written beside newFile and renamed over
    // it only when the patch applied. A missing old file counts as empty.
    // Returns false for a corrupt patch (newFile keeps what it held); throws
    // std::runtime_error when a file cannot be read or written.
    static bool applyPatch(const std::filesystem::path& oldFile, const std::filesystem::path& newFile,
                           const std::filesystem::path& patchFile, const Limits& limits);
};

}  // namespace gaming::client
