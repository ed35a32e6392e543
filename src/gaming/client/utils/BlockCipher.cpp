#include "gaming/client/utils/BlockCipher.h"

#include <openssl/evp.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <istream>
#include <thread>

namespace gaming::client {

namespace {

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

enum class Algorithm { Aes, TripleDes };

bool parseAlgorithm(std::string_view name, Algorithm& alg) {
    if (equalsIgnoreCase(name, "AES")) {
        alg = Algorithm::Aes;
        return true;
    }
    if (equalsIgnoreCase(name, "DESede") || equalsIgnoreCase(name, "TripleDES")) {
        alg = Algorithm::TripleDes;
        return true;
    }
    return false;
}

}  // namespace

struct BlockCipher::Impl {
    EVP_CIPHER_CTX* ctx = nullptr;
    const EVP_CIPHER* cipher = nullptr;
    std::vector<unsigned char> key;
    int enc = 1;
    ~Impl() {
        if (ctx) EVP_CIPHER_CTX_free(ctx);
        std::fill(key.begin(), key.end(), 0);
    }
};

BlockCipher::BlockCipher(std::string_view transformation, std::string_view keyAlgorithm, std::string_view key,
                         Mode mode)
    : impl_(std::make_unique<Impl>()) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t slash = transformation.find('/', start);
        parts.push_back(
            transformation.substr(start, slash == std::string_view::npos ? slash : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    Algorithm alg{};
    bool ok = (parts.size() == 1 || parts.size() == 3) && parseAlgorithm(parts[0], alg);
    padded_ = true;
    if (ok && parts.size() == 3) {
        ok = equalsIgnoreCase(parts[1], "ECB");
        if (equalsIgnoreCase(parts[2], "NoPadding")) {
            padded_ = false;
        } else if (!equalsIgnoreCase(parts[2], "PKCS5Padding")) {
            ok = false;
        }
    }
    if (!ok) throw CipherException("Unsupported transformation: " + std::string(transformation));
    Algorithm keyAlg{};
    if (!parseAlgorithm(keyAlgorithm, keyAlg)) {
        throw CipherException("Unsupported key algorithm: " + std::string(keyAlgorithm));
    }
    if (keyAlg != alg) throw CipherException("Key algorithm does not fit the transformation");

    const size_t keyLength = key.size();
    if (alg == Algorithm::Aes) {
        blockSize_ = 16;
        if (keyLength == 16) {
            impl_->cipher = EVP_aes_128_ecb();
        } else if (keyLength == 24) {
            impl_->cipher = EVP_aes_192_ecb();
        } else if (keyLength == 32) {
            impl_->cipher = EVP_aes_256_ecb();
        }
    } else {
        blockSize_ = 8;
        if (keyLength == 24) impl_->cipher = EVP_des_ede3_ecb();
    }
    // The key itself is never part of a message.
    if (!impl_->cipher) throw CipherException("Invalid key length: " + std::to_string(keyLength) + " bytes");
    impl_->key.assign(key.begin(), key.end());
    impl_->enc = mode == Mode::Encrypt ? 1 : 0;
    impl_->ctx = EVP_CIPHER_CTX_new();
    if (!impl_->ctx) throw CipherException("Unable to set up the cipher");
    restart();
}

BlockCipher::~BlockCipher() = default;

void BlockCipher::restart() {
    if (EVP_CipherInit_ex(impl_->ctx, impl_->cipher, nullptr, impl_->key.data(), nullptr, impl_->enc) != 1) {
        throw CipherException("Unable to set up the cipher");
    }
    EVP_CIPHER_CTX_set_padding(impl_->ctx, padded_ ? 1 : 0);
}

void BlockCipher::update(const uint8_t* data, size_t n, std::vector<uint8_t>& out) {
    while (n > 0) {
        int chunk = static_cast<int>(std::min<size_t>(n, 1 << 24));
        size_t at = out.size();
        out.resize(at + static_cast<size_t>(chunk) + blockSize_);
        int written = 0;
        if (EVP_CipherUpdate(impl_->ctx, out.data() + at, &written, data, chunk) != 1) {
            out.resize(at);
            restart();
            throw CipherException("Cipher failure");
        }
        out.resize(at + static_cast<size_t>(written));
        data += chunk;
        n -= static_cast<size_t>(chunk);
    }
}

bool BlockCipher::finish(std::vector<uint8_t>& out) {
    size_t at = out.size();
    out.resize(at + blockSize_);
    int written = 0;
    bool ok = EVP_CipherFinal_ex(impl_->ctx, out.data() + at, &written) == 1;
    out.resize(at + (ok ? static_cast<size_t>(written) : 0));
    restart();
    return ok;
}

void BlockCipher::bulk(const uint8_t* data, size_t n, std::vector<uint8_t>& out) {
    if (n == 0) return;
    const size_t at = out.size();
    out.resize(at + n);
    constexpr size_t PARALLEL_FROM = 64 * 1024;
    size_t parts = 1;
    if (n >= PARALLEL_FROM) {
        parts = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4);
        parts = std::min(parts, n / (PARALLEL_FROM / 4));
    }
    const size_t blocks = n / blockSize_;
    std::vector<std::thread> threads;
    std::atomic<bool> failed{false};
    auto work = [&](size_t from, size_t to) {
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        int written = 0;
        bool ok = ctx &&
                  EVP_CipherInit_ex(ctx, impl_->cipher, nullptr, impl_->key.data(), nullptr, impl_->enc) == 1;
        if (ok) EVP_CIPHER_CTX_set_padding(ctx, 0);
        ok = ok && EVP_CipherUpdate(ctx, out.data() + at + from, &written, data + from,
                                    static_cast<int>(to - from)) == 1;
        if (!ok || static_cast<size_t>(written) != to - from) failed = true;
        if (ctx) EVP_CIPHER_CTX_free(ctx);
    };
    size_t from = 0;
    for (size_t p = 0; p < parts; ++p) {
        size_t to = p + 1 == parts ? n : (blocks * (p + 1) / parts) * blockSize_;
        if (p + 1 == parts) {
            work(from, to);
        } else {
            threads.emplace_back(work, from, to);
        }
        from = to;
    }
    for (auto& t : threads) t.join();
    if (failed) {
        out.resize(at);
        throw CipherException("Cipher failure");
    }
}

bool BlockCipher::process(const uint8_t* data, size_t n, std::vector<uint8_t>& out) {
    const size_t bs = blockSize_;
    if (impl_->enc) {
        const size_t whole = n / bs * bs;
        bulk(data, whole, out);
        update(data + whole, n - whole, out);
        return finish(out);
    }
    if (!padded_) {
        const size_t whole = n / bs * bs;
        bulk(data, whole, out);
        return whole == n;
    }
    if (n == 0) return true;
    if (n % bs != 0) {
        // The cipher holds back its last whole block for unpadding; with a
        // partial block after it the final step fails, and both are lost.
        const size_t whole = n / bs * bs;
        bulk(data, whole >= bs ? whole - bs : 0, out);
        return false;
    }
    bulk(data, n - bs, out);
    update(data + n - bs, bs, out);
    return finish(out);
}

std::vector<uint8_t> BlockCipher::doFinal(std::span<const uint8_t> data) {
    std::vector<uint8_t> out;
    out.reserve(data.size() + blockSize_);
    if (!process(data.data(), data.size(), out)) {
        throw CipherException(padded_
                                  ? "Given final block not properly padded"
                                  : "Input length not multiple of " + std::to_string(blockSize_) + " bytes");
    }
    return out;
}

std::vector<uint8_t> BlockCipher::decipherStream(std::istream& in) {
    std::vector<uint8_t> input;
    char buf[512];
    while (in) {
        in.read(buf, sizeof buf);
        auto n = static_cast<size_t>(in.gcount());
        if (n == 0) break;
        input.insert(input.end(), buf, buf + n);
    }
    std::vector<uint8_t> out;
    out.reserve(input.size() + blockSize_);
    process(input.data(), input.size(), out);  // a failing final step drops what the cipher held
    return out;
}

}  // namespace gaming::client
