#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gaming/client/messaging/RouterFrameException.h"

namespace gaming::client {

// The router's framing: four ASCII decimal digits giving the whole frame's length (the four
// bytes included), then the payload, the message's UTF-8 text or, with compression on, that text
// as one complete zlib stream. A frame is therefore at most 9999 bytes long.
//
// The decoding half keeps the reader's receive buffer: bytes are read into its free tail and
// complete frames are taken from its front.
class RouterFrameCodec {
public:
    static constexpr std::size_t SIZELEN = 4;
    static constexpr std::size_t MAX_FRAME = 9999;
    static constexpr std::size_t BUFFER_SIZE = 64000;
    // Bound on the text a compressed payload may inflate to; a larger one is refused.
    static constexpr std::size_t DEFAULT_MAX_TEXT = 1 << 20;

    explicit RouterFrameCodec(bool compressed, std::size_t maxText = DEFAULT_MAX_TEXT);

    // The frame of one message text. Fails with RouterFrameException when it would exceed
    // MAX_FRAME bytes.
    static std::string encode(std::string_view text, bool compressed);
    // "0019" for 19; the length must lie in 4..9999.
    static std::string lengthField(std::size_t frameLength);
    // The frame length of a four-byte field; fails unless all four are decimal digits and the
    // value is at least 4.
    static std::size_t parseLength(const uint8_t* field);
    // One complete zlib stream inflated, at most maxText bytes of output. Fails on malformed
    // data, on data that ends before its stream does, and on output beyond the bound.
    static std::string inflate(const uint8_t* data, std::size_t size, std::size_t maxText);

    // The free tail of the buffer to read into, and the number of bytes then read there.
    uint8_t* readPointer() { return buffer.data() + end; }
    std::size_t readSpace() const { return buffer.size() - end; }
    void commit(std::size_t count);
    // Reads bytes in: as many as fit, returns how many were taken (tests, benchmarks, fuzzing).
    std::size_t feed(const uint8_t* data, std::size_t size);

    // The next complete frame's text, or none when the buffer holds no complete frame. Fails
    // with RouterFrameException on a bad length field or payload; the buffer is then unusable.
    std::optional<std::string> next();
    // Bytes buffered and not yet taken.
    std::size_t buffered() const { return end - start; }

private:
    void compact();

    const bool compressed;
    const std::size_t maxText;
    std::vector<uint8_t> buffer;
    std::size_t start = 0;
    std::size_t end = 0;
};

}  // namespace gaming::client
