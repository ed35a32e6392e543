/*
 * Inflates a GZIP stream on demand: the constructor only prepares zlib and notes the input, and
 * each read feeds compressed bytes until the requested count is filled. The input is kept as a
 * view, so the caller's buffer must outlive the reader. After a failed start or damaged data,
 * later reads fail at once.
 */
#include "gaming/client/update/GzipBlockReader.h"

#include <algorithm>
#include <limits>

namespace gaming::client {

GzipBlockReader::GzipBlockReader(std::span<const uint8_t> compressed) {
    // 16 + window bits: a GZIP header and trailer, not a zlib one.
    initialized_ = inflateInit2(&zs_, 16 + MAX_WBITS) == Z_OK;
    ok_ = initialized_;
    zs_.next_in = const_cast<Bytef*>(compressed.data());
    // A block larger than zlib's counter is fed in steps.
    zs_.avail_in = 0;
    remaining_ = compressed;
}

GzipBlockReader::~GzipBlockReader() {
    if (initialized_) inflateEnd(&zs_);
}

bool GzipBlockReader::read(uint8_t* out, size_t n) {
    if (!ok_) return false;
    while (n > 0) {
        // Reached only with bytes still wanted; a read filled exactly by the last bytes leaves the
        // loop first and succeeds.
        if (ended_) return false;
        if (zs_.avail_in == 0 && !remaining_.empty()) {
            size_t step = std::min<size_t>(remaining_.size(), std::numeric_limits<uInt>::max());
            zs_.next_in = const_cast<Bytef*>(remaining_.data());
            zs_.avail_in = static_cast<uInt>(step);
            remaining_ = remaining_.subspan(step);
        }
        size_t want = std::min<size_t>(n, std::numeric_limits<uInt>::max());
        zs_.next_out = out;
        zs_.avail_out = static_cast<uInt>(want);
        int rc = inflate(&zs_, Z_NO_FLUSH);
        size_t produced = want - zs_.avail_out;
        out += produced;
        n -= produced;
        if (rc == Z_STREAM_END) {
            ended_ = true;
            continue;
        }
        // Z_BUF_ERROR means only that no progress was possible. With all input used up, the stream
        // was cut short.
        if (rc == Z_BUF_ERROR && zs_.avail_in == 0 && remaining_.empty()) return false;
        if (rc != Z_OK && rc != Z_BUF_ERROR) {
            ok_ = false;
            return false;
        }
    }
    return true;
}

}  // namespace gaming::client
