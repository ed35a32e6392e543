/*
 * Packs message texts into length-prefixed frames and takes frames apart again from a byte stream
 * cut at arbitrary points. Encoding keeps no state. Decoding works on one fixed buffer in which
 * start <= end <= buffer size holds: bytes enter at end through commit or feed, next takes one
 * frame from start, and compact moves a partial frame to the front to free the tail. A caller
 * drains next until it gives none, then reads more.
 */
#include "gaming/client/messaging/RouterFrameCodec.h"

#include <zlib.h>

#include <cstring>

#include "gaming/client/utils/CompressionUtils.h"

namespace gaming::client {

RouterFrameCodec::RouterFrameCodec(bool compressed, std::size_t maxText)
    : compressed(compressed), maxText(maxText), buffer(BUFFER_SIZE) {}

std::string RouterFrameCodec::lengthField(std::size_t frameLength) {
    // The range check also protects the padding below: with a five-digit length the unsigned
    // SIZELEN - s.size() would wrap to a huge count.
    if (frameLength < SIZELEN || frameLength > MAX_FRAME)
        throw RouterFrameException("Frame length out of range: " + std::to_string(frameLength));
    std::string s = std::to_string(frameLength);
    s.insert(0, SIZELEN - s.size(), '0');
    return s;
}

std::string RouterFrameCodec::encode(std::string_view text, bool compressed) {
    std::string frame;
    if (compressed) {
        std::vector<uint8_t> z = CompressionUtils::compress(text);
        // The limit applies to the compressed size: at most 9995 payload bytes fit, however long
        // the text was.
        if (z.size() + SIZELEN > MAX_FRAME)
            throw RouterFrameException("Message too long for a frame: " + std::to_string(z.size()) +
                                       " compressed bytes");
        frame = lengthField(z.size() + SIZELEN);
        frame.append(reinterpret_cast<const char*>(z.data()), z.size());
    } else {
        if (text.size() + SIZELEN > MAX_FRAME)
            throw RouterFrameException("Message too long for a frame: " + std::to_string(text.size()) +
                                       " bytes");
        frame = lengthField(text.size() + SIZELEN);
        frame.append(text);
    }
    return frame;
}

std::size_t RouterFrameCodec::parseLength(const uint8_t* field) {
    std::size_t value = 0;
    for (std::size_t i = 0; i < SIZELEN; ++i) {
        uint8_t c = field[i];
        if (c < '0' || c > '9') throw RouterFrameException("Frame length is not a decimal number");
        value = value * 10 + (c - '0');
    }
    // A smaller value would make the payload size computed in next wrap below zero.
    if (value < SIZELEN) throw RouterFrameException("Frame length below " + std::to_string(SIZELEN));
    return value;
}

std::string RouterFrameCodec::inflate(const uint8_t* data, std::size_t size, std::size_t maxText) {
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) throw RouterFrameException("Unable to start inflating a frame");
    std::string out;
    zs.next_in = const_cast<Bytef*>(data);
    zs.avail_in = static_cast<uInt>(size);
    char chunk[4096];
    int rc = Z_OK;
    while (true) {
        zs.next_out = reinterpret_cast<Bytef*>(chunk);
        zs.avail_out = sizeof chunk;
        rc = ::inflate(&zs, Z_NO_FLUSH);
        std::size_t produced = sizeof chunk - zs.avail_out;
        // Checked before appending, so out never grows past maxText however strongly the payload
        // was compressed.
        if (out.size() + produced > maxText) {
            inflateEnd(&zs);
            throw RouterFrameException("Frame inflates beyond " + std::to_string(maxText) + " bytes");
        }
        out.append(chunk, produced);
        if (rc == Z_STREAM_END) break;
        // A full chunk may mean more output is pending, so only spare output room together with no
        // input left shows that the stream was cut short.
        if (rc == Z_BUF_ERROR || (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0)) {
            // Every input byte is used and the stream has not ended: it never will.
            inflateEnd(&zs);
            throw RouterFrameException("Compressed frame ends before its stream");
        }
        if (rc != Z_OK) {
            inflateEnd(&zs);
            throw RouterFrameException(std::string("Compressed frame is malformed: ") +
                                       (zs.msg ? zs.msg : "unknown error"));
        }
    }
    inflateEnd(&zs);
    return out;
}

void RouterFrameCodec::commit(std::size_t count) {
    end += std::min(count, buffer.size() - end);
}

std::size_t RouterFrameCodec::feed(const uint8_t* data, std::size_t size) {
    compact();
    std::size_t n = std::min(size, readSpace());
    std::memcpy(readPointer(), data, n);
    commit(n);
    return n;
}

// A pointer taken from readPointer earlier is stale after this, so it must be fetched again after
// next or feed.
void RouterFrameCodec::compact() {
    if (start == 0) return;
    std::memmove(buffer.data(), buffer.data() + start, end - start);
    end -= start;
    start = 0;
}

std::optional<std::string> RouterFrameCodec::next() {
    if (buffered() < SIZELEN) {
        compact();
        return std::nullopt;
    }
    // With 0009hello0006h buffered, the first call returns hello and moves start to 9; the second
    // finds 5 of 6 bytes, moves them to the front and returns none.
    std::size_t length = parseLength(buffer.data() + start);
    if (buffered() < length) {
        // A frame is at most 9999 bytes, so once moved down the rest of it always fits.
        compact();
        return std::nullopt;
    }
    const uint8_t* payload = buffer.data() + start + SIZELEN;
    std::size_t payloadSize = length - SIZELEN;
    std::string text = compressed ? inflate(payload, payloadSize, maxText)
                                  : std::string(reinterpret_cast<const char*>(payload), payloadSize);
    // Reached only when the payload decoded; after a failure start still points at the bad frame.
    start += length;
    if (start == end) start = end = 0;
    return text;
}

}  // namespace gaming::client
