/*
 * Rebuilds a new file from an old one and a binary patch. The file-level entry point maps both
 * inputs, hands their bytes to the in-memory one and writes the result only if that succeeds. The
 * in-memory step checks the header's lengths before using them, then walks the control triples
 * while two decompressing readers supply difference and extra bytes. Output collects in a local
 * buffer, so a corrupt patch leaves the caller's vector as it was.
 */
#include "gaming/client/update/PatchApplier.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/update/GzipBlockReader.h"
#include "gaming/client/utils/AtomicFileWriter.h"

namespace gaming::client {

namespace {

// Shifting unsigned bytes together makes the host's byte order irrelevant; the final cast turns a
// set top bit into a negative number, which apply refuses as a length.
int64_t readBig64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | p[i];
    return static_cast<int64_t>(v);
}

// The bytes stay unsigned until the final cast, so FF FF FF FE reads as -2, a legal z.
int32_t readBig32(const uint8_t* p) {
    uint32_t v = (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
    return static_cast<int32_t>(v);
}

bool corrupt(std::string* reason, const char* why) {
    if (reason) *reason = why;
    return false;
}

// A read-only view of a whole file.
class MappedFile {
public:
    explicit MappedFile(const std::filesystem::path& path, bool missingIsEmpty) {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            if (missingIsEmpty && errno == ENOENT) return;
            throw std::runtime_error("Unable to read " + path.string() + ": " + std::strerror(errno));
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            throw std::runtime_error("Unable to read " + path.string());
        }
        size_ = static_cast<size_t>(st.st_size);
        // mmap refuses a length of zero, so an empty file stays unmapped and bytes() is an empty
        // span, as for a permitted missing file.
        if (size_ > 0) {
            void* p = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
            if (p == MAP_FAILED) {
                ::close(fd);
                throw std::runtime_error("Unable to map " + path.string());
            }
            ::madvise(p, size_, MADV_SEQUENTIAL);
            data_ = static_cast<const uint8_t*>(p);
        }
        ::close(fd);
    }
    ~MappedFile() {
        if (data_) ::munmap(const_cast<uint8_t*>(data_), size_);
    }
    // A copy would unmap the same range a second time.
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    std::span<const uint8_t> bytes() const { return {data_, size_}; }

private:
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

}  // namespace

bool PatchApplier::apply(std::span<const uint8_t> oldData, std::span<const uint8_t> patch,
                         const Limits& limits, std::vector<uint8_t>& newData, std::string* reason) {
    const int64_t patchSize = static_cast<int64_t>(patch.size());
    if (patchSize < HEADER_SIZE) return corrupt(reason, "patch shorter than its header");
    if (std::memcmp(patch.data(), MAGIC, 8) != 0) return corrupt(reason, "unknown patch magic");
    const int64_t controlLength = readBig64(patch.data() + 8);
    const int64_t diffLength = readBig64(patch.data() + 16);
    const int64_t newSize = readBig64(patch.data() + 24);
    if (controlLength < 0 || diffLength < 0 || newSize < 0) return corrupt(reason, "negative length");
    // D is compared with what C leaves over, because adding the two lengths could overflow. In a
    // patch of 100 bytes with C = 24, D may be at most 100 - 32 - 24 = 44.
    if (controlLength > patchSize - HEADER_SIZE || diffLength > patchSize - HEADER_SIZE - controlLength)
        return corrupt(reason, "blocks past the end of the patch");
    if (newSize > limits.maxNewSize) return corrupt(reason, "new size above the bound");
    if (limits.expectedNewSize >= 0 && newSize != limits.expectedNewSize)
        return corrupt(reason, "new size differs from the expected size");

    const uint8_t* control = patch.data() + HEADER_SIZE;
    const int64_t diffStart = HEADER_SIZE + controlLength;
    const int64_t extraStart = diffStart + diffLength;
    GzipBlockReader diff(patch.subspan(static_cast<size_t>(diffStart), static_cast<size_t>(diffLength)));
    // The header gives no length for the extra block; it takes whatever follows the difference
    // block.
    GzipBlockReader extra(patch.subspan(static_cast<size_t>(extraStart)));

    const int64_t oldSize = static_cast<int64_t>(oldData.size());
    std::vector<uint8_t> out(static_cast<size_t>(newSize));
    int64_t newPos = 0;
    int64_t oldPos = 0;
    int64_t controlPos = 0;
    while (newPos < newSize) {
        // A triple with x and y both 0 still uses up 12 control bytes, so the loop ends even when
        // newPos stands still.
        if (controlPos + TRIPLE_SIZE > controlLength) return corrupt(reason, "control block ran out");
        const int64_t x = readBig32(control + controlPos);
        const int64_t y = readBig32(control + controlPos + 4);
        const int64_t z = readBig32(control + controlPos + 8);
        controlPos += TRIPLE_SIZE;
        if (x < 0 || y < 0) return corrupt(reason, "negative length in a triple");

        if (newPos + x > newSize) return corrupt(reason, "difference past the new size");
        uint8_t* dst = out.data() + newPos;
        if (!diff.read(dst, static_cast<size_t>(x))) return corrupt(reason, "difference block ended early");
        // Only the part of [oldPos, oldPos + x) inside the old file adds.
        const int64_t from = std::max<int64_t>(0, oldPos);
        // With oldSize 10, oldPos 8 and x 5, i takes 8 and 9: dst[0] and dst[1] get old bytes
        // added, dst[2] to dst[4] keep the bare difference bytes. A negative z can leave oldPos
        // below 0; from -2 the first byte changed is dst[2].
        const int64_t to = std::min<int64_t>(oldSize, oldPos + x);
        const uint8_t* src = oldData.data();
        // The sum wraps at 256, which lets a difference lower a byte: old 5 plus difference 254
        // gives 3.
        for (int64_t i = from; i < to; ++i) dst[i - oldPos] = static_cast<uint8_t>(dst[i - oldPos] + src[i]);
        newPos += x;
        oldPos += x;

        if (newPos + y > newSize) return corrupt(reason, "extra past the new size");
        if (!extra.read(out.data() + newPos, static_cast<size_t>(y)))
            return corrupt(reason, "extra block ended early");
        newPos += y;
        oldPos += z;
    }
    newData = std::move(out);
    return true;
}

bool PatchApplier::applyPatch(const std::filesystem::path& oldFile, const std::filesystem::path& newFile,
                              const std::filesystem::path& patchFile, const Limits& limits) {
    std::vector<uint8_t> result;
    std::string reason;
    {
        // The inner block ends both mappings before the new file is written.
        MappedFile patch(patchFile, false);
        MappedFile old(oldFile, true);
        if (!apply(old.bytes(), patch.bytes(), limits, result, &reason)) {
            LogMgr::writeToLog("Corrupt patch: " + reason);
            return false;
        }
    }
    AtomicFileWriter::writeFile(
        newFile, std::string_view(reinterpret_cast<const char*>(result.data()), result.size()));
    return true;
}

}  // namespace gaming::client
