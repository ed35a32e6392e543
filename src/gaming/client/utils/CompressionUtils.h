#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gaming/client/utils/CompressionException.h"

namespace gaming::client {

// zlib deflate/inflate with one shared compressor and one shared decompressor
// (each reset per block and used only under its own lock), and LZMA decoding
// and encoding of the 13-byte-header single-stream format.
class CompressionUtils {
public:
    // One complete zlib stream (level 1, zlib header and Adler-32 trailer).
    static std::vector<uint8_t> compress(std::span<const uint8_t> data);
    static std::vector<uint8_t> compress(std::string_view data);

    // The data of one zlib stream; bytes after its end are ignored. Fails with
    // CompressionException on malformed data or data that ends before its
    // stream does.
    static std::vector<uint8_t> decompress(std::span<const uint8_t> data);
    static std::vector<uint8_t> decompress(std::string_view data);
    // The same, failing with CompressionException as soon as the data would
    // inflate to more than maxSize bytes (answers from the network).
    static std::vector<uint8_t> decompress(std::span<const uint8_t> data, size_t maxSize);

    // The most bytes one LZMA stream may decode to unless the caller says
    // otherwise: what these streams carry are update files and patches, held
    // like a download whose size is not declared (512 MiB).
    static constexpr uint64_t DEFAULT_MAX_LZMA_OUTPUT = uint64_t{512} << 20;

    // Decodes one LZMA stream from in to out and flushes out, through an
    // LzmaStreamDecoder without a memory limit; bytes after the stream are
    // ignored. At most maxOutput bytes come out: a header declaring more is
    // refused before anything is decoded, and a stream of undeclared size
    // fails once it would pass the bound. The decoder's window is never larger
    // than the output can be, so a small stream claiming a huge dictionary
    // costs no memory. Fails with CompressionException: "input .lzma file is
    // too short", "Incorrect stream properties", "Can't read stream size",
    // "Error in data stream", "Decoded data exceeds its limit".
    static void uncompressLzmaStream(std::istream& in, std::ostream& out,
                                     uint64_t maxOutput = DEFAULT_MAX_LZMA_OUTPUT);
    // The same between files; out is written beside itself and renamed over
    // the target only when the whole stream decoded. Fails with
    // std::runtime_error carrying the same texts.
    static void uncompressLzmaFile(const std::filesystem::path& in, const std::filesystem::path& out,
                                   uint64_t maxOutput = DEFAULT_MAX_LZMA_OUTPUT);
    // Encodes a whole file: properties byte 0x5D (lc 3, lp 0, pb 2), 128 fast
    // bytes, binary-tree match finder with 4-byte hashing, the decoded size in
    // the header and no end marker.
    static void lzmaCompressFile(const std::filesystem::path& in, const std::filesystem::path& out);

    // The locks that guard the shared compressor and decompressor. compress()
    // and decompress() take them; nobody else needs to.
    static std::mutex& compresserLock();
    static std::mutex& decompresserLock();

    // The dictionary size that lzmaCompressFile writes (the smallest the
    // encoder supports).
    static constexpr uint32_t LZMA_DICTIONARY_SIZE = 4096;
};

}  // namespace gaming::client
