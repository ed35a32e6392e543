#include "gaming/client/utils/CompressionUtils.h"

#include <lzma.h>
#include <zlib.h>

#include <array>
#include <cstring>
#include <fstream>
#include <istream>
#include <limits>
#include <ostream>
#include <stdexcept>

#include "gaming/client/utils/AtomicFileWriter.h"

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

std::span<const uint8_t> bytesOf(std::string_view s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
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
        // zlib counts input in 32-bit units; feed large blocks in slices.
        if (zs.avail_in == 0 && offset < data.size()) {
            size_t n = std::min<size_t>(data.size() - offset, 1u << 30);
            zs.next_in = const_cast<Bytef*>(data.data() + offset);
            zs.avail_in = static_cast<uInt>(n);
            offset += n;
        }
        zs.next_out = buf.data();
        zs.avail_out = static_cast<uInt>(buf.size());
        rc = deflate(&zs, offset == data.size() ? Z_FINISH : Z_NO_FLUSH);
        if (rc == Z_STREAM_ERROR) throw CompressionException("Compressor failure");
        append(out, buf.data(), buf.size() - zs.avail_out);
    }
    return out;
}

std::vector<uint8_t> CompressionUtils::compress(std::string_view data) {
    return compress(bytesOf(data));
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
        if (zs.avail_in == 0 && offset < data.size()) {
            size_t n = std::min<size_t>(data.size() - offset, 1u << 30);
            zs.next_in = const_cast<Bytef*>(data.data() + offset);
            zs.avail_in = static_cast<uInt>(n);
            offset += n;
        }
        zs.next_out = buf.data();
        zs.avail_out = static_cast<uInt>(buf.size());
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
    return decompress(bytesOf(data));
}

namespace {

size_t readSome(std::istream& in, uint8_t* buf, size_t n) {
    in.read(reinterpret_cast<char*>(buf), static_cast<std::streamsize>(n));
    return static_cast<size_t>(in.gcount());
}

// Runs a liblzma coder that is set up from `in` to `out` until its stream
// ends; a coding failure is reported with `codingError`.
void pumpLzma(lzma_stream& strm, std::istream& in, std::ostream& out, size_t bufferSize,
              const char* codingError) {
    std::vector<uint8_t> inBuf(bufferSize), outBuf(bufferSize);
    bool inputDone = false;
    while (true) {
        if (strm.avail_in == 0 && !inputDone) {
            size_t n = readSome(in, inBuf.data(), inBuf.size());
            if (n == 0) inputDone = true;
            strm.next_in = inBuf.data();
            strm.avail_in = n;
        }
        strm.next_out = outBuf.data();
        strm.avail_out = outBuf.size();
        lzma_ret rc = lzma_code(&strm, inputDone ? LZMA_FINISH : LZMA_RUN);
        size_t produced = outBuf.size() - strm.avail_out;
        if (produced > 0) {
            out.write(reinterpret_cast<const char*>(outBuf.data()), static_cast<std::streamsize>(produced));
            if (!out) throw CompressionException("Unable to write the decoded data");
        }
        if (rc == LZMA_STREAM_END) return;
        if (rc != LZMA_OK) throw CompressionException(codingError);
    }
}

}  // namespace

void CompressionUtils::uncompressLzmaStream(std::istream& in, std::ostream& out) {
    uint8_t header[5];
    if (readSome(in, header, 5) < 5) throw CompressionException("input .lzma file is too short");
    const unsigned p = header[0];
    if (p >= 9 * 5 * 5) throw CompressionException("Incorrect stream properties");
    const uint32_t dict = static_cast<uint32_t>(header[1]) | static_cast<uint32_t>(header[2]) << 8 |
                          static_cast<uint32_t>(header[3]) << 16 | static_cast<uint32_t>(header[4]) << 24;
    if (dict >= 0x80000000u) throw CompressionException("Incorrect stream properties");

    uint64_t size = 0;
    for (int i = 0; i < 8; ++i) {
        int c = in.get();
        if (c == std::char_traits<char>::eof()) throw CompressionException("Can't read stream size");
        size |= static_cast<uint64_t>(static_cast<uint8_t>(c)) << (8 * i);
    }

    lzma_options_lzma opt{};
    opt.dict_size = std::max<uint32_t>(dict, 4096);
    opt.lc = p % 9;
    opt.lp = (p / 9) % 5;
    opt.pb = p / 45;
    opt.ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
    opt.ext_size_low = static_cast<uint32_t>(size);
    opt.ext_size_high = static_cast<uint32_t>(size >> 32);
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &opt}, {LZMA_VLI_UNKNOWN, nullptr}};

    lzma_stream strm = LZMA_STREAM_INIT;
    if (lzma_raw_decoder(&strm, filters) != LZMA_OK) throw CompressionException("Error in data stream");
    struct Ender {
        lzma_stream* s;
        ~Ender() { lzma_end(s); }
    } ender{&strm};

    pumpLzma(strm, in, out, 1 << 16, "Error in data stream");
    out.flush();
    if (!out) throw CompressionException("Unable to write the decoded data");
}

void CompressionUtils::uncompressLzmaFile(const std::filesystem::path& in, const std::filesystem::path& out) {
    std::ifstream input(in, std::ios::binary);
    if (!input) throw std::runtime_error("Unable to read from " + in.string());
    AtomicFileWriter writer(out);
    try {
        uncompressLzmaStream(input, writer.stream());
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
    uint8_t header[13];
    header[0] = 0x5D;
    for (int i = 0; i < 4; ++i) header[1 + i] = static_cast<uint8_t>(LZMA_DICTIONARY_SIZE >> (8 * i));
    for (int i = 0; i < 8; ++i) header[5 + i] = static_cast<uint8_t>(size >> (8 * i));
    os.write(reinterpret_cast<const char*>(header), sizeof header);

    pumpLzma(strm, input, os, 8192, "LZMA encoder failure");
    writer.commit();
}

}  // namespace gaming::client
