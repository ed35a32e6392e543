#pragma once

#include <lzma.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>

namespace gaming::client {

// Decodes one LZMA stream of the 13-byte-header format as its bytes arrive,
// handing the decoded bytes to a sink, so that a download never has to be
// held whole in memory. The decoder refuses streams whose dictionary would
// need more memory than its limit. Bytes after the stream's end are ignored.
// Failures raise CompressionException: "input .lzma file is too short" (the
// input ended inside the header), "Incorrect stream properties" (a properties
// byte of 225 or more, a dictionary of 2 GiB or more, or literal settings the
// decoder cannot handle), "LZMA stream needs more memory than allowed" and
// "Error in data stream".
class LzmaStreamDecoder {
public:
    static constexpr uint64_t DEFAULT_MEMORY_LIMIT = uint64_t{256} << 20;
    static constexpr uint64_t NO_MEMORY_LIMIT = std::numeric_limits<uint64_t>::max();
    // The header: the properties byte and the dictionary size, then the
    // decoded size.
    static constexpr size_t PROPERTIES_SIZE = 5;
    static constexpr size_t HEADER_SIZE = 13;
    using Sink = std::function<void(const uint8_t*, size_t)>;

    explicit LzmaStreamDecoder(Sink sink, uint64_t memoryLimit = DEFAULT_MEMORY_LIMIT);
    ~LzmaStreamDecoder();
    LzmaStreamDecoder(const LzmaStreamDecoder&) = delete;
    LzmaStreamDecoder& operator=(const LzmaStreamDecoder&) = delete;

    void feed(std::span<const uint8_t> data);
    // The input has ended: the stream must be complete.
    void finish();
    bool isFinished() const { return finished_; }

    // Runs a set-up liblzma coder (this decoder's or the encoder tool's) over
    // the input it was given, handing everything that comes out to sink. With
    // LZMA_RUN it returns LZMA_OK once the input is used up; with LZMA_FINISH
    // it runs until the stream ends. Otherwise it returns LZMA_STREAM_END or
    // the coder's failure code.
    static lzma_ret pump(lzma_stream& strm, lzma_action action, const Sink& sink);

private:
    void code(std::span<const uint8_t> input, lzma_action action);

    Sink sink_;
    lzma_stream strm_ = LZMA_STREAM_INIT;
    // The header is held back until it is complete so that its fields are
    // judged in order, whatever pieces the input comes in.
    std::array<uint8_t, HEADER_SIZE> header_{};
    size_t headerReceived_ = 0;
    bool finished_ = false;
};

}  // namespace gaming::client
