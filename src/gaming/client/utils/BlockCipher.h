#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace gaming::client {

// A cipher or key that the cipher library does not accept.
class CipherException : public std::runtime_error {
public:
    explicit CipherException(const std::string& message) : std::runtime_error(message) {}
};

// One AES or triple-DES cipher in ECB mode, named the way the property files
// name it: a transformation ("AES/ECB/NoPadding", "AES", "DESede", or the
// long forms "ALG/ECB/PKCS5Padding"), a key algorithm ("AES", "DESede") and a
// key text whose UTF-8 bytes are the key (16, 24 or 32 bytes for AES, 24 for
// triple DES). Set up once and reusable: every finish returns it to its start.
// Not safe for concurrent use.
class BlockCipher {
public:
    enum class Mode { Encrypt, Decrypt };

    BlockCipher(std::string_view transformation, std::string_view keyAlgorithm, std::string_view key,
                Mode mode);
    ~BlockCipher();
    BlockCipher(const BlockCipher&) = delete;
    BlockCipher& operator=(const BlockCipher&) = delete;

    size_t blockSize() const { return blockSize_; }
    bool padded() const { return padded_; }

    // Feeds bytes; what the cipher can already give is appended to out.
    void update(const uint8_t* data, size_t n, std::vector<uint8_t>& out);
    // The final step. On failure (a partial block without padding, padding
    // that does not check out) the bytes the cipher still held are dropped and
    // false is returned. Either way the cipher is ready for a new run.
    bool finish(std::vector<uint8_t>& out);
    // update and finish in one step over a whole buffer, appending to out.
    // Large buffers are split over up to eight threads (ECB blocks are
    // independent).
    // Returns false when the final step failed; what the cipher held then is
    // dropped, as with finish().
    bool process(const uint8_t* data, size_t n, std::vector<uint8_t>& out);
    // Told on the calling thread that the first `bytes` bytes of the output
    // are final; the last call (final true) gives the whole output.
    using Progress = std::function<void(size_t bytes, bool final)>;

    // process over the buffer itself: its contents are replaced by the
    // cipher's output (at most one block longer). Returns false when the
    // final step failed, as process() does. A progress function, if any, can
    // read the output while the rest is still being worked on; what it
    // throws is thrown once the work has stopped (the buffer is then empty).
    bool processInPlace(std::vector<uint8_t>& data, const Progress& progress = nullptr);
    bool processInPlace(std::string& data);
    // process, where a failing final step throws.
    std::vector<uint8_t> doFinal(std::span<const uint8_t> data);

    // Reads the whole stream through the cipher and ends with finish(),
    // whose failure drops the held bytes without an error.
    std::vector<uint8_t> decipherStream(std::istream& in);
    // The rest of the stream, in one buffer when its length is known.
    static std::vector<uint8_t> readAll(std::istream& in);

private:
    void restart();
    // Whole blocks through fresh contexts without padding, in parallel; out
    // may be data itself.
    void bulk(const uint8_t* data, size_t n, uint8_t* out, const Progress* progress);
    // The last bytes (at most one block) and the final step; out may be data
    // itself and needs room for two blocks. Returns the bytes written.
    size_t tail(const uint8_t* data, size_t n, uint8_t* out, bool& ok);
    // process into out, which may be data itself and has room for n plus
    // one block.
    bool processInto(const uint8_t* data, size_t n, uint8_t* out, size_t& outLength,
                     const Progress* progress);

    struct Impl;
    std::unique_ptr<Impl> impl_;
    size_t blockSize_ = 0;
    bool padded_ = false;
};

}  // namespace gaming::client
