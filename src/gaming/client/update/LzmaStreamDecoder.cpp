/*
 * Pushes compressed bytes through liblzma and hands the output to the sink in blocks of up to 64
 * KiB. Callers feed pieces in order and then call finish, which fails if the stream's end has not
 * been seen. Both go through one loop that turns liblzma's result codes into exceptions.
 */
#include "gaming/client/update/LzmaStreamDecoder.h"

#include "gaming/client/utils/CompressionException.h"

namespace gaming::client {

namespace {
constexpr uint64_t HEADER_SIZE = 13;
}

LzmaStreamDecoder::LzmaStreamDecoder(Sink sink, uint64_t memoryLimit) : sink_(std::move(sink)) {
    if (lzma_alone_decoder(&strm_, memoryLimit) != LZMA_OK)
        throw CompressionException("Error in data stream");
}

LzmaStreamDecoder::~LzmaStreamDecoder() {
    lzma_end(&strm_);
}

void LzmaStreamDecoder::code(lzma_action action) {
    uint8_t out[1 << 16];
    while (true) {
        strm_.next_out = out;
        strm_.avail_out = sizeof out;
        lzma_ret rc = lzma_code(&strm_, action);
        size_t produced = sizeof out - strm_.avail_out;
        // The sink gets its bytes before the result code is looked at, so it may already hold
        // output when an exception follows.
        if (produced > 0) sink_(out, produced);
        switch (rc) {
            case LZMA_OK:
                // Room left in the output means the decoder has nothing more to give for this
                // input. A full buffer may hide pending output, so the loop then runs again.
                if (strm_.avail_in == 0 && strm_.avail_out != 0) {
                    if (action == LZMA_FINISH) {
                        // 12 bytes received are less than the header and count as too short; from
                        // 13 on the stream itself is at fault.
                        throw CompressionException(received_ < HEADER_SIZE ? "input .lzma file is too short"
                                                                           : "Error in data stream");
                    }
                    return;
                }
                continue;
            case LZMA_STREAM_END:
                finished_ = true;
                return;
            case LZMA_BUF_ERROR:
                throw CompressionException(received_ < HEADER_SIZE ? "input .lzma file is too short"
                                                                   : "Error in data stream");
            case LZMA_MEMLIMIT_ERROR:
            case LZMA_MEM_ERROR:
                throw CompressionException("LZMA stream needs more memory than allowed");
            case LZMA_FORMAT_ERROR:
            case LZMA_OPTIONS_ERROR:
                throw CompressionException("Incorrect stream properties");
            default:
                throw CompressionException("Error in data stream");
        }
    }
}

void LzmaStreamDecoder::feed(std::span<const uint8_t> data) {
    if (finished_ || data.empty()) return;
    received_ += data.size();
    strm_.next_in = data.data();
    strm_.avail_in = data.size();
    code(LZMA_RUN);
    // Bytes after the stream's end are not part of it.
    strm_.avail_in = 0;
}

void LzmaStreamDecoder::finish() {
    if (finished_) return;
    strm_.next_in = nullptr;
    strm_.avail_in = 0;
    code(LZMA_FINISH);
}

}  // namespace gaming::client
