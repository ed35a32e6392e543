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

    static constexpr uint64_t NO_OUTPUT_BOUND = std::numeric_limits<uint64_t>::max();
    // The smallest window the decoder uses, whatever the header asks for.
    static constexpr uint64_t MIN_WINDOW = 4096;

    // maxOutput: the most bytes the caller lets the stream decode to (it enforces that itself);
    // the decoder's window follows it and the stream's declared size (narrowWindow).
    explicit LzmaStreamDecoder(Sink sink, uint64_t memoryLimit = DEFAULT_MEMORY_LIMIT,
                               uint64_t maxOutput = NO_OUTPUT_BOUND);
    ~LzmaStreamDecoder();
    LzmaStreamDecoder(const LzmaStreamDecoder&) = delete;
    LzmaStreamDecoder& operator=(const LzmaStreamDecoder&) = delete;

    void feed(std::span<const uint8_t> data);
    // The input has ended: the stream must be complete.
    void finish();
    bool isFinished() const { return finished_; }

    // The memory the decoder holds now (its window above all), in bytes.
    uint64_t memoryUsage() const { return lzma_memusage(&strm_); }

    // Narrows the window a complete header asks for to what the stream can reach: no match can
    // look further back than the bytes produced, which are at most the declared size, or
    // maxOutput when the size is not declared. The decoded bytes stay the same; a tiny stream
    // claiming a huge window costs no memory. Properties the decoder refuses are left as they are.
    static void narrowWindow(std::span<uint8_t, HEADER_SIZE> header, uint64_t maxOutput);

    // Runs a set-up liblzma coder (this decoder's or the encoder tool's) over
    // the input it was given, handing everything that comes out to sink. With
    // LZMA_RUN it returns LZMA_OK once the input is used up; with LZMA_FINISH
    // it runs until the stream ends. Otherwise it returns LZMA_STREAM_END or
    // the coder's failure code.
    static lzma_ret pump(lzma_stream& strm, lzma_action action, const Sink& sink);

private:
    void code(std::span<const uint8_t> input, lzma_action action);

    Sink sink_;
    uint64_t maxOutput_;
    lzma_stream strm_ = LZMA_STREAM_INIT;
    // The header is held back until it is complete so that its fields are
    // judged in order, whatever pieces the input comes in.
    std::array<uint8_t, HEADER_SIZE> header_{};
    size_t headerReceived_ = 0;
    bool finished_ = false;
};

}  // namespace gaming::client
