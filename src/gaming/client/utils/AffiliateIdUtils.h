#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

namespace gaming::client {

// The affiliate id carried in a trailer at the end of the installer file:
// the id's bytes, their count as an unsigned 16-bit little-endian number,
// then the bytes 0x55 0xAA.
class AffiliateIdUtils {
public:
    // The id of the file's trailer, or none (no plain file under the name, no
    // trailer, or a trailer that does not fit the file, which is logged). With
    // delete the file is removed afterwards in every case where it could be
    // opened, so that a damaged installer file cannot stop every later start.
    static std::optional<std::string> extractAffiliateId(const std::filesystem::path& file, bool deleteFile);
    // Appends a trailer (an empty one for none). Throws std::runtime_error
    // "File not found: <name>" when the file is missing or not writable, and
    // refuses an id longer than 65535 bytes.
    static void writeAffiliateIdMarker(const std::filesystem::path& file,
                                       const std::optional<std::string>& id);

    // Tool entry point: <filename> [affiliate session id].
    static int main(int argc, char** argv, std::ostream& out, std::ostream& err);
};

}  // namespace gaming::client
