#include "gaming/client/utils/CompressionUtils.h"

#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <istream>
#include <limits>
#include <ostream>
#include <stdexcept>

#include "gaming/client/utils/AtomicFileWriter.h"
#include "gaming/client/utils/LzmaStreamDecoder.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

namespace {

constexpr size_t CHUNK = 1000;

struct SharedDeflater {
    z_stream zs{};
    SharedDeflater() {
        if (deflateInit(&zs, 1) != Z_OK) throw CompressionException("Unable to set up the compressor");
    }
    ~SharedDeflater() { deflateEnd(&zs); }
};

struct SharedInflater {
    z_stream zs{};
    SharedInflater() {
        if (inflateInit(&zs) != Z_OK) throw CompressionException("Unable to set up the decompressor");
    }
    ~SharedInflater() { inflateEnd(&zs); }
};

SharedDeflater& deflater() {
    static SharedDeflater d;
    return d;
}

SharedInflater& inflater() {
    static SharedInflater i;
    return i;
}

// Appends to a byte buffer that starts at 32 bytes and doubles when full.
void append(std::vector<uint8_t>& out, const uint8_t* data, size_t n) {
    if (out.capacity() < out.size() + n) {
        size_t cap = std::max<size_t>(out.capacity(), 32);
        while (cap < out.size() + n) cap *= 2;
        out.reserve(cap);
    }
    out.insert(out.end(), data, data + n);
}

// Gives the stream the next slice of input once it has used the last one, and
// an empty output chunk. zlib counts input in 32-bit units, so large blocks go
// in slices.
void nextRound(z_stream& zs, std::span<const uint8_t> data, size_t& offset, std::array<uint8_t, CHUNK>& buf) {
    if (zs.avail_in == 0 && offset < data.size()) {
        size_t n = std::min<size_t>(data.size() - offset, 1u << 30);
        zs.next_in = const_cast<Bytef*>(data.data() + offset);
        zs.avail_in = static_cast<uInt>(n);
        offset += n;
    }
    zs.next_out = buf.data();
    zs.avail_out = static_cast<uInt>(buf.size());
}

}  // namespace

std::mutex& CompressionUtils::compresserLock() {
    static std::mutex m;
    return m;
}

std::mutex& CompressionUtils::decompresserLock() {
    static std::mutex m;
    return m;
}

std::vector<uint8_t> CompressionUtils::compress(std::span<const uint8_t> data) {
    std::lock_guard lock(compresserLock());
    z_stream& zs = deflater().zs;
    deflateReset(&zs);
    zs.next_in = nullptr;
    zs.avail_in = 0;
    std::vector<uint8_t> out;
    out.reserve(32);
    std::array<uint8_t, CHUNK> buf;
    size_t offset = 0;
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        nextRound(zs, data, offset, buf);
        rc = deflate(&zs, offset == data.size() ? Z_FINISH : Z_NO_FLUSH);
        if (rc == Z_STREAM_ERROR) throw CompressionException("Compressor failure");
        append(out, buf.data(), buf.size() - zs.avail_out);
    }
    return out;
}

std::vector<uint8_t> CompressionUtils::compress(std::string_view data) {
    return compress(StringUtils::bytesOf(data));
}

std::vector<uint8_t> CompressionUtils::decompress(std::span<const uint8_t> data) {
    return decompress(data, std::numeric_limits<size_t>::max());
}

std::vector<uint8_t> CompressionUtils::decompress(std::span<const uint8_t> data, size_t maxSize) {
    std::lock_guard lock(decompresserLock());
    z_stream& zs = inflater().zs;
    inflateReset(&zs);
    // A failed block may have left input behind; it belongs to a dead buffer.
    zs.next_in = nullptr;
    zs.avail_in = 0;
    std::vector<uint8_t> out;
    out.reserve(32);
    std::array<uint8_t, CHUNK> buf;
    size_t offset = 0;
    while (true) {
        nextRound(zs, data, offset, buf);
        int rc = inflate(&zs, Z_NO_FLUSH);
        size_t produced = buf.size() - zs.avail_out;
        if (produced > maxSize - out.size()) throw CompressionException("Inflated data exceeds its limit");
        append(out, buf.data(), produced);
        if (rc == Z_STREAM_END) break;
        if (rc == Z_NEED_DICT) throw CompressionException("Compressed data needs a preset dictionary");
        if (rc == Z_DATA_ERROR || rc == Z_STREAM_ERROR || rc == Z_MEM_ERROR) {
            throw CompressionException(zs.msg ? zs.msg : "Invalid compressed data");
        }
        // The decompressor wants more input and there is none: the stream was
        // cut short. Waiting would never end.
        if (zs.avail_in == 0 && offset == data.size() && produced < buf.size()) {
            throw CompressionException("Unexpected end of compressed data");
        }
    }
    return out;
}

std::vector<uint8_t> CompressionUtils::decompress(std::string_view data) {
    return decompress(StringUtils::bytesOf(data));
}

namespace {

// Hands the bytes of `in` to `take` in pieces of up to bufferSize bytes until
// the input ends or `take` answers false.
template <class Take>
void readPieces(std::istream& in, size_t bufferSize, Take take) {
    std::vector<uint8_t> buf(bufferSize);
    while (true) {
        in.read(reinterpret_cast<char*>(buf.data()), static_cast<std::streamsize>(buf.size()));
        const size_t n = static_cast<size_t>(in.gcount());
        if (n == 0 || !take(std::span<const uint8_t>(buf.data(), n))) return;
    }
}

LzmaStreamDecoder::Sink writerTo(std::ostream& out) {
    return [&out](const uint8_t* data, size_t n) {
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(n));
        if (!out) throw CompressionException("Unable to write the decoded data");
    };
}

