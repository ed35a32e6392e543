#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <span>

namespace gaming::client {

// Reads one GZIP stream that lies in memory, an exact number of bytes at a
// time.
class GzipBlockReader {
public:
    explicit GzipBlockReader(std::span<const uint8_t> compressed);
    ~GzipBlockReader();
    GzipBlockReader(const GzipBlockReader&) = delete;
    GzipBlockReader& operator=(const GzipBlockReader&) = delete;

    // Fills exactly n bytes; false when the stream is damaged or ends first.
    bool read(uint8_t* out, size_t n);

private:
    z_stream zs_{};
    std::span<const uint8_t> remaining_;
    bool initialized_ = false;
    bool ok_ = false;
    bool ended_ = false;
};

}  // namespace gaming::client
