/*
 * Decodes an LZMA stream fed in arbitrary pieces and passes the output to a sink. feed gathers the
 * header bytes in header_, checks and narrows them, then hands header and payload to code, which
 * runs pump and turns liblzma results into exceptions. finish belongs after the last feed; once
 * the stream's end is seen, finished_ makes further calls of either return at once.
 */
#include "gaming/client/utils/LzmaStreamDecoder.h"

#include <algorithm>

#include "gaming/client/utils/CompressionException.h"

namespace gaming::client {

LzmaStreamDecoder::LzmaStreamDecoder(Sink sink, uint64_t memoryLimit, uint64_t maxOutput)
    : sink_(std::move(sink)), maxOutput_(maxOutput) {
    if (lzma_alone_decoder(&strm_, memoryLimit) != LZMA_OK)
        throw CompressionException("Error in data stream");
}

LzmaStreamDecoder::~LzmaStreamDecoder() {
    lzma_end(&strm_);
}

void LzmaStreamDecoder::narrowWindow(std::span<uint8_t, HEADER_SIZE> header, uint64_t maxOutput) {
    uint32_t dictionary = 0;
    for (int i = 0; i < 4; ++i) dictionary |= static_cast<uint32_t>(header[1 + i]) << (8 * i);
    uint64_t size = 0;
    for (int i = 0; i < 8; ++i) size |= static_cast<uint64_t>(header[5 + i]) << (8 * i);
    if (header[0] >= 9 * 5 * 5 || dictionary >= 0x80000000u) return;
    const uint64_t unknown = std::numeric_limits<uint64_t>::max();
    // With 10000 bytes declared, no output bound and a 64 MiB dictionary, reach is 10000, stored
    // as 10 27 00 00 in hex; 100 declared bytes would give 4096.
    const uint64_t reach = std::max(size == unknown ? maxOutput : std::min(size, maxOutput), MIN_WINDOW);
    if (dictionary <= reach) return;
    // reach is below the 32-bit dictionary here, so four little-endian bytes hold it.
    for (int i = 0; i < 4; ++i) header[1 + i] = static_cast<uint8_t>(reach >> (8 * i));
}

lzma_ret LzmaStreamDecoder::pump(lzma_stream& strm, lzma_action action, const Sink& sink) {
    uint8_t out[1 << 16];
    while (true) {
        strm.next_out = out;
        strm.avail_out = sizeof out;
        lzma_ret rc = lzma_code(&strm, action);
        size_t produced = sizeof out - strm.avail_out;
        // Delivered before rc is examined: the call that ends the stream or fails may still have
        // produced bytes.
        if (produced > 0) sink(out, produced);
        if (rc != LZMA_OK) return rc;
        // Room left in the buffer means the coder has given all it can from
        // this input. Under LZMA_FINISH liblzma answers a call that cannot
        // progress with LZMA_BUF_ERROR, which ends the loop.
        if (action == LZMA_RUN && strm.avail_in == 0 && strm.avail_out != 0) return LZMA_OK;
    }
}

void LzmaStreamDecoder::code(std::span<const uint8_t> input, lzma_action action) {
    strm_.next_in = input.data();
    strm_.avail_in = input.size();
    lzma_ret rc = pump(strm_, action, sink_);
    // Bytes after the stream's end are not part of it.
    strm_.next_in = nullptr;
    // The input pointer refers to the caller's buffer, which need not outlive this call.
    strm_.avail_in = 0;
    switch (rc) {
        case LZMA_OK:
            return;
        case LZMA_STREAM_END:
            finished_ = true;
            return;
        case LZMA_MEMLIMIT_ERROR:
        case LZMA_MEM_ERROR:
            throw CompressionException("LZMA stream needs more memory than allowed");
        case LZMA_FORMAT_ERROR:
        case LZMA_OPTIONS_ERROR:
            throw CompressionException("Incorrect stream properties");
        default:
            // LZMA_BUF_ERROR lands here too, so a stream cut off after its header fails in finish.
            throw CompressionException("Error in data stream");
    }
}

void LzmaStreamDecoder::feed(std::span<const uint8_t> data) {
    if (finished_ || data.empty()) return;
    if (headerReceived_ < HEADER_SIZE) {
        const size_t before = headerReceived_;
        const size_t n = std::min(HEADER_SIZE - headerReceived_, data.size());
        std::copy_n(data.begin(), n, header_.begin() + static_cast<std::ptrdiff_t>(headerReceived_));
        headerReceived_ += n;
        data = data.subspan(n);
        // True once, when the fifth byte arrives: pieces of 3 and 4 bytes take the count from 3 to
        // 7 and trigger it. Bad properties are thus reported even if the header stays incomplete.
        if (before < PROPERTIES_SIZE && headerReceived_ >= PROPERTIES_SIZE) {
            const uint32_t dictionary =
                static_cast<uint32_t>(header_[1]) | static_cast<uint32_t>(header_[2]) << 8 |
                static_cast<uint32_t>(header_[3]) << 16 | static_cast<uint32_t>(header_[4]) << 24;
            if (header_[0] >= 9 * 5 * 5 || dictionary >= 0x80000000u) {
                throw CompressionException("Incorrect stream properties");
            }
        }
        if (headerReceived_ < HEADER_SIZE) return;
        // Must precede code, because the decoder sizes its window from these bytes and checks that
        // size against the memory limit.
        narrowWindow(header_, maxOutput_);
        code(header_, LZMA_RUN);
    }
    if (!finished_ && !data.empty()) code(data, LZMA_RUN);
}

void LzmaStreamDecoder::finish() {
    if (finished_) return;
    if (headerReceived_ < HEADER_SIZE) throw CompressionException("input .lzma file is too short");
    code({}, LZMA_FINISH);
}

}  // namespace gaming::client
