/*
 * Appends an id to the end of a file and reads it back, with a command-line wrapper around the
 * append. Reading works backwards: the last four bytes hold the marker and the length, and the
 * length tells where the id starts. Read failures are logged and become an empty result, while
 * write failures are thrown, and the tool turns them into a message and exit code 1. Both
 * directions rely on the same trailer layout, so they must change together.
 */
#include "gaming/client/utils/AffiliateIdUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <ostream>
#include <stdexcept>

#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/utils/FileIO.h"

namespace gaming::client {

namespace {

// Reads exactly `length` bytes at `offset`; false on an error or a short file.
bool readAt(int fd, char* out, size_t length, off_t offset) {
    // pread may deliver fewer bytes than asked, so the loop moves on by what arrived until nothing
    // is left.
    while (length > 0) {
        const ssize_t n = ::pread(fd, out, length, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        out += n;
        length -= static_cast<size_t>(n);
        offset += n;
    }
    return true;
}

}  // namespace

std::optional<std::string> AffiliateIdUtils::extractAffiliateId(const std::filesystem::path& file,
                                                                bool deleteFile) {
    // Opened as the other start-up files are: a link under the name, a FIFO or a device is no
    // installer file, and is left alone.
    const int fd = FileIO::openPlain(file.string(), O_RDONLY);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> result;
    try {
        struct stat st {};
        if (::fstat(fd, &st) != 0) throw std::runtime_error("Installer trailer: read error");
        const uint64_t size = static_cast<uint64_t>(st.st_size);
        // Keeps the unsigned size - 4 below from wrapping round.
        if (size < 4) throw std::runtime_error("Installer trailer: file too short");
        unsigned char tail[4];
        if (!readAt(fd, reinterpret_cast<char*>(tail), 4, static_cast<off_t>(size - 4)))
            throw std::runtime_error("Installer trailer: read error");
        // A file without the marker is no error: the result stays none and nothing is logged.
        if (tail[2] == 0x55 && tail[3] == 0xAA) {
            // Low byte first: 0x2C 0x01 gives 44 + 256 = 300.
            const uint64_t length = tail[0] + 256u * tail[1];
            if (length > size - 4) throw std::runtime_error("Installer trailer: length beyond the file");
            // A length of zero yields an empty string, which is a present id and not none.
            std::string id(length, '\0');
            if (!readAt(fd, id.data(), length, static_cast<off_t>(size - 4 - length)))
                throw std::runtime_error("Installer trailer: read error");
            result = std::move(id);
        }
    } catch (const std::exception& e) {
        // Logged and dropped: the client starts without an affiliate id.
        LogMgr::writeToLog(e);
        result.reset();
    }
    ::close(fd);
    // With an error code a failed removal does not throw, and the id already read is still
    // returned.
    std::error_code ec;
    if (deleteFile) std::filesystem::remove(file, ec);
    return result;
}

void AffiliateIdUtils::writeAffiliateIdMarker(const std::filesystem::path& file,
                                              const std::optional<std::string>& id) {
    // Checked before opening, because append mode would create a missing file.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec) || ::access(file.c_str(), W_OK) != 0) {
        throw std::runtime_error("File not found: " + file.string());
    }
    const std::string bytes = id.value_or("");
    // The length field has two bytes. Refusing here, before the open, leaves the file unchanged.
    if (bytes.size() > 0xFFFF)
        throw std::runtime_error("Affiliate id too long: " + std::to_string(bytes.size()));
    std::ofstream out(file, std::ios::binary | std::ios::app);
    if (!out) throw std::runtime_error("File not found: " + file.string());
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const char trailer[4] = {static_cast<char>(bytes.size() & 0xFF), static_cast<char>(bytes.size() >> 8),
                             static_cast<char>(0x55), static_cast<char>(0xAA)};
    out.write(trailer, 4);
    // Pushes buffered bytes out so that a write error shows in the check below.
    out.flush();
    if (!out) throw std::runtime_error("Unable to write to " + file.string());
}

int AffiliateIdUtils::main(int argc, char** argv, std::ostream& out, std::ostream& err) {
    if (argc < 2) {
        err << "Usage: AffiliateIdUtils <filename> [affiliate session id]" << std::endl;
        return 1;
    }
    try {
        writeAffiliateIdMarker(argv[1], argc >= 3 ? std::optional<std::string>(argv[2]) : std::nullopt);
    } catch (const std::exception& e) {
        err << e.what() << std::endl;
        return 1;
    }
    out.flush();
    return 0;
}

}  // namespace gaming::client
