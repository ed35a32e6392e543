#pragma once

#include <lzma.h>

#include <cstdint>
#include <functional>
#include <span>

namespace gaming::client {

// Decodes one LZMA stream of the 13-byte-header format as its bytes arrive,
// handing the decoded bytes to a sink, so that a download never has to be
// held whole in memory. The decoder refuses streams whose dictionary would
// need more memory than its limit. Failures raise CompressionException.
class LzmaStreamDecoder {
public:
    static constexpr uint64_t DEFAULT_MEMORY_LIMIT = uint64_t{256} << 20;
    using Sink = std::function<void(const uint8_t*, size_t)>;

    explicit LzmaStreamDecoder(Sink sink, uint64_t memoryLimit = DEFAULT_MEMORY_LIMIT);
    ~LzmaStreamDecoder();
    LzmaStreamDecoder(const LzmaStreamDecoder&) = delete;
    LzmaStreamDecoder& operator=(const LzmaStreamDecoder&) = delete;

    void feed(std::span<const uint8_t> data);
    // The input has ended: the stream must be complete.
    void finish();
    bool isFinished() const { return finished_; }

private:
    void code(lzma_action action);

    Sink sink_;
    lzma_stream strm_ = LZMA_STREAM_INIT;
    uint64_t received_ = 0;
    bool finished_ = false;
};

}  // namespace gaming::client
