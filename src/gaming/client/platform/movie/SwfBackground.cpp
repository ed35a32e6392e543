/*
 * Finds a movie's background colour by walking the tags at the start of its body. One helper
 * checks the signature and yields a bounded, uncompressed head; the lookup then skips the stage
 * header and steps from tag to tag until it meets the colour, an end or frame tag, or the end of
 * those bytes.
 */
#include "gaming/client/platform/movie/SwfBackground.h"

#include <zlib.h>

namespace gaming::client::movie {

namespace {

constexpr int HEAD_TAG_END = 0;
constexpr int HEAD_TAG_SHOW_FRAME = 1;
constexpr int HEAD_TAG_SET_BACKGROUND_COLOR = 9;

// The body after the 8-byte signature, length and version: inflated when compressed, at most
// HEAD_BYTES of it.
std::optional<QByteArray> movieHead(const QByteArray& data) {
    if (data.size() < 8 || data[1] != 'W' || data[2] != 'S') return std::nullopt;
    if (data[0] == 'F') return data.mid(8, SwfBackground::HEAD_BYTES);
    if (data[0] != 'C') return std::nullopt;
    QByteArray out(SwfBackground::HEAD_BYTES, Qt::Uninitialized);
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return std::nullopt;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData() + 8));
    z.avail_in = static_cast<uInt>(data.size() - 8);
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&z, Z_SYNC_FLUSH);
    const auto produced = static_cast<qsizetype>(out.size() - z.avail_out);
    inflateEnd(&z);
    // A full output buffer or input that ends early is no failure here: the bytes produced so far
    // are still searched.
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) return std::nullopt;
    // Cuts off the uninitialized tail, so the caller's size checks cover only inflated bytes.
    out.resize(produced);
    return out;
}

}  // namespace

std::optional<int32_t> SwfBackground::of(const QByteArray& data) {
    const std::optional<QByteArray> b = movieHead(data);
    if (!b || b->isEmpty()) return std::nullopt;
    const auto byte = [&](qsizetype at) { return static_cast<uint8_t>(b->at(at)); };
    // The stage rectangle: 5 bits of field width, then four fields of that width.
    const int bits = byte(0) >> 3;
    // Rounded up to whole bytes: a first byte of 0x78 gives 15 bits, so 9 bytes of rectangle and 4
    // more put the first tag at 13.
    qsizetype at = (5 + 4 * bits + 7) / 8 + 4;  // with the frame rate and count
    while (at + 2 <= b->size()) {
        const int head = byte(at) | (byte(at + 1) << 8);
        at += 2;
        // Bytes 43 02 make 0x0243: code 9, length 3.
        const int code = head >> 6;
        qsizetype length = head & 0x3f;
        if (length == 0x3f) {
            if (at + 4 > b->size()) return std::nullopt;
            length = static_cast<qsizetype>(byte(at) | (byte(at + 1) << 8) | (byte(at + 2) << 16) |
                                            (static_cast<uint32_t>(byte(at + 3)) << 24));
            at += 4;
        }
        if (code == HEAD_TAG_END || code == HEAD_TAG_SHOW_FRAME) return std::nullopt;
        if (code == HEAD_TAG_SET_BACKGROUND_COLOR) {
            if (length < 3 || at + 3 > b->size()) return std::nullopt;
            // Red comes first in the file and lands in the low byte: FF 80 00 gives 0x000080FF.
            return byte(at) | (byte(at + 1) << 8) | (byte(at + 2) << 16);
        }
        if (length < 0 || length > b->size() - at) return std::nullopt;
        at += length;
    }
    return std::nullopt;
}

}  // namespace gaming::client::movie