constexpr uint64_t UNKNOWN_SIZE = std::numeric_limits<uint64_t>::max();

// Judges a complete header's declared size against the output bound before the decoder sees it
// (the decoder narrows its window to the bound itself).
void boundHeader(std::span<const uint8_t, LzmaStreamDecoder::HEADER_SIZE> header, uint64_t maxOutput) {
    uint32_t dictionary = 0;
    for (int i = 0; i < 4; ++i) dictionary |= static_cast<uint32_t>(header[1 + i]) << (8 * i);
    uint64_t size = 0;
    for (int i = 0; i < 8; ++i) size |= static_cast<uint64_t>(header[5 + i]) << (8 * i);
    // Properties the decoder refuses are refused by it first, whatever the size says.
    if (header[0] >= 9 * 5 * 5 || dictionary >= 0x80000000u) return;
    if (size != UNKNOWN_SIZE && size > maxOutput)
        throw CompressionException("Decoded data exceeds its limit");
}

}  // namespace

void CompressionUtils::uncompressLzmaStream(std::istream& in, std::ostream& out, uint64_t maxOutput) {
    uint64_t produced = 0;
    const LzmaStreamDecoder::Sink write = writerTo(out);
    // This form has no memory limit of its own: the window, below 2 GiB and
    // no larger than the output can be, bounds what a stream may ask for.
    LzmaStreamDecoder decoder(
        [&](const uint8_t* data, size_t n) {
            if (n > maxOutput - produced) throw CompressionException("Decoded data exceeds its limit");
            produced += n;
            write(data, n);
        },
        LzmaStreamDecoder::NO_MEMORY_LIMIT, maxOutput);
    // The header is gathered here first, so that its claims are judged before
    // the decoder sets up its window for them.
    std::array<uint8_t, LzmaStreamDecoder::HEADER_SIZE> header{};
    uint64_t received = 0;
    readPieces(in, 1 << 16, [&](std::span<const uint8_t> piece) {
        if (received < header.size()) {
            const size_t n = std::min<size_t>(header.size() - received, piece.size());
            std::copy_n(piece.begin(), n, header.begin() + static_cast<std::ptrdiff_t>(received));
            received += n;
            piece = piece.subspan(n);
            if (received < header.size()) return true;
            boundHeader(header, maxOutput);
            decoder.feed(header);
            if (decoder.isFinished()) return false;
        }
        decoder.feed(piece);
        received += piece.size();
        return !decoder.isFinished();
    });
    if (received < header.size()) {
        // The header ended early: the decoder judges what arrived of it.
        decoder.feed(std::span<const uint8_t>(header.data(), static_cast<size_t>(received)));
        // The properties arrived but the size field did not.
        if (received >= LzmaStreamDecoder::PROPERTIES_SIZE)
            throw CompressionException("Can't read stream size");
    }
    decoder.finish();
    out.flush();
    if (!out) throw CompressionException("Unable to write the decoded data");
}

void CompressionUtils::uncompressLzmaFile(const std::filesystem::path& in, const std::filesystem::path& out,
                                          uint64_t maxOutput) {
    std::ifstream input(in, std::ios::binary);
    if (!input) throw std::runtime_error("Unable to read from " + in.string());
    AtomicFileWriter writer(out);
    try {
        uncompressLzmaStream(input, writer.stream(), maxOutput);
    } catch (const CompressionException& e) {
        throw std::runtime_error(e.what());
    }
    writer.commit();
}

void CompressionUtils::lzmaCompressFile(const std::filesystem::path& in, const std::filesystem::path& out) {
    std::ifstream input(in, std::ios::binary);
    if (!input) throw std::runtime_error("Unable to read from " + in.string());
    const uint64_t size = std::filesystem::file_size(in);

    lzma_options_lzma opt{};
    if (lzma_lzma_preset(&opt, LZMA_PRESET_DEFAULT)) throw std::runtime_error("LZMA encoder unavailable");
    opt.dict_size = LZMA_DICTIONARY_SIZE;
    opt.nice_len = 128;
    opt.mf = LZMA_MF_BT4;
    opt.mode = LZMA_MODE_NORMAL;
    opt.lc = 3;
    opt.lp = 0;
    opt.pb = 2;
    opt.ext_flags = 0;  // no end marker: the header carries the size
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &opt}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream strm = LZMA_STREAM_INIT;
    if (lzma_raw_encoder(&strm, filters) != LZMA_OK) throw std::runtime_error("LZMA encoder unavailable");
    struct Ender {
        lzma_stream* s;
        ~Ender() { lzma_end(s); }
    } ender{&strm};

    AtomicFileWriter writer(out);
    std::ostream& os = writer.stream();
    uint8_t header[LzmaStreamDecoder::HEADER_SIZE];
    header[0] = 0x5D;
    for (int i = 0; i < 4; ++i) header[1 + i] = static_cast<uint8_t>(LZMA_DICTIONARY_SIZE >> (8 * i));
    for (int i = 0; i < 8; ++i) header[5 + i] = static_cast<uint8_t>(size >> (8 * i));
    os.write(reinterpret_cast<const char*>(header), sizeof header);

    const LzmaStreamDecoder::Sink write = writerTo(os);
    readPieces(input, 8192, [&](std::span<const uint8_t> piece) {
        strm.next_in = piece.data();
        strm.avail_in = piece.size();
        if (LzmaStreamDecoder::pump(strm, LZMA_RUN, write) != LZMA_OK) {
            throw CompressionException("LZMA encoder failure");
        }
        return true;
    });
    if (LzmaStreamDecoder::pump(strm, LZMA_FINISH, write) != LZMA_STREAM_END) {
        throw CompressionException("LZMA encoder failure");
    }
    writer.commit();
}

}  // namespace gaming::client
